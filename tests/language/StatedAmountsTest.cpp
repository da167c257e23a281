/*
 * Pins how typed text is turned into money and answers: which figures count as stated amounts,
 * whether the first one is funds on hand or a price, how near a currency mark sits, and whether a
 * reply reads as yes, no or neither. Each table runs its inputs through one function and prints
 * the failing text or case name. The StatedAmounts tests go through the fixture's `service`, while
 * the proximity and affirmation tests call static functions and need no fixture. The claims test
 * sends sentences from the earlier tables through ToolSchemas, so a changed reading shows up there
 * too.
 */
#include "LanguageFixture.h"

#include "finance/ToolSchemas.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorstel {
namespace {

using Amounts = std::set<double>;

using StatedAmounts = testing::LanguageServiceTest;

TEST_F(StatedAmounts, ReadsMarkedAndPlainFiguresAndSkipsCountsUnitsAndDates) {
    const struct {
        const char* text;
        Amounts amounts;
    } cases[] = {
        {"it costs $1,200", {1200}},
        {"I have 2.5k saved", {2500}},
        {"budget 3m", {3000000}},
        {"10 bucks", {10}},
        {"rs 500", {500}},
        {"50%", {}},
        {"I sent 3 invoices", {}},
        {"on 5 march", {}},
        {"march 5", {}},
        {"12 customers", {}},
        {"0", {}},
        {"march 45", {45}},
        {"$5 and $5", {5}},
        {"2 invoices at 200 each", {200}},
        {"2 invoices at 2 each", {}},
        {"2 invoices at $2 each", {2}},
        {"1,50", {1}},
        {"1.999", {1}},
        {"IT COSTS $12.345", {12}},
        {"3invoices at 3 each and 40 for postage", {40}},
        {"I paid 15 for 3 hours and 60 for the 2nd visit", {15, 60}},
    };
    // Both sides are sets, so order and repeats go unchecked: "$5 and $5" gives a single 5. A bare
    // figure equal to a count is dropped with it, so "2 invoices at 2 each" gives nothing, while
    // "$2" in the same sentence is kept for its sign. "1,50" and "1.999" give only the part before
    // the separator, and 45 after "march" is kept because no month has that day.
    for (const auto& c : cases) EXPECT_EQ(service->statedAmounts(c.text), c.amounts) << c.text;
}

// Years used to count as money: "what if I buy a car in 2026" simulated a $2026 purchase.
TEST_F(StatedAmounts, AYearAfterInSinceByUntilOrAMonthIsNoAmount) {
    const struct {
        const char* text;
        Amounts amounts;
    } cases[] = {
        {"what if I buy a car in 2026", {}},
        {"spent on fuel in 2024", {}},
        {"saving since 1999 for it", {}},
        {"I need 800 by 2030", {800}},
        {"until 2100", {}},
        {"paid in march 2024", {}},
        {"from jan. 2025 it costs 40", {40}},
        {"$2024", {2024}},
        {"2024 dollars", {2024}},
        {"in 2024k", {2024000}},
        {"in 2101", {2101}},
        {"in 1899", {1899}},
        {"in 2,024", {2024}},
        {"I spent 2024 on parts", {2024}},
    };
    for (const auto& c : cases) EXPECT_EQ(service->statedAmounts(c.text), c.amounts) << c.text;
}

TEST_F(StatedAmounts, ClassifiesTheFirstNumberByTheWordsBeforeIt) {
    using Kind = LanguageService::StatedAmountKind;
    const struct {
        const char* text;
        // Filled from AmountRole values, so StatedAmountKind has to stay that type or one that
        // converts from it.
        std::optional<Kind> kind;
    } cases[] = {
        {"I have 500 saved", AmountRole::availableFunds},
        {"it costs 200", AmountRole::purchasePrice},
        {"I saved for a 200 bike", std::nullopt},
        {"200 for a bike", std::nullopt},
        {"no numbers here", std::nullopt},
        {"My budget of 900, but a phone costs 1200", AmountRole::availableFunds},
        {"the one I'd buy a little later is priced 99", AmountRole::purchasePrice},
    };
    // nullopt covers both a text without a number and a number with no deciding words before it;
    // in "200 for a bike" the words come too late. With two figures the first decides: 900 makes
    // the budget sentence available funds although "costs 1200" follows.
    for (const auto& c : cases) EXPECT_EQ(service->classifyStatedAmount(c.text), c.kind) << c.text;

    // Only the 30 characters before the number count.
    EXPECT_EQ(service->classifyStatedAmount("I have" + std::string(24, ' ') + "200"), AmountRole::availableFunds);
    EXPECT_EQ(service->classifyStatedAmount("I have" + std::string(25, ' ') + "200"), std::nullopt);
}

TEST_F(StatedAmounts, ToolClaimsUseTheRealReading) {
    FakeClock clock;
    const auto funds = ToolSchemas::claims("I have 500 saved", std::nullopt, *service, clock);
    // Stops the test before funds[0] is read, which would be undefined on an empty list.
    ASSERT_EQ(funds.size(), 1u);
    EXPECT_EQ(funds[0].value, 500);
    EXPECT_EQ(funds[0].role, AmountRole::availableFunds);
    EXPECT_EQ(funds[0].status, ClaimStatus::accepted);

    const auto price = ToolSchemas::claims("it costs $1,200", std::nullopt, *service, clock);
    ASSERT_EQ(price.size(), 1u);
    EXPECT_EQ(price[0].value, 1200);
    EXPECT_EQ(price[0].role, AmountRole::purchasePrice);

    // A sentence whose only number is a year makes no claim at all, not a claim of 2026.
    EXPECT_TRUE(ToolSchemas::claims("what if I buy a car in 2026", std::nullopt, *service, clock).empty());
}

TEST(CurrencyProximity, ScoresTheSignBeforeAndTheWordAfterInUtf16Units) {
    const struct {
        const char* name;
        const char* text;
        // Start and length count UTF-16 units although the text is UTF-8. The emoji is four bytes
        // but two units, so after it the space is unit 2, the sign 3 and the figure 4.
        LanguageService::Utf16Range range;
        int score;
    } cases[] = {
        {"sign and word", "$5 dollars", {1, 1}, 4},
        {"nothing", "5 apples", {0, 1}, 0},
        {"word only", "5 bucks", {0, 1}, 2},
        {"sign at the end", "paid $5", {6, 1}, 2},
        {"plain at the end", "paid 5", {5, 1}, 0},
        {"word beyond 12 units", "5 and some more dollars", {0, 1}, 0},
        {"after an emoji", "\xF0\x9F\x99\x82 $5 dollars", {4, 1}, 4},
        {"past the end", "$5", {9, 3}, 0},
        {"empty text", "", {0, 0}, 0},
    };
    // A sign before and a word after are worth 2 each and add up to 4. In "5 and some more
    // dollars" the word starts 15 units after the figure, too far to count. A range past the end
    // scores 0 instead of reading outside the text.
    for (const auto& c : cases) EXPECT_EQ(LanguageService::currencyProximityScore(c.text, c.range), c.score) << c.name;
}

// "that's not right" used to read as yes, so a denial agreed to the savings question.
TEST(Affirmation, ReadsWholeWordsAndANegatedYesIsNoYes) {
    const struct {
        const char* text;
        std::optional<bool> reading;
    } cases[] = {
        {"Yes.", true},
        {"nope!", false},
        {"no, that's right", true},
        {"maybe", std::nullopt},
        {"yesterday", std::nullopt},
        {"know", std::nullopt},
        {"YEAH sure", true},
        {"that's not right", std::nullopt},
        {"no, that's not right", false},
        {"not sure", std::nullopt},
        {"that isn't right", std::nullopt},
        {"that isn\u2019t correct, no", false},
        {"that isnt right", std::nullopt},
        {"not   sure but yes", true},
        {"nothing is wrong, right", true},
        {"", std::nullopt},
    };
    // An unnegated yes word wins over a no, so "no, that's right" is true. In "no, that's not
    // right" the yes word is cancelled and the "no" is left to decide, and with no such word left
    // the answer is nullopt. A later yes survives an earlier negated one, as in "not   sure but
    // yes". The curly apostrophe and the missing one negate like the plain one.
    for (const auto& c : cases) EXPECT_EQ(LanguageService::affirmation(c.text), c.reading) << c.text;
}

}  // namespace
}  // namespace vorstel
