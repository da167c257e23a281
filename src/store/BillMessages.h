#pragma once
// BillMessages: the one plain sentence shown for a refused bill operation, on the bill pages and
// as the failure text of the assistant's bill tools. The overpayment sentence writes the most that
// can still be paid with the user's locale's separators behind a fixed dollar sign
// ("That's more than is owed. The most you can record is $1,234.56.").
//
// Thread-safe: a pure function of its arguments.

#include "store/BillStoreError.h"

#include <string>

namespace vorstel::BillMessages {

// `localeId` is the user's current locale ("en_AU", "de_DE"); it only shapes the overpayment amount.
std::string text(const BillStoreError& error, const std::string& localeId);

}  // namespace vorstel::BillMessages
