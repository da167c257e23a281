#pragma once
// AskVorstelEngine: the object behind the assistant chat. It turns one question, or one decision
// on a proposal card, into one reply message. The conversation's running state (subject, open
// question, what-if under discussion, amounts the person stated, confirmed figures, recent lines)
// lives in the active conversation's ConversationContext, never in the engine: every change is one
// read of the context, one changed field and one write through the conversation store (one
// revision, one queued save), so it outlives the engine and a restart. The chat screen makes a new
// engine for every question.
//
// This header holds the engine's state operations (frame, turn lines, open questions), one turn
// (AskVorstelEngineTurn.cpp), the agent loop's replies and card decisions
// (AskVorstelEngineAgent.cpp), the tool answers and tool selection (AskVorstelEngineTools.cpp) and
// the fixed replies to a disputed figure and to tax questions (AskVorstelEngineReplies.cpp).
//
// One turn (evaluateSemanticGroundedQuery), first step that answers ends it:
//   the message is the question cut to 1000 characters as the person sees them; its stated amount
//   and its reading (by rule in the Qwen tier, else TurnInterpreter) are taken before the person's
//   line is noted; then a waiting agent (Qwen tier) takes the message; the topic follows the
//   reading's subject; a stop drops the what-if and the held call; a question about the last
//   answer gets its headline (or, disputing a figure, where the figure came from); a stated amount
//   becomes a claim; a reply to the open question resumes the held call; a new price re-runs the
//   what-if; a typed entry becomes a card (rule tier); a spending question runs the what-if; the
//   agent loop answers (Qwen tier, nothing held); otherwise the router and, when it used a
//   calculation, the grounded writer. Every reply but the repair question is noted as a
//   "vorstel: " line; the stage hooks are cleared on every ending.
//   A spending question whose amount the reading gives no role takes the role the words before the
//   amount give (classifyStatedAmount), so "Can I buy a laptop for 2000?" answers with 2000 as the
//   price instead of asking for it again.
//
// Cancelling: the turn's stop token goes to every model call (the agent's steps included, which
// stop at once) and is looked at after every wait; a stopped turn changes nothing more in the
// conversation and ends with an empty reply that nobody shows.
//
// Money in fixed reply texts is the sentence form (moneytext::whole); `localized` puts the person's
// currency symbol in at the end of a turn. Amounts written into arguments are their shortest
// decimal text ("1200.0"); an amount that is not finite, not above 0 or above the largest amount a
// calculation takes is never written into one.
//
// Model use: `generate` and the grounded writer walk the language service's model tiers; with no
// tier (the rule tier) `answer` asks no model and finishes without waiting.
//
// Thread-safety: main thread only, like the store, the conversation store and the language service.
// Every reference given at construction must outlive the engine.

#include "agent/AgentLoop.h"
#include "ask/AskVorstelMessage.h"
#include "ask/TurnAgent.h"
#include "ask/TurnReading.h"
#include "finance/AmountClaim.h"
#include "finance/PendingToolCall.h"
#include "finance/StructuredToolCall.h"
#include "language/LanguageService.h"
#include "language/QuestionRouter.h"
#include "ledger/AccountingDatabase.h"
#include "memory/ConversationContext.h"
#include "memory/ConversationFrame.h"
#include "memory/ConversationStore.h"
#include "platform/MainQueue.h"
#include "platform/Task.h"
#include "store/AccountingStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

class AskVorstelEngine {
public:
    // What the chat screen shows while a turn runs. Two stages are equal when they are the same
    // kind with the same text.
    struct TurnStage {
        enum class Kind { working, writing, understanding, calculating, composing };
        Kind kind = Kind::understanding;
        std::string text;  // for working and writing only
        bool operator==(const TurnStage&) const = default;
    };

    struct Services {
        AccountingStore& store;
        ConversationStore& conversations;
        LanguageService& language;
        // The rule-based answers, for every path but the agent loop's.
        const QuestionRouter& router;
        // The agent loop, asked only in the Qwen tier.
        TurnAgent& agent;
        // Where model deadlines are timed.
        MainQueue& mainQueue;
        // Where the calculations record the changes they propose (null: the shared log).
        std::shared_ptr<AccountingDatabase> auditLog;
    };

    // How many turn lines stay in the context, and how many confirmed facts.
    static constexpr std::size_t kRecentTurnLimit = 12;
    static constexpr std::size_t kFactLimit = 6;
    // How much of a folded line of the person, and of the whole digest, is kept (characters).
    static constexpr std::size_t kFoldedLineLength = 60;
    static constexpr std::size_t kDigestLength = 220;
    // A stated amount agrees with the recorded cash within this much.
    static constexpr double kCashTolerance = 1.0;
    static constexpr int kCashHorizonDays = 30;

    // The longest message a turn reads, in characters as the person sees them.
    static constexpr std::size_t kLongestMessage = 1000;
    static constexpr std::string_view kDropped = "Dropped that one. What else can I look at?";
    static constexpr std::string_view kRecordsChanged =
        "\n\nYour records have changed since I worked that out \u2014 ask again and I'll recalculate.";
    static constexpr std::string_view kWhichFigure = "Which figure do you mean? I'll show you where it came from.";
    static constexpr std::string_view kNoCashRecorded =
        "There is no cash balance recorded yet. How much do you have available?";
    static constexpr std::string_view kBufferQuestion = "How much would you want to keep untouched?";
    static constexpr std::string_view kRunningCosts = " That's before insurance, registration and running costs.";
    static constexpr std::string_view kPersonalToolSentence =
        "\nThese are personal finances: there are no clients, invoices or receivables. Do not pick getMoneyOwed or "
        "getRevenue.";

    explicit AskVorstelEngine(Services services);
    AskVorstelEngine(const AskVorstelEngine&) = delete;
    AskVorstelEngine& operator=(const AskVorstelEngine&) = delete;

    // Called with each stage of the turn under way; absent outside a turn.
    std::function<void(const TurnStage&)> onStage;

    // ---- One turn and the agent loop (AskVorstelEngineTurn.cpp, AskVorstelEngineAgent.cpp) ----

    // One question in, one reply out (with "$" turned into the person's currency symbol); never
    // fails. `onStage` is called with each stage while the turn runs.
    Task<AskVorstelMessage> evaluateSemanticGroundedQuery(std::string question,
                                                          std::function<void(const TurnStage&)> onStage = {},
                                                          std::stop_token stop = {});
    // The agent loop's answer to the question, given the recent lines without the person's own
    // line of this turn (behind "(earlier you asked: …)" when there is a digest); nothing for an
    // outcome of none.
    Task<std::optional<AskVorstelMessage>> agentReply(std::string question);
    // An agent outcome as a reply: its text, its card, or the what-if it asks for, grounded.
    Task<std::optional<AskVorstelMessage>> message(AgentLoop::Outcome outcome, std::string question);
    // After the person confirmed or dismissed a card: the agent loop goes on, its reply is noted as
    // a "vorstel: " line and given localized; nothing when no request waits on the card.
    Task<std::optional<AskVorstelMessage>> afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                         std::stop_token stop = {});

    // ---- Conversation state ------------------------------------------------------------------

    ConversationContext conversationContext() const { return conversations_.context(); }
    // Stores the context in the active conversation and commits it.
    void setConversationContext(ConversationContext context) { conversations_.update(std::move(context)); }
    // True exactly while the active model tier is Qwen; read afresh each time.
    bool usesAgentLoop() const;

    // The frame of the active conversation: topic, open question, a one-line summary of the
    // what-if ("simulateScenario, price 4500.0", or "…, price not yet stated"), the facts, the turn
    // lines and the books' revision, against which facts and results are stale.
    ConversationFrame currentFrame() const;
    // Appends a turn line ("you: …" or "vorstel: …"); past 12 lines the oldest are folded into the
    // earlier digest.
    void noteTurn(std::string line);
    // Records the assistant's open question and the call it holds (none clears it) and gives the
    // question as a reply. Notes no turn line.
    AskVorstelMessage ask(std::string text, std::optional<PendingToolCall> pending);
    // Folds dropped turn lines into the digest: only the person's lines, each cut to 60 characters
    // after its "you: ", joined to the digest with "; "; past 220 characters only the last 220 stay,
    // behind "…". Only reply lines leave the digest as it was.
    static void fold(const std::vector<std::string>& dropped, std::string& digest);

    // ---- Tool answers, tool selection and the model tier walk ---------------------------------

    // One named calculation turned into a reply, phrased by the grounded writer; for a what-if the
    // figures it needs are made sure of first, asking the person instead when one is missing.
    // Nothing when the calculation did not succeed.
    Task<std::optional<AskVorstelMessage>> answer(StructuredToolCall call, std::string question,
                                                  std::optional<double> claimedFunds, bool reclassify,
                                                  std::stop_token stop = {});
    // The one calculation a model picks for the question, with only the amounts a claim backs.
    Task<std::optional<StructuredToolCall>> selectTool(std::string question, std::stop_token stop = {});
    // The system prompt of tool selection for the current usage mode.
    std::string toolSelectionPrompt() const;
    // The first reply any model tier gives (an empty one included), or nothing.
    Task<std::optional<std::string>> generate(std::optional<std::string> systemPrompt, std::string userPrompt,
                                              std::stop_token stop = {});

    struct Resumed {
        StructuredToolCall call;
        std::optional<double> claimedFunds;
        // A standing buffer ("always keep 5000 aside") applies to this question as its override and
        // comes with this card to keep it in the profile; the answer carries it, and only its
        // confirmation changes the profile.
        std::optional<LedgerMutationProposal> settingCard;
        bool operator==(const Resumed&) const = default;
    };
    // The held call completed by the person's reply to the assistant's question, or nothing when
    // the reply does not answer it.
    std::optional<Resumed> resume(const PendingToolCall& pending, std::string_view reply);
    // Records a stated amount; older accepted claims of the same role are superseded.
    void remember(AmountClaim claim);
    // Records the cash figure as a calculated claim when safe to spend or the cash position ran.
    void rememberEstablishedFigure(const std::vector<std::string>& tools);
    // "How much is the <subject>?" or "How much would you spend?".
    std::string priceQuestion(std::string_view question) const;
    // The message with every "$" turned into the person's currency symbol, under a new id; the
    // same message when the symbol is "$".
    AskVorstelMessage localized(const AskVorstelMessage& message) const;

    // ---- Fixed replies ------------------------------------------------------------------------

    // Where a disputed figure came from: the records, the person's own words, or nowhere (then it
    // is withdrawn: every matching claim disputed, the what-if and the held call dropped).
    AskVorstelMessage challengeAnswer(std::optional<double> figure);
    // Which tax applies and what is set aside, with no advice on filing; nothing when the question
    // touches no tax or compliance topic (whole words: "tax", "taxes", "deductible" count; "taxi",
    // "first", "private", "based" do not).
    std::optional<AskVorstelMessage> regulatedTopicAnswer(std::string_view question) const;
    static bool touchesRegulatedTopic(std::string_view question);

    // The money text of the fixed replies, the sentence form moneytext::whole: "$1234", "-$120".
    static std::string money(double amount);
    // The shortest decimal text of an amount fit for an argument: finite, above 0 and at most the
    // largest amount a calculation takes; nothing otherwise.
    static std::optional<std::string> argumentAmount(double amount);

private:
    Task<AskVorstelMessage> runTurn(std::string question);
    // The turn's steps after the reading; nothing left to the closing.
    Task<AskVorstelMessage> answerTurn(std::string message, TurnReading reading, std::optional<double> stated);
    Task<AskVorstelMessage> routerAnswer(std::string message, TurnReading reading);
    // Notes the reply's "vorstel: " line and gives it back.
    AskVorstelMessage replied(AskVorstelMessage reply);
    bool stopped() const { return stop_.stop_requested(); }
    void setHooks();
    void clearHooks();

    template <class Change>
    void change(Change&& edit) {
        ConversationContext context = conversationContext();
        edit(context);
        setConversationContext(std::move(context));
    }
    void report(TurnStage::Kind kind) const;
    std::int64_t ledgerEntryCount() const;
    double recordedCash() const;
    bool booksAreEmpty() const;
    // Whether the last calculated answer shows the figure among the records' own figures.
    bool lastResultShows(double figure) const;
    // The card that keeps a safety buffer in the profile, recorded in the audit log as proposed;
    // nothing when it could not be recorded (a card the store could never commit is not shown).
    std::optional<LedgerMutationProposal> safetyBufferCard(double amount, std::string_view reply) const;

    AccountingStore& store_;
    ConversationStore& conversations_;
    LanguageService& language_;
    const QuestionRouter& router_;
    TurnAgent& agent_;
    MainQueue& mainQueue_;
    std::shared_ptr<AccountingDatabase> auditLog_;
    // The running turn's cancellation.
    std::stop_token stop_;
};

}  // namespace vorstel
