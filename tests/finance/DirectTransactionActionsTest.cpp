// Recording at once without a confirmation step: the add and the category correction each audit
// their proposal, commit it through the store and say what happened; a possible duplicate is
// reported beside the recording; an unknown id is "Transaction not found." with nothing audited.
#include "finance/DirectTransactionActions.h"

#include "FinancialToolsFixture.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

class DirectTransactionActionsTest : public FinancialToolsFixture {
protected:
    // The title carries spaces and a line break on purpose, so the callers can see it recorded as
    // plain "gym". daysAgo counts backwards: 1 means yesterday.
    TransactionActionResult addGym(double daysAgo) {
        // Named so that the tools outlive the temporary actions object built on them in the next
        // statement.
        FinancialTools made = tools();
        return DirectTransactionActions(made, *store)
            .addTransaction("  gym \n", 30, Type::expense, "Fitness", daysFromNow(-daysAgo), false, std::nullopt);
    }
    // The result points into the list the store hands out, so read it before recording anything
    // else. An unknown id gives null.
    const Transaction* stored(const Uuid& id) const {
        for (const Transaction& t : store->transactions())
            if (t.id == id) return &t;
        return nullptr;
    }
};

TEST_F(DirectTransactionActionsTest, AnAddIsAuditedCommittedAndExplained) {
    const TransactionActionResult result = addGym(1);
    ASSERT_TRUE(result.success);
    // The message is written from the cleaned title, and an expense of 30 shows as a runway impact
    // of -$30.00.
    EXPECT_EQ(result.message, "Proposed expense of $30.00 for gym (Fitness). Runway impact: -$30.00 safe-to-spend.");
    EXPECT_FALSE(result.isDuplicateDetected) << "first entry on empty books";
    EXPECT_EQ(result.duplicateCandidateId, std::nullopt);
    ASSERT_TRUE(result.transactionId);
    const Transaction* made = stored(*result.transactionId);
    ASSERT_NE(made, nullptr) << "the id names the transaction recorded";
    EXPECT_EQ(std::string(made->title.view()), "gym");
    EXPECT_DOUBLE_EQ(made->amount, 30);
    EXPECT_FALSE(store->journalEntries().empty()) << "posted through the store's write path";
    // One id serves both records: the transaction and the audit row of the proposal that made it
    // are found by the same key.
    const auto row = database->fetchProposalAudit(*result.transactionId).value();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, "confirmed");
    EXPECT_EQ(row->origin, "tool_call");
}

// A possible duplicate is reported and recorded beside it: the same title in another case and
// amount two days apart; four days apart is no candidate.
TEST_F(DirectTransactionActionsTest, APossibleDuplicateIsReportedAndTheEntryRecordedAllTheSame) {
    // Three days ago against one day ago is two days apart. "GYM" matches "  gym \n" once the
    // spaces are trimmed and case is ignored.
    const Transaction earlier = add("GYM", 30, Type::expense, "Fitness", daysFromNow(-3));
    const TransactionActionResult twoDays = addGym(1);
    EXPECT_TRUE(twoDays.success);
    EXPECT_TRUE(twoDays.isDuplicateDetected);
    EXPECT_EQ(twoDays.duplicateCandidateId, earlier.id);
    // Detection warns but does not block: the earlier entry and the new one are both in the books.
    EXPECT_EQ(store->transactions().size(), 2u);
}

TEST_F(DirectTransactionActionsTest, FourDaysApartIsNoDuplicate) {
    // Five days ago against one day ago: title and amount still match, so the distance of four
    // days alone rules the candidate out.
    add("GYM", 30, Type::expense, "Fitness", daysFromNow(-5));
    const TransactionActionResult fourDays = addGym(1);
    EXPECT_TRUE(fourDays.success);
    EXPECT_FALSE(fourDays.isDuplicateDetected);
    EXPECT_EQ(fourDays.duplicateCandidateId, std::nullopt);
}

TEST_F(DirectTransactionActionsTest, ARefusedAddSaysSoWithTheExplanation) {
    // A negative amount is refused, yet the explanation is still written out. Its signs follow the
    // arithmetic: an expense of -5 would add 5 to safe-to-spend, so the message says +$5.00.
    FinancialTools made = tools();
    const TransactionActionResult result =
        DirectTransactionActions(made, *store)
            .addTransaction("Lunch", -5, Type::expense, "Meals", daysFromNow(0), false, std::nullopt);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.transactionId, std::nullopt);
    EXPECT_EQ(result.message, "Proposed expense of -$5.00 for Lunch (Meals). Runway impact: +$5.00 safe-to-spend.");
    EXPECT_TRUE(store->transactions().empty());
}

TEST_F(DirectTransactionActionsTest, ACorrectionMovesTheTransactionOrSaysItWasNotFound) {
    const Transaction coffee = add("Coffee", 4.5, Type::expense, "Other", daysFromNow(-1));
    FinancialTools made = tools();
    DirectTransactionActions actions(made, *store);
    // A correction answers with the id it was given, since the existing transaction is changed in
    // place. Moving between categories alters no amount, so the delta is $0.00.
    const TransactionActionResult moved = actions.correctTransactionCategory(coffee.id, "Meals", false);
    EXPECT_TRUE(moved.success);
    EXPECT_EQ(moved.transactionId, coffee.id);
    EXPECT_EQ(moved.message, "Reclassify 'Coffee' from Other to Meals. No runway impact ($0.00 delta).");
    EXPECT_FALSE(moved.isDuplicateDetected);
    EXPECT_EQ(std::string(stored(coffee.id)->category.view()), "Meals");

    // A random id matches nothing in the books, so the result carries no transaction id that a
    // caller could mistake for a changed entry.
    const TransactionActionResult missing = actions.correctTransactionCategory(Uuid::random(), "Meals", false);
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.transactionId, std::nullopt);
    EXPECT_EQ(missing.message, "Transaction not found.");
    EXPECT_FALSE(missing.isDuplicateDetected);
    EXPECT_EQ(missing.duplicateCandidateId, std::nullopt);
}

}  // namespace
}  // namespace vorstel::testing
