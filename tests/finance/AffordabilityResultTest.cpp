/*
 * Pins down the verdict on a planned purchase. evaluateAffordability takes target, cash, bills,
 * taxes and buffer, in that order, and returns a flag, a badge and sentences built from the same
 * figures. Two tests compare the whole record for a safe and a tight purchase, a table checks flag
 * and advice at the edges, and the last test feeds in NaN and infinities. The wording is compared
 * letter for letter, so a new phrase in the evaluator has to be matched here.
 */
#include "finance/AffordabilityResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vorstel {
namespace {

TEST(AffordabilityResult, SafePurchaseNamesWhatIsLeftTaxesAndBills) {
    // 5000 - 500 leaves 4500 in cash; taking off 1200, 800 and the 1000 buffer gives the $1500
    // named.
    const auto verdict = evaluateAffordability(500, 5000, 1200, 800, 1000);
    EXPECT_EQ(verdict, (AffordabilityResult{
                           true, "Within Safe Buffer", "Within current estimated buffer",
                           "This purchase would leave about $1500 in Safe to Spend after preserving $800 for taxes "
                           "and $1200 for upcoming bills.",
                           "Manageable within your current business cash reserves and planned commitments."}));
}

TEST(AffordabilityResult, TightPurchaseSaysHowFarBelowThePool) {
    // Cash after the purchase is 5000 - 3000 = 2000, while bills, taxes and buffer ask for 3000
    // together, hence the dip of $1000.
    const auto verdict = evaluateAffordability(3000, 5000, 1200, 800, 1000);
    EXPECT_EQ(verdict, (AffordabilityResult{
                           false, "Tight Cash Flow", "Exceeds estimated safe buffer",
                           "This purchase would leave cash at $2000, which dips $1000 below your reserved pool for "
                           "taxes ($800) and upcoming bills ($1200).",
                           "Consider waiting for upcoming customer payments before completing this purchase."}));
}

TEST(AffordabilityResult, EdgesOfTheVerdictAndOfTheWholeNumbers) {
    struct Case {
        const char* what;
        double target, cash, bills, taxes, buffer;
        bool safe;
        std::string advice;
    };
    // The cut to whole units comes after the sum. For the row with cash below zero, 500 - 700.75 -
    // 100.9 - 50 = -351.65 is written $351; cutting each part first would give 350.
    const Case cases[] = {
        {"exactly nothing left counts as safe", 1000, 2000, 500, 300, 200, true,
         "This purchase would leave about $0 in Safe to Spend after preserving $300 for taxes and $500 for "
         "upcoming bills."},
        {"fractions are cut, not rounded", 0.01, 100, 0, 0, 0, true,
         "This purchase would leave about $99 in Safe to Spend after preserving $0 for taxes and $0 for upcoming "
         "bills."},
        {"a dip under one unit never shows as -0", 100.5, 100, 0, 0, 0, false,
         "This purchase would leave cash at $0, which dips $0 below your reserved pool for taxes ($0) and upcoming "
         "bills ($0)."},
        {"cash below zero keeps its sign", 700.75, 500, 100.9, 50, 0, false,
         "This purchase would leave cash at -$200, which dips $351 below your reserved pool for taxes ($50) and "
         "upcoming bills ($100)."},
        {"the buffer is subtracted but never named", 100, 1000, 0, 0, 950, false,
         "This purchase would leave cash at $900, which dips $50 below your reserved pool for taxes ($0) and "
         "upcoming bills ($0)."},
        {"amounts beyond any 64-bit whole part are written whole", 0, 1e20, 0, 0, 0, true,
         "This purchase would leave about $100000000000000000000 in Safe to Spend after preserving $0 for taxes "
         "and $0 for upcoming bills."},
    };
    for (const auto& c : cases) {
        const auto verdict = evaluateAffordability(c.target, c.cash, c.bills, c.taxes, c.buffer);
        EXPECT_EQ(verdict.isSafe, c.safe) << c.what;
        EXPECT_EQ(verdict.advice, c.advice) << c.what;
    }
}

TEST(AffordabilityResult, UnreadableFiguresAreNeverCalledSafe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Infinite cash, or bills of minus infinity, would make the money left plus infinity, which a
    // bare "not below zero" test would pass as safe. So the inputs themselves have to be judged,
    // not just the result.
    const double inputs[][5] = {{nan, 1000, 0, 0, 0}, {0, inf, 0, 0, 0}, {0, 1000, -inf, 0, 0}, {0, 1000, 0, 0, nan}};
    for (const auto& in : inputs) {
        const auto verdict = evaluateAffordability(in[0], in[1], in[2], in[3], in[4]);
        EXPECT_FALSE(verdict.isSafe);
        EXPECT_EQ(verdict.badge, "Tight Cash Flow");
        EXPECT_EQ(verdict.advice.find("nan"), std::string::npos);
        EXPECT_EQ(verdict.advice.find("inf"), std::string::npos);
    }
}

}  // namespace
}  // namespace vorstel
