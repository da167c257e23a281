#pragma once
// AppointmentsModel: the "Appointments" list: the books' upcoming and done appointments in groups,
// and what the upcoming ones are expected to bring.
//
// Grouping (`grouped`): cancelled and no-show appointments are left out; the rest, earliest first
// (one start keeps the books' order), go to the first group that takes them: done → COMPLETED;
// today → TODAY; the next calendar day → TOMORROW; on or before now plus 7 days → THIS WEEK (so an
// upcoming one already past is here too); else LATER. The groups come in that order, empty ones
// left out; COMPLETED keeps the five latest, latest first.
//
// The cards are the rows of every group in order, each with `group` (its heading), `groupStart` (the
// heading shows above it) and `groupEnd` (no divider under it), and `key`, `time` ("h:mm a" in the
// person's locale, "9:30 am" in en_AU), `duration` (Appointment::durationLabel), `title`, `client`,
// `price` (whole units with the book's sign, "$80") and `done`.
//
// The summary ("EXPECTED REVENUE", `revenueText` "$200", `upcomingText` "2 upcoming") shows only
// while the upcoming appointments are expected to bring more than 0. `none`: the books hold no
// appointment at all (cancelled ones count), the empty state's test.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleListModel.h"

#ifndef Q_MOC_RUN
#include "model/Appointment.h"
#endif

#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class AppointmentsModel : public vorstel::ScheduleListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool none READ none NOTIFY refreshed)
    Q_PROPERTY(bool summaryShown READ summaryShown NOTIFY refreshed)
    Q_PROPERTY(QString revenueText READ revenueText NOTIFY refreshed)
    Q_PROPERTY(QString upcomingText READ upcomingText NOTIFY refreshed)

public:
    explicit AppointmentsModel(QObject* parent = nullptr);
    explicit AppointmentsModel(ScreenServices& services, QObject* parent = nullptr);

    static constexpr std::size_t kCompletedShown = 5;
    static constexpr int kThisWeekDays = 7;

    using Group = std::pair<std::string, std::vector<Appointment>>;
    static std::vector<Group> grouped(const std::vector<Appointment>& appointments, Date now, const Calendar& calendar);

    bool none() const { return none_; }
    bool summaryShown() const { return summaryShown_; }
    QString revenueText() const { return revenueText_; }
    QString upcomingText() const { return upcomingText_; }

protected:
    std::vector<QVariantMap> rows() const override;
    void afterRefresh() override;

private:
    bool none_ = true;
    bool summaryShown_ = false;
    QString revenueText_;
    QString upcomingText_;
};

}  // namespace vorstel
