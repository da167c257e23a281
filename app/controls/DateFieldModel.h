#pragma once
// The state and texts behind the date field: the month the calendar shows, its title, the
// weekday header and the day cells, and the selection as the box shows it. QML lays these out;
// the field never writes the host's date itself, it hands the chosen day's start back through
// the QML control's `chosen` signal.
//
// The calendar (time zone), locale and first weekday default to the installed
// ControlsEnvironment; "today" comes from its clock. Main thread only.

#include <memory>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class Calendar;

class DateFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The host's date; shown and compared by its calendar day.
    Q_PROPERTY(QDateTime selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // Any moment inside the month the calendar shows.
    Q_PROPERTY(QDateTime shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString timeZoneId READ timeZoneId WRITE setTimeZoneId NOTIFY calendarChanged)
    Q_PROPERTY(QString localeId READ localeId WRITE setLocaleId NOTIFY calendarChanged)
    // 1 = Sunday ... 7 = Saturday; the locale's own first weekday unless set.
    Q_PROPERTY(int firstWeekday READ firstWeekday WRITE setFirstWeekday NOTIFY calendarChanged)

    Q_PROPERTY(QString selectionText READ selectionText NOTIFY displayChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY displayChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY displayChanged)
    // One map per cell in reading order. An empty cell is {blank: true}; a day is {blank: false,
    // day: "14", date: the day's first moment, selected: bool, today: bool}.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY displayChanged)
    // The shown month as numbers (1-12) in the calendar's zone, and the twelve months' short
    // names in the locale, for picking a month and year directly.
    Q_PROPERTY(int shownYear READ shownYear NOTIFY displayChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY displayChanged)
    Q_PROPERTY(QStringList monthSymbols READ monthSymbols NOTIFY displayChanged)

public:
    explicit DateFieldModel(QObject* parent = nullptr);
    ~DateFieldModel() override;

    QDateTime selection() const { return selection_; }
    void setSelection(const QDateTime& selection);
    QDateTime shown() const { return shown_; }
    void setShown(const QDateTime& shown);
    QString timeZoneId() const;
    void setTimeZoneId(const QString& timeZoneId);
    QString localeId() const { return localeId_; }
    void setLocaleId(const QString& localeId);
    int firstWeekday() const { return firstWeekday_; }
    void setFirstWeekday(int firstWeekday);

    QString selectionText() const { return selectionText_; }
    QString monthTitle() const { return monthTitle_; }
    QStringList weekdaySymbols() const { return weekdaySymbols_; }
    QVariantList cells() const { return cells_; }
    int shownYear() const { return shownYear_; }
    int shownMonth() const { return shownMonth_; }
    QStringList monthSymbols() const { return monthSymbols_; }

    // The calendar opens on the selection's month.
    Q_INVOKABLE void showSelectionMonth();
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    // Shows that month of that year at once; a month outside 1-12 or a year the calendar cannot
    // reach changes nothing.
    Q_INVOKABLE void showMonth(int year, int month);

signals:
    void selectionChanged();
    void shownChanged();
    void calendarChanged();
    void displayChanged();

private:
    void moveShown(int months);
    void rebuild();

    // Held by pointer so that this header stays free of the core's headers (moc reads it).
    std::unique_ptr<Calendar> calendar_;
    QString localeId_;
    int firstWeekday_ = 1;
    bool firstWeekdaySet_ = false;
    QDateTime selection_;
    QDateTime shown_;

    QString selectionText_;
    QString monthTitle_;
    QStringList weekdaySymbols_;
    QVariantList cells_;
    int shownYear_ = 0;
    int shownMonth_ = 0;
    QStringList monthSymbols_;
};

}  // namespace vorstel
