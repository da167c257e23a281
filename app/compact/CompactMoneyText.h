#pragma once
// The compact view's money form: whole units (halves to the even neighbour), grouped as the
// person's locale groups them, every "-" the formatter writes removed, and the book's sign in
// front; a negative amount carries "-" before the sign ("-$1,240"), also when it rounds to nothing
// ("-$0"), so a loss always reads as one.
//
// Thread-safety: a plain function, any thread.

#include <QString>

#include <string>
#include <string_view>

namespace vorstel {

QString compactMoneyText(double amount, const std::string& localeId, std::string_view sign);

}  // namespace vorstel
