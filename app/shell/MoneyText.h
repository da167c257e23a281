#pragma once
// Amounts on the desktop pages: the screens' money form (moneytext::grouped) in the person's
// locale, whatever the business's country: always with cents, so every amount of a page reads
// alike ("$1,250.00" beside "$1,250.50", "-$80.00"), with the sign the book's screens use
// (AccountingStore::moneySign: "$" in dollar books, "£1,250.50" in pound books).

#include <QString>

#include <string>
#include <string_view>

namespace vorstel {

QString moneyText(double amount, const std::string& localeId, std::string_view sign = "$");
// The short form of the lists that show one figure per row (balances, category totals, archived
// records): the cents only when there are any ("$1,200", "$1,234.50", "-$45.50").
QString briefMoneyText(double amount, const std::string& localeId, std::string_view sign = "$");

}  // namespace vorstel
