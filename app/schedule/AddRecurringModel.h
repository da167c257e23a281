#pragma once
// AddRecurringModel: the rules of the "New Recurring" sheet: one monthly subscription or monthly
// income, with a name, a monthly amount, the direction and the day of the month it falls on.
//
// - `open()` starts afresh: no name or amount, "Monthly Expense", day 1.
// - The day steps within 1…31 and is stored as chosen, whatever the length of a month.
// - Save needs a name (trimmed) and an amount ScheduleEntryForm reads (0.01 to 10,000,000, rounded
//   to cents: "0.004" and "1e400" are no amounts and keep Save grey with the sentence under the
//   field). The item is named as trimmed, in the category "Software & Subscriptions", "Monthly",
//   with no due date, in either direction. A refusal keeps the sheet open with the reason and
//   every field as typed.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleEntryForm.h"

#ifndef Q_MOC_RUN
#include "model/Transaction.h"
#endif

#include <QStringList>

namespace vorstel {

class AddRecurringModel : public vorstel::ScheduleEntryForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY formChanged)
    Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY formChanged)

public:
    explicit AddRecurringModel(QObject* parent = nullptr) : ScheduleEntryForm(parent) {}
    explicit AddRecurringModel(ScreenServices& services, QObject* parent = nullptr);

    static constexpr int kFirstDay = 1;
    static constexpr int kLastDay = 31;
    static constexpr const char* kCategory = "Software & Subscriptions";

    QString name() const { return name_; }
    void setName(const QString& name);
    // "Monthly Expense", "Monthly Income".
    static QStringList kinds();
    QString kind() const;
    // An unknown text changes nothing.
    void setKind(const QString& kind);
    TransactionType type() const { return type_; }
    int day() const { return day_; }
    // Kept within 1…31.
    void setDay(int day);
    // "Due on Day: 31 of month".
    QString dayLabel() const;

    Q_INVOKABLE void open();
    // Adds the item; true when the store took it.
    Q_INVOKABLE bool save();

protected:
    bool ready() const override;

private:
    QString name_;
    TransactionType type_ = TransactionType::expense;
    int day_ = kFirstDay;
};

}  // namespace vorstel
