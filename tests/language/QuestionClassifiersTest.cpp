/*
 * Checks the yes-or-no tests that sort a typed question into a kind, and the follow-up asked when
 * a pending question gets an unusable reply. A table pairs each wording with one classifier and
 * the expected answer; the query is lower-cased and cleaned first, then passed to the classifier
 * chosen by an enum. Some wordings appear twice, once for the kind that must claim them and once
 * for a kind that must not. Whole-word matching and the repair questions are tested directly,
 * without that normalising step.
 */
#include "language/QuestionClassifiers.h"

#include "language/SemanticQueryCleaning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace vorstel::testing {
namespace {

using Q = QuestionClassifiers;

// The router's normalised text: lower-cased, then cleaned.
std::string normalized(std::string query) {
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, which the bytes of non-ASCII text can be where char is signed.
    std::transform(query.begin(), query.end(), query.begin(), [](unsigned char c) { return std::tolower(c); });
    return normalizeSemanticQuery(query);
}

// Names the classifier a table row is aimed at, so that functions with different parameter lists
// can share one table. A new value needs its own case in run.
enum class Ask {
    cash,
    safe,
    runway,
    cashNow,
    owed,
    salesTax,
    search,
    entry,
    correction,
    comparison,
    bills,
    tax,
    meta,
    advice
};

// Normalises the query and hands it to the chosen classifier. The sales tax and entry tests also
// receive the query as typed, since their signatures take both forms; the others see the cleaned
// text alone.
bool run(Ask test, const std::string& query) {
    const std::string text = normalized(query);
    switch (test) {
        case Ask::cash: return Q::isCashTightnessQuery(text);
        case Ask::safe: return Q::isSafeToSpendQuery(text);
        case Ask::runway: return Q::isRunwayQuery(text);
        case Ask::cashNow: return Q::isCurrentCashQuery(text);
        case Ask::owed: return Q::isMoneyOwedQuery(text);
        case Ask::salesTax: return Q::isSalesTaxPositionQuery(query, text);
        case Ask::search: return Q::isTransactionSearchQuery(text);
        case Ask::entry: return Q::isMutatingTransactionQuery(query, text);
        case Ask::correction: return Q::isTransactionCorrectionQuery(text);
        case Ask::comparison: return Q::isSpendingComparisonQuery(text);
        case Ask::bills: return Q::isUpcomingBillsQuery(text);
        case Ask::tax: return Q::isTaxReserveQuery(text);
        case Ask::meta: return Q::isMetaOrModelQuery(text);
        case Ask::advice: return Q::isExpenseAdviceQuery(text);
    }
    // Reached only by a value outside the enumerators, as each of them returns inside the switch.
    return false;
}

TEST(QuestionClassifiersTest, KeywordTestsReadTheNormalisedQuestion) {
    // Each row checks one classifier alone, so a false says only that this kind declines the
    // wording, not which kind takes it. When a rule is widened, add the wordings it must still
    // refuse. The entry rows show the pattern: "spent 40 on fuel" passes, "spent on fuel" lacks an
    // amount, "did we spend 40" is a question, and a sign counts in "-40 coffee" but not in
    // "coffee -40".
    const struct {
        const char* query;
        Ask test;
        bool expected;
    } cases[] = {
        {"who owes me money", Ask::owed, true},
        {"what does acme owe", Ask::owed, true},
        {"show unpaid invoices", Ask::owed, true},
        {"the owner paid", Ask::owed, false},  // "owner" is not the word owe
        {"power bill", Ask::owed, false},
        {"how much tax do I owe", Ask::owed, false},  // a tax question, not money owed by customers
        {"how much tax do I owe", Ask::tax, true},
        // "GST" used to leave the word "owe" to money owed by customers.
        {"how much GST do I owe this quarter", Ask::owed, false},
        {"how much GST do I owe this quarter", Ask::salesTax, true},
        {"do I get a VAT refund", Ask::salesTax, true},
        {"what's my BAS", Ask::salesTax, true},
        {"how much sales tax is due", Ask::salesTax, true},
        {"how much gst reserve should I keep", Ask::salesTax, false},  // the tax reserve's question
        {"paid 110 incl gst to bunnings", Ask::salesTax, false},       // a typed entry
        {"can I claim GST on fuel", Ask::salesTax, false},             // advice on claiming
        {"the gst", Ask::salesTax, false},                             // names the tax, asks nothing
        // How long the cash lasts is the runway's, asked before "my cash" is read as the cash now.
        {"how long will my cash last", Ask::runway, true},
        {"what's my runway?", Ask::runway, true},
        {"how many months can I keep going", Ask::runway, true},
        {"how long until I run out of money", Ask::runway, true},
        {"how long did the last invoice take", Ask::runway, false},
        {"what is my cash?", Ask::runway, false},
        // Tax owed for a quarter is the quarter's sales tax, not the all-time income-tax reserve.
        {"how much tax do i owe this qtr?", Ask::salesTax, true},
        {"how much tax do I owe this quarter", Ask::salesTax, true},
        {"how much bas do i owe this qtr", Ask::salesTax, true},
        {"quarterly tax reserve", Ask::salesTax, false},
        {"what is my cash?", Ask::cashNow, true},
        {"how much money do I have", Ask::cashNow, true},
        {"bank balance", Ask::cashNow, true},
        {"how much money is sitting in my bank accounts right now?", Ask::cashNow, true},
        {"what's in my bank account", Ask::cashNow, true},
        {"what is my balance", Ask::cashNow, true},
        {"paid 50 for fuel from my bank account", Ask::cashNow, false},  // an entry, not a question
        {"paid 50 for fuel from my bank account", Ask::entry, true},
        {"cash flow this month", Ask::cashNow, false},
        {"why is cash tight this month", Ask::cash, true},
        {"i feel broke", Ask::cash, true},
        {"how much can I spend", Ask::safe, true},
        {"how much can I spend", Ask::cash, false},
        {"spent 40 on fuel", Ask::entry, true},
        {"Spent 40 on fuel", Ask::entry, true},
        {"spent on fuel", Ask::entry, false},  // no amount
        {"did we spend 40", Ask::entry, false},
        {"how much did i spend 40", Ask::entry, false},
        {"add an expense for 40 fuel", Ask::entry, false},  // the cleaned text opens with the amount
        {"+40 coffee", Ask::entry, true},
        {"-40 coffee", Ask::entry, true},
        {"coffee -40", Ask::entry, false},
        {"received 500 from acme", Ask::entry, true},
        {"move the uber charge to travel", Ask::correction, true},
        {"travel spending this month", Ask::correction, false},
        {"should be software", Ask::correction, true},
        {"change my password", Ask::correction, false},
        {"did I pay the rent", Ask::search, true},
        {"what changed vs last month", Ask::comparison, true},
        {"what is due next week", Ask::bills, true},
        {"anything next week", Ask::bills, true},
        {"what model are you", Ask::meta, true},
        {"what can I claim", Ask::advice, true},
        {"what's my revenue", Ask::advice, false},
    };
    // The query is printed on failure, because one line checks the whole table. A query listed
    // under two kinds has to be told apart by the expected value.
    for (const auto& c : cases) EXPECT_EQ(run(c.test, c.query), c.expected) << c.query;
}

// A word is bounded by anything that is not a letter, so digits, apostrophes and question marks
// end it: "40owe" and "owe's" both hold "owe", while "owner" does not. Matching is case-sensitive,
// which is why the text has to be lower-cased beforehand. Text without letters, or empty, holds no
// word.
TEST(QuestionClassifiersTest, WholeWordsAreRunsOfLetters) {
    EXPECT_TRUE(Q::containsWord("what does acme owe?", "owe"));
    EXPECT_TRUE(Q::containsWord("owe's", "owe"));
    EXPECT_TRUE(Q::containsWord("40owe", "owe"));
    EXPECT_FALSE(Q::containsWord("owner", "owe"));
    EXPECT_FALSE(Q::containsWord("OWE", "owe"));
    EXPECT_FALSE(Q::containsWord("123 !?", "owe"));
    EXPECT_FALSE(Q::containsWord("", "owe"));
}

// The repair text is a fixed apology followed by a question picked from the pending kind and, for
// a missing argument, from that argument's name.
TEST(QuestionClassifiersTest, RepairQuestionAsksForWhatThePendingCallLacks) {
    // Builds a pending call around an empty tool call, so the kind and the awaited argument are
    // the only inputs that differ.
    const auto pending = [](PendingQuestion kind, std::string awaiting) {
        return PendingToolCall(StructuredToolCall{}, kind, std::move(awaiting), std::nullopt);
    };
    const std::string sorry = "Sorry, I didn't catch that.";
    EXPECT_EQ(Q::repairQuestion(pending(PendingQuestion::argument, "availableFunds"), "laptop"),
              sorry + " How much do you have available?");
    // The same item is passed as in the check above, but only the question about its price names
    // it.
    EXPECT_EQ(Q::repairQuestion(pending(PendingQuestion::argument, "hypotheticalExpense"), "laptop"),
              sorry + " How much is the laptop?");
    // With no item to name, the question about an amount falls back to a general wording.
    EXPECT_EQ(Q::repairQuestion(pending(PendingQuestion::argument, "amount"), std::nullopt),
              sorry + " How much would you spend?");
    // An item is given here too, yet the savings question leaves it out.
    EXPECT_EQ(Q::repairQuestion(pending(PendingQuestion::outsideSavings, ""), "Van"),
              sorry + " Does that figure include savings outside Vorstel?");
    EXPECT_EQ(Q::repairQuestion(pending(PendingQuestion::bufferChoice, ""), std::nullopt),
              sorry + " How much would you want to keep untouched?");
    EXPECT_EQ(Q::repairQuestion(pending(PendingQuestion::amountMeaning, ""), std::nullopt),
              sorry + " Is that what you have, or what it costs?");
}

}  // namespace
}  // namespace vorstel::testing
