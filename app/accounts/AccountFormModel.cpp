/*
 * Holds the fields of an account form and turns them into a single store update. Setting the
 * services or the account id runs fill, which looks the account up and copies its values into the
 * fields; whether original_ then holds an account decides between editing and adding, in title,
 * balanceProblem and save alike. The field setters end in fieldsChanged, the shared notify signal
 * of canSave and balanceProblem, so both are read again after an edit. save checks canSave first,
 * then ends in either saved or errorChanged.
 */
#include "accounts/AccountFormModel.h"

#include "accounts/AccountAmount.h"
#include "controls/QtText.h"
#include "kit/Text.h"
#include "store/banking/BankingOperations.h"

namespace vorstel {

AccountFormModel::AccountFormModel(QObject* parent) : QObject(parent) {}

AccountFormModel::AccountFormModel(ScreenServices& services, const QString& accountId, QObject* parent)
    : QObject(parent) {
    setServices(&services);
    setAccountId(accountId);
}

void AccountFormModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    emit servicesChanged();
    // The id may have been set before the services, for instance by QML property bindings; the
    // lookup then succeeds only on this second call.
    fill();
}

void AccountFormModel::setAccountId(const QString& accountId) {
    if (accountId == accountId_) return;
    accountId_ = accountId;
    fill();
}

void AccountFormModel::fill() {
    // Dropped before the lookup, so a changed id cannot leave the previous account as the one save
    // writes to.
    original_.reset();
    if (services_ && !accountId_.isEmpty()) {
        const auto id = Uuid::parse(accountId_.toStdString());
        for (const FinancialAccount& account : services_->store().financialAccounts())
            if (id && account.id == *id) original_ = account;
    }
    // Without a match the fields keep what they hold, so a fill in add mode does not wipe text
    // already typed.
    if (original_) {
        name_ = toQString(original_->name);
        institution_ = toQString(original_->institutionName);
        type_ = original_->accountType;
        mask_ = toQString(maskDigits(original_->accountNumberMask));
        balance_.clear();
    }
    emit fieldsChanged();
}

QString AccountFormModel::title() const {
    return editing() ? QStringLiteral("Edit account") : QStringLiteral("Add account");
}

QStringList AccountFormModel::types() const {
    QStringList texts;
    for (const auto& c : allCases<FinancialAccountType>()) texts << toQString(c.raw);
    return texts;
}

void AccountFormModel::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit fieldsChanged();
}

void AccountFormModel::setInstitution(const QString& institution) {
    if (institution == institution_) return;
    institution_ = institution;
    emit fieldsChanged();
}

QString AccountFormModel::type() const { return toQString(rawValue(type_)); }

void AccountFormModel::setType(const QString& type) {
    const auto chosen = enumFromRaw<FinancialAccountType>(type.toStdString());
    if (!chosen || *chosen == type_) return;
    type_ = *chosen;
    emit fieldsChanged();
}

void AccountFormModel::setMask(const QString& mask) {
    // Told also when nothing kept changed, so the field drops what it does not keep.
    mask_ = toQString(maskDigits(mask.toStdString()));
    emit fieldsChanged();
}

void AccountFormModel::setBalance(const QString& balance) {
    if (balance == balance_) return;
    balance_ = balance;
    emit fieldsChanged();
}

// Works on bytes: the bullets of a stored mask are multi-byte UTF-8 without any byte between '0'
// and '9', so they drop out together with spaces and letters. A stored "•••• 3456" gives "3456",
// and "12" stays "12".
std::string AccountFormModel::maskDigits(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    return digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
}

std::string AccountFormModel::storedMask(std::string_view digits) {
    return digits.empty() ? std::string() : std::string(kMaskPrefix) + std::string(digits);
}

// Reading comes before rounding: "1,234.567" reads as 1234.567 and becomes 1234.57, while "abc"
// gives none.
std::optional<double> AccountFormModel::openingBalance(std::string_view text) {
    if (text.empty()) return 0.0;
    const auto amount = AccountAmount::read(text);
    if (!amount) return std::nullopt;
    return AccountAmount::cents(*amount);
}

QString AccountFormModel::balanceProblem() const {
    // An edited account has no opening balance, so balance_ is not looked at there and cannot
    // block saving.
    if (editing() || openingBalance(balance_.toStdString())) return {};
    return toQString(AccountAmount::kOutOfRange);
}

bool AccountFormModel::canSave() const {
    return services_ && !text::trimmedSpaces(name_.toStdString()).empty() && balanceProblem().isEmpty();
}

bool AccountFormModel::save() {
    if (!canSave()) return false;
    AccountingStore& store = services_->store();
    const std::string digits = mask_.toStdString();
    StoreResult result;
    if (original_) {
        // Starting from a copy of the found account carries the fields this form does not show,
        // its balance among them, through the update unchanged.
        FinancialAccount account = *original_;
        account.name = name_.toStdString();
        account.institutionName = institution_.toStdString();
        account.accountType = type_;
        if (!digits.empty()) account.accountNumberMask = storedMask(digits);
        result = BankingOperations(store).updateFinancialAccount(account);
    } else {
        const std::string institution =
            institution_.isEmpty() ? std::string(kDefaultInstitution) : institution_.toStdString();
        // Dereferencing the opening balance relies on the canSave check above: in add mode it has
        // already refused a text that gives none.
        const FinancialAccount account(Uuid::random(), name_.toStdString(), institution, type_, storedMask(digits),
                                       *openingBalance(balance_.toStdString()), store.currencyCode(), false);
        result = BankingOperations(store).addFinancialAccount(account);
    }
    if (!result) {
        error_ = toQString(description(result.error()));
        emit errorChanged();
        return false;
    }
    emit saved();
    return true;
}

}  // namespace vorstel

#include "moc_AccountFormModel.cpp"
