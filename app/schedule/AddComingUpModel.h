#pragma once
// AddComingUpModel: the rules of the "Add Recurring Entry" sheet: which way the money goes, what it
// is, how much, how often and when it falls due, saved as one recurring item.
//
// - `open()` starts afresh: "Money Out", no name or amount, Monthly, day 1, the due date now.
// - The name's placeholder follows the direction ("e.g. Rent, Adobe, Insurance" out, "e.g. Acme
//   Retainer, Client Contract" in); money in is saved in the category "Client", money out in
//   "Other".
// - Monthly uses the day of the month (1 to 31, kept in range) and saves no due date; every other
//   frequency saves the picked date and that date's day of the month in the books' calendar.
//   Switching the frequency keeps both values; only the one the frequency uses at Save is saved.
//   `dueLabel`: "Due on day 1 of month" (Monthly), "Due on" (One time), "First due" (the others).
// - Save needs a name (trimmed) and an amount ScheduleEntryForm reads; a refusal keeps the sheet
//   open with the reason and every field as typed.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleEntryForm.h"

#ifndef Q_MOC_RUN
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#endif

#include <QDateTime>
#include <QStringList>

namespace vorstel {

class AddComingUpModel : public vorstel::ScheduleEntryForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList directions READ directions CONSTANT)
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY formChanged)
    Q_PROPERTY(QStringList frequencies READ frequencies CONSTANT)
    Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY formChanged)
    Q_PROPERTY(bool monthly READ monthly NOTIFY formChanged)
    Q_PROPERTY(int dayOfMonth READ dayOfMonth WRITE setDayOfMonth NOTIFY formChanged)
    Q_PROPERTY(QDateTime dueDate READ dueDate WRITE setDueDate NOTIFY formChanged)
    Q_PROPERTY(QString dueLabel READ dueLabel NOTIFY formChanged)

public:
    explicit AddComingUpModel(QObject* parent = nullptr) : ScheduleEntryForm(parent) {}
    explicit AddComingUpModel(ScreenServices& services, QObject* parent = nullptr);

    static constexpr int kFirstDay = 1;
    static constexpr int kLastDay = 31;

    // "Money Out", "Money In".
    static QStringList directions();
    QString direction() const;
    // An unknown text changes nothing.
    void setDirection(const QString& direction);
    TransactionType type() const { return type_; }
    QString name() const { return name_; }
    void setName(const QString& name);
    QString namePlaceholder() const;
    // "One time", "Weekly", "Fortnightly", "Monthly", "Yearly".
    static QStringList frequencies();
    QString frequency() const;
    // An unknown text changes nothing.
    void setFrequency(const QString& frequency);
    bool monthly() const { return frequency_ == RepeatFrequency::monthly; }
    int dayOfMonth() const { return dayOfMonth_; }
    // Kept within 1…31.
    void setDayOfMonth(int day);
    QDateTime dueDate() const;
    void setDueDate(const QDateTime& date);
    QString dueLabel() const;

    Q_INVOKABLE void open();
    // Adds the recurring item; true when the store took it.
    Q_INVOKABLE bool save();

protected:
    bool ready() const override;

private:
    TransactionType type_ = TransactionType::expense;
    QString name_;
    RepeatFrequency frequency_ = RepeatFrequency::monthly;
    int dayOfMonth_ = kFirstDay;
    Date due_;
};

}  // namespace vorstel
