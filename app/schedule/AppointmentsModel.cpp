/*
 * Turns the store's appointments into a flat list of cards under date headings, plus a summary of
 * the revenue still expected. grouped() does the filtering, sorting and bucketing from its
 * arguments alone, and rows() flattens its groups into one map per card. afterRefresh() works out
 * the empty state and the summary separately, from the store and AppointmentFigures, so those do
 * not depend on which cards are listed.
 */
#include "schedule/AppointmentsModel.h"

#include "controls/QtText.h"
#include "figures/AppointmentFigures.h"
#include "kit/Calendar.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "store/appointments/AppointmentOperations.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace vorstel {

// The first list repeats the keys of the maps rows() builds; keep the two in step.
AppointmentsModel::AppointmentsModel(QObject* parent)
    : ScheduleListModel(
          {"key", "time", "duration", "title", "client", "price", "done", "group", "groupStart", "groupEnd"},
          {StoreProperty::appointments, StoreProperty::currentBusiness}, parent) {}

AppointmentsModel::AppointmentsModel(ScreenServices& services, QObject* parent) : AppointmentsModel(parent) {
    setServices(&services);
}

std::vector<AppointmentsModel::Group> AppointmentsModel::grouped(const std::vector<Appointment>& appointments, Date now,
                                                                 const Calendar& calendar) {
    std::vector<Appointment> listed;
    std::copy_if(appointments.begin(), appointments.end(), std::back_inserter(listed), [](const Appointment& a) {
        return a.status == AppointmentStatus::upcoming || a.status == AppointmentStatus::done;
    });
    // The groups inherit this ascending order, and the trimming of the completed ones below relies
    // on it.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Appointment& a, const Appointment& b) { return a.date < b.date; });

    // The position is the meaning here: the indexes 0 to 4 used below pick a group, and the same
    // order is the one shown.
    std::array<Group, 5> groups{Group{"TODAY", {}}, Group{"TOMORROW", {}}, Group{"THIS WEEK", {}}, Group{"LATER", {}},
                                Group{"COMPLETED", {}}};
    const Date tomorrow = calendar.addingDays(now, 1);
    // This is a moment, not a whole day: seen on a Monday at 10:00, an appointment next Monday at
    // 9:30 is THIS WEEK and one at 10:30 is LATER.
    const Date weekOn = calendar.addingDays(now, kThisWeekDays);
    for (Appointment& appointment : listed) {
        std::size_t at = 3;
        // The status is tested before the dates, so an appointment done today goes to COMPLETED
        // and not to TODAY.
        if (appointment.status == AppointmentStatus::done) at = 4;
        else if (calendar.isSameDay(appointment.date, now)) at = 0;
        else if (calendar.isSameDay(appointment.date, tomorrow)) at = 1;
        else if (appointment.date <= weekOn) at = 2;
        groups[at].second.push_back(std::move(appointment));
    }
    auto& completed = groups[4].second;
    // The latest are at the end, so with eight done the first three are erased. The size test is
    // needed because end() minus five would point before the start of a shorter list.
    if (completed.size() > kCompletedShown) completed.erase(completed.begin(), completed.end() - kCompletedShown);
    std::reverse(completed.begin(), completed.end());

    std::vector<Group> shown;
    for (Group& group : groups)
        if (!group.second.empty()) shown.push_back(std::move(group));
    return shown;
}

std::vector<QVariantMap> AppointmentsModel::rows() const {
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    const std::string zone = services()->calendar().timeZoneId();
    std::vector<QVariantMap> rows;
    for (const auto& [label, items] :
         grouped(store.appointments(), services()->clock().now(), services()->calendar())) {
        // A group with a single card has both groupStart and groupEnd true.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Appointment& a = items[i];
            rows.push_back(QVariantMap{
                {"key", QString::fromStdString(a.id.text())},
                {"time", QString::fromStdString(formatDate(a.date, "h:mm a", services()->localeId(), zone))},
                {"duration", QString::fromStdString(a.durationLabel())},
                {"title", toQString(a.title)},
                {"client", QString::fromStdString(a.clientName)},
                {"price", QString::fromStdString(moneytext::whole(a.price, sign))},
                {"done", a.status == AppointmentStatus::done},
                {"group", QString::fromStdString(label)},
                {"groupStart", i == 0},
                {"groupEnd", i + 1 == items.size()},
            });
        }
    }
    return rows;
}

void AppointmentsModel::afterRefresh() {
    if (!services()) {
        // Without services the list counts as empty, and the summary texts may keep old values
        // because summaryShown_ hides them.
        none_ = true;
        summaryShown_ = false;
        return;
    }
    const AccountingStore& store = services()->store();
    none_ = store.appointments().empty();
    const double revenue = AppointmentFigures(store).appointmentsExpectedRevenue();
    summaryShown_ = revenue > 0;
    revenueText_ = QString::fromStdString(moneytext::whole(revenue, store.moneySign()));
    upcomingText_ = QStringLiteral("%1 upcoming").arg(AppointmentFigures(store).upcomingAppointments().size());
}

}  // namespace vorstel

#include "moc_AppointmentsModel.cpp"
