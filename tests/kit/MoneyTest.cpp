/*
 * Checks how amounts held as doubles become whole cents and back. Rounding returns a double and
 * lets NaN and infinity through, while conversion gives either an integer count or an error, so
 * the table tests look at ok() before they read the result. The accepted range ends at 2^53 cents,
 * up to which a double holds every whole number exactly.
 */
#include "kit/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorstel {
namespace {

// The half is judged after the multiplication by 100, so the product decides and not the decimal
// in the source. 0.125 gives exactly 12.5 and goes to 13, and -0.125 to -13. Rounding by decimal
// digits instead would make 101 cents of 1.005 and fail that row.
TEST(Money, RoundsHalvesAwayFromZeroAsTheDoubleProductFalls) {
    const struct {
        double amount;
        std::int64_t cents;
    } cases[] = {
        {0.125, 13},  {-0.125, -13}, {1.005, 100},  // 1.005 × 100 is 100.49999999999999
        {0.285, 28},                                // 28.499999999999996
        {2.675, 268},                               // just below 2.675, but the product rounds to exactly 267.5
        {0.5, 50},    {0.005, 1},                   // 0.5 exactly
        {-0.005, -1}, {0.0049, 0},   {19.999, 2000}, {-19.994, -1999}, {1234567.895, 123456790}, {0.1 + 0.2, 30},
    };
    for (const auto& c : cases) {
        const double rounded = roundMoney(c.amount);
        EXPECT_DOUBLE_EQ(rounded, double(c.cents) / 100.0) << c.amount;
        // Both rounding functions must agree on every row.
        EXPECT_DOUBLE_EQ(currencyRounded(c.amount), rounded) << c.amount;
        const auto cents = toCents(c.amount);
        ASSERT_TRUE(cents.ok()) << c.amount;
        EXPECT_EQ(*cents, c.cents) << c.amount;
    }
}

// The sign bit is read directly because -0.0 compares equal to 0.0. Integer cents have no negative
// zero, so the sign ends there.
TEST(Money, ZeroKeepsItsSign) {
    EXPECT_EQ(roundMoney(0.0), 0.0);
    EXPECT_FALSE(std::signbit(roundMoney(0.0)));
    EXPECT_TRUE(std::signbit(roundMoney(-0.0)));
    EXPECT_TRUE(std::signbit(roundMoney(-0.004)));  // rounds to zero from below
    EXPECT_EQ(*toCents(-0.0), 0);
}

TEST(Money, NonFiniteAmountsPassThroughRounding) {
    EXPECT_TRUE(std::isnan(roundMoney(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(roundMoney(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(roundMoney(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

// The error depends on the amount itself, not on the product: the largest double overflows when
// multiplied by 100, yet it is finite and so counts as out of range. The row just past the limit
// adds 2, because 2^53 + 1 has no double of its own.
TEST(Money, ToCentsRefusesWhatWholeCentsCannotHold) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double amount;
        MoneyError error;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), MoneyError::notFinite},
        {inf, MoneyError::notFinite},
        {-inf, MoneyError::notFinite},
        {1e300, MoneyError::outOfRange},  // × 100 overflows to infinity
        {-1e300, MoneyError::outOfRange},
        {9.1e13, MoneyError::outOfRange},
        {-9.1e13, MoneyError::outOfRange},
        {double(kLargestExactCents + 2) / 100.0, MoneyError::outOfRange},
        {std::numeric_limits<double>::max(), MoneyError::outOfRange},
    };
    for (const auto& c : cases) {
        const auto cents = toCents(c.amount);
        ASSERT_FALSE(cents.ok()) << c.amount;
        EXPECT_EQ(cents.error(), c.error) << c.amount;
    }
    EXPECT_EQ(description(MoneyError::notFinite), "The amount is not a number.");
    EXPECT_EQ(description(MoneyError::outOfRange), "The amount is too large to hold in whole cents.");
}

TEST(Money, ToCentsAcceptsTheLargestExactAmounts) {
    // 2^53 cents is 90,071,992,547,409.92; its double × 100 lands exactly on 2^53.
    const double largest = double(kLargestExactCents) / 100.0;
    // Makes sure the division and multiplication return to the limit itself; otherwise the checks
    // below would test a neighbouring value.
    ASSERT_EQ(largest * 100.0, double(kLargestExactCents));
    EXPECT_EQ(*toCents(largest), kLargestExactCents);
    EXPECT_EQ(*toCents(-largest), -kLargestExactCents);
    // 9.0e15 cents lie just under the limit of about 9.007e15, while the 9.1e13 refused above lies
    // just over it.
    EXPECT_EQ(*toCents(9.0e13), std::int64_t{9'000'000'000'000'000});
    EXPECT_EQ(*toCents(-9.0e13), -std::int64_t{9'000'000'000'000'000});
}

TEST(Money, FromCentsIsTheInverseOfToCents) {
    for (std::int64_t cents :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{13}, std::int64_t{-13},
          std::int64_t{199'999}, std::int64_t{123'456'790}, kLargestExactCents, -kLargestExactCents}) {
        const auto back = toCents(fromCents(cents));
        ASSERT_TRUE(back.ok()) << cents;
        EXPECT_EQ(*back, cents);
    }
    // A direct value as well, since a round trip would also pass if both directions shared the
    // same wrong scale.
    EXPECT_DOUBLE_EQ(fromCents(-1999), -19.99);
}

}  // namespace
}  // namespace vorstel
