#include "store/AccountingStore.h"

#include "platform/Log.h"

namespace vorstel {

void AccountingStore::rejectProposal(const LedgerMutationProposal& proposal, const std::optional<std::string>&) {
    // Recorded even while the books are read-only: a decision is not a change to the books.
    auto written = services_.database->updateProposalStatus(proposal.id, ProposalStatus::rejected,
                                                            services_.clock.now());
    if (!written)
        log::error("AccountingStore", "Failed to update proposal status to rejected: {}",
                   written.error().description());
}

}  // namespace vorstel
