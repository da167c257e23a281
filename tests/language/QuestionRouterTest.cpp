/*
 * Sends questions through `ask` against books that each test fills itself, then compares the
 * answer: its text, operation kind, confidence, action target and tool calls. Expected figures
 * mostly come from `BookFigures` or `tools()` reading the same store, so these tests pin down
 * wording and routing rather than the arithmetic behind a figure. Books, usage mode and sync flag
 * are set before the question that depends on them, since the same words get another answer when
 * that state changes. Several tests count the stored transactions at the end, because asking must
 * not write to the books.
 */
#include "language/RouterFixture.h"

#include "figures/BookFigures.h"
#include "kit/NumberText.h"

#include <gtest/gtest.h>

#include <variant>

namespace vorstel::testing {
namespace {

using Kind = AgentOperationKind;

class QuestionRouterTest : public RouterFixture {
protected:
    // Reaches the wanted figure through the opening balance alone, so it holds only while nothing
    // else in the books shifts the result; call it before adding entries. A failed ASSERT leaves
    // just this helper, and the calling test runs on with the failure recorded.
    void safeToSpend(double amount) {
        editBusiness([&](Business& b) { b.openingBalance = amount; });
        ASSERT_DOUBLE_EQ(BookFigures(*store).safeToSpend(), amount);
    }
    // Builds a conversation that is still waiting for the `hypotheticalExpense` argument. The
    // topic ends up in the repeated question: "laptop" gives "How much is the laptop?", while no
    // topic gives "How much would you spend?".
    static ConversationContext pendingAmount(std::optional<std::string> topic) {
        ConversationContext context;
        context.pendingTool =
            PendingToolCall(StructuredToolCall{}, PendingQuestion::argument, "hypotheticalExpense", std::nullopt);
        context.topic = std::move(topic);
        return context;
    }
};

// The books are empty here, so questions about figures must say that nothing is recorded instead
// of showing $0. A spend of 0 counts as no amount and leads to the same question as naming none.
// The nonsense query appears three times because its answer depends on the context: none, pending
// with a topic, pending without one.
TEST_F(QuestionRouterTest, ShortAnswersOfTheRouteTable) {
    const struct {
        const char* query;
        std::optional<ConversationContext> context;
        const char* text;
        Kind kind;
        double confidence;
    } cases[] = {
        {"", std::nullopt, "Hey! What would you like to check or record in your business?", Kind::conversational, 1.0},
        {" \n\t", std::nullopt, "Hey! What would you like to check or record in your business?", Kind::conversational,
         1.0},
        {"what if I buy a car", std::nullopt, "How much would you spend?", Kind::clarificationNeeded, 0.3},
        {"what if I spend 0", std::nullopt, "How much would you spend?", Kind::clarificationNeeded, 0.3},
        {"thanks mate", std::nullopt, "Anytime. 👍", Kind::conversational, 0.95},
        {"hi", std::nullopt, "Hey! What do you want to check in the business?", Kind::conversational, 0.95},
        {"how much can I spend", std::nullopt, "No cash balance, transactions, or bills are recorded yet.",
         Kind::readOnly, 0.99},
        {"I'm broke, how much can I spend", std::nullopt,
         "There is no financial activity recorded yet, so there is nothing to diagnose.", Kind::readOnly, 0.99},
        {"how much tax do I owe", std::nullopt,
         "No transactions are recorded yet, so there is no tax position to calculate.", Kind::readOnly, 0.99},
        {"purple elephants dance", std::nullopt, "I couldn't work that out — there are no transactions recorded yet.",
         Kind::clarificationNeeded, 0.3},
        {"purple elephants dance", pendingAmount("laptop"), "Sorry, I didn't catch that. How much is the laptop?",
         Kind::clarificationNeeded, 0.3},
        {"purple elephants dance", pendingAmount(std::nullopt), "Sorry, I didn't catch that. How much would you spend?",
         Kind::clarificationNeeded, 0.3},
    };
    for (const auto& c : cases) {
        const auto result = ask(c.query, c.context);
        EXPECT_EQ(result.text, c.text) << c.query;
        EXPECT_EQ(result.operationKind, c.kind) << c.query;
        EXPECT_DOUBLE_EQ(result.confidence, c.confidence) << c.query;
        // A short answer carries no extras: a row that starts to offer a proposal, a target or
        // evidence does not belong in this table.
        EXPECT_FALSE(result.proposal) << c.query;
        EXPECT_FALSE(result.actionTarget) << c.query;
        EXPECT_FALSE(result.evidence) << c.query;
    }
    // Two answers with the same words still need separate ids.
    EXPECT_NE(ask("hi").id, ask("hi").id);
}

TEST_F(QuestionRouterTest, GreetingAndDefaultFollowTheBooks) {
    // One entry is enough to move the nonsense query from "no transactions recorded yet" to the
    // hint about what can be asked.
    add("Coffee", 4, TransactionType::expense, "Meals", daysFromNow(-1));
    EXPECT_EQ(ask("purple elephants dance").text,
              "I couldn't work that out from your records. Try asking about spending, bills, invoices, or cash flow.");
    // Personal use drops "in your business" from the greeting; the empty query is the same as in
    // the route table.
    editBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    EXPECT_EQ(ask("").text, "Hey! What would you like to check or record?");
}

// Each row fills either the expense or the income, and that choice picks the projected figure:
// 1000 - 500 = 500 for the laptop, 1000 + 2000 = 3000 for the client.
TEST_F(QuestionRouterTest, ScenarioSimulatesMoneyOutOrIn) {
    safeToSpend(1000);
    const struct {
        const char* query;
        std::optional<double> expense;
        std::optional<double> income;
    } cases[] = {
        {"what if I spend 500 on a laptop", 500, std::nullopt},
        {"what if the client pays 2000", std::nullopt, 2000},
    };
    for (const auto& c : cases) {
        // Runs the simulation directly with the amounts the query should yield. Its explanation is
        // then expected word for word in the answer, so a misread amount or direction shows up as
        // a text difference.
        const auto simulation = tools().simulateScenario(c.expense, c.income, "", std::nullopt, std::nullopt);
        const auto result = ask(c.query);
        EXPECT_EQ(result.text, "✦ **Scenario Simulation** (In-Memory Projection):\n\n" + simulation.explanation +
                                   "\n\n• **Current Safe to Spend**: $1000\n• **Projected Safe to Spend**: $" +
                                   (c.expense ? "500" : "3000"))
            << c.query;
        EXPECT_EQ(result.operationKind, Kind::hypothetical);
        EXPECT_TRUE(result.isSimulated);
        EXPECT_EQ(result.toolCallsMade, std::vector<std::string>{"simulateScenario"});
        EXPECT_DOUBLE_EQ(result.confidence, 0.98);
    }
    // The projection lives in memory only; a simulated purchase or payment must not become a
    // record.
    EXPECT_TRUE(store->transactions().empty());
}

TEST_F(QuestionRouterTest, MoneyFreeToUseComesFromTheBreakdownAndTheTaxReserve) {
    safeToSpend(1000);
    add("Design job", 400, TransactionType::income, "Sales", daysFromNow(-2));
    // The 30 days must match the "(30d)" in the expected text, or the two sides would describe
    // different periods.
    const auto b = BookFigures(*store).safeToSpendBreakdown(30);
    // Stops the test if the income produced no reserve, as the tax line below would then prove
    // nothing.
    ASSERT_GT(b.taxReserveAmount, 0);

    const auto safe = ask("how much is safe to spend");
    // The whole text is rebuilt from the breakdown, with amounts rounded to whole dollars and the
    // rate turned into a percentage, so 0.25 would print as 25%. The buffer line is expected only
    // when the buffer is above 0; the tax and bills lines are expected regardless, bills even at
    // $0.
    EXPECT_EQ(safe.text, "✦ **Safe to Spend**: **$" + numbertext::fixed(b.estimatedSafeToSpend, 0) + "**\n\n• **" +
                             BookFigures(*store).cashLabel() + "**: $" + numbertext::fixed(b.businessCashAvailable, 0) +
                             "\n• **Tax Reserve Set-Aside**: -$" + numbertext::fixed(b.taxReserveAmount, 0) + " (" +
                             numbertext::fixed(b.taxRateUsed * 100, 0) + "%)\n• **Upcoming Bills (30d)**: $0\n" +
                             (b.safetyBufferAmount > 0
                                  ? "• **Safety Buffer**: -$" + numbertext::fixed(b.safetyBufferAmount, 0) + "\n"
                                  : std::string()) +
                             "\n*" + b.explanation + "*");
    EXPECT_FALSE(safe.evidence);  // no placeholder evidence
    EXPECT_FALSE(safe.actionTarget);
    EXPECT_EQ(safe.toolCallsMade, std::vector<std::string>{"getSafeToSpend"});

    const auto tight = ask("why is cash tight this month");
    EXPECT_TRUE(tight.text.starts_with("✦ **Cash Flow & Tightness Diagnostics**:\n\n")) << tight.text;
    EXPECT_NE(tight.text.find("• **This Month Income**: $400\n"), std::string::npos) << tight.text;
    // Only the heading and the start of the first bullet are checked, so the advice itself can
    // change without breaking this test.
    EXPECT_NE(tight.text.find("\n**Recommended Actions**:\n• "), std::string::npos) << tight.text;
    EXPECT_EQ(tight.actionTarget, "reports");

    const auto reserve = tools().getTaxReserve();
    // Taxable profit is the full $400 and deductibles are $0 because the design job is the only
    // record.
    const auto tax = ask("how much tax do I owe");
    // The reserve covers every record of the books, and says so.
    EXPECT_EQ(tax.text, "✦ **Estimated Tax Reserve (all time): $" + numbertext::fixed(reserve.taxReserveAmount, 0) +
                            "**\n\n• **Tax System**: " + reserve.taxSystem + " (" +
                            numbertext::fixed(reserve.taxRate * 100, 0) +
                            "% rate)\n• **Taxable Profit**: $400\n• **Total Deductibles Claimed**: $0\n\n*Note: This "
                            "is an estimated set-aside reserve calculated from your recorded business numbers.*");
    EXPECT_EQ(tax.actionTarget, "tax");
    EXPECT_EQ(store->transactions().size(), 1u);
}

TEST_F(QuestionRouterTest, EngineAnswerTellsWhereTheBooksGo) {
    // Both answers share this opening; only the privacy bullet after it depends on the sync
    // setting.
    const std::string head =
        "✦ **Engine**: Deterministic Fallback\n\n• **Safety Invariant**: All financial calculations (Safe-to-Spend, "
        "Tax Reserve, P&L) are strictly calculated by code, never invented by AI.\n";
    auto result = ask("what model are you");
    EXPECT_EQ(result.text, head +
                               "• **True Local Privacy**: 100% offline. None of your business transactions or "
                               "financial numbers ever leave this device.");
    EXPECT_EQ(result.operationKind, Kind::conversational);
    EXPECT_EQ(result.actionLabel, "View Activity");
    EXPECT_EQ(result.actionTarget, "activity");
    EXPECT_DOUBLE_EQ(result.confidence, 0.99);

    // With sync on, the claim that no numbers leave the device would be untrue, so the answer has
    // to switch to the wording about the encrypted copy. The flag changes between two questions in
    // one test, which shows that it is read anew and not remembered from the first.
    cloudSync = true;
    EXPECT_EQ(ask("which model do you use").text,
              head +
                  "• **Privacy**: Calculations run on this device; cloud sync also sends an encrypted copy of your "
                  "books to your sync account.");
}

TEST_F(QuestionRouterTest, PocketMoneyShowsTwoDecimalFigures) {
    safeToSpend(1000);
    const BookFigures figures(*store);
    const auto result = ask("what's my pocket money");
    // Taken from the figures instead of written out, because the allowance depends on how many
    // days the month has left. Two decimals are used throughout this answer, hence $1000.00 here
    // against $1000 in the scenario text.
    const std::string daily = numbertext::fixed(figures.dailyPocketMoney(), 2);
    EXPECT_EQ(result.text, "✦ **Today's Pocket Money: $" + daily +
                               "**\n\n• **Monthly Safe-to-Spend**: $1000.00\n• **Daily Allowance**: Evenly divided "
                               "across remaining days in the month to protect rent and upcoming bills.\n• You can "
                               "safely spend up to **$" +
                               daily + "** today without financial guilt.");
    EXPECT_EQ(result.actionTarget, "home");
    EXPECT_EQ(result.operationKind, Kind::readOnly);
}

TEST_F(QuestionRouterTest, BadInputGetsAnAnswerAndLeavesTheBooksAsTheyWere) {
    add("Coffee", 4, TransactionType::expense, "Meals", daysFromNow(-1));
    // Questions must still be answered while the store refuses writes for an integrity reason.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    std::string noise;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        // A linear congruential step on an unsigned 32-bit value: overflow wraps in a defined way,
        // and the fixed seed gives the same 2000 bytes on every run, so a failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        noise.push_back(static_cast<char>(seed >> 24));
    }
    // Covers overlong text, a number with 10,000 digits, bare punctuation, amounts at and just
    // above 10,000,000, and bytes that are not valid UTF-8.
    const std::string inputs[] = {
        std::string(10'000, 'a'),
        "spent " + std::string(10'000, '9') + " on fuel",
        "?!.,;:'\"()[]{}---+++",
        "spent 10000000 on a yacht",
        "spent 10000001 on a yacht",
        "what if I spend 10000000 on a boat",
        "+",
        "-",
        "why?",
        "\xff\xfe\x80 spent 40 \xc3",
        noise,
    };
    for (const auto& input : inputs) {
        // Passes a context that is present but empty, a different case from the `nullopt` used in
        // the route table.
        const auto result = ask(input, ConversationContext{});
        EXPECT_FALSE(result.text.empty()) << input.substr(0, 40);
        EXPECT_GE(result.confidence, 0.0);
        EXPECT_LE(result.confidence, 1.0);
        // A proposal is optional for these inputs, but one that is made must have an amount above
        // 0 and at most 10,000,000, the limit included.
        if (result.proposal) {
            EXPECT_GT(result.proposal->amount, 0);
            EXPECT_LE(result.proposal->amount, 10'000'000);
        }
    }
    EXPECT_EQ(store->transactions().size(), 1u);
}

// Raw text must match a name exactly: a different capital or just a part of the name gives an
// empty result, not a default kind.
TEST(AgentOperationKindTest, ReadsBackByRawText) {
    EXPECT_EQ(enumFromRaw<AgentOperationKind>("mutatingProposal"), AgentOperationKind::mutatingProposal);
    EXPECT_EQ(rawValue(AgentOperationKind::clarificationNeeded), "clarificationNeeded");
    EXPECT_FALSE(enumFromRaw<AgentOperationKind>("MutatingProposal"));
    EXPECT_FALSE(enumFromRaw<AgentOperationKind>("proposal"));
}

}  // namespace
}  // namespace vorstel::testing
