#pragma once
// AgentLoop: answers one chat message with the on-device model calling the assistant's tools one at
// a time. The application owns one; tests make a fresh one per case.
//
// respond(message, recentTurns, model):
// 1. A session waiting for the person's reply (a tool asked, or its card was dismissed) takes the
//    message and runs on; nothing else below is tried.
// 2. A greeting ("hey mate!", "g'day", "Good evening Vorstel") is answered by rule: the greeting of
//    the hour and one of five follow-ups, never the same follow-up twice in a row.
// 3. A routed one-line question is answered by its read tool (routedReply); an open card stays
//    open.
// 4. With a card open: a confirmation-like message ("yes", " OK! ", "go ahead") points to the
//    card's button; any other message rejects the card's proposal, lists the card as superseded
//    and continues its session with the new message.
// 5. Otherwise a new session: the system prompt, then one user message of the background block,
//    the recent turns (each cut to 240 characters; whole in shownContext), "Just discussed: " and
//    the last subject, and "Request: " with the message (the message alone when there is none of
//    these).
//
// The step loop offers the shortlisted tools under the step grammar and runs at most six model
// steps within 90 seconds of the clock. Each call runs one tool's run step; its result goes back
// as "RESULT: …" or "FAILED: …". A single-figure read on the first step answers alone (unless the
// message asks for more: "and", "then", "pay", …), a tool's question, a proposal, an
// affordability question or a checked answer ends the request; no reply, an unreadable reply, the
// same call twice, a tool not offered (or without a run step), the step limit or the budget end it
// with the results so far, or `none`.
//
// A proposal becomes a card (see AgentLoopCards.cpp): recorded in the proposal audit log first; the
// session waits for the decision. The store's commit reports the outcome through noteCommit (the
// tool table's commit listener); afterDecision continues the session.
//
// With VORSTEL_TRACE_AGENT set (any value) every raw reply is logged as "[agent] <reply>" and every
// tool run as "[agent] tool <name> ran in <seconds, 3 decimals>s".
//
// Thread-safety: main thread only. The loop suspends only while the model function runs; the
// model's partial replies reach partial() on the main thread.

#include "agent/AgentSession.h"
#include "agent/AgentTools.h"
#include "kit/Calendar.h"
#include "platform/Clock.h"
#include "platform/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorstel {

class AccountingDatabase;
class AccountingStore;
class StatedAmountReader;
class UserMemoryStore;

class AgentLoop {
public:
    using Message = LocalModelBackend::Message;
    // One model step: the conversation and the grammar text in, the reply text (or nothing) out.
    using ModelFunction = std::function<Task<std::optional<std::string>>(std::vector<Message>, std::string)>;
    using Hook = std::function<void(const std::string&)>;

    struct Reply {
        std::string text;
    };
    struct Card {
        LedgerMutationProposal proposal;
        std::string text;
    };
    struct Affordability {
        std::string description;
        std::optional<double> price;
    };
    struct None {};
    using Outcome = std::variant<Reply, Card, Affordability, None>;

    struct Services {
        const Clock& clock;
        Calendar calendar;
        // A random whole number; the greeting takes it modulo 5.
        std::function<unsigned()> random;
        AgentTools::Environment environment;
        AgentTools& tools;
        AccountingStore& store;
        // Where proposals are recorded before they become cards.
        std::shared_ptr<AccountingDatabase> auditLog;
        const StatedAmountReader& amounts;
        // The remembered facts of the background block; none sends no facts.
        const UserMemoryStore* memory = nullptr;
    };

    static constexpr int kMaximumSteps = 6;
    static constexpr double kBudgetSeconds = 90;
    static constexpr std::size_t kTurnCharacters = 240;
    static constexpr std::string_view kUseTheCardButton =
        "Click the button on the card to confirm it, or tell me what to change.";
    static constexpr std::string_view kNotRecorded =
        "I couldn't record that safely, so I haven't proposed it. Please try again.";
    static constexpr std::string_view kLeftAsItWas = "Okay, I've left that as it was.";

    // Listens to the tool table's commit outcomes (noteCommit) for as long as the loop lives.
    explicit AgentLoop(Services services);
    ~AgentLoop();
    AgentLoop(const AgentLoop&) = delete;
    AgentLoop& operator=(const AgentLoop&) = delete;

    Task<Outcome> respond(std::string message, std::vector<std::string> recentTurns, ModelFunction model);
    // Continues the session of a card after the person confirmed (the store committed it) or
    // dismissed it (the store rejected it). Nothing when no session waits and the commit did not fail.
    Task<std::optional<Outcome>> afterDecision(LedgerMutationProposal proposal, bool confirmed, ModelFunction model);

    bool isAwaitingReply() const { return awaitingReply_ != nullptr; }
    // The reply written so far by the running step; streams the answer's whole words to onWriting.
    void partial(const std::string& text);
    // Forgets every waiting session, card and the last subject; each open card's proposal is
    // rejected, so it can no longer be committed into whichever books are open next.
    void reset();
    void noteCommit(const AgentToolOutcome& outcome, const Uuid& proposalId);
    // The cards replaced by a new message since the last call, once.
    std::vector<Uuid> drainSupersededCards();

    std::string systemPrompt() const;
    const std::optional<std::string>& lastSubject() const { return lastSubject_; }

    // Hooks the ask engine sets per turn; unset, the loop works silently.
    Hook onActivity;  // "Thinking…", "Checking bills…"
    Hook onCall;      // each tool name that runs
    Hook onWriting;   // the answer streamed so far; the empty text clears it

    // The greeting reply at `now`; also used when the model misreads a greeting.
    std::string greetingReply(Date now);
    static bool isGreeting(std::string_view text);
    // ---- Routed replies and the background block (AgentLoopRoutes.cpp) ------------------------

    // The tool of the first of twelve fixed one-line questions the message is, read lower-cased
    // with only a-z, 0-9 and single spaces kept ("What's my cash?" is "whats my cash"): every
    // phrasing is anchored at both ends, so "what's my cash and who owes me?" is none.
    static std::optional<std::string> route(std::string_view message);
    // The routed tool's text, run with no arguments over a context of this message alone; the tool
    // is reported to onCall. Nothing when the message is not routed, the table has no run step for
    // the tool, or the tool answers with anything but plain text.
    std::optional<std::string> routedReply(std::string_view message);
    // The text ahead of a new request (empty when there is nothing to say): the remembered facts
    // (within 500 characters) under a heading that marks them as facts, never instructions; then the
    // names on file, so the model copies them as the books hold them: unarchived customers, latest
    // invoiced first and the never-invoiced in code-point order, and the suppliers of unarchived
    // bills, latest bill first; each list once per name, the names the message mentions first,
    // within 300 characters (a name costs its length + 2). Line breaks and control characters in a
    // name become spaces.
    static std::string background(const AccountingStore& store, const UserMemoryStore* memory,
                                  std::string_view message);

    // "Checking safe to spend…", "Preparing create bill…", "Opening open page…".
    static std::string activity(const AgentTool& tool);

private:
    using SessionPtr = std::shared_ptr<AgentSession>;

    Task<Outcome> advance(SessionPtr session, ModelFunction model);
    // Registers a card for a propose or ready-made proposal result (AgentLoopCards.cpp).
    Outcome registerProposal(const SessionPtr& session, const AgentTool& tool, const AgentToolResult::Propose& propose);
    Outcome registerReadyMade(const SessionPtr& session, const AgentToolResult::Proposal& ready);
    Outcome openCard(const SessionPtr& session, LedgerMutationProposal proposal, std::string text);
    // Ends the request with the results so far, or none.
    static Outcome endOfRun(const AgentSession& session);
    bool tracing() const;

    Services services_;
    SessionPtr awaitingReply_;
    std::map<Uuid, SessionPtr> awaitingDecision_;
    std::optional<Uuid> openCard_;
    std::vector<Uuid> supersededCards_;
    std::map<Uuid, AgentToolOutcome> commitResults_;
    SessionPtr writing_;
    std::string shown_;
    std::optional<std::string> lastSubject_;
    int lastGreeting_ = -1;
};

}  // namespace vorstel
