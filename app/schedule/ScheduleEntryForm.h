#pragma once
// ScheduleEntryForm: what the money owed and coming-up entry sheets share.
//
// - The amount is read by numbertext::readAmount (commas dropped, trimmed, a whole decimal number
//   above 0 and at most 10,000,000, still above 0 in cents), never in the process locale. Typed
//   text that cannot be saved gets one sentence under the field ("Enter an amount from $0.01 to
//   $10,000,000."); an empty field gets none.
// - The sign before the amount is the book's (AccountingStore::moneySign), faded until anything,
//   even a space, is typed.
// - `saving` is set when a save starts and stays set when the store takes the change, so a second
//   Save while the sheet closes adds nothing. A refusal clears it and leaves every typed field as
//   it was, with the store's reason in `error` (refusalSentence).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "store/AccountingStore.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QString>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ScheduleEntryForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the entry sheets' models")
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString sign READ sign NOTIFY servicesChanged)
    Q_PROPERTY(bool signFaded READ signFaded NOTIFY formChanged)
    Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    explicit ScheduleEntryForm(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QString sign() const;
    bool signFaded() const { return amount_.isEmpty(); }
    QString amountProblem() const;
    // The amount in cents' precision; none while the text cannot be saved.
    std::optional<double> amountValue() const;
    // A name, a usable amount, and no save under way.
    bool canSave() const { return !saving_ && amountValue().has_value() && ready(); }
    bool saving() const { return saving_; }
    QString error() const { return error_; }

    // The sentence for a change the store refused: a closed period says nothing was saved; a
    // read-only book says why it is read-only; anything else is the store's own description.
    static QString refusalSentence(StoreRefusal refusal, const AccountingStore& store);
    // The sentence under an amount that cannot be saved, with the book's sign.
    static QString amountSentence(const QString& sign);

signals:
    void servicesChanged();
    void formChanged();
    // The store took the entry: the host closes the sheet.
    void saved();

protected:
    // Whether the sheet's own fields (the name) allow a save; each sheet says.
    virtual bool ready() const { return false; }
    // Starts afresh: the amount empty, no error, not saving.
    void clearAmount();
    // Runs `change` once when the form can be saved: true (and `saved`) when the store took it.
    template <class Change>
    bool runSave(Change&& change) {
        if (!services_ || !canSave()) return false;
        saving_ = true;
        error_.clear();
        emit formChanged();
        const StoreResult result = change();
        if (!result) {
            saving_ = false;
            error_ = refusalSentence(result.error(), services_->store());
            emit formChanged();
            return false;
        }
        emit saved();
        return true;
    }
    // A typed field changed: an old refusal no longer speaks for the form.
    void edited();

private:
    ScreenServices* services_ = nullptr;
    QString amount_;
    bool saving_ = false;
    QString error_;
};

}  // namespace vorstel
