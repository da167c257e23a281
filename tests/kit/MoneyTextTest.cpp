/*
 * Checks the text of money amounts through one table, in which a row pairs a formatting call with
 * an amount and the expected string, and a single test runs them all. The grouped form follows a
 * locale's marks; the others write bare digits with a decimal point. In all forms the sign follows
 * the rounded amount, so -0.004 reads "$0.00" without a minus.
 */
#include "kit/MoneyText.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorstel::moneytext {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct MoneyTextCase {
    const char* name;
    // A std::function lets rows mix a named function with lambdas. The lambdas are needed because
    // default arguments are not part of a function's type, so only a real call can fill them in.
    std::function<std::string(double)> form;
    double amount;
    std::string expected;
};

// Leaves the number of decimals at its default, which the rows show to be two.
std::string auScreen(double amount) { return grouped(amount, "en_AU", "$"); }

const std::vector<MoneyTextCase>& moneyTextCases() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<MoneyTextCase> cases = {
        // The screens: grouped, always cents, the minus before the sign.
        {"screen whole amount keeps its cents", auScreen, 20, "$20.00"},
        {"screen cents", auScreen, 5.5, "$5.50"},
        {"screen grouping", auScreen, 1234567.891, "$1,234,567.89"},
        {"screen negative", auScreen, -45.5, "-$45.50"},
        {"screen large negative", auScreen, -10000056, "-$10,000,056.00"},
        {"screen rounds halves away from zero", auScreen, 0.125, "$0.13"},
        {"screen negative rounding to nothing has no minus", auScreen, -0.004, "$0.00"},
        {"screen negative zero", auScreen, -0.0, "$0.00"},
        {"screen half a cent below zero is a cent", auScreen, -0.005, "-$0.01"},
        {"screen another sign", [](double a) { return grouped(a, "en_GB", "\u00A3"); }, -1250.5, "-\u00A31,250.50"},
        {"screen a German locale", [](double a) { return grouped(a, "de_DE", "$"); }, 1234.5, "$1.234,50"},
        {"screen whole units", [](double a) { return grouped(a, "en_AU", "$", 0); }, -1234.4, "-$1,234"},
        {"screen whole units rounding to nothing", [](double a) { return grouped(a, "en_AU", "$", 0); }, -0.4, "$0"},
        {"screen whole units halves to even", [](double a) { return grouped(a, "en_AU", "$", 0); }, -2.5, "-$2"},
        {"screen not a number", auScreen, kNaN, "$nan"},

        // The assistant's cards and itemised lines: two decimals, no grouping.
        {"cents", [](double a) { return cents(a); }, 1234.5, "$1234.50"},
        {"cents negative", [](double a) { return cents(a); }, -12, "-$12.00"},
        {"cents rounding to nothing", [](double a) { return cents(a); }, -0.001, "$0.00"},
        {"cents as printf rounds", [](double a) { return cents(a); }, 2.675, "$2.67"},
        {"cents another sign", [](double a) { return cents(a, "Rs. "); }, -3, "-Rs. 3.00"},
        {"cents negative infinity", [](double a) { return cents(a); }, -kInf, "-$inf"},

        // The assistant's sentences: whole units, no grouping.
        {"whole", [](double a) { return whole(a); }, 1234.4, "$1234"},
        {"whole negative", [](double a) { return whole(a); }, -10000056, "-$10000056"},
        {"whole rounding to nothing from below", [](double a) { return whole(a); }, -0.3, "$0"},
        {"whole halves to even", [](double a) { return whole(a); }, -12.5, "-$12"},
        {"whole just past the half", [](double a) { return whole(a); }, -0.51, "-$1"},

        // Changes always carry their sign.
        {"change up", [](double a) { return signedCents(a); }, 12.5, "+$12.50"},
        {"change down", [](double a) { return signedCents(a); }, -12.5, "-$12.50"},
        {"no change", [](double a) { return signedCents(a); }, 0, "+$0.00"},
        {"a change down to nothing", [](double a) { return signedCents(a); }, -0.001, "+$0.00"},
        {"whole change down", [](double a) { return signedWhole(a); }, -45.2, "-$45"},
        {"whole change down to nothing", [](double a) { return signedWhole(a); }, -0.2, "+$0"},
    };
    return cases;
}

TEST(MoneyTextTest, EachFormWritesTheSignBeforeTheCurrencyAndNeverANegativeZero) {
    for (const MoneyTextCase& c : moneyTextCases()) {
        // EXPECT lets the remaining rows run after a failure, and the row's name tells which one
        // it was.
        EXPECT_EQ(c.form(c.amount), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vorstel::moneytext
