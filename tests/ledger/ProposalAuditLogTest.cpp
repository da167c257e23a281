// The proposal audit log: rows built from proposals, the decision rule, and the database
// operations on proposal_audit_log.

#include "ledger/ProposalAuditLog.h"

#include "LedgerFixture.h"
#include "ledger/AccountingDatabase.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vorstel {
namespace {

// Makes a proposal with a fresh random id, so several can be recorded in one database. The delta
// is set on its own and not worked out from the two safe-to-spend figures, which lets a test pass
// infinity or NaN; the default of -4.5 agrees with 95.5 - 100. rawUtterance stays unset unless the
// test fills it in.
LedgerMutationProposal proposal(ProposedMutation mutation, double delta = -4.5) {
    LedgerMutationProposal p;
    p.id = Uuid::random();
    p.mutation = std::move(mutation);
    p.merchantOrCounterparty = "Bean Bar";
    p.amount = 4.5;
    p.currentSafeToSpend = 100;
    p.projectedSafeToSpend = 95.5;
    p.safeToSpendDelta = delta;
    p.explanation = "Adds a coffee.";
    p.createdAt = Date::fromUnixSeconds(1'765'000'000);
    p.origin = ProposalOrigin::voice;
    return p;
}

ProposedMutation::AddTransaction auditedCoffee() {
    ProposedMutation::AddTransaction add;
    add.title = "Coffee";
    add.amount = 4.5;
    add.category = "Meals";
    add.date = Date::fromUnixSeconds(1'765'000'000);
    return add;
}

TEST(ProposalAuditLogTest, AVoiceAdditionBecomesAProposedRow) {
    auto p = proposal(auditedCoffee());
    p.rawUtterance = "coffee four fifty";
    auto row = makeProposalAuditRecord(p);
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->id, p.id.text());
    EXPECT_EQ(row->createdAt, p.createdAt);
    // No decision time until the status moves away from proposed.
    EXPECT_EQ(row->decisionAt, std::nullopt);
    EXPECT_EQ(row->origin, "voice");
    EXPECT_EQ(row->rawUtterance, "coffee four fifty");
    EXPECT_EQ(row->proposalType, "add_transaction");
    EXPECT_EQ(row->status, "proposed");
    // Units become cents with the sign kept: -4.5 gives -450.
    EXPECT_EQ(row->safeToSpendDeltaCents, -450);
    // Compared with the coder's own output, so this checks that the payload is passed through, not
    // what its JSON looks like.
    EXPECT_EQ(row->proposalPayloadJson, *auditPayloadText(p.mutation));
}

TEST(ProposalAuditLogTest, TypeOriginAndCentsFollowTheProposal) {
    struct Case {
        ProposedMutation mutation;
        ProposalOrigin origin;
        double delta;
        std::string type;
        std::string originText;
        std::int64_t cents;
    };
    // 0.125 is exact in binary, so 12.5 cents is a true tie and goes away from zero to 13, and
    // likewise -0.125 to -13. 1.005 is held as slightly less than that, so it comes to just under
    // 100.5 cents and gives 100. An agent action takes its type from its name: create_bill becomes
    // agent_create_bill.
    const std::vector<Case> cases{
        {auditedCoffee(), ProposalOrigin::voice, 0.125, "add_transaction", "voice", 13},
        {ProposedMutation::CorrectCategory{Uuid::random(), "Travel", true}, ProposalOrigin::conversationalAI, -0.125,
         "correct_category", "conversational_ai", -13},
        {ProposedMutation::AgentAction{"create_bill", {{"vendor", "Acme"}}, false}, ProposalOrigin::toolCall, 0,
         "agent_create_bill", "tool_call", 0},
        {auditedCoffee(), ProposalOrigin::voice, 1.005, "add_transaction", "voice", 100},
    };
    for (const auto& c : cases) {
        auto p = proposal(c.mutation, c.delta);
        p.origin = c.origin;
        auto row = makeProposalAuditRecord(p);
        ASSERT_TRUE(row.ok()) << c.type;
        EXPECT_EQ(row->proposalType, c.type);
        EXPECT_EQ(row->origin, c.originText);
        EXPECT_EQ(row->safeToSpendDeltaCents, c.cents) << c.delta;
        EXPECT_EQ(row->rawUtterance, std::nullopt);
    }
}

// JSON has no NaN, so the mutation cannot be coded. The row is still made, because losing the
// payload is better than losing the record; contrast the delta, whose failure refuses the whole
// row.
TEST(ProposalAuditLogTest, AMutationThatCannotBeCodedIsStoredWithAnEmptyPayload) {
    auto add = auditedCoffee();
    add.amount = std::numeric_limits<double>::quiet_NaN();
    auto row = makeProposalAuditRecord(proposal(add));
    ASSERT_TRUE(row.ok());
    EXPECT_EQ(row->proposalPayloadJson, "");
}

TEST(ProposalAuditLogTest, ADeltaWithoutCentsIsRefused) {
    // 1e300 is finite, but its cents do not fit in 64 bits, so testing for infinity and NaN alone
    // would not be enough.
    for (double delta : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        auto row = makeProposalAuditRecord(proposal(auditedCoffee(), delta));
        ASSERT_FALSE(row.ok()) << delta;
        EXPECT_EQ(row.error(), ProposalAuditProblem::unusableDelta);
    }
}

// The current status is the text from the row and the next one is an enum value. Repeating a
// status is refused too: proposed to proposed is not a decision, and confirming twice would
// otherwise move the decision time.
TEST(ProposalAuditLogTest, OnlyAProposedRowTakesADecision) {
    struct Case {
        std::string current;
        ProposalStatus next;
        bool allowed;
    };
    const std::vector<Case> cases{
        {"proposed", ProposalStatus::confirmed, true},  {"proposed", ProposalStatus::rejected, true},
        {"proposed", ProposalStatus::proposed, false},  {"confirmed", ProposalStatus::rejected, false},
        {"confirmed", ProposalStatus::proposed, false}, {"confirmed", ProposalStatus::confirmed, false},
        {"rejected", ProposalStatus::confirmed, false}, {"rejected", ProposalStatus::proposed, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayMoveProposalStatus(c.current, c.next), c.allowed) << c.current << " → " << rawValue(c.next);
}

// ---- On the database ---------------------------------------------------------------------------

TEST(ProposalAuditLogTest, RecordedProposalReadsBackAsItsRow) {
    auto books = testing::memoryBooks();
    auto p = proposal(ProposedMutation::AgentAction{"create_bill", {{"vendor", "Acme"}}, true}, 0.125);
    p.rawUtterance = "pay acme";
    ASSERT_TRUE(books->recordProposalAudit(p).ok());
    auto row = books->fetchProposalAudit(p.id);
    ASSERT_TRUE(row.ok());
    ASSERT_TRUE(row->has_value());
    // The stored row must equal the one built directly from the proposal, so a column that is
    // dropped, swapped or changed on its way through the database fails here.
    EXPECT_EQ(**row, *makeProposalAuditRecord(p));
    EXPECT_EQ((*row)->safeToSpendDeltaCents, 13);
    // An unknown id is a successful lookup without a row, which callers have to tell apart from a
    // database error.
    auto missing = books->fetchProposalAudit(Uuid::random());
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
}

// Runs the decision rule through the database in both directions. A refused change comes back as a
// value, not as an error, so a caller must look at the returned ProposalStatusChange and not just
// at whether the call succeeded.
TEST(ProposalAuditLogTest, ADecisionIsFinal) {
    auto books = testing::memoryBooks();
    const auto p = proposal(auditedCoffee());
    ASSERT_TRUE(books->recordProposalAudit(p).ok());
    const Date confirmedAt = Date::fromUnixSeconds(1'765'000'100);
    EXPECT_EQ(books->updateProposalStatus(p.id, ProposalStatus::confirmed, confirmedAt).value(),
              ProposalStatusChange::updated);
    // A later rejection of the carried-out change must not overwrite it.
    EXPECT_EQ(books->updateProposalStatus(p.id, ProposalStatus::rejected, confirmedAt.addingSeconds(60)).value(),
              ProposalStatusChange::refused);
    EXPECT_EQ(books->updateProposalStatus(p.id, ProposalStatus::proposed, confirmedAt.addingSeconds(90)).value(),
              ProposalStatusChange::refused);
    const auto row = books->fetchProposalAudit(p.id).value();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, "confirmed");
    // Still the first time, not the ones 60 or 90 seconds later, so a refused change leaves the
    // time alone as well as the status.
    EXPECT_EQ(row->decisionAt, confirmedAt);
    // Every other column is kept.
    auto expected = *makeProposalAuditRecord(p);
    // Starts from the row as first recorded and changes just the two columns a decision may touch,
    // so any other difference fails the comparison.
    expected.status = "confirmed";
    expected.decisionAt = confirmedAt;
    EXPECT_EQ(*row, expected);

    const auto dismissed = proposal(auditedCoffee());
    ASSERT_TRUE(books->recordProposalAudit(dismissed).ok());
    EXPECT_EQ(books->updateProposalStatus(dismissed.id, ProposalStatus::rejected, confirmedAt).value(),
              ProposalStatusChange::updated);
    EXPECT_EQ(books->updateProposalStatus(dismissed.id, ProposalStatus::confirmed, confirmedAt).value(),
              ProposalStatusChange::refused);
    EXPECT_EQ(books->fetchProposalAudit(dismissed.id).value()->status, "rejected");
}

TEST(ProposalAuditLogTest, UpdatingAnUnknownIdChangesNothing) {
    auto books = testing::memoryBooks();
    ASSERT_TRUE(books->recordProposalAudit(proposal(auditedCoffee())).ok());
    // unknownProposal is kept apart from refused: the first means there is no such row, the second
    // that the row has already been decided or the move is not allowed.
    EXPECT_EQ(books->updateProposalStatus(Uuid::random(), ProposalStatus::confirmed, Date{}).value(),
              ProposalStatusChange::unknownProposal);
    // Still one row, so an update never inserts one for an id it does not know.
    EXPECT_EQ(books->fetchProposalAudits().value().size(), 1u);
    EXPECT_EQ(books->fetchProposalAudits().value().front().status, "proposed");
}

TEST(ProposalAuditLogTest, RecordingTheSameProposalTwiceFailsAndKeepsTheFirstRow) {
    auto books = testing::memoryBooks();
    auto p = proposal(auditedCoffee());
    ASSERT_TRUE(books->recordProposalAudit(p).ok());
    // The copy keeps the id, which is what makes the second recording collide; the other fields
    // differ so that an overwrite would be visible.
    auto again = p;
    again.explanation = "changed";
    again.safeToSpendDelta = -99;
    auto second = books->recordProposalAudit(again);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().kind, LedgerStorageError::Kind::database);
    // An upsert would have left -9900 here, from the second delta of -99.
    EXPECT_EQ(books->fetchProposalAudit(p.id).value()->safeToSpendDeltaCents, -450);
    EXPECT_EQ(books->fetchProposalAudits().value().size(), 1u);
}

// The refusal by makeProposalAuditRecord has to reach the caller as a failure, with no partial row
// left in the table.
TEST(ProposalAuditLogTest, ADeltaWithoutCentsIsNotRecorded) {
    auto books = testing::memoryBooks();
    auto recorded = books->recordProposalAudit(proposal(auditedCoffee(), std::numeric_limits<double>::infinity()));
    ASSERT_FALSE(recorded.ok());
    EXPECT_TRUE(books->fetchProposalAudits().value().empty());
}

TEST(ProposalAuditLogTest, NewestProposalComesFirst) {
    auto books = testing::memoryBooks();
    std::vector<LedgerMutationProposal> made;
    // Recorded as 10, 30, 20 so that neither insertion order nor its reverse gives the expected
    // 30, 20, 10; only sorting by createdAt does.
    for (double offset : {10.0, 30.0, 20.0}) {
        auto p = proposal(auditedCoffee());
        p.createdAt = Date::fromUnixSeconds(1'765'000'000 + offset);
        ASSERT_TRUE(books->recordProposalAudit(p).ok());
        made.push_back(p);
    }
    const auto rows = books->fetchProposalAudits().value();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, made[1].id.text());
    EXPECT_EQ(rows[1].id, made[2].id.text());
    EXPECT_EQ(rows[2].id, made[0].id.text());
}

// The read-only state blocks changes to the books, but proposals and their decisions must still be
// recorded then. Putting the usual read-only guard in front of these two operations would break
// that.
TEST(ProposalAuditLogTest, TheAuditWorksWhileTheBooksAreReadOnly) {
    auto books = testing::memoryBooks();
    books->setReadOnlyReason(std::string(AccountingDatabase::kIntegrityReadOnlyReason));
    const auto p = proposal(auditedCoffee());
    ASSERT_TRUE(books->recordProposalAudit(p).ok());
    EXPECT_EQ(books->updateProposalStatus(p.id, ProposalStatus::rejected, Date{}).value(),
              ProposalStatusChange::updated);
    EXPECT_EQ(books->fetchProposalAudit(p.id).value()->status, "rejected");
}

}  // namespace
}  // namespace vorstel
