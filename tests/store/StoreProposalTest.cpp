#include "StoreFixture.h"

#include "support/LogCapture.h"

namespace vorstel::testing {
namespace {

using ProposalRejectionTest = StoreFixture;

TEST_F(ProposalRejectionTest, RejectionIsRecordedEvenWhileTheBooksAreReadOnly) {
    chain.problems = {LedgerIntegrity::Problem::modified(Uuid::random())};
    auto store = makeStore();
    ASSERT_TRUE(store->isReadOnlyForIntegrity());
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    proposal.createdAt = day(-1);
    ASSERT_TRUE(database->recordProposalAudit(proposal));
    clock->advance(60);

    store->rejectProposal(proposal, std::string("replaced by a newer card"));

    auto row = database->fetchProposalAudit(proposal.id).value();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->status, "rejected");
    EXPECT_EQ(row->decisionAt, clock->now());
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(ProposalRejectionTest, UnknownProposalChangesAndPrintsNothing) {
    auto store = makeStore(false);
    LogCapture log;
    LedgerMutationProposal proposal;
    proposal.id = Uuid::random();
    store->rejectProposal(proposal, std::nullopt);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(database->fetchProposalAudits().value().empty());
}

}  // namespace
}  // namespace vorstel::testing
