/*
 * Formats amounts and looks entries up for the activity models; it keeps no state.
 */
#include "activity/ActivityText.h"

#include "kit/EnumRaw.h"
#include "kit/MoneyText.h"

#include <cmath>

namespace vorstel::activitytext {

// The direction comes from the type alone and the amount's own sign is dropped, so an expense
// stored as 46 or as -46 reads "-$46" either way.
QString rowAmount(double amount, TransactionType type, const std::string& localeId, std::string_view sign) {
    const char* direction = type == TransactionType::income ? "+" : "-";
    return QString::fromStdString(direction + moneytext::grouped(std::fabs(amount), localeId, sign, 0));
}

QString detailAmount(double amount, TransactionType type, std::string_view sign) {
    const char* direction = type == TransactionType::income ? "+" : "-";
    return QString::fromStdString(direction + moneytext::cents(std::fabs(amount), sign));
}

QString cents(double amount, std::string_view sign) { return QString::fromStdString(moneytext::cents(amount, sign)); }

std::string moneySign(const AccountingStore* store) { return store ? store->moneySign() : std::string("$"); }

// Callers dereference previousAmount() once this is true. A correction from 12.50 to 12.51 counts;
// a difference of 0.0004, as rounding may leave, does not.
bool isEdited(const Transaction& transaction) {
    return transaction.previousAmount() && std::fabs(*transaction.previousAmount() - transaction.amount) > 0.001;
}

QString sourceLabel(TransactionSource source) { return QString::fromUtf8(rawValue(source)); }

// Compares the id's text exactly, one entry after another, and returns a copy that later store
// changes do not touch.
std::optional<Transaction> activeEntry(const AccountingStore& store, const QString& key) {
    for (const Transaction& t : store.activeTransactions())
        if (QString::fromStdString(t.id.text()) == key) return t;
    return std::nullopt;
}

}  // namespace vorstel::activitytext
