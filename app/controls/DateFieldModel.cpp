/*
 * Keeps the inputs (calendar, locale, first weekday, selection, shown month) and derives every
 * displayed text and cell from them in rebuild(). A setter that accepts a change stores it, emits
 * its own signal and then calls rebuild(), which ends with displayChanged. The month steps and
 * showMonth() go through setShown(), so they follow the same path.
 */
#include "controls/DateFieldModel.h"

#include <string>

#include <QVariantMap>

#include "controls/CalendarLocale.h"
#include "controls/ControlsEnvironment.h"
#include "controls/MonthGrid.h"
#include "controls/QtDate.h"
#include "kit/Calendar.h"
#include "kit/Log.h"

namespace vorstel {

DateFieldModel::DateFieldModel(QObject* parent)
    : QObject(parent),
      calendar_(std::make_unique<Calendar>(ControlsEnvironment::calendar())),
      localeId_(QString::fromStdString(ControlsEnvironment::localeId())),
      firstWeekday_(CalendarLocale::firstWeekday(ControlsEnvironment::localeId())),
      shown_(toDateTime(ControlsEnvironment::clock().now())) {
    rebuild();
}

DateFieldModel::~DateFieldModel() = default;

void DateFieldModel::setSelection(const QDateTime& selection) {
    // Validity is compared as well, so clearing the selection always counts as a change.
    if (selection == selection_ && selection.isValid() == selection_.isValid()) return;
    selection_ = selection;
    // Handlers of this signal still see the old selectionText and cells; the new ones are
    // announced by displayChanged.
    emit selectionChanged();
    rebuild();
}

void DateFieldModel::setShown(const QDateTime& shown) {
    // An invalid moment is ignored because the calendar must always have a month to show.
    if (!shown.isValid() || shown == shown_) return;
    shown_ = shown;
    emit shownChanged();
    rebuild();
}

QString DateFieldModel::timeZoneId() const { return QString::fromStdString(calendar_->timeZoneId()); }

void DateFieldModel::setTimeZoneId(const QString& timeZoneId) {
    // The zone is tried out first. An id the calendar does not accept leaves zone, texts and cells
    // as they were, with no signal.
    auto made = Calendar::make(timeZoneId.toStdString());
    if (!made) {
        log::warning("[DateFieldModel]", "keeping time zone {}: {}", calendar_->timeZoneId(), made.error());
        return;
    }
    *calendar_ = *made;
    emit calendarChanged();
    rebuild();
}

void DateFieldModel::setLocaleId(const QString& localeId) {
    if (localeId == localeId_) return;
    localeId_ = localeId;
    // A new locale brings its own first weekday only while none has been set explicitly.
    if (!firstWeekdaySet_) firstWeekday_ = CalendarLocale::firstWeekday(localeId_.toStdString());
    emit calendarChanged();
    rebuild();
}

void DateFieldModel::setFirstWeekday(int firstWeekday) {
    // Set before the comparison, so choosing the value already in use pins it too: after
    // setFirstWeekday(1) under "en_US", a change to "de-DE" keeps 1.
    firstWeekdaySet_ = true;
    if (firstWeekday == firstWeekday_) return;
    firstWeekday_ = firstWeekday;
    emit calendarChanged();
    rebuild();
}

void DateFieldModel::showSelectionMonth() {
    if (selection_.isValid()) setShown(selection_);
}

void DateFieldModel::showPreviousMonth() { moveShown(-1); }
void DateFieldModel::showNextMonth() { moveShown(1); }

void DateFieldModel::showMonth(int year, int month) {
    if (month < 1 || month > 12) return;
    // Midday of the 1st: the same day in every zone's reading of the moment.
    if (const std::optional<Date> first = calendar_->date({year, month, 1, 12, 0, 0})) setShown(toDateTime(*first));
}

void DateFieldModel::moveShown(int months) {
    // No bound on the months that can be reached; a step the calendar cannot take leaves the
    // shown month as it was (the calendar then hands its input back).
    setShown(toDateTime(calendar_->addingMonths(toDate(shown_), months)));
}

// Fills every display field before the single signal at the end, so QML never reads a new title
// beside old cells. The clock is read once per call, so the mark for today moves past midnight
// only at the next rebuild.
void DateFieldModel::rebuild() {
    const std::string locale = localeId_.toStdString();
    const std::string zone = calendar_->timeZoneId();
    const MonthGrid grid = MonthGrid::make(*calendar_, toDate(shown_), firstWeekday_);
    const Date today = ControlsEnvironment::clock().now();

    selectionText_ =
        selection_.isValid()
            ? QString::fromStdString(CalendarLocale::formatSkeleton(toDate(selection_), "dMMMy", locale, zone))
            : QString();
    monthTitle_ = QString::fromStdString(CalendarLocale::formatSkeleton(grid.monthStart, "MMMMy", locale, zone));
    // Year and month are read in the calendar's zone from the grid's month start, so they match
    // the title and cells.
    const Calendar::DateComponents shownParts = calendar_->components(grid.monthStart);
    shownYear_ = shownParts.year;
    shownMonth_ = shownParts.month;
    monthSymbols_.clear();
    // Each name is formatted from midday on the 1st of that month in the shown year. "LLL" is
    // ICU's short month name in its standalone form.
    for (int month = 1; month <= 12; ++month)
        if (const std::optional<Date> first = calendar_->date({shownYear_, month, 1, 12, 0, 0}))
            monthSymbols_.append(QString::fromStdString(CalendarLocale::formatSkeleton(*first, "LLL", locale, zone)));

    weekdaySymbols_.clear();
    // The symbols arrive Sunday first and are rotated with the same firstWeekday_ the grid was
    // made with, so the header fits the columns.
    for (const std::string& symbol :
         MonthGrid::rotatedWeekdays(CalendarLocale::veryShortWeekdaySymbols(locale), firstWeekday_)) {
        weekdaySymbols_.append(QString::fromStdString(symbol));
    }

    cells_.clear();
    for (const std::optional<Date>& cell : grid.cells()) {
        QVariantMap map;
        map.insert("blank", !cell.has_value());
        if (cell) {
            map.insert("day", QString::fromStdString(CalendarLocale::number(calendar_->components(*cell).day, locale)));
            map.insert("date", toDateTime(*cell));
            // Compared by day, not by moment: a selection at 15:30 still marks the cell of its
            // day. The validity check comes first so that an empty selection is never converted.
            map.insert("selected", selection_.isValid() && calendar_->isSameDay(*cell, toDate(selection_)));
            map.insert("today", calendar_->isSameDay(*cell, today));
        }
        cells_.append(map);
    }
    emit displayChanged();
}

}  // namespace vorstel

#include "moc_DateFieldModel.cpp"
