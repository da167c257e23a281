/*
 * Turns the sales tax balance of the books into a payment or refund form and books the result.
 * setServices() takes a snapshot of the balance, the proposed amount and the accounts; later
 * changes in the store do not alter it. The sign of owed_ then steers everything else: below zero,
 * the title, the labels and save() all switch to a refund, while the amount itself stays positive
 * both ways. Every refusal leaves the form open with error_ set.
 */
#include "reports/TaxPaymentModel.h"

#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "engines/TaxOffice.h"
#include "figures/BookFigures.h"
#include "reports/ReportFormat.h"
#include "store/banking/AccountBalances.h"
#include "store/tax/TaxOfficePayments.h"

#include <cmath>

namespace vorstel {

TaxPaymentModel::TaxPaymentModel(QObject* parent) : QObject(parent) {}

TaxPaymentModel::TaxPaymentModel(ScreenServices& services, QObject* parent) : TaxPaymentModel(parent) {
    setServices(&services);
}

// Resets the account list and choice first, so that chosen_ never points into the list of earlier
// services.
void TaxPaymentModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    accounts_.clear();
    chosen_ = -1;
    if (services_) {
        const AccountingStore& books = services_->store();
        // A date that is already set survives a change of services.
        if (!date_) date_ = services_->clock().now();
        owed_ = BookFigures(books).salesTaxOwed();
        // The sign is dropped because refund() carries the direction: -20 proposes "20.00" as a
        // refund. A balance of 0 proposes "0.00", which value() rejects, so saving waits for
        // another amount.
        amount_ = QString::asprintf("%.2f", std::fabs(owed_));
        const auto preferred = AccountBalances(books).defaultAccount();
        for (const FinancialAccount& account : books.financialAccounts()) {
            if (!AccountBalances::countsInCash(account, books.currencyCode())) continue;
            // Taken before the push, so the size is the index this account is about to get. If one
            // of two earlier accounts was skipped, the third gets index 1.
            if (preferred && account.id == *preferred) chosen_ = int(accounts_.size());
            accounts_.push_back({account.id, QString::fromStdString(account.name)});
        }
        // Covers books with no default account and a default that countsInCash() left out. With no
        // accounts at all, chosen_ stays -1.
        if (chosen_ < 0 && !accounts_.empty()) chosen_ = 0;
    }
    emit formChanged();
}

QString TaxPaymentModel::title() const {
    return refund() ? QStringLiteral("Record refund") : QStringLiteral("Record payment");
}

QString TaxPaymentModel::owedLine() const {
    if (!services_) return {};
    const CountryTaxSystem system = TaxEngine::currentSystem(services_->store().currentBusiness().country);
    const QString tax = QString::fromUtf8(taxName(system).data(), qsizetype(taxName(system).size()));
    const QString office = QString::fromStdString(taxOfficeInSentence(system));
    const QString money =
        ReportFormat::gstMoney(std::fabs(owed_), services_->localeId(), services_->store().moneySign());
    // One arg() call fills the three places in a single pass, so a percent sign inside a value is
    // not taken for a place marker.
    if (refund()) return QStringLiteral("%1 %2 refund due from %3 as the books stand").arg(money, tax, office);
    return QStringLiteral("%1 %2 owed to %3 as the books stand").arg(money, tax, office);
}

QString TaxPaymentModel::amountLabel() const {
    return refund() ? QStringLiteral("Amount received") : QStringLiteral("Amount paid");
}

void TaxPaymentModel::setAmount(const QString& amount) {
    if (amount_ == amount) return;
    amount_ = amount;
    emit formChanged();
}

QDateTime TaxPaymentModel::date() const { return date_ ? toDateTime(*date_) : QDateTime(); }

void TaxPaymentModel::setDate(const QDateTime& date) {
    // Compared after conversion to Date, so setting the same moment again sends no signal.
    if (!date.isValid() || (date_ && toDate(date) == *date_)) return;
    date_ = toDate(date);
    emit formChanged();
}

QStringList TaxPaymentModel::accounts() const {
    QStringList names;
    for (const AccountChoice& choice : accounts_) names << choice.name;
    return names;
}

QString TaxPaymentModel::account() const { return chosen_ >= 0 ? accounts_[std::size_t(chosen_)].name : QString(); }

void TaxPaymentModel::setAccount(const QString& name) {
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        if (accounts_[i].name != name || int(i) == chosen_) continue;
        chosen_ = int(i);
        emit formChanged();
        return;
    }
}

std::optional<double> TaxPaymentModel::value() const {
    const std::optional<double> typed = BooksFormat::amount(amount_.toStdString());
    // Written as a negated comparison so that a NaN is rejected along with zero and negative
    // amounts.
    if (!typed || !(*typed > 0)) return std::nullopt;
    return typed;
}

// Checks the amount again instead of relying on canSave, since QML can call this at any time.
bool TaxPaymentModel::save() {
    const std::optional<double> amount = value();
    if (!amount || !services_ || !date_) return false;
    // Without accounts the payment is booked with no account named.
    const std::optional<Uuid> into =
        chosen_ >= 0 ? std::optional<Uuid>(accounts_[std::size_t(chosen_)].id) : std::nullopt;
    TaxOfficePayments payments(services_->store());
    const StoreResult booked =
        refund() ? payments.recordRefund(*amount, *date_, into) : payments.recordPayment(*amount, *date_, into);
    if (!booked) {
        // A locked period gets a sentence about the date, which the user can change here. Other
        // refusals use the store's own description followed by the same assurance.
        error_ = booked.error() == StoreRefusal::lockedPeriod
                     ? QStringLiteral("This date is in a locked period; nothing was recorded.")
                     : QString::fromUtf8(description(booked.error())) + QStringLiteral(" Nothing was recorded.");
        emit formChanged();
        return false;
    }
    emit closed();
    return true;
}

}  // namespace vorstel

#include "moc_TaxPaymentModel.cpp"
