#pragma once
// ConversationIntentResolver: reads a chat message with fixed word and phrase tests, without a
// language model: does it drop the topic, is it small talk, does it dispute a figure or ask how an
// answer was reached, does it ask whether to spend, what is it about, does it answer the question
// the assistant waits on, does it give a new figure for the what-if. resolve combines them into one
// TurnIntent.
//
// Reading conventions, shared by every test:
//   - lower-casing is the full Unicode case mapping; operations documented as taking "lower" text
//     expect the caller to have lower-cased it and do not do it again;
//   - words are the maximal runs of Unicode letters; digits, apostrophes, punctuation and spaces
//     separate ("don't" is "don" and "t"). A word set counts duplicates once, a word list counts
//     them;
//   - "contains" is a plain substring test with no regard to word boundaries, so "tax" is found in
//     "taxi" and "can i" where one word ends in "can" and the next begins with "i".
//
// Stop: a stop word ("forget", "cancel", "nevermind", "scrap", "stop") among the words, or a stop
// phrase ("never mind", "drop it", "not buying", "leave it"). Abandoning a subject is narrower:
// neither "stop" nor "leave it" abandons it.
//
// The clarifying question of resolve writes the amount as a whole number, its fraction cut off
// toward zero, with no separators, whatever its size ("nan" or "inf" for a value that is none).
//
// Thread-safety: pure functions of their inputs; any thread.

#include "ask/TurnIntent.h"
#include "finance/AmountClaim.h"
#include "finance/PendingToolCall.h"
#include "finance/StructuredToolCall.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class ConversationIntentResolver {
public:
    using WordSet = std::set<std::string, std::less<>>;

    static bool saysSomethingMeaningStop(std::string_view message);
    // An abandon word ("forget", "cancel", "nevermind", "scrap") or phrase ("never mind", "drop it",
    // "not buying") in the message.
    static bool abandonsSubject(std::string_view message);
    // Greetings, thanks and questions about the assistant itself: one to three words all from the
    // small-talk list, or a small-talk phrase ("can you help", "who are you", ...).
    static bool isSmallTalk(std::string_view message);
    // The lower-cased message disputes a figure ("where did that come from", "that's wrong").
    static bool disputesAFigure(std::string_view message);
    // An explanation request or a dispute of the last answer.
    static bool refersToPreviousAnswer(std::string_view lower, const WordSet& words);
    // "actually", "no wait", "i meant", "make it", "sorry".
    static bool revisesAFigure(std::string_view lower);
    // Whether the message asks if the person may spend on something ("can i buy a van": yes; "how
    // much can i spend": no, that asks for a figure; "can i get the tax summary": no).
    static bool asksPermissionToSpend(std::string_view message);
    // Permission to spend, or a what-if phrase ("what if", "if i buy", "stretch", ...).
    static bool isScenarioQuestion(std::string_view message);
    // The thing the message is about: the word after a buying lead-in ("buy ", "afford ", "get ",
    // ...) that starts a word, past one article, when it is at least two letters and no filler
    // ("it", "something", ...). One lower-cased word, or nothing.
    static std::optional<std::string> subject(std::string_view message);
    // A referring spending follow-up with the topic put in: "then can i purchase or not" with the
    // topic "car" becomes "then can i purchase the car or not". Any other message comes back as it
    // was, capitals included.
    static std::string resolveReferences(std::string_view message, const std::optional<std::string>& topic);
    static bool namesAnotherTopic(std::string_view lower);
    // Whether the message answers the open question of the pending call.
    static bool replyAnswers(const PendingToolCall& pending, std::string_view message);
    static TurnIntent resolve(std::string_view message, const std::optional<PendingToolCall>& pending,
                              const std::optional<StructuredToolCall>& scenario, bool hasResult);
    // The claims that may carry into a new topic: accepted ones from the books or a calculation.
    static std::vector<AmountClaim> claimsSurvivingTopicChange(const std::vector<AmountClaim>& claims);

    // The words of a text (see above), as a list and as a set.
    static std::vector<std::string> wordList(std::string_view lower);
    static WordSet wordSet(std::string_view lower);

    // The question asked when an amount could be the price or the money available.
    static std::string clarifyingQuestion(double amount);

private:
    static bool isChallenge(std::string_view lower);
    static bool isExplanationRequest(std::string_view lower, const WordSet& words);
    static bool answers(const PendingToolCall& pending, std::string_view lower, std::optional<double> amount);
};

}  // namespace vorstel
