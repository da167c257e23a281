/*
 * Pins the texts of two enums, RepeatFrequency and AccountingTimeScope, and the order in which
 * allCases() lists them. Each value is turned into its raw text and back, so a renamed, added or
 * reordered case fails here.
 */
#include "model/AccountingTimeScope.h"
#include "model/RepeatFrequency.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vorstel {
namespace {

template <class E>
struct RawCase {
    E value;
    std::string_view raw;
};

TEST(SharedEnums, RepeatFrequencyRawValuesInOrder) {
    const RawCase<RepeatFrequency> expected[] = {
        {RepeatFrequency::oneTime, "One time"},        {RepeatFrequency::weekly, "Weekly"},
        {RepeatFrequency::fortnightly, "Fortnightly"}, {RepeatFrequency::monthly, "Monthly"},
        {RepeatFrequency::yearly, "Yearly"},
    };
    const auto& cases = allCases<RepeatFrequency>();
    // Stops the test on a mismatch, because the loop runs to cases.size() and would otherwise read
    // past the end of expected.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value, expected[i].value) << i;
        EXPECT_EQ(rawValue(expected[i].value), expected[i].raw);
        EXPECT_EQ(enumFromRaw<RepeatFrequency>(expected[i].raw), expected[i].value);
    }
    // Near misses in case, spacing and spelling: raw text is matched exactly, so neither trimming
    // nor case folding may creep in.
    for (std::string_view text : {"weekly", "WEEKLY", " Weekly", "Weekly ", "One Time", "oneTime", "", "Daily"})
        EXPECT_FALSE(enumFromRaw<RepeatFrequency>(text).has_value()) << '"' << text << '"';
}

TEST(SharedEnums, AccountingTimeScopeRawValuesTitlesInOrder) {
    const struct {
        AccountingTimeScope value;
        std::string_view raw;
        std::string_view title;
    } expected[] = {
        {AccountingTimeScope::day, "Day", "TODAY"},
        {AccountingTimeScope::week, "Week", "THIS WEEK"},
        {AccountingTimeScope::fortnight, "Fortnight", "THIS FORTNIGHT"},
        {AccountingTimeScope::month, "Month", "THIS MONTH"},
        {AccountingTimeScope::year, "Year", "THIS YEAR"},
    };
    const auto& cases = allCases<AccountingTimeScope>();
    // The index below is shared by both lists, so their lengths must agree before the loop starts.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value, expected[i].value) << i;
        EXPECT_EQ(rawValue(expected[i].value), expected[i].raw);
        EXPECT_EQ(enumFromRaw<AccountingTimeScope>(expected[i].raw), expected[i].value);
        EXPECT_EQ(displayTitle(expected[i].value), expected[i].title);
    }
    // "TODAY" is the title shown for day, not its raw text, so it must not be read back as a
    // value.
    for (std::string_view text : {"day", "DAY", "Today", "TODAY", "day ", "Quarter", ""})
        EXPECT_FALSE(enumFromRaw<AccountingTimeScope>(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace vorstel
