#include "schedule/MoneyOwedModel.h"

#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "schedule/ScheduleEntryForm.h"

namespace vorstel {

MoneyOwedModel::MoneyOwedModel(QObject* parent)
    : QObject(parent),
      cards_(new RowListModel({"key", "client", "item", "due", "dueFaded", "amount", "standing", "problem"}, this)) {}

MoneyOwedModel::MoneyOwedModel(ScreenServices& services, QObject* parent) : MoneyOwedModel(parent) {
    setServices(&services);
}

void MoneyOwedModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    problems_.clear();
    QObject::disconnect(watch_);
    if (services_)
        watch_ = services_->bridge().onChange(this, {StoreProperty::invoices, StoreProperty::currentBusiness},
                                              [this] { refresh(); });
    emit servicesChanged();
    refresh();
}

QString MoneyOwedModel::standing(const Invoice& invoice) {
    if (invoice.status == InvoiceStatus::paid) return QStringLiteral("paid");
    if (invoice.status == InvoiceStatus::voided) return QStringLiteral("void");
    if (!(invoice.balanceRemaining() > 0)) return QStringLiteral("settled");
    return QStringLiteral("open");
}

void MoneyOwedModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const AccountingStore& store = services_->store();
        const std::string sign = store.moneySign();
        const std::string zone = services_->calendar().timeZoneId();
        for (const Invoice& invoice : store.invoices()) {
            const QString key = QString::fromStdString(invoice.id.text());
            const auto problem = problems_.find(key);
            rows.push_back(QVariantMap{
                {"key", key},
                {"client", QString::fromStdString(invoice.clientName)},
                {"item", QString::fromStdString(invoice.item)},
                {"due",
                 QString::fromStdString("Due " + formatDate(invoice.dueDate, "MMM d", services_->localeId(), zone))},
                {"dueFaded", invoice.status == InvoiceStatus::paid},
                {"amount", QString::fromStdString(moneytext::whole(invoice.total, sign))},
                {"standing", standing(invoice)},
                {"problem", problem == problems_.end() ? QString() : problem->second},
            });
        }
    }
    const bool wasEmpty = empty();
    cards_->setRows(std::move(rows));
    if (wasEmpty != empty()) emit cardsChanged();
}

bool MoneyOwedModel::markPaid(const QString& key) {
    if (!services_) return false;
    AccountingStore& store = services_->store();
    for (const Invoice& invoice : store.invoices()) {
        if (QString::fromStdString(invoice.id.text()) != key) continue;
        if (standing(invoice) != QLatin1String("open")) return false;
        const Invoice shown = invoice;  // the payment changes the store's list under the reference
        const StoreResult result = store.markInvoicePaid(shown);
        if (result) problems_.erase(key);
        else problems_[key] = ScheduleEntryForm::refusalSentence(result.error(), store);
        refresh();
        return bool(result);
    }
    return false;
}

}  // namespace vorstel
