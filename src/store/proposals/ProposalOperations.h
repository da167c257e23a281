#pragma once
// Carrying out and dismissing the assistant's proposals.
//
// A decision is final and made once: a proposal is carried out only while its audit row reads
// "proposed", and only once even when the "confirmed" write fails: the store remembers what was
// carried out in this session, and a new transaction takes the proposal's id, so the books
// themselves show that an added transaction was made. The change goes through the areas' own
// operations; when one of them refuses, nothing of the proposal is kept and its row stays
// "proposed", so the person can try again once the cause is gone. An agent tool that stopped
// part-way (it says it changed the books) leaves its proposal confirmed all the same.
//
// The "confirmed" status goes into the books file in the commit of the change's journal entries
// (AccountingStore::decideWithNextWrite), so a crash or a failed write never keeps one without
// the other; a change that writes no entry at once (an agent tool's change with no entry, or one
// whose entries wait for the save) has its status written on its own after.

#include "ledger/LedgerMutationProposal.h"
#include "store/AccountingStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class ProposalOperations {
public:
    static constexpr std::string_view kActionNotAvailable = "That action is not available.";
    // The argument under which an agent tool's commit step gets the proposal id (upper-case UUID).
    static constexpr std::string_view kProposalIdArgument = "_proposalId";

    explicit ProposalOperations(AccountingStore& store) : store_(store) {}

    // Marks the proposal's audit row rejected, decided now. The reason is not kept; nothing else
    // changes and nothing is saved; a failed write is only logged.
    void rejectProposal(const LedgerMutationProposal& proposal, const std::optional<std::string>& reason);
    // Carries out a confirmed proposal and marks its audit row "confirmed". True only when the
    // change was made. False, with the row left as it was, when the proposal has no readable
    // audit row, was already decided (or committed before in this session), when the store
    // refused the change (nothing was changed), or when the agent tool failed or does not exist
    // (AccountingStore::setAgentTools); an agent tool's failure that changed the books still
    // marks the proposal "confirmed".
    bool commitProposal(const LedgerMutationProposal& proposal);

private:
    bool commitAddTransaction(const LedgerMutationProposal& proposal);
    bool commitCorrectCategory(const LedgerMutationProposal& proposal);
    bool commitAgentAction(const LedgerMutationProposal& proposal);
    // Remembers the proposal as carried out in this session and writes its "confirmed" row.
    // `written`: the decision as the change's commit took it, if one did.
    void markConfirmed(const Uuid& proposalId, const std::optional<ProposalDecision>& written);

    AccountingStore& store_;
};

}  // namespace vorstel
