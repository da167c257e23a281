#pragma once
// What the activity list, the entry detail and the bill split share: the amount forms (in the
// book's money sign, AccountingStore::moneySign: "$", "£"), the corrected-amount mark, the source
// labels and the entry a sheet shows.
//
// Thread-safety: plain functions, any thread.

#ifndef Q_MOC_RUN
#include "model/Transaction.h"
#include "store/AccountingStore.h"
#endif

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vorstel::activitytext {

// A row's amount: "+" or "-", "$" and whole units grouped in the locale, halves to even ("+$1,235").
QString rowAmount(double amount, TransactionType type, const std::string& localeId, std::string_view sign);
// The detail's amount: "+$" or "-$" and two decimals, no grouping ("-$1234.50").
QString detailAmount(double amount, TransactionType type, std::string_view sign);
// "$" and two decimals, no grouping and no sign ("$4.50").
QString cents(double amount, std::string_view sign);
// The book's money sign; "$" without books.
std::string moneySign(const AccountingStore* store);
// The amount was corrected: a previous amount more than 0.001 away from the amount.
bool isEdited(const Transaction& transaction);
// "Manual", "Voice", "Receipt Scan", "Invoice Settlement", "Recurring", "Statement Import",
// "Bill Payment".
QString sourceLabel(TransactionSource source);
// The active entry whose id reads `key`, as the books hold it now; none once it is deleted.
std::optional<Transaction> activeEntry(const AccountingStore& store, const QString& key);

}  // namespace vorstel::activitytext
