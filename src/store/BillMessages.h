#pragma once
// BillMessages: the one plain sentence shown for a refused bill operation, on the bill pages and
// as the failure text of the assistant's bill tools. The overpayment sentence writes the most that
// can still be paid with the user's locale's separators behind a fixed dollar sign
// ("That's more than is owed. The most you can record is $1,234.56.").
//
// Thread-safe: a pure function of its arguments.

#include "store/BillStoreError.h"

#include <string>
#include <string_view>

namespace vorstel {
class AccountingStore;
}

namespace vorstel::BillMessages {

// `localeId` is the user's current locale ("en_AU", "de_DE"); it and `sign` only shape the
// overpayment amount.
std::string text(const BillStoreError& error, const std::string& localeId, std::string_view sign = "$");
// What the bill screens show: the sentence above with the book's money sign
// (AccountingStore::moneySign), and for books that are read-only the reason they are.
std::string text(const BillStoreError& error, const AccountingStore& store, const std::string& localeId);

}  // namespace vorstel::BillMessages
