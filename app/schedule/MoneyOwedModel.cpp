/*
 * Turns each invoice into a card and carries out the payment of a single one. standing() decides
 * both which amount a card shows and whether markPaid() goes ahead, so the two cannot disagree. A
 * refusal is kept in problems_ under the invoice's id and reaches the card when rows() next runs.
 */
#include "schedule/MoneyOwedModel.h"

#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "schedule/ScheduleEntryForm.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel {

MoneyOwedModel::MoneyOwedModel(QObject* parent)
    : ScheduleListModel({"key", "client", "item", "due", "dueFaded", "amount", "standing", "problem"},
                        {StoreProperty::invoices, StoreProperty::currentBusiness}, parent) {}

MoneyOwedModel::MoneyOwedModel(ScreenServices& services, QObject* parent) : MoneyOwedModel(parent) {
    setServices(&services);
}

QString MoneyOwedModel::standing(const Invoice& invoice) {
    // The stored status is tested before the balance, so a void invoice with money left on it is
    // "void", not "open".
    if (invoice.status == InvoiceStatus::paid) return QStringLiteral("paid");
    if (invoice.status == InvoiceStatus::voided) return QStringLiteral("void");
    // Written as a negation so that a zero, a negative and a NaN balance all count as settled. An
    // invoice of 520 with nothing left to pay and no paid status ends here.
    if (!(invoice.balanceRemaining() > 0)) return QStringLiteral("settled");
    return QStringLiteral("open");
}

std::vector<QVariantMap> MoneyOwedModel::rows() const {
    std::vector<QVariantMap> rows;
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    const std::string zone = services()->calendar().timeZoneId();
    for (const Invoice& invoice : store.invoices()) {
        const QString key = QString::fromStdString(invoice.id.text());
        const auto problem = problems_.find(key);
        rows.push_back(QVariantMap{
            {"key", key},
            {"client", QString::fromStdString(invoice.clientName)},
            {"item", QString::fromStdString(invoice.item)},
            {"due",
             QString::fromStdString("Due " + formatDate(invoice.dueDate, "MMM d", services()->localeId(), zone))},
            {"dueFaded", invoice.status == InvoiceStatus::paid},
            // What the customer still owes once payments and credits are taken off; an invoice
            // no longer open shows what it was for.
            {"amount",
             QString::fromStdString(moneytext::whole(
                 standing(invoice) == QLatin1String("open") ? invoice.balanceRemaining() : invoice.total, sign))},
            {"standing", standing(invoice)},
            {"problem", problem == problems_.end() ? QString() : problem->second},
        });
    }
    return rows;
}

bool MoneyOwedModel::markPaid(const QString& key) {
    if (!services()) return false;
    AccountingStore& store = services()->store();
    for (const Invoice& invoice : store.invoices()) {
        if (QString::fromStdString(invoice.id.text()) != key) continue;
        // A second press on an invoice already paid stops here, with no payment made and any
        // earlier problem text left alone.
        if (standing(invoice) != QLatin1String("open")) return false;
        const Invoice shown = invoice;  // the payment changes the store's list under the reference
        const StoreResult result = InvoiceOperations(store).markInvoicePaid(shown);
        // Success drops an earlier refusal for this invoice; another failure replaces it.
        if (result) problems_.erase(key);
        else problems_[key] = ScheduleEntryForm::refusalSentence(result.error(), store);
        // Needed after a refusal too: that changes problems_, which is not among the store
        // properties the list was given.
        refresh();
        // Returning at once also ends the loop, which must not step on through a list the payment
        // may have changed.
        return bool(result);
    }
    return false;
}

}  // namespace vorstel

#include "moc_MoneyOwedModel.cpp"
