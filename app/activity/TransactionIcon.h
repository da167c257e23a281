#pragma once
// The symbol on the grey tile at the leading edge of an entry's row in the activity list: chosen
// from the entry's title, then its category, by a keyword table of its own (apart from
// SmartIconResolver's), falling back to "bag" for money out and "arrow.down.left" for money in.
// Every title row is tried before any category row; a keyword matches anywhere in the lower-cased
// text, inside longer words too.
//
// Thread-safety: a plain function, any thread.

#ifndef Q_MOC_RUN
#include "model/Transaction.h"
#endif

#include <string>
#include <string_view>

namespace vorstel {

std::string transactionIconName(std::string_view title, std::string_view category, TransactionType type);

}  // namespace vorstel
