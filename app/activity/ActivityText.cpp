#include "activity/ActivityText.h"

#include "kit/EnumRaw.h"
#include "kit/MoneyText.h"

#include <cmath>

namespace vorstel::activitytext {

QString rowAmount(double amount, TransactionType type, const std::string& localeId) {
    const char* direction = type == TransactionType::income ? "+" : "-";
    return QString::fromStdString(direction + moneytext::grouped(std::fabs(amount), localeId, "$", 0));
}

QString detailAmount(double amount, TransactionType type) {
    const char* direction = type == TransactionType::income ? "+" : "-";
    return QString::fromStdString(direction + moneytext::cents(std::fabs(amount), "$"));
}

QString cents(double amount) { return QString::fromStdString(moneytext::cents(amount, "$")); }

bool isEdited(const Transaction& transaction) {
    return transaction.previousAmount() && std::fabs(*transaction.previousAmount() - transaction.amount) > 0.001;
}

QString sourceLabel(TransactionSource source) { return QString::fromUtf8(rawValue(source)); }

std::optional<Transaction> activeEntry(const AccountingStore& store, const QString& key) {
    for (const Transaction& t : store.activeTransactions())
        if (QString::fromStdString(t.id.text()) == key) return t;
    return std::nullopt;
}

}  // namespace vorstel::activitytext
