#pragma once
// Amounts on the desktop pages: the Australian rules ("$1,250", "$1,250.50", "-$80") in the
// person's locale, whatever the business's country, with the sign the book's screens use
// (AccountingStore::moneySign: "$" in dollar books, "£1,250.50" in pound books).

#include <QString>

#include <string>
#include <string_view>

namespace vorstel {

QString moneyText(double amount, const std::string& localeId, std::string_view sign = "$");

}  // namespace vorstel
