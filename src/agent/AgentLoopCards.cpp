// Proposal cards: registering a card, the commit outcome, the decision and replaced cards.
//
// A card exists only once its proposal is in the proposal audit log: the store commits nothing
// else, so a card it could never commit is not shown. A ready-made proposal is recorded by its
// maker; the loop checks that its row is there.
#include "agent/AgentLoop.h"

#include "figures/BookFigures.h"
#include "kit/Log.h"
#include "ledger/AccountingDatabase.h"
#include "store/AccountingStore.h"
#include "store/proposals/ProposalOperations.h"

namespace vorstel {

namespace {

// Takes a proposal from a tool's result to the person's decision and back into the session that
// made it. Both register functions make sure of the audit row and then meet in openCard(), which
// files the session under the proposal's id. A commit's outcome arrives through noteCommit() and
// is kept until afterDecision() collects it, so it must be noted before the decision is handled.
// After a confirmed change the session runs on; after a dismissal it waits for the next message.
constexpr std::string_view kAgentLoopCardsArea = "AgentLoop";

}  // namespace

// Wraps the tool's name and arguments in a mutation and records it before any card exists. If
// recording fails, the person gets a plain reply and no session is left waiting.
AgentLoop::Outcome AgentLoop::registerProposal(const SessionPtr& session, const AgentTool& tool,
                                               const AgentToolResult::Propose& propose) {
    // Used for both the current and the projected figure, with a delta of 0: if 1,200 is safe to
    // spend, the card carries 1,200 and 1,200.
    const double safeToSpend = BookFigures(services_.store).safeToSpend();
    LedgerMutationProposal proposal{
        .id = Uuid::random(),
        .mutation = ProposedMutation(
            AgentActionMutation{tool.name, propose.arguments, tool.kind == AgentToolKind::destructive}),
        .merchantOrCounterparty = propose.counterparty,
        .amount = propose.amount,
        .sourceAccount = {},
        .destinationAccount = {},
        .currentSafeToSpend = safeToSpend,
        .projectedSafeToSpend = safeToSpend,
        .safeToSpendDelta = 0,
        .explanation = propose.summary,
        .createdAt = services_.clock.now(),
        .origin = ProposalOrigin::toolCall,
        .rawUtterance = session->userTexts.empty() ? std::nullopt : std::optional(session->userTexts.back()),
    };
    // The shared database is only the fallback and may be null too, hence the check below.
    const auto auditLog = services_.auditLog ? services_.auditLog : AccountingDatabase::shared();
    if (!auditLog) {
        log::error(kAgentLoopCardsArea, "Proposal {} not offered: there is no audit log", proposal.id.text());
        return Reply{std::string(kNotRecorded)};
    }
    if (auto recorded = auditLog->recordProposalAudit(proposal); !recorded) {
        log::error(kAgentLoopCardsArea, "Proposal {} not offered: {}", proposal.id.text(),
                   recorded.error().description());
        return Reply{std::string(kNotRecorded)};
    }
    return openCard(session, std::move(proposal), propose.summary);
}

AgentLoop::Outcome AgentLoop::registerReadyMade(const SessionPtr& session, const AgentToolResult::Proposal& ready) {
    const auto auditLog = services_.auditLog ? services_.auditLog : AccountingDatabase::shared();
    // Without a log an empty result takes the row's place, so a missing log, a failed read and a
    // missing row all end in the same refusal.
    const auto row = auditLog ? auditLog->fetchProposalAudit(ready.proposal.id)
                              : Result<std::optional<ProposalAuditRecord>, LedgerStorageError>(std::nullopt);
    if (!row || !row->has_value()) {
        log::error(kAgentLoopCardsArea, "Proposal {} not offered: its audit row is missing", ready.proposal.id.text());
        return Reply{std::string(kNotRecorded)};
    }
    return openCard(session, ready.proposal, ready.text);
}

// The session gets its copy of the proposal before the original is moved into the card, so these
// lines cannot be swapped. openCard_ names only the newest card.
AgentLoop::Outcome AgentLoop::openCard(const SessionPtr& session, LedgerMutationProposal proposal, std::string text) {
    awaitingDecision_.insert_or_assign(proposal.id, session);
    openCard_ = proposal.id;
    session->openProposal = proposal;
    return Card{std::move(proposal), std::move(text)};
}

// Kept even when no session waits for this id; a second outcome for the same proposal replaces the
// first.
void AgentLoop::noteCommit(const AgentToolOutcome& outcome, const Uuid& proposalId) {
    commitResults_.insert_or_assign(proposalId, outcome);
}

std::vector<Uuid> AgentLoop::drainSupersededCards() { return std::exchange(supersededCards_, {}); }

void AgentLoop::reset() {
    // An open card would otherwise stay committable into whichever books are opened next. A card
    // the store has just carried out keeps its confirmation.
    for (const auto& [id, session] : awaitingDecision_)
        if (session->openProposal && !commitResults_.contains(id))
            ProposalOperations(services_.store).rejectProposal(*session->openProposal, std::nullopt);
    // Cleared only after the loop above, which needs both the waiting sessions and the commit
    // results to decide what to reject.
    awaitingDecision_.clear();
    openCard_.reset();
    supersededCards_.clear();
    commitResults_.clear();
    awaitingReply_.reset();
    lastSubject_.reset();
}

// Without a session only a failed commit is worth a reply. With one, a dismissal parks it, a
// failed commit ends it and a success continues it.
Task<std::optional<AgentLoop::Outcome>> AgentLoop::afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                                 ModelFunction model) {
    const Uuid id = proposal.id;
    // A decision on another card leaves the open one open.
    if (openCard_ == id) openCard_.reset();
    std::optional<AgentToolOutcome> commit;
    if (auto found = commitResults_.find(id); found != commitResults_.end()) {
        commit = found->second;
        // Taken out as it is read, so one outcome is reported once.
        commitResults_.erase(found);
    }
    SessionPtr session;
    if (auto found = awaitingDecision_.find(id); found != awaitingDecision_.end()) {
        session = found->second;
        awaitingDecision_.erase(found);
    }

    // Only a noted error counts as failure; a confirmed card with no noted outcome is treated as
    // done.
    const bool failed = commit && !commit->ok();
    if (!session) {
        if (failed) co_return Outcome{Reply{commit->error().message}};
        co_return std::nullopt;
    }
    session->openProposal.reset();

    if (!confirmed) {
        session->messages.push_back(
            {"user",
             "RESULT: the person dismissed that and nothing was changed. Do not carry on with any other step. If "
             "their next message corrects the request, do it again with the correction."});
        session->lastCall.clear();
        // The next message continues this session, so "make it 60" still has the dismissed request
        // to correct.
        awaitingReply_ = session;
        co_return Outcome{Reply{std::string(kLeftAsItWas)}};
    }
    // The session is neither run nor parked, so the steps that were to follow the failed change
    // are dropped.
    if (failed) co_return Outcome{Reply{commit->error().message}};
    ++session->changes;
    if (!commit) {
        session->results.push_back("Recorded.");
        session->messages.push_back({"user", "RESULT: done."});
    } else {
        // Also kept as a result, so the change is still reported if the model gives no usable
        // reply afterwards.
        session->results.push_back(commit->value());
        session->messages.push_back({"user", "RESULT: done. " + commit->value()});
    }
    // Further parts of the request get a full set of steps. lastCall is left as it was on purpose
    // of the repeat check: if the model sends the confirmed call again word for word, the run ends
    // and no second card opens.
    session->steps = 0;
    auto run = advance(session, model);
    co_return co_await std::move(run);
}

}  // namespace vorstel
