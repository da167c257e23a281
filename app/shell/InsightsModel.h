#pragma once
// InsightsModel: the "Noticed" panel of the assistant drawer. It lists the first three overdue
// invoices in the store's order as "<client> is <n> days late · <balance>", and is empty (the panel
// shows nothing at all) while no invoice is overdue.
//
// Thread-safety: GUI thread only.

// moc reads only the Qt parts; the core headers pull in library headers it cannot parse.
#ifndef Q_MOC_RUN
#include "kit/Calendar.h"
#include "platform/Clock.h"
#endif
#include "shell/StoreBridge.h"

#include <QObject>
#include <QStringList>

#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InsightsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QStringList lines READ lines NOTIFY linesChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY linesChanged)
public:
    static constexpr int kLinesShown = 3;

    InsightsModel(StoreBridge& bridge, const Clock& clock, Calendar calendar, std::string localeId,
                  QObject* parent = nullptr);

    QStringList lines() const { return lines_; }
    bool visible() const { return !lines_.isEmpty(); }

    // Whole days from `due` to `now` as elapsed days on the calendar (a day and a few hours is
    // 1; earlier today is 0; never below 0).
    int daysLate(Date due, Date now) const;

    void refresh();

signals:
    void linesChanged();

private:
    StoreBridge& bridge_;
    const Clock& clock_;
    Calendar calendar_;
    std::string localeId_;
    QStringList lines_;
};

}  // namespace vorstel
