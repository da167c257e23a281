/*
 * Pins down the texts that fixed and shortest write for doubles, and what parseDecimal, readAmount
 * and readWholeDouble accept or refuse. Tables of literal results are run by expectTables twice,
 * once in the C locale and once in the German one, so a conversion that follows the locale fails
 * the second run. Beyond the tables, fixed is held against snprintf over a list of probe values,
 * and shortest is read back through parseDecimal to the same bits. The locale is state of the
 * whole process, so the tests depend on it being put back after use.
 */
#include "kit/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vorstel::numbertext {
namespace {

// A NaN is unequal even to itself, so the rows that use it compare texts, not numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FixedCase {
    const char* name;
    double value;
    int decimals;
    std::string expected;
};

// Rounding goes by the exact binary value, not by the decimal written here. 0.125 is held exactly,
// so it is a true tie and goes to the even 0.12; 2.675 is held slightly below its decimal and
// gives 2.67, while 2.345 is held slightly above and gives 2.35.
const std::vector<FixedCase>& fixedCases() {
    static const std::vector<FixedCase> cases = {
        {"cents", 1234.5, 2, "1234.50"},
        {"whole", 12.0, 0, "12"},
        {"exact tie in cents to even, down", 0.125, 2, "0.12"},
        {"binary value below the half cent", 2.675, 2, "2.67"},
        {"binary value above the half cent", 2.345, 2, "2.35"},
        {"exact tie in cents to even, up", 0.375, 2, "0.38"},
        {"exact tie to even, down", 12.5, 0, "12"},
        {"exact tie to even, up", 13.5, 0, "14"},
        {"negative rounds to negative zero", -0.001, 2, "-0.00"},
        {"negative", -45.678, 1, "-45.7"},
        {"no grouping for large values", 123456789.0, 2, "123456789.00"},
        {"negative decimals count as none", 7.6, -3, "8"},
        {"nan", kNaN, 2, "nan"},
        {"infinity", kInf, 2, "inf"},
        {"negative infinity", -kInf, 0, "-inf"},
    };
    return cases;
}

struct ShortestCase {
    const char* name;
    double value;
    std::string expected;
};

// The rows near 1e-4 and 1e16 fix where the notation changes: 0.0001 and 9999999999999998.0, the
// last double below 1e16, stay plain, while 9.9999e-05 and 1e+16 get an exponent of at least two
// digits. Zero and infinity keep their minus sign; a NaN loses it.
const std::vector<ShortestCase>& shortestCases() {
    static const std::vector<ShortestCase> cases = {
        {"fraction", 12.5, "12.5"},
        {"whole number keeps .0", 45.0, "45.0"},
        {"tenth", 0.1, "0.1"},
        {"negative whole", -3.0, "-3.0"},
        {"zero", 0.0, "0.0"},
        {"negative zero", -0.0, "-0.0"},
        {"trailing zeros of a whole number", 1234567.0, "1234567.0"},
        {"sum that is not 0.3", 0.1 + 0.2, "0.30000000000000004"},
        {"smallest plain value", 1e-4, "0.0001"},
        {"small plain value", 0.00012345, "0.00012345"},
        {"just below plain range", 9.9999e-5, "9.9999e-05"},
        {"small", 1e-5, "1e-05"},
        {"small with digits", -1.5e-7, "-1.5e-07"},
        {"largest plain range", 9999999999999998.0, "9999999999999998.0"},
        {"plain with fraction", 123456789.125, "123456789.125"},
        {"start of exponent range", 1e16, "1e+16"},
        {"large with digits", 1.2345e16, "1.2345e+16"},
        {"three-digit exponent", 1e100, "1e+100"},
        {"largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
        {"nan", kNaN, "nan"},
        {"negative nan", -kNaN, "nan"},
        {"infinity", kInf, "inf"},
        {"negative infinity", -kInf, "-inf"},
    };
    return cases;
}

// An expected std::nullopt means that the text must be refused.
struct ParseCase {
    const char* name;
    std::string text;
    std::optional<double> expected;
};

const std::vector<ParseCase>& parseCases() {
    static const std::vector<ParseCase> cases = {
        {"decimal", "12.5", 12.5},
        {"negative integer", "-3", -3.0},
        {"spaces around", " 7 ", 7.0},
        {"tab and line break around", "\t8\r\n", 8.0},
        {"plus sign", "+4.25", 4.25},
        {"leading point", ".5", 0.5},
        {"trailing point", "5.", 5.0},
        {"exponent", "1e3", 1000.0},
        {"negative exponent, capital E", "-1.5E-2", -0.015},
        {"leading zeros", "007", 7.0},
        {"decimal comma", "1,5", std::nullopt},
        {"thousands separator", "1,234.50", std::nullopt},
        {"empty", "", std::nullopt},
        {"only spaces", "   ", std::nullopt},
        {"two points", "12.5.1", std::nullopt},
        {"inner space", "12 5", std::nullopt},
        {"currency mark", "$12", std::nullopt},
        {"trailing letters", "12.5abc", std::nullopt},
        {"no-break space is not C white space", "\u00A012", std::nullopt},
        {"word", "abc", std::nullopt},
        {"nan", "nan", std::nullopt},
        {"infinity", "inf", std::nullopt},
        {"negative infinity", "-infinity", std::nullopt},
        {"hex", "0x10", std::nullopt},
        {"exponent without digits", "1e", std::nullopt},
        {"double minus", "--3", std::nullopt},
        {"plus then minus", "+-3", std::nullopt},
        {"minus then plus", "-+3", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"point alone", ".", std::nullopt},
        {"too large for a double", "1e999", std::nullopt},
        {"too small for a double", "1e-400", std::nullopt},
    };
    return cases;
}

// Returns void because the ASSERT below needs it. A failed ASSERT leaves this function only: the
// remaining parse rows are skipped, but the calling test goes on.
void expectTables() {
    for (const auto& c : fixedCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixed(c.value, c.decimals), c.expected);
    }
    for (const auto& c : shortestCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortest(c.value), c.expected);
    }
    for (const auto& c : parseCases()) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseDecimal(c.text);
        // Once both sides agree on having a value, testing parsed alone is enough to dereference
        // both.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (parsed) {
            // Allows a difference of a few units in the last place; exact bits are checked by the
            // test that reads back what shortest wrote.
            EXPECT_DOUBLE_EQ(*parsed, *c.expected);
        }
    }
}

// A spread of values whose fixed text is compared against printf's.
std::vector<double> printfProbeValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.125,
                                  0.375,
                                  2.5,
                                  3.5,
                                  2.675,
                                  1.005,
                                  1234.5,
                                  -1234.565,
                                  1e-7,
                                  123456789.987654321,
                                  1e20,
                                  9.995,
                                  0.045,
                                  0.5,
                                  -0.5,
                                  1.0 / 3.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  kNaN,
                                  kInf,
                                  -kInf};
    // The fixed seed makes each call return the same list. The German locale test needs this, as
    // it calls the function twice and pairs the results by position.
    std::mt19937_64 random(20250303);
    std::uniform_int_distribution<std::int64_t> cents(-100000000, 100000000);
    // The drawn integers end up as thousandths: 12345 becomes 12.345, so at two decimals the third
    // one decides the rounding.
    for (int i = 0; i < 2000; ++i) values.push_back(static_cast<double>(cents(random)) / 1000.0);
    return values;
}

const std::vector<int>& probeDecimals() {
    static const std::vector<int> decimals = {0, 1, 2, 3, 6};
    return decimals;
}

// Follows the numeric locale of the process: 12.5 with two decimals is "12.50" under C but "12,50"
// under de_DE. The caller has to set the locale it wants first.
std::string cPrintf(double value, int decimals) {
    // The largest double has 309 digits before the point; with the point, six decimals and the
    // terminator that makes 317 characters, so no probe is cut short.
    std::vector<char> buffer(512);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    return buffer.data();
}

TEST(NumberText, Tables) { expectTables(); }

// Amounts are rounded to cents before zero is refused: 0.005 becomes 0.01, but 0.004 becomes
// nothing and is refused. Ten million is still accepted, one cent more is not. Commas may group by
// two digits as well as three, but two digits after the last comma are refused.
TEST(NumberText, ReadAmountTakesWhatAPersonTypesForMoney) {
    struct Case {
        const char* text;
        std::optional<double> amount;
    };
    const Case cases[] = {
        {"1,250.50", 1250.5},
        {"12,50", std::nullopt},  // a decimal comma is no thousands comma: never 1,250
        {"1,00,000", 100'000.0},
        {"99.999", 100.0},
        {" 12 ", 12.0},
        {"10,000,000", 10'000'000.0},
        {"0.005", 0.01},
        {"19.999", 20.0},
        {"1250", 1250.0},
        {"0.004", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"$12", std::nullopt},
        {"1 2", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"10,000,000.01", std::nullopt},
        {"1e308", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readAmount(c.text), c.amount) << '"' << c.text << '"';
}

// Stricter than parseDecimal about white space: " 12" and "12\n" are refused here, while
// parseDecimal reads " 7 " as 7.
TEST(NumberText, ReadWholeDoubleTakesOnlyTheWholeTextAsANumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12.0},
        {"12.50", 12.5},
        {"-3", -3.0},
        {"+4", 4.0},
        {".5", 0.5},
        {"1e2", 100.0},
        {"0.0005", 0.0005},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"12\n", std::nullopt},
        {"1,5", std::nullopt},
        {"1,200", std::nullopt},
        {"12abc", std::nullopt},
        {"$12", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"0x10", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
    };
    // Compares exactly, so "0.0005" must give the very double that the compiler makes of the
    // literal.
    for (const Case& c : cases) EXPECT_EQ(readWholeDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, FixedIsPrintfInTheCLocale) {
    // A null locale name only asks for the current setting. Under a locale with a decimal comma
    // the reference texts themselves would be wrong for this test.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    for (double value : printfProbeValues()) {
        for (int decimals : probeDecimals()) {
            ASSERT_EQ(fixed(value, decimals), cPrintf(value, decimals)) << "decimals " << decimals;
        }
    }
}

TEST(NumberText, ShortestReadsBackToTheSameDouble) {
    std::mt19937_64 random(42);
    int checked = 0;
    while (checked < 20000) {
        // Random bits spread the values over all exponents, so huge, tiny and negative numbers all
        // come up, which an even draw from a number range would hardly give.
        const double value = std::bit_cast<double>(random());
        // Skipped before it is counted, since parseDecimal refuses the texts of NaN and infinity.
        if (!std::isfinite(value)) continue;
        ++checked;
        const std::string text = shortest(value);
        const auto parsed = parseDecimal(text);
        ASSERT_TRUE(parsed) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*parsed), std::bit_cast<std::uint64_t>(value)) << text;
    }
}

class NumberTextUnderGermanLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // On failure setlocale returns null and leaves the locale as it was; the skip then keeps
        // the test body from running.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
        }
    }
    // Runs even when an ASSERT has ended the body early, so later tests in the same process do not
    // inherit the German locale.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(NumberTextUnderGermanLocale, GivesTheSameTextsAsTheCLocale) {
    // Texts written in the C locale first, for comparison once the German locale is active.
    std::setlocale(LC_ALL, "C");
    std::vector<std::string> inC;
    for (double value : printfProbeValues()) {
        for (int decimals : probeDecimals()) inC.push_back(cPrintf(value, decimals));
    }
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);

    // The locale really is active: printf now writes a decimal comma.
    EXPECT_EQ(cPrintf(12.5, 2), "12,50");

    expectTables();
    // Walks inC in the order it was filled, so both loops must nest alike: 0.125 is value 2 and
    // three decimals is entry 3 of five, which gives index 2 * 5 + 3 = 13.
    std::size_t i = 0;
    for (double value : printfProbeValues()) {
        for (int decimals : probeDecimals()) {
            ASSERT_EQ(fixed(value, decimals), inC[i++]) << "decimals " << decimals;
        }
    }
}

}  // namespace
}  // namespace vorstel::numbertext
