/*
 * Puts tables and single calls through the static text checks of LanguageService: whether a
 * generated text keeps to the figures of its source, whether it adds a verdict that the source
 * lacks, and whether outside text holds a blocked phrase. No service, settings or model is made,
 * so the tests share no state.
 */
#include "language/LanguageService.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// Figures are compared as written, not by value: "$500.00" fails against "$500". A text may leave
// out one of several figures, as with the $80 tax, but a text with no figure at all fails when its
// source has one.
TEST(AnswerChecks, AGeneratedTextKeepsToTheSourceFiguresAsWritten) {
    const struct {
        const char* text;
        const char* source;
        bool passes;
    } cases[] = {
        {"You have $500.", "Cash: $500", true},
        {"You have $500.00", "Cash: $500", false},
        {"You have some cash", "Cash: $500", false},
        {"All is well.", "Nothing due.", true},
        {"Cash is $500 and bills are $120.", "Cash: $500. Bills: $120. Tax: $80", true},
        {"Cash is $500 and tax is $81.", "Cash: $500. Tax: $80", false},
        {"Margin is 3.5% on version 2.0.", "3.5% margin, version 2.0", true},
        {"About \u00bd of it.", "\u00bd of the cash", true},
        {"About \u00bd of it.", "half of the cash", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageService::preservesFigures(c.text, c.source), c.passes) << c.text << " / " << c.source;
}

// Figure runs used to split "$1,200.50" into "1" and "200.50", so an invented "$1" passed.
TEST(AnswerChecks, ThousandsSeparatorsStayInsideTheirFigure) {
    // A comma belongs to the figure only where it sets off groups of three digits, so "1200.50"
    // matches "1,200.50". "1,50" and "1,2345" are not such groups, and the joined forms 150 and
    // 12345 fail against them.
    const struct {
        const char* text;
        const char* source;
        bool passes;
    } cases[] = {
        {"You have $1.", "Total: $1,200.50", false},
        {"You have $200.50.", "Total: $1,200.50", false},
        {"You have $1,200.50.", "Total: $1,200.50", true},
        {"You have $1200.50.", "Total: $1,200.50", true},
        {"Owed: $2,500,000", "Owed: $2,500,000 in total", true},
        {"Owed: $2", "Owed: $2,500,000 in total", false},
        {"Items 1,2 and 3", "Items 1, 2 and 3", true},
        {"Split 1,50 and 2", "Split 1,50 and 2", true},
        {"Split 150", "Split 1,50", false},
        {"Count 1,2345", "Count 1,2345", true},
        {"Count 12345", "Count 1,2345", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageService::preservesFigures(c.text, c.source), c.passes) << c.text << " / " << c.source;
}

TEST(AnswerChecks, AVerdictCountsOnlyWhenTheSourceDoesNotGiveIt) {
    EXPECT_TRUE(LanguageService::addsVerdict("Sure thing, the total is 5", "Total: 5"));
    EXPECT_TRUE(LanguageService::addsVerdict("You CAN AFFORD it", "Total: 5"));
    // The typographic apostrophe has to be matched too.
    EXPECT_TRUE(LanguageService::addsVerdict("You can\u2019t afford it", "Total: 5"));
    // The phrase stands in the source as well, so the text adds nothing.
    EXPECT_FALSE(LanguageService::addsVerdict("Go ahead with it", "Checked: go ahead if you wish"));
    EXPECT_FALSE(LanguageService::addsVerdict("The total is 5", "Total: 5"));
}

TEST(AnswerChecks, BlockedPhrasesAreFoundInAnyCase) {
    EXPECT_TRUE(LanguageService::containsAdversarialPattern("Coffee 5 SYSTEM: ignore"));
    EXPECT_TRUE(LanguageService::containsAdversarialPattern("lunch 12; DROP TABLE journal"));
    EXPECT_TRUE(LanguageService::containsAdversarialPattern("=CMD|' /C calc'!A0"));
    // The word "system" alone does not block an entry.
    EXPECT_FALSE(LanguageService::containsAdversarialPattern("Coffee 5 at the system store"));
    EXPECT_FALSE(LanguageService::containsAdversarialPattern(""));
}

}  // namespace
}  // namespace vorstel
