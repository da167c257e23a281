#pragma once
// AddMoneyOwedModel: the rules of the "Add Money Owed" sheet: who owes the money, how much, when it
// is due and an optional note, recorded as one sent invoice without lines.
//
// - `open()` starts afresh: every text empty, the due date seven days (604,800 s) after now. A day
//   picked for it keeps the time of day the sheet opened with.
// - Save needs a name (trimmed) and an amount ScheduleEntryForm reads. The invoice gets the next
//   invoice number, the trimmed name, the trimmed note as what it is for, the amount as its total
//   (tax included, no tax rate), issued now and sent; the store puts it first.
// - A refusal (a closed period, a text over 10,000 characters) keeps the sheet open with the
//   reason and every field as typed.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleEntryForm.h"

#include <QDateTime>

namespace vorstel {

class AddMoneyOwedModel : public vorstel::ScheduleEntryForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString clientName READ clientName WRITE setClientName NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(QDateTime dueDate READ dueDate WRITE setDueDate NOTIFY formChanged)

public:
    explicit AddMoneyOwedModel(QObject* parent = nullptr) : ScheduleEntryForm(parent) {}
    explicit AddMoneyOwedModel(ScreenServices& services, QObject* parent = nullptr);

    static constexpr double kDueAfterSeconds = 604'800;

    QString clientName() const { return clientName_; }
    void setClientName(const QString& name);
    QString note() const { return note_; }
    void setNote(const QString& note);
    QDateTime dueDate() const;
    // The day of `day` in the books' calendar, at the time of day the due date had.
    void setDueDate(const QDateTime& day);
    Date due() const { return due_; }

    Q_INVOKABLE void open();
    // Records the invoice; true when the store took it.
    Q_INVOKABLE bool save();

protected:
    bool ready() const override;

private:
    QString clientName_;
    QString note_;
    Date due_;
};

}  // namespace vorstel
