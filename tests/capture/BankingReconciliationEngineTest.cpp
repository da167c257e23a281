/*
 * Checks which book entry the engine proposes for a bank line, with what confidence and wording,
 * and how a queue of lines is summed up. Small builders make the lines and invoices, and the
 * fixture supplies the calendar, locale and currency sign that the explanations are written with.
 * Each call passes its own candidates, so a result depends on the arguments alone and not on an
 * earlier test. Where several candidates compete, the ids show which one was picked.
 */
#include "capture/BankingReconciliationEngine.h"

#include "StatementTestSupport.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

using testing::day;
using testing::recorded;
using testing::testCalendar;

// Amounts are given as positive numbers and the direction is passed apart from them. The id is
// random, so two lines built from the same arguments are still different items.
ReconciliationItem bankLine(double amount, TransactionType direction, Date date, std::string description,
                            ReconciliationState state = ReconciliationState::unmatched) {
    ReconciliationItem item;
    item.id = Uuid::random();
    item.date = date;
    item.descriptionText = std::move(description);
    item.amount = amount;
    item.direction = direction;
    item.state = state;
    return item;
}

// The balance is not an argument: it follows from total and paid. A total of 100 with 40 paid
// leaves the 60 that the invoice tests match against.
Invoice invoice(std::string number, std::string client, double total, InvoiceStatus status, double paid = 0) {
    Invoice made;
    made.id = Uuid::random();
    made.number = std::move(number);
    made.clientName = std::move(client);
    made.total = total;
    made.status = status;
    made.paidAmount = paid;
    return made;
}

class MatchSuggestions : public ::testing::Test {
protected:
    Calendar calendar = testCalendar();
    // Declared after calendar because its initialiser uses it, and members are initialised in the
    // order of declaration.
    BankingReconciliationEngine::Writing writing{calendar, "en_AU", "$", {}};
    // All day distances below count from this date: 11 March is three days before it, 10 March
    // four.
    const Date lineDay = day(2025, 3, 14);

    std::optional<SuggestedBankMatch> suggest(const ReconciliationItem& line, const std::vector<Transaction>& txs,
                                              const std::vector<Invoice>& invoices = {}) const {
        return BankingReconciliationEngine::findSuggestedMatch(line, txs, invoices, writing);
    }
};

TEST_F(MatchSuggestions, ExactAmountWithMerchantNameInTheDescription) {
    // The extra 0.004 is less than a cent, so the amounts still count as exact and the sentence
    // shows $120.00. The name is found although the bank writes it in capitals.
    const Transaction shop = recorded("Bunnings", 120.004, TransactionType::expense, day(2025, 3, 11));
    const auto line = bankLine(120.00, TransactionType::expense, lineDay, "BUNNINGS 4417 ALEXANDRIA");
    const auto match = suggest(line, {shop});
    ASSERT_TRUE(match);
    ASSERT_TRUE(match->matchedTx);
    EXPECT_EQ(match->matchedTx->id, shop.id);
    EXPECT_FALSE(match->matchedInv);
    EXPECT_DOUBLE_EQ(match->confidence, 0.95);
    EXPECT_EQ(match->explanation, "Exact amount $120.00 and merchant match 'Bunnings' on 11 Mar 2025");
}

TEST_F(MatchSuggestions, RulesAndTheirLimits) {
    const auto out = TransactionType::expense;
    const auto in = TransactionType::income;
    // Each row sets one transaction against one line, and an empty confidence means no suggestion.
    // An exact amount counts up to three days either way, a difference of up to 0.50 within a
    // week. Equal amounts four days apart fit neither rule, since a zero difference is no fee. The
    // empty title expects 0.8 because an empty string is contained in any description and must not
    // count as a name match.
    const struct {
        const char* name;
        Transaction transaction;
        ReconciliationItem line;
        std::optional<double> confidence;
    } cases[] = {
        {"same amount, other name", recorded("Rent", 500, out, day(2025, 3, 12)),
         bankLine(500, out, lineDay, "BPAY 0091"), 0.8},
        {"four days apart: neither exact nor a fee", recorded("Shop", 120, out, day(2025, 3, 10)),
         bankLine(120, out, lineDay, "SHOP"), std::nullopt},
        {"three days after the line", recorded("Shop", 120, out, day(2025, 3, 17)), bankLine(120, out, lineDay, "SHOP"),
         0.95},
        {"other direction", recorded("Shop", 120, in, day(2025, 3, 14)), bankLine(120, out, lineDay, "SHOP"),
         std::nullopt},
        {"fifty cents off within a week", recorded("Cafe", 15.51, out, day(2025, 3, 8)),
         bankLine(16.01, out, lineDay, "CAFE"), 0.7},
        {"fifty-one cents off", recorded("Cafe", 15.50, out, day(2025, 3, 8)), bankLine(16.01, out, lineDay, "CAFE"),
         std::nullopt},
        {"one cent off", recorded("Cafe", 16.00, out, day(2025, 3, 14)), bankLine(16.01, out, lineDay, "CAFE"), 0.7},
        {"fee variance eight days apart", recorded("Cafe", 16.00, out, day(2025, 3, 6)),
         bankLine(16.20, out, lineDay, "CAFE"), std::nullopt},
        {"an empty title names no merchant", recorded("", 42, out, lineDay), bankLine(42, out, lineDay, "ANYTHING"),
         0.8},
    };
    for (const auto& c : cases) {
        const auto match = suggest(c.line, {c.transaction});
        // Stops the test when only one side has a value, so the confidence dereferenced below is
        // present whenever a match is.
        ASSERT_EQ(match.has_value(), c.confidence.has_value()) << c.name;
        if (match) {
            EXPECT_DOUBLE_EQ(match->confidence, *c.confidence) << c.name;
        }
    }
}

TEST_F(MatchSuggestions, TheFeeSentenceAndTheBooksSign) {
    // The suggest helper passes the fixture's dollar writing, so this test calls the engine
    // directly with another sign.
    BankingReconciliationEngine::Writing pounds{calendar, "en_AU", "£", {}};
    const Transaction cafe = recorded("Cafe", 15.51, TransactionType::expense, day(2025, 3, 8));
    const auto match = BankingReconciliationEngine::findSuggestedMatch(
        bankLine(16.01, TransactionType::expense, lineDay, "CAFE"), {cafe}, {}, pounds);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->explanation, "Possible match (£15.51 vs £16.01) on 8 Mar 2025 (Possible bank fee variance)");
}

TEST_F(MatchSuggestions, TheEarlierTransactionInTheListWins) {
    // Both amounts are exact, both dates lie within three days and neither title is in the
    // description, so the scores tie at 0.8. Position in the list decides, not the date.
    const Transaction later = recorded("A", 80, TransactionType::expense, day(2025, 3, 14));
    const Transaction earlier = recorded("B", 80, TransactionType::expense, day(2025, 3, 12));
    const auto match = suggest(bankLine(80, TransactionType::expense, lineDay, "X"), {later, earlier});
    ASSERT_TRUE(match && match->matchedTx);
    EXPECT_EQ(match->matchedTx->id, later.id);
}

TEST_F(MatchSuggestions, OpenInvoices) {
    const auto in = TransactionType::income;
    const Invoice partly = invoice("INV-7", "Harbour Dental", 100, InvoiceStatus::partiallyPaid, 40);
    // Matched through its total; the sentence shows what is left.
    auto match = suggest(bankLine(100, in, lineDay, "DEPOSIT HARBOUR DENTAL PTY"), {}, {partly});
    ASSERT_TRUE(match && match->matchedInv);
    EXPECT_EQ(match->matchedInv->id, partly.id);
    EXPECT_DOUBLE_EQ(match->confidence, 0.95);
    EXPECT_EQ(match->explanation, "Matches Invoice #INV-7 for Harbour Dental ($60.00 balance)");
    // Through the balance, without the client's name.
    match = suggest(bankLine(60, in, lineDay, "TRANSFER 88123"), {}, {partly});
    ASSERT_TRUE(match && match->matchedInv);
    // 60 equals the balance of 100 less 40, but the description does not name the client, so the
    // confidence is below the 0.95 given above.
    EXPECT_DOUBLE_EQ(match->confidence, 0.75);

    // Money out never settles an invoice; drafts, overdue and paid invoices are not offered.
    EXPECT_FALSE(suggest(bankLine(100, TransactionType::expense, lineDay, "Harbour Dental"), {}, {partly}));
    // The total equals the line's amount each time, which leaves the status as the reason for
    // refusing.
    for (InvoiceStatus status :
         {InvoiceStatus::draft, InvoiceStatus::overdue, InvoiceStatus::paid, InvoiceStatus::voided})
        EXPECT_FALSE(suggest(bankLine(100, in, lineDay, "x"), {}, {invoice("INV-8", "C", 100, status)}));

    // An exact transaction comes first.
    const Transaction paid = recorded("Harbour Dental", 60, in, day(2025, 3, 13));
    // The line of 60 fits both the transaction of the day before and the invoice's balance.
    match = suggest(bankLine(60, in, lineDay, "HARBOUR DENTAL"), {paid}, {partly});
    ASSERT_TRUE(match && match->matchedTx);
    EXPECT_FALSE(match->matchedInv);
}

TEST(ReconciliationQueue, CountsEachLineByItsState) {
    using S = ReconciliationState;
    // Date and description stay empty because the summary is expected to depend on the states
    // alone.
    auto line = [](S state) { return bankLine(1, TransactionType::expense, Date{}, "", state); };
    EXPECT_EQ(BankingReconciliationEngine::getQueueSummary({}), (ReconciliationQueueSummary{0, 0, 0, 0, true}));
    // Excluded lines are left out of all four counts, so a queue of nothing else gives the same
    // summary as an empty one.
    EXPECT_EQ(BankingReconciliationEngine::getQueueSummary({line(S::excluded), line(S::excluded)}),
              (ReconciliationQueueSummary{0, 0, 0, 0, true}));
    // Four lines fill three counters: the third holds two because matched shares it with another
    // state. No line is unmatched here, yet the closing flag is already false.
    EXPECT_EQ(BankingReconciliationEngine::getQueueSummary(
                  {line(S::matched), line(S::manuallyConfirmed), line(S::transfer), line(S::suggestedMatch)}),
              (ReconciliationQueueSummary{0, 1, 2, 1, false}));
    EXPECT_EQ(BankingReconciliationEngine::getQueueSummary({line(S::unmatched), line(S::matched)}),
              (ReconciliationQueueSummary{1, 0, 1, 0, false}));
}

}  // namespace
}  // namespace vorstel
