#pragma once
// MoneyText: the forms an amount of money is written in, one function for each form. Every form
// writes a negative amount with the minus before the sign ("-$45.50", never "$-45.50"), and an
// amount that rounds to nothing in the form's digits without a minus ("$0.00", "$0", never "-$0").
//
// - `grouped`: the screens' form. The magnitude rounded to the form's decimals (cents by the money
//   rule, halves away from zero; whole units with halves to the even neighbour, as `whole`) and
//   grouped in the person's locale: "$1,234.50", "$20.00", "-$80.00" with 2 decimals (every amount
//   on a page shows its cents, so "$20.00" stands beside "$5.50"). Should the locale's formatter
//   give nothing, the C form of the rounded magnitude follows the sign.
// - `cents`: two decimals in the C form, no grouping, as printf's "%.2f" rounds: "$1234.50",
//   "-$12.00". The assistant's cards, tool replies and itemised answer lines.
// - `whole`: whole units in the C form, no grouping, as printf's "%.0f" rounds (halves to the even
//   neighbour): "$1234", "-$120". The assistant's sentences.
// - `signedCents`, `signedWhole`: a change, which always carries its sign: "+$12.50", "-$12.50",
//   "+$0.00".
// `sign` is the currency sign written before the number ("$", "£", "Rs. "). A value that is not
// finite is written as the C form gives it ("$nan", "-$inf").
//
// Thread-safety: plain functions, any thread.

#include <string>
#include <string_view>

namespace vorstel::moneytext {

std::string grouped(double amount, const std::string& localeId, std::string_view sign, int decimals = 2);
std::string cents(double amount, std::string_view sign = "$");
std::string whole(double amount, std::string_view sign = "$");
std::string signedCents(double change, std::string_view sign = "$");
std::string signedWhole(double change, std::string_view sign = "$");

}  // namespace vorstel::moneytext
