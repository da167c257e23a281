#include "books/StatementSheetModel.h"

#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "figures/CustomerStatement.h"
#include "kit/Text.h"
#include "store/receivables/ReceivablesOperations.h"

namespace vorstel {

namespace {

constexpr int kMonthsBack = 3;

}  // namespace

StatementSheetModel::StatementSheetModel(QObject* parent) : QObject(parent) {}

StatementSheetModel::StatementSheetModel(ScreenServices& services, const QString& clientName, QObject* parent)
    : QObject(parent) {
    clientName_ = clientName;
    setServices(&services);
}

void StatementSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_) {
        to_ = services_->clock().now();
        from_ = services_->calendar().addingMonths(to_, -kMonthsBack);
        storeConnection_ = services_->bridge().onChange(this,
                                                        {StoreProperty::extras, StoreProperty::invoices,
                                                         StoreProperty::transactions, StoreProperty::currentBusiness},
                                                        [this] { rebuild(); });
    }
    emit servicesChanged();
    rebuild();
}

void StatementSheetModel::setClientName(const QString& name) {
    if (name == clientName_) return;
    clientName_ = name;
    rebuild();
}

QDateTime StatementSheetModel::from() const { return toDateTime(from_); }

void StatementSheetModel::setFrom(const QDateTime& from) {
    if (!from.isValid() || toDate(from) == from_) return;
    from_ = toDate(from);
    rebuild();
}

QDateTime StatementSheetModel::to() const { return toDateTime(to_); }

void StatementSheetModel::setTo(const QDateTime& to) {
    if (!to.isValid() || toDate(to) == to_) return;
    to_ = toDate(to);
    rebuild();
}

void StatementSheetModel::rebuild() {
    std::vector<QVariantMap> lines;
    std::vector<QVariantMap> credits;
    target_.reset();
    applyTitle_.clear();
    opening_.clear();
    closing_.clear();
    if (services_) {
        const AccountingStore& store = services_->store();
        const std::string name = clientName_.toStdString();
        const auto money = [this](double amount) { return BooksFormat::money(amount, *services_); };
        const auto column = [&money](double amount) { return amount > 0 ? money(amount) : QStringLiteral("–"); };
        const CustomerStatement statement = CustomerStatements(store).statement(name, from_, to_);
        const DateFormatter days = BooksFormat::dayFormatter(services_->calendar(), services_->localeId());
        for (const StatementLine& line : statement.lines)
            lines.push_back({{"lineId", toQString(line.id.text())},
                             {"date", QString::fromStdString(days.format(line.date))},
                             {"description", toQString(line.description)},
                             {"charge", column(line.charge)},
                             {"credit", column(line.credit)},
                             {"balance", money(line.balance)}});
        opening_ = money(statement.opening);
        closing_ = money(statement.closing());

        for (const Invoice& invoice : store.invoices()) {
            if (!text::equalsIgnoringCase(invoice.clientName, name) || invoice.status == InvoiceStatus::draft ||
                invoice.status == InvoiceStatus::voided || !(invoice.balanceRemaining() > 0))
                continue;
            target_ = invoice.id;
            applyTitle_ = QStringLiteral("Apply to ") + toQString(invoice.number);
            break;
        }
        for (const CreditNote& note : store.extras().creditNotes) {
            if (!text::equalsIgnoringCase(note.clientName, name) || !(note.unapplied() > 0)) continue;
            credits.push_back({{"creditId", toQString(note.id.text())},
                               {"label", toQString(note.number) + QStringLiteral(" · ") + money(note.unapplied())},
                               {"refundable", note.kind != CreditNoteKind::badDebt}});
        }
    }
    lines_.setRows(std::move(lines));
    credits_.setRows(std::move(credits));
    // The sentence goes with the credits it was about.
    if (credits_.count() == 0) setError({});
    emit statementChanged();
}

bool StatementSheetModel::apply(const QString& creditId) {
    if (!services_ || !target_) return false;
    AccountingStore& store = services_->store();
    const auto result = ReceivablesOperations(store).applyCredit(Uuid::parse(creditId.toStdString()).value_or(Uuid{}),
                                                                 *target_, std::nullopt);
    if (!result.ok()) {
        setError(BooksFormat::receivablesMessage(result.error(), store));
        return false;
    }
    return true;
}

bool StatementSheetModel::refund(const QString& creditId) {
    if (!services_) return false;
    AccountingStore& store = services_->store();
    const auto result = ReceivablesOperations(store).refundCredit(Uuid::parse(creditId.toStdString()).value_or(Uuid{}),
                                                                  std::nullopt, services_->clock().now());
    if (!result.ok()) {
        setError(BooksFormat::receivablesMessage(result.error(), store));
        return false;
    }
    return true;
}

void StatementSheetModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

}  // namespace vorstel

#include "moc_StatementSheetModel.cpp"
