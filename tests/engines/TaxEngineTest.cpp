/*
 * Checks how TaxEngine turns country text into a tax system, splits or adds tax, picks the rate
 * for a transaction date and writes currency text. Tables of cases drive most of the checks, each
 * row traced so that a failure names its input. Split amounts are compared as whole cents, which
 * keeps binary fractions out of the expectations, while rates are compared as doubles. The rate
 * tests share a fixture with one business and change only the fields their case needs. One test
 * switches the process-wide C locale and must put it back before later tests run.
 */
#include "engines/TaxEngine.h"

#include "kit/Money.h"
#include "model/Business.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Unwraps the conversion without checking it, so it is used on finite results only; the
// not-a-number total further down is read directly.
std::int64_t cents(double amount) { return toCents(amount).value(); }

// Letter case and surrounding blanks do not matter, and text that matches nothing, blank text
// included, falls to Australia. Short codes differ in strictness: "gb" has to be the whole text,
// so "GBR" falls through, while "uk" may stand anywhere.
TEST(TaxEngine, CountryTextNamesASystem) {
    const struct {
        const char* country;
        CountryTaxSystem expected;
    } cases[] = {
        {" UK\n", CountryTaxSystem::unitedKingdom},
        {"Great Britain", CountryTaxSystem::unitedKingdom},
        {"gb", CountryTaxSystem::unitedKingdom},
        {"United Kingdom", CountryTaxSystem::unitedKingdom},
        {"Ukraine", CountryTaxSystem::unitedKingdom},  // "uk" is a plain substring test
        {"GBR", CountryTaxSystem::australia},
        {"US", CountryTaxSystem::unitedStates},
        {"usa", CountryTaxSystem::unitedStates},
        {"United States of America", CountryTaxSystem::unitedStates},
        {"South America", CountryTaxSystem::unitedStates},
        {"u.s.", CountryTaxSystem::australia},
        {"NP", CountryTaxSystem::nepal},
        {"Nepal ", CountryTaxSystem::nepal},
        {"\tNEPAL", CountryTaxSystem::nepal},
        {"", CountryTaxSystem::australia},
        {"   ", CountryTaxSystem::australia},
        {"AU", CountryTaxSystem::australia},
        {"Aus", CountryTaxSystem::australia},
        {"Australia", CountryTaxSystem::australia},
        {"France", CountryTaxSystem::australia},
        // The order of the tests decides between overlapping names.
        {"Australia and the United States", CountryTaxSystem::australia},
        {"Nepal, United Kingdom", CountryTaxSystem::nepal},
        {"United Kingdom of America", CountryTaxSystem::unitedKingdom},
        {"ausa", CountryTaxSystem::australia},  // contains "us" but equals neither "us" nor "usa"
    };
    for (const auto& c : cases) {
        // The added quotes make blank inputs such as three spaces visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.country + "\"");
        EXPECT_EQ(TaxEngine::currentSystem(c.country), c.expected);
    }
}

TEST(TaxEngine, SystemsCarryTheirFixedProperties) {
    // Rows must stand in the order allCases gives the systems, because the loop pairs the two
    // lists by index.
    const struct {
        CountryTaxSystem system;
        std::string_view raw, code, symbol, tax;
        double rate;
        std::string_view label;
        bool custom;
    } expected[] = {
        {CountryTaxSystem::australia, "Australia", "AUD", "A$", "GST", 0.10, "ABN", false},
        {CountryTaxSystem::nepal, "Nepal", "NPR", "Rs.", "VAT", 0.13, "PAN / VAT No.", false},
        {CountryTaxSystem::unitedKingdom, "United Kingdom", "GBP", "£", "VAT", 0.20, "CRN / VAT", false},
        {CountryTaxSystem::unitedStates, "United States", "USD", "$", "Sales Tax", 0.0, "EIN", true},
    };
    const auto& cases = allCases<CountryTaxSystem>();
    // Has to stop the test on a mismatch: with more systems than rows, expected[i] would read past
    // the end of the array.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.raw);
        EXPECT_EQ(cases[i].value, e.system);
        EXPECT_EQ(rawValue(e.system), e.raw);
        // Raw text must lead back to the same system, so changing a raw value breaks both
        // directions at once.
        EXPECT_EQ(enumFromRaw<CountryTaxSystem>(e.raw), e.system);
        EXPECT_EQ(currencyCode(e.system), e.code);
        EXPECT_EQ(currencySymbol(e.system), e.symbol);
        EXPECT_EQ(taxName(e.system), e.tax);
        EXPECT_DOUBLE_EQ(defaultTaxRate(e.system), e.rate);
        EXPECT_EQ(businessIdentifierLabel(e.system), e.label);
        EXPECT_EQ(requiresCustomRate(e.system), e.custom);
    }
    // Unlike currentSystem, enumFromRaw takes the exact raw text only: "UK" and the lower-case
    // "australia" name a system there but nothing here.
    for (std::string_view text : {"UK", "united kingdom", "australia", "United States of America"})
        EXPECT_FALSE(enumFromRaw<CountryTaxSystem>(text).has_value()) << text;
}

// Inclusive amounts are the total and the tax is taken out of them: 10.00 at 13 % gives 10.00 /
// 1.13 = 8.85 and leaves 1.15. Exclusive amounts are the subtotal and the tax goes on top. In
// every row subtotal and tax add up to the total to the cent.
TEST(TaxEngine, CalculateTaxSplitsOrAddsTax) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Half cents round away from zero on both sides: 10 cents at 15 % is 1.5 and becomes 2, and
    // -53254.5 becomes -53255. The amount is rounded before the tax is worked out, so 2.125 counts
    // as 213 cents, whose 21.3 cents of tax become 21.
    const struct {
        const char* name;
        double amount;
        double rate;
        bool inclusive;
        std::int64_t subtotal, tax, total;
        double appliedRate;
    } cases[] = {
        {"inclusive at 10 %", 110.00, 0.10, true, 10000, 1000, 11000, 0.10},
        {"exclusive at 10 %", 100.00, 0.10, false, 10000, 1000, 11000, 0.10},
        {"inclusive at 13 %", 10.00, 0.13, true, 885, 115, 1000, 0.13},
        {"exclusive at 13 %", 10.00, 0.13, false, 1000, 130, 1130, 0.13},
        {"amount rounded first", 2.125, 0.10, false, 213, 21, 234, 0.10},
        // 5325.45 × 0.1 is a little under 532.545 in binary; the exact decimal half rounds up.
        {"exclusive half cent rounds up", 5325.45, 0.10, false, 532545, 53255, 585800, 0.10},
        {"exclusive half cent at 15 %", 0.10, 0.15, false, 10, 2, 12, 0.15},
        {"exclusive negative half cent", -5325.45, 0.10, false, -532545, -53255, -585800, 0.10},
        {"negative amount inclusive", -110.00, 0.10, true, -10000, -1000, -11000, 0.10},
        {"no rate keeps the inclusive flag", 2.125, 0.0, true, 213, 0, 213, 0.0},
        {"negative rate", 50.0, -0.1, false, 5000, 0, 5000, 0.0},
        {"rate not a number", 50.0, nan, true, 5000, 0, 5000, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nepal is passed with rates other than its own 0.13 to show that the rate comes from the
        // argument and the system is only carried into the result.
        const auto r = TaxEngine::calculateTax(c.amount, c.rate, c.inclusive, CountryTaxSystem::nepal);
        EXPECT_EQ(cents(r.subtotal), c.subtotal);
        EXPECT_EQ(cents(r.taxAmount), c.tax);
        EXPECT_EQ(cents(r.total), c.total);
        // A negative or not-a-number rate is reported as 0.0, the rate really applied, not as the
        // value passed in.
        EXPECT_DOUBLE_EQ(r.taxRate, c.appliedRate);
        EXPECT_EQ(r.isTaxInclusive, c.inclusive);
        EXPECT_EQ(r.system, CountryTaxSystem::nepal);
    }
    // A non-finite amount never fails, and never passes for a real figure.
    const auto r = TaxEngine::calculateTax(nan, 0.1, false, CountryTaxSystem::australia);
    // Not-a-number is unequal even to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(r.total));
}

// Gives the custom rate (0.15) and Nepal's default (0.13) different values, so a result shows
// which source it came from. GoogleTest builds a new fixture for each test, so changes to the
// business do not carry over.
class TaxRateForTransaction : public ::testing::Test {
protected:
    // Steps of exactly 86400 seconds from one fixed instant, so day(8) is a moment in time that
    // can be approached to the second.
    static Date day(int n) { return Date::fromReferenceSeconds(760000000.0 + 86400.0 * n); }
    static TaxRateHistoryEntry entry(int dayNumber, double rate) {
        return TaxRateHistoryEntry{Uuid::random(), day(dayNumber), rate, "rate change"};
    }
    Business business;
    void SetUp() override {
        business.country = "Nepal";
        business.customTaxRate = 0.15;
    }
};

// Walks down the order of sources: a history entry dated on or before the transaction, then a
// custom rate above zero, then the country's default.
TEST_F(TaxRateForTransaction, FallsBackToTheCustomRateThenTheCountryDefault) {
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(5)), 0.15);  // no history at all
    business.taxRateHistory = {entry(10, 0.05)};                                 // only after the date
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(5)), 0.15);
    // A custom rate of zero counts as not set, the same as an empty one.
    business.customTaxRate = 0;
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(5)), 0.13);
    business.customTaxRate.reset();
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(5)), 0.13);
    // A negative custom rate is passed over too; what comes back is the United States default of
    // 0.0, not the -0.1.
    business.customTaxRate = -0.1;
    business.country = "USA";
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(5)), 0.0);
    business.country = "somewhere else";
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(5)), 0.10);
}

// The history is deliberately out of date order, so taking the last or first suitable entry in the
// list would give wrong rates. Day 0 comes before all four entries and falls back to the custom
// 0.15.
TEST_F(TaxRateForTransaction, TheLatestEntryOnOrBeforeTheDateApplies) {
    business.taxRateHistory = {entry(3, 0.11), entry(8, 0.12), entry(1, 0.09), entry(20, 0.30)};
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(8)), 0.12);  // on the day itself
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(8).addingSeconds(-1)), 0.11);
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(2)), 0.09);
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(19)), 0.12);
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(0)), 0.15);
}

// The second list swaps the rates of the two day-4 entries and puts an older one between them, so
// neither the higher nor the lower rate wins, only the earlier position.
TEST_F(TaxRateForTransaction, AmongEntriesOfOneDateTheFirstListedWins) {
    business.taxRateHistory = {entry(1, 0.01), entry(4, 0.07), entry(4, 0.05)};
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(6)), 0.07);
    business.taxRateHistory = {entry(4, 0.05), entry(1, 0.01), entry(4, 0.07)};
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(6)), 0.05);
}

// Zero means different things by source: in the history it is a real rate and ends the search, as
// a custom rate it is skipped.
TEST_F(TaxRateForTransaction, AZeroRateEntryStandsOverTheCustomRate) {
    business.taxRateHistory = {entry(1, 0.0)};
    EXPECT_DOUBLE_EQ(TaxEngine::taxRateForTransaction(business, day(2)), 0.0);
}

// The system chooses the symbol and the locale chooses the separators, hence dollars written as
// 1.234,50 under de_DE. Australia shows a plain "$" here, although currencySymbol gives "A$".
// 0.125 is exact in binary, so it is a true half and shows rounding away from zero.
TEST(TaxEngine, FormatCurrencyWritesTheSignAndTheLocalesFigures) {
    const struct {
        double amount;
        CountryTaxSystem system;
        const char* locale;
        const char* expected;
    } cases[] = {
        {-1234.5, CountryTaxSystem::nepal, "en_US", "-Rs. 1,234.50"},
        {2500, CountryTaxSystem::australia, "en_AU", "$2,500.00"},  // every amount shows its cents
        {1234.5, CountryTaxSystem::unitedKingdom, "en_GB", "£1,234.50"},
        {1234567.891, CountryTaxSystem::unitedStates, "en_US", "$1,234,567.89"},
        {0.125, CountryTaxSystem::australia, "en_AU", "$0.13"},
        {-0.125, CountryTaxSystem::australia, "en_AU", "-$0.13"},
        {0.004, CountryTaxSystem::australia, "en_AU", "$0.00"},
        {-0.004, CountryTaxSystem::australia, "en_AU", "$0.00"},  // nothing after rounding has no sign
        {-0.0, CountryTaxSystem::australia, "en_AU", "$0.00"},
        {99.999, CountryTaxSystem::australia, "en_AU", "$100.00"},
        {0.1, CountryTaxSystem::unitedStates, "en_US", "$0.10"},
        {1234.5, CountryTaxSystem::australia, "de_DE", "$1.234,50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TaxEngine::formatCurrency(c.amount, c.system, c.locale), c.expected);
    }
}

TEST(TaxEngine, FormatCurrencyIgnoresTheProcessLocale) {
    // setlocale returns null when the machine lacks the German locale; the checks then run under
    // the locale already set.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(TaxEngine::formatCurrency(-1234.5, CountryTaxSystem::nepal, "en_US"), "-Rs. 1,234.50");
    EXPECT_EQ(TaxEngine::formatCurrency(2500, CountryTaxSystem::australia, "en_AU"), "$2,500.00");
    // Later tests in this process would otherwise inherit German number formatting. The checks
    // above do not stop the test on failure, so this line is still reached.
    if (german) std::setlocale(LC_ALL, "C");
}

TEST(TaxEngine, FormatCurrencyOfANonFiniteAmountDoesNotPassForAFigure) {
    const std::string text =
        TaxEngine::formatCurrency(std::numeric_limits<double>::quiet_NaN(), CountryTaxSystem::australia, "en_AU");
    // rfind with position 0 looks only at the start of the text, so this is a starts-with test.
    EXPECT_EQ(text.rfind("$", 0), 0u);
    EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;
    EXPECT_EQ(TaxEngine::formatCurrency(-std::numeric_limits<double>::infinity(), CountryTaxSystem::australia, "en_AU")
                  .rfind("-$", 0),
              0u);
}

}  // namespace
}  // namespace vorstel
