#pragma once
// TransferPanelModel: moving money between two of the person's own accounts, in the workbench's
// Transfer tab and in the transfer form of the accounts page. A transfer is neither income nor an
// expense: the store moves the amount between the two balances and posts a transfer entry.
//
// - The pickers offer the accounts that are not archived, in the books' order, after "Choose an
//   account" (the empty id). In the panel "From" and "To" both list them all; the form
//   (`sourceId` set) fixes the source and never offers it under "To".
// - With fewer than two such accounts the panel shows only `tooFewText`.
// - The amount reads as AccountAmount reads ("1,250.50" is 1250.5) and must be above 0;
//   "Transfer" is enabled once both accounts are chosen and the amount reads. A text that does not
//   read says `amountProblem`.
// - The date is now when the model is made; the panel lets the person change it.
// - A refused transfer says why, in this order: the same account twice, a date in a closed
//   period, anything else; the sentence also goes to the companion ("vorstel.companion.warn",
//   {"line": sentence}). A recorded one emits `transferred`, on which the host closes.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "model/FinancialAccount.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class TransferPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // The form's fixed source; empty in the panel.
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY fieldsChanged)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY accountsChanged)
    Q_PROPERTY(bool tooFew READ tooFew NOTIFY accountsChanged)
    Q_PROPERTY(QString tooFewText READ tooFewText CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    // The pickers' options: "" (no account) first, then the account ids; titles beside them.
    Q_PROPERTY(QStringList fromOptions READ fromOptions NOTIFY accountsChanged)
    Q_PROPERTY(QStringList fromTitles READ fromTitles NOTIFY accountsChanged)
    Q_PROPERTY(QStringList toOptions READ toOptions NOTIFY accountsChanged)
    Q_PROPERTY(QStringList toTitles READ toTitles NOTIFY accountsChanged)
    Q_PROPERTY(QString fromId READ fromId WRITE setFromId NOTIFY fieldsChanged)
    Q_PROPERTY(QString toId READ toId WRITE setToId NOTIFY fieldsChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY fieldsChanged)
    Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY fieldsChanged)
    Q_PROPERTY(bool canTransfer READ canTransfer NOTIFY fieldsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr std::string_view kTooFew =
        "Add at least two accounts on the Accounts page to move money between them.";
    static constexpr std::string_view kNote = "A transfer is not income or an expense.";
    static constexpr std::string_view kChoose = "Choose an account";
    static constexpr std::string_view kSameAccount = "Choose two different accounts.";
    static constexpr std::string_view kClosedPeriod = "That date is in a closed period.";
    static constexpr std::string_view kNotRecorded = "The transfer couldn't be recorded.";
    static constexpr std::string_view kWarnNotification = "vorstel.companion.warn";

    explicit TransferPanelModel(QObject* parent = nullptr);
    TransferPanelModel(ScreenServices& services, const QString& sourceId = {}, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString sourceId() const { return sourceId_; }
    // Fixes the source (the form); "From" then holds it.
    void setSourceId(const QString& sourceId);
    QString sourceName() const;
    bool tooFew() const { return usable().size() < 2; }
    QString tooFewText() const;
    QString note() const;
    QStringList fromOptions() const;
    QStringList fromTitles() const;
    QStringList toOptions() const;
    QStringList toTitles() const;
    QString fromId() const { return fromId_; }
    void setFromId(const QString& id);
    QString toId() const { return toId_; }
    void setToId(const QString& id);
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString amountProblem() const;
    // The typed amount: present when it reads and is above 0.
    std::optional<double> value() const;
    bool canTransfer() const;
    QString error() const { return error_; }

    // Records the transfer; false when "Transfer" is disabled or the store refused it.
    Q_INVOKABLE bool transfer();

signals:
    void servicesChanged();
    void accountsChanged();
    void fieldsChanged();
    void errorChanged();
    void transferred();

private:
    std::vector<FinancialAccount> usable() const;
    QStringList options(bool to, bool titles) const;

    QPointer<ScreenServices> services_;
    QString sourceId_;
    QString fromId_;
    QString toId_;
    QString amount_;
    Date date_;
    QString error_;
};

}  // namespace vorstel
