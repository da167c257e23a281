// The agent loop: greetings, the open card, new sessions and the step loop.
#include "agent/AgentLoop.h"

#include "agent/AnswerCheck.h"
#include "agent/StepGrammar.h"
#include "kit/Log.h"
#include "kit/Regex.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/proposals/ProposalOperations.h"

#include <array>
#include <cctype>
#include <chrono>

namespace vorstel {

namespace {

// Turns one chat message into an outcome: rules that need no model are tried first, and only then
// does a session run through model steps and tool calls. respond() picks or builds the session and
// advance() runs it, while partial() streams the answer of the step in progress. What outlives a
// call sits in members: awaitingReply_ parks a session that needs another message,
// awaitingDecision_ and openCard_ tie a card to its session, and lastSubject_ carries over into
// later requests. A session's texts, messages and results grow as it continues, while its step
// count starts again.
constexpr std::string_view kTraceVariable = "VORSTEL_TRACE_AGENT";
constexpr std::string_view kAgentLoopArea = "agent";

// The result is unwrapped without a check, so pass only patterns known to compile. Case is
// ignored, which lets the patterns below be written in lower case.
Regex compile(std::string_view pattern) { return Regex::make(pattern, {.caseInsensitive = true}).value(); }

// Anchored at both ends, so the greeting must be the whole message: "hey mate!" matches, "hi,
// what's my cash?" does not.
const Regex& greetingPattern() {
    static const Regex pattern = compile(
        R"(^\s*(hey+e?|hi+|hello+|hiya|yo|sup|howdy|g'?day|good (morning|afternoon|evening))(\s+(there|mate|vorstel|team))?\s*[!.?]*\s*$)");
    return pattern;
}
// Also anchored: "go ahead!" matches, but "yes, but make it 50" does not and is therefore handled
// as a correction that replaces the card.
const Regex& confirmationPattern() {
    static const Regex pattern =
        compile(R"(^\s*(yes|yeah|yep|ok|okay|sure|confirm|do it|go ahead|create it)\s*[.!]*\s*$)");
    return pattern;
}
// Matches a whole word anywhere in the message: "show me my bills" asks for a screen, "how are my
// bills?" does not.
const Regex& screenRequestPattern() {
    static const Regex pattern =
        compile(R"(\b(open|show|go|take|switch|navigate|view|see|pull up|display)\b|\bpage\b|\bscreen\b)");
    return pattern;
}
// Signs that one figure will not be enough: a linking or action word, or two question marks with
// text between them, as in "Cash? Runway?".
const Regex& followOnPattern() {
    static const Regex pattern = compile(R"(\b(and|then|also|pay|create|add|record|send|delete|remove)\b|[?].+[?])");
    return pattern;
}

// Reads whose text can stand as the complete reply when they run on a session's first step.
constexpr std::array<std::string_view, 4> kSingleFigureReads = {"getCurrentCash", "getSafeToSpend", "getTaxReserve",
                                                                "getRunway"};
// The order is the precedence: a call with both "supplier" and "item" makes the supplier the last
// subject.
constexpr std::array<std::string_view, 6> kSubjectArguments = {"supplier", "customer", "name",
                                                               "item",     "match",    "account"};
constexpr std::array<std::string_view, 5> kFollowUps = {
    "What do you need?", "Want to check your cash, bills or invoices?", "What can I sort out for you?",
    "Ask me about a bill, an invoice or your balance.", "What are we working on?"};

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// The check matters because back() on an empty vector is undefined.
std::string lastOf(const std::vector<std::string>& texts) { return texts.empty() ? std::string() : texts.back(); }

// Calling an unset std::function throws, so hooks go through here.
void call(const AgentLoop::Hook& hook, const std::string& text) {
    if (hook) hook(text);
}

}  // namespace

// The listener captures this, so the loop must stay at one address (copying is deleted) and the
// tool table must outlive it.
AgentLoop::AgentLoop(Services services) : services_(std::move(services)) {
    services_.tools.setCommitListener(
        [this](const Uuid& id, const AgentToolOutcome& outcome) { noteCommit(outcome, id); });
}

// Clears the listener, which would otherwise call into a destroyed loop on the next commit.
AgentLoop::~AgentLoop() { services_.tools.setCommitListener({}); }

bool AgentLoop::tracing() const { return services_.environment && services_.environment(kTraceVariable).has_value(); }

std::string AgentLoop::systemPrompt() const { return StepGrammar::systemPrompt(services_.tools.all()); }

bool AgentLoop::isGreeting(std::string_view text) { return greetingPattern().search(text); }

// The hour limits are exclusive: 4 is still "up late", 5 is morning, 12 is afternoon and 17 is
// evening.
std::string AgentLoop::greetingReply(Date now) {
    const int hour = services_.calendar.components(now).hour;
    const std::string_view greeting = hour < 5    ? "Hey, you're up late"
                                      : hour < 12 ? "Good morning"
                                      : hour < 17 ? "Good afternoon"
                                                  : "Good evening";
    // Without a random source the draw is 0 each time, and the step below makes the replies
    // alternate between the first two follow-ups.
    int index = services_.random ? static_cast<int>(services_.random() % kFollowUps.size()) : 0;
    // A repeated draw moves on by one and wraps: after 4, another 4 gives (4 + 1) % 5 = 0. The
    // initial -1 equals no index, so the first draw stands.
    if (index == lastGreeting_) index = (index + 1) % static_cast<int>(kFollowUps.size());
    lastGreeting_ = index;
    return std::string(greeting) + "! " + std::string(kFollowUps[static_cast<std::size_t>(index)]);
}

// Drops a leading "list" or "get" and splits the rest at capitals: "listCustomers" becomes
// "Customers", then " customers", then "customers" once trimmed. The size checks keep a name that
// is nothing but the prefix.
std::string AgentLoop::activity(const AgentTool& tool) {
    std::string_view name = tool.name;
    if (name.starts_with("list") && name.size() > 4) name.remove_prefix(4);
    else if (name.starts_with("get") && name.size() > 3) name.remove_prefix(3);
    std::string words;
    for (char c : name) {
        // The cast is needed because isupper and tolower are undefined for negative char values.
        if (std::isupper(static_cast<unsigned char>(c))) words += ' ';
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    words = text::trimmedSpaces(words);
    switch (tool.kind) {
        case AgentToolKind::read: return "Checking " + words + "\u2026";
        case AgentToolKind::navigate: return "Opening " + words + "\u2026";
        case AgentToolKind::write:
        case AgentToolKind::destructive: return "Preparing " + words + "\u2026";
    }
    return words;
}

// The order of the branches matters. Greetings and routed questions come before the card check, so
// they leave an open card untouched, and a parked session comes before everything, so even "hi" is
// taken as its reply.
Task<AgentLoop::Outcome> AgentLoop::respond(std::string message, std::vector<std::string> recentTurns,
                                            ModelFunction model) {
    // 1. A session waiting for the person's reply takes the message.
    if (awaitingReply_) {
        // The slot is emptied before the run, because a tool may ask again and park the session
        // there anew.
        SessionPtr session = std::exchange(awaitingReply_, nullptr);
        session->userTexts.push_back(message);
        session->messages.push_back({"user", message});
        // The reply earns a full set of steps. Clearing lastCall lets the model make the same call
        // again now that it knows more.
        session->steps = 0;
        session->lastCall.clear();
        auto run = advance(session, model);
        co_return co_await std::move(run);
    }

    // 2. Greetings by rule.
    if (isGreeting(message)) co_return Reply{greetingReply(services_.clock.now())};

    // 3. Routed one-line questions; an open card stays open.
    if (auto routed = routedReply(message)) co_return Reply{std::move(*routed)};

    // 4. The open card.
    if (openCard_) {
        // A copy, since openCard_ is reset below while the id is still needed.
        const Uuid id = *openCard_;
        if (auto waiting = awaitingDecision_.find(id); waiting != awaitingDecision_.end()) {
            if (confirmationPattern().search(message)) co_return Reply{std::string(kUseTheCardButton)};
            // Taking the pointer before the erase keeps the session alive once the map lets go of
            // it.
            SessionPtr session = waiting->second;
            awaitingDecision_.erase(waiting);
            openCard_.reset();
            if (session->openProposal)
                ProposalOperations(services_.store).rejectProposal(*session->openProposal, std::nullopt);
            supersededCards_.push_back(id);
            session->userTexts.push_back(message);
            // The model is told that nothing was saved, so it redoes the whole request and not
            // just the corrected part.
            session->messages.push_back(
                {"user",
                 "RESULT: the person did not confirm that card and nothing was changed. They now say: " + message +
                     "\nIf this corrects or adds to the request, do the whole request again with the "
                     "correction. If it is something new, do that instead."});
            session->steps = 0;
            session->lastCall.clear();
            auto run = advance(session, model);
            co_return co_await std::move(run);
        }
    }

    // 5. Context: the recent turns, cut, and the last subject.
    std::string context;
    if (!recentTurns.empty()) {
        std::vector<std::string> cut;
        for (const auto& turn : recentTurns) cut.push_back(text::graphemePrefix(turn, kTurnCharacters));
        context += "Earlier in this chat:\n" + joined(cut, "\n") + "\n";
    }
    if (lastSubject_) context += "Just discussed: " + *lastSubject_ + "\n";
    // Settled before the background block is added, because it decides whether the message still
    // needs its "Request: " label. With earlier turns the label is already in the request, and
    // adding it again would double it.
    const bool alone = context.empty();
    std::string request = alone ? message : context + "\nRequest: " + message;

    // 6. The background block.
    const std::string block = text::trimmed(background(services_.store, services_.memory, message));
    if (!block.empty()) request = block + "\n\n" + (alone ? "Request: " + message : request);

    // 7. A new session.
    auto session =
        std::make_shared<AgentSession>(std::vector<Message>{{"system", systemPrompt()}, {"user", std::move(request)}},
                                       std::vector<std::string>{message});
    session->shownContext = joined(recentTurns, "\n");
    auto run = advance(session, model);
    co_return co_await std::move(run);
}

// Results include the reasons of failed calls, so a run that got nowhere can still tell the person
// why.
AgentLoop::Outcome AgentLoop::endOfRun(const AgentSession& session) {
    if (session.results.empty()) return None{};
    return Reply{joined(session.results, "\n")};
}

// The tools and the grammar are fixed for the whole run and chosen from all the user's texts, so
// the first request still counts after a short reply such as "50". The session is taken by value,
// which keeps it alive while the coroutine is suspended.
Task<AgentLoop::Outcome> AgentLoop::advance(SessionPtr session, ModelFunction model) {
    const std::vector<AgentTool> offered = services_.tools.shortlist(joined(session->userTexts, " "));
    const std::string grammar = StepGrammar::grammar(offered);
    const Date started = services_.clock.now();

    // Both limits are checked only between steps: a model step that starts at 89 seconds is left
    // to finish, and its reply is still used. The clock starts afresh with each call of advance().
    while (session->steps < kMaximumSteps && services_.clock.now().secondsSince(started) < kBudgetSeconds) {
        ++session->steps;
        call(onActivity, "Thinking\u2026");
        // From here until the reply is complete, partial() accepts text for this session.
        writing_ = session;
        shown_.clear();

        auto step = model(session->messages, grammar);
        const std::optional<std::string> reply = co_await std::move(step);
        // Later partial text is now ignored. The comparison leaves another session's marker alone.
        if (writing_ == session) writing_.reset();
        if (!reply) break;

        if (tracing()) log::info(kAgentLoopArea, "{}", *reply);
        auto parsed = StepGrammar::parse(*reply);
        if (!parsed) break;
        const std::string lastUser = lastOf(session->userTexts);

        // A greeting the model read as a question about the business.
        if (parsed->tool == "businessSnapshot" && isGreeting(lastUser))
            co_return Reply{greetingReply(services_.clock.now())};

        // A missing "text" argument becomes an empty answer, which goes through the same check.
        if (parsed->tool == AgentTools::answerName) {
            const auto text = parsed->arguments.find("text");
            const std::string answer = text == parsed->arguments.end() ? std::string() : text->second;
            // A rejected answer is sent back once per session. The correction uses up a step, so a
            // rejection on the sixth step ends the loop with the results so far.
            if (!session->retried) {
                if (auto correction = AnswerCheck::rejection(answer, *session, services_.amounts)) {
                    session->retried = true;
                    // Takes back whatever was already streamed of the rejected answer.
                    call(onWriting, "");
                    session->messages.push_back({"assistant", *reply});
                    session->messages.push_back({"user", "FAILED: " + *correction + " Call answer again."});
                    continue;
                }
            }
            co_return Reply{AnswerCheck::checkedAnswer(answer, *session, services_.amounts)};
        }

        // A screen the person did not ask for: a picture of the business instead.
        std::string name = parsed->tool;
        // Only the name is swapped; the arguments go along unchanged. The snapshot must be among
        // the offered tools too, or the run ends below.
        if ((name == "openPage" || name == "openReport") && !screenRequestPattern().search(lastUser))
            name = "businessSnapshot";

        // Compares the raw reply with the previous call only, so the same tool with other
        // arguments passes, and so does A, B, A.
        if (*reply == session->lastCall) break;
        const AgentTool* tool = nullptr;
        for (const auto& candidate : offered)
            if (candidate.name == name) tool = &candidate;
        if (!tool || !tool->run) break;

        session->lastCall = *reply;
        // The first non-empty argument wins. It is remembered before the tool runs, so a failed
        // call also sets the subject.
        for (auto key : kSubjectArguments) {
            const auto found = parsed->arguments.find(std::string(key));
            if (found != parsed->arguments.end() && !found->second.empty()) {
                lastSubject_ = found->second;
                break;
            }
        }
        // The call is added ahead of its result, so the model reads each RESULT or FAILED after
        // the call it belongs to.
        session->messages.push_back({"assistant", *reply});
        call(onActivity, activity(*tool));
        call(onCall, tool->name);

        const auto context =
            AgentToolContext::make(services_.store, session->userTexts, services_.clock.now(), services_.amounts);
        const auto ranFrom = std::chrono::steady_clock::now();
        const AgentToolResult result = tool->run(parsed->arguments, context);
        if (tracing()) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - ranFrom;
            log::info(kAgentLoopArea, "tool {} ran in {:.3f}s", tool->name, took.count());
        }

        if (const auto* text = std::get_if<AgentToolResult::Text>(&result.value)) {
            session->results.push_back(text->text);
            const bool singleFigure =
                std::find(kSingleFigureReads.begin(), kSingleFigureReads.end(), tool->name) != kSingleFigureReads.end();
            // "What's my runway?" ends here with the tool's text. "What's my cash and runway?"
            // contains "and", so the figure goes back to the model for another step.
            if (session->steps == 1 && tool->kind == AgentToolKind::read && singleFigure &&
                !followOnPattern().search(lastUser))
                co_return Reply{text->text};
            session->messages.push_back({"user", "RESULT: " + text->text});
        } else if (const auto* ask = std::get_if<AgentToolResult::Ask>(&result.value)) {
            session->messages.push_back({"user", "RESULT: asked the person: " + ask->question});
            // Parks the session, so the next message is read as the answer to this question.
            awaitingReply_ = session;
            co_return Reply{ask->question};
        } else if (const auto* failed = std::get_if<AgentToolResult::Failed>(&result.value)) {
            // A failure does not end the run: the model sees the reason and may try another call
            // in the steps left.
            session->results.push_back(failed->reason);
            session->messages.push_back({"user", "FAILED: " + failed->reason});
        } else if (const auto* propose = std::get_if<AgentToolResult::Propose>(&result.value)) {
            co_return registerProposal(session, *tool, *propose);
        } else if (const auto* ready = std::get_if<AgentToolResult::Proposal>(&result.value)) {
            co_return registerReadyMade(session, *ready);
        } else if (const auto* afford = std::get_if<AgentToolResult::Affordability>(&result.value)) {
            co_return Affordability{afford->description, afford->price};
        }
    }
    co_return endOfRun(*session);
}

// Expects the whole reply so far, not just the newest piece. Text that is not yet an answer, or
// adds nothing to what is shown, is skipped.
void AgentLoop::partial(const std::string& text) {
    if (!writing_) return;
    const auto answer = StepGrammar::answerSoFar(text);
    if (!answer || *answer == shown_) return;
    if (AnswerCheck::rejection(*answer, *writing_, services_.amounts)) {
        // Stops streaming for the rest of this step. The step itself carries on, because advance()
        // holds its own pointer and checks the finished answer.
        writing_.reset();
        if (!shown_.empty()) {
            shown_.clear();
            call(onWriting, "");
        }
        return;
    }
    shown_ = *answer;
    call(onWriting, shown_);
}

}  // namespace vorstel
