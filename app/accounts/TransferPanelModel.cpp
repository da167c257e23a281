/*
 * Collects two accounts, an amount and a date and records them as one internal transfer. It works
 * in two ways: with a source account set, the "from" side is fixed and the date is the moment of
 * recording; without one, both sides and the date are chosen freely. The choices are read from the
 * store on each call, and the bridge's changed signal is passed on as accountsChanged so that they
 * are asked for again. transfer checks canTransfer first and ends in transferred or in an error
 * text.
 */
#include "accounts/TransferPanelModel.h"

#include "accounts/AccountAmount.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "store/banking/BankingOperations.h"

namespace vorstel {

TransferPanelModel::TransferPanelModel(QObject* parent) : QObject(parent) {}

TransferPanelModel::TransferPanelModel(ScreenServices& services, const QString& sourceId, QObject* parent)
    : QObject(parent) {
    setServices(&services);
    setSourceId(sourceId);
}

void TransferPanelModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (services_) disconnect(&services_->bridge(), nullptr, this, nullptr);
    services_ = services;
    if (services_) {
        // New services start the date at their clock's present moment, replacing a date chosen
        // before.
        date_ = services_->clock().now();
        connect(&services_->bridge(), &StoreBridge::changed, this, &TransferPanelModel::accountsChanged);
    }
    emit servicesChanged();
    emit accountsChanged();
    emit fieldsChanged();
}

void TransferPanelModel::setSourceId(const QString& sourceId) {
    if (sourceId == sourceId_) return;
    sourceId_ = sourceId;
    // The source doubles as the "from" side; setFromId refuses changes for as long as a source is
    // set.
    fromId_ = sourceId;
    emit fieldsChanged();
    emit accountsChanged();
}

std::vector<FinancialAccount> TransferPanelModel::usable() const {
    std::vector<FinancialAccount> accounts;
    if (!services_) return accounts;
    for (const FinancialAccount& account : services_->store().financialAccounts())
        if (!account.archivedAt) accounts.push_back(account);
    return accounts;
}

// Searches archived accounts too, unlike usable, so a source that has since been archived still
// has its name.
QString TransferPanelModel::sourceName() const {
    if (!services_) return {};
    for (const FinancialAccount& account : services_->store().financialAccounts())
        if (toQString(account.id.text()) == sourceId_) return toQString(account.name);
    return {};
}

QString TransferPanelModel::tooFewText() const { return toQString(kTooFew); }
QString TransferPanelModel::note() const { return toQString(kNote); }

// Ids and titles come from the same walk with the same filter, so position n in one list belongs
// to position n in the other. Position 0 is the "nothing chosen" entry, with an empty id. For
// accounts A, B, C and source B, the "to" ids are "", A, C.
QStringList TransferPanelModel::options(bool to, bool titles) const {
    QStringList list{titles ? toQString(kChoose) : QString()};
    for (const FinancialAccount& account : usable()) {
        const QString id = toQString(account.id.text());
        if (to && !sourceId_.isEmpty() && id == sourceId_) continue;
        list << (titles ? toQString(account.name) : id);
    }
    return list;
}

QStringList TransferPanelModel::fromOptions() const { return options(false, false); }
QStringList TransferPanelModel::fromTitles() const { return options(false, true); }
QStringList TransferPanelModel::toOptions() const { return options(true, false); }
QStringList TransferPanelModel::toTitles() const { return options(true, true); }

void TransferPanelModel::setFromId(const QString& id) {
    if (!sourceId_.isEmpty() || id == fromId_) return;
    fromId_ = id;
    emit fieldsChanged();
}

void TransferPanelModel::setToId(const QString& id) {
    if (id == toId_ || (!sourceId_.isEmpty() && id == sourceId_)) return;
    toId_ = id;
    emit fieldsChanged();
}

void TransferPanelModel::setAmount(const QString& amount) {
    if (amount == amount_) return;
    amount_ = amount;
    emit fieldsChanged();
}

QDateTime TransferPanelModel::date() const { return toDateTime(date_); }

void TransferPanelModel::setDate(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == date_) return;
    date_ = toDate(date);
    emit fieldsChanged();
}

// Accepts amounts above zero. "0" and "-5" do read as numbers, so amountProblem stays empty for
// them, yet they give no value here and canTransfer is false.
std::optional<double> TransferPanelModel::value() const {
    const auto amount = AccountAmount::read(amount_.toStdString());
    if (!amount || !(*amount > 0)) return std::nullopt;
    return amount;
}

QString TransferPanelModel::amountProblem() const {
    if (amount_.isEmpty() || AccountAmount::read(amount_.toStdString())) return {};
    return toQString(AccountAmount::kOutOfRange);
}

bool TransferPanelModel::canTransfer() const {
    return services_ && !fromId_.isEmpty() && !toId_.isEmpty() && value().has_value();
}

bool TransferPanelModel::transfer() {
    if (!canTransfer()) return false;
    AccountingStore& store = services_->store();
    const auto from = Uuid::parse(fromId_.toStdString());
    const auto to = Uuid::parse(toId_.toStdString());
    // The form's transfers are dated the moment they are recorded.
    const Date date = sourceId_.isEmpty() ? date_ : services_->clock().now();
    // An id that does not parse skips the recording and takes the same failure path as a refusal.
    // Dereferencing value() rests on the canTransfer check above.
    if (from && to && BankingOperations(store).recordInternalTransfer(*from, *to, *value(), date)) {
        emit transferred();
        return true;
    }
    // The reason is worked out after the failure and the first match wins: equal accounts are
    // named even when the date is locked too. The lock is tested with the same date that was
    // passed to the recording.
    const std::string_view why = fromId_ == toId_ ? kSameAccount : store.isLocked(date) ? kClosedPeriod : kNotRecorded;
    error_ = toQString(why);
    emit errorChanged();
    // The error text is already set by now, so a missing notification centre costs just the extra
    // notice.
    if (services_->notifications()) services_->notifications()->post(kWarnNotification, {{"line", std::string(why)}});
    return false;
}

}  // namespace vorstel

#include "moc_TransferPanelModel.cpp"
