// Carrying out and dismissing the assistant's proposals (see ProposalOperations.h).
#include "store/proposals/ProposalOperations.h"

#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include "kit/Log.h"
#include "kit/Money.h"

#include <algorithm>
#include <variant>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreProposalsArea = "AccountingStore";

std::optional<std::string_view> recurringFrequencyText(std::optional<RepeatFrequency> frequency) {
    if (!frequency || *frequency == RepeatFrequency::oneTime) return std::nullopt;
    return rawValue(*frequency);
}

}  // namespace

void ProposalOperations::rejectProposal(const LedgerMutationProposal& proposal, const std::optional<std::string>&) {
    // Recorded even while the books are read-only: a decision is not a change to the books.
    auto written =
        store_.proposalAuditLog().updateProposalStatus(proposal.id, ProposalStatus::rejected, store_.clock().now());
    if (!written)
        log::error(kAccountingStoreProposalsArea, "Failed to update proposal status to rejected: {}",
                   written.error().description());
}

bool ProposalOperations::commitProposal(const LedgerMutationProposal& proposal) {
    if (store_.proposalCarriedOut(proposal.id)) return false;

    // Every proposal is recorded when it is made; one without a readable row cannot be told
    // apart from one already decided, so it is not carried out.
    auto row = store_.proposalAuditLog().fetchProposalAudit(proposal.id);
    if (!row) {
        log::error(kAccountingStoreProposalsArea, "Proposal {} not carried out: its audit row could not be read: {}",
                   proposal.id.text(), row.error().description());
        return false;
    }
    if (!row->has_value()) {
        log::warning(kAccountingStoreProposalsArea, "Proposal {} not carried out: it was never recorded",
                     proposal.id.text());
        return false;
    }
    if ((*row)->status != rawValue(ProposalStatus::proposed)) return false;

    store_.decideWithNextWrite(ProposalDecision{proposal.id, ProposalStatus::confirmed, store_.clock().now(), {}});
    bool done = false;
    switch (proposal.mutation.kind()) {
        case ProposedMutation::Kind::addTransaction: done = commitAddTransaction(proposal); break;
        case ProposedMutation::Kind::correctCategory: done = commitCorrectCategory(proposal); break;
        case ProposedMutation::Kind::agentAction: done = commitAgentAction(proposal); break;
    }
    const auto written = store_.takeProposalDecision();
    if (!done) return false;
    markConfirmed(proposal.id, written);
    return true;
}

void ProposalOperations::markConfirmed(const Uuid& proposalId, const std::optional<ProposalDecision>& written) {
    store_.noteProposalCarriedOut(proposalId);
    std::optional<ProposalStatusChange> outcome = written ? written->outcome : std::nullopt;
    if (!outcome) {
        auto alone =
            store_.proposalAuditLog().updateProposalStatus(proposalId, ProposalStatus::confirmed, store_.clock().now());
        if (!alone) {
            log::error(kAccountingStoreProposalsArea, "Failed to update proposal status to confirmed: {}",
                       alone.error().description());
            return;
        }
        outcome = *alone;
    }
    if (*outcome != ProposalStatusChange::updated)
        log::warning(kAccountingStoreProposalsArea, "Proposal {} was decided elsewhere while it was carried out",
                     proposalId.text());
}

bool ProposalOperations::commitAddTransaction(const LedgerMutationProposal& proposal) {
    const auto& change = std::get<ProposedMutation::AddTransaction>(proposal.mutation.value);
    const auto& list = store_.transactions();
    if (std::any_of(list.begin(), list.end(), [&](const Transaction& t) { return t.id == proposal.id; })) {
        // Carried out before, but the decision was never written: write it now.
        log::warning(kAccountingStoreProposalsArea, "Proposal {} was carried out before; it is not carried out again",
                     proposal.id.text());
        auto written = store_.proposalAuditLog().updateProposalStatus(proposal.id, ProposalStatus::confirmed,
                                                                      store_.clock().now());
        if (!written)
            log::error(kAccountingStoreProposalsArea, "Failed to update proposal status to confirmed: {}",
                       written.error().description());
        return false;
    }

    Transaction transaction;
    transaction.id = proposal.id;  // ties the transaction to its proposal (see above)
    transaction.title = change.title;
    transaction.amount = roundMoney(change.amount);
    transaction.type = change.type;
    transaction.category = change.category;
    transaction.date = change.date;
    transaction.isTaxDeductible = change.isTaxDeductible;
    transaction.notes = change.notes;
    transaction.source =
        proposal.origin == ProposalOrigin::voice ? TransactionSource::voice : TransactionSource::manual;
    transaction.taxInclusive = true;
    transaction.isCorrected = false;
    transaction.isDeleted = false;
    transaction.currencyCode = InternedText();  // the add fills in the book's currency and usage mode
    // The tax every way of recording gives an entry.
    EntryTax(store_).apply(transaction, change.gstFree.value_or(false));

    // The recurring item goes in with the transaction or not at all: a proposal refused now (a
    // locked date, read-only books) stays undecided, and carrying it out later must not repeat it.
    TransactionOperations operations(store_);
    const auto frequency = recurringFrequencyText(change.frequency);
    if (!frequency) return operations.addTransaction(transaction, std::nullopt).ok();
    RecurringItem item;
    item.id = Uuid::random();
    item.name = change.title;
    item.amount = change.amount;  // as proposed, not rounded: items keep amounts as given
    item.type = change.type;
    item.category = change.category;
    item.dayOfMonth = store_.calendar().components(change.date).day;
    item.frequency = std::string(*frequency);
    if (auto added = operations.addRepeating(transaction, item); !added) {
        log::warning(kAccountingStoreProposalsArea, "Proposal {} not carried out: {}", proposal.id.text(),
                     description(added.error()));
        return false;
    }
    return true;
}

bool ProposalOperations::commitCorrectCategory(const LedgerMutationProposal& proposal) {
    const auto& change = std::get<ProposedMutation::CorrectCategory>(proposal.mutation.value);
    const auto& list = store_.transactions();
    auto found =
        std::find_if(list.begin(), list.end(), [&](const Transaction& t) { return t.id == change.transactionId; });
    if (found == list.end()) return false;

    Transaction corrected = *found;
    corrected.category = change.newCategory;
    corrected.isCorrected = true;
    if (!TransactionOperations(store_).updateTransaction(corrected)) return false;

    if (change.remember && store_.learning()) {
        // The memory learns the transaction as it is: its own type and deductible flag.
        store_.learning()->learnCorrection(corrected.title, change.newCategory, corrected.isTaxDeductible);
        store_.learning()->recordCategoryUsage(change.newCategory, corrected.type);
    }
    return true;
}

bool ProposalOperations::commitAgentAction(const LedgerMutationProposal& proposal) {
    const auto& change = std::get<ProposedMutation::AgentAction>(proposal.mutation.value);
    auto arguments = change.arguments;
    arguments.insert_or_assign(std::string(kProposalIdArgument), proposal.id.text());

    std::optional<AgentToolOutcome> outcome;
    if (store_.agentTools()) outcome = store_.agentTools()->commit(change.tool, arguments, store_);
    if (!outcome) outcome = AgentToolOutcome(makeFailure(AgentToolFailure{std::string(kActionNotAvailable)}));

    if (store_.agentTools()) store_.agentTools()->recordCommitResult(proposal.id, *outcome);
    // A tool that stopped part-way has still changed the books: the proposal is decided, so it
    // cannot be carried out a second time, though it reports its failure.
    if (!outcome->ok() && outcome->error().changedBooks) markConfirmed(proposal.id, store_.takeProposalDecision());
    return outcome->ok();
}

}  // namespace vorstel
