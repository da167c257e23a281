/*
 * Builds the prompt for a turn, asks the model tiers for a reading and checks what comes back, or
 * falls back to the rules. The raw reading passes through verified, where the subject and the
 * rewritten question are compared with the typed message and the frame, and names are turned into
 * enum values. The helpers work on Unicode code points rather than bytes, so accented letters and
 * non-Latin digits are classed correctly.
 */
#include "ask/TurnInterpreter.h"

#include "ask/ConversationIntentResolver.h"
#include "ask/DeterministicReading.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "language/TextRuns.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace vorstel {

const std::string TurnInterpreter::kInstructions =
    "You read one turn of a conversation between a person and their bookkeeping app and report what it MEANS.\n"
    "You never compute, estimate or invent figures, and you never report a number.\n"
    "Carry the subject under discussion forward unless the person has clearly moved on. Asking a question about "
    "their money is not abandoning the subject.";

namespace {

// Words that lean on something said earlier. Only a message holding one of them can be replaced by
// the model's rewrite.
constexpr std::array<std::string_view, 9> kReferenceWords = {"it",  "that",  "this", "then", "so",
                                                             "and", "still", "same", "about"};

// Calls visit with every code point of valid UTF-8 text; a broken sequence is skipped.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        // U8_NEXT moves at past the sequence it reads and sets c negative when that sequence is
        // malformed, so the loop goes on after broken bytes without visiting them.
        U8_NEXT(bytes, at, length, c);
        if (c >= 0) visit(c, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
    }
}

// Tests the whole Unicode number category, so fractions such as ½ and Roman numeral signs count
// along with the digits of any script.
bool isNumeric(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0; }
bool isTurnLetter(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

// Dropped characters leave no gap: "car-loan 2" becomes "carloan ", with the space before the 2
// kept. That is why the caller trims afterwards.
std::string lettersAndSpaces(std::string_view text) {
    std::string kept;
    forEachCodePoint(text, [&](UChar32 c, std::string_view bytes) {
        if (c == ' ' || isTurnLetter(c)) kept += bytes;
    });
    return kept;
}

// Counts characters the way the length limit means them: "é" is one here but two bytes in UTF-8.
std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    forEachCodePoint(text, [&](UChar32, std::string_view) { ++count; });
    return count;
}

// Runs of spaces yield no empty words. The views point into the given text, which must outlive
// them.
std::vector<std::string_view> spaceSeparated(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string trimmedOfSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Example: "New Car!" is cleaned to "new car"; with "can i buy the car" as the message, "car" is
// found and the result is "car". If the message were "is it worth it", neither word would be found
// and the frame's subject would win, or "car" if the frame has none.
std::optional<std::string> chosenSubject(const std::string& modelSubject, std::string_view lowerMessage,
                                         const ConversationFrame& frame) {
    const std::string cleaned = trimmedOfSpaces(lettersAndSpaces(text::lowercased(text::trimmed(modelSubject))));
    const bool usable =
        !cleaned.empty() && cleaned != "none" && codePoints(cleaned) <= TurnInterpreter::kLongestSubject;
    if (!usable) return frame.subject;
    const std::vector<std::string_view> words = spaceSeparated(cleaned);
    bool grounded = false;
    // One word found anywhere in the message is enough, also inside a longer word: "car" is borne
    // out by "cars". It need not be the last word, which is the one kept.
    for (std::string_view word : words)
        if (lowerMessage.find(word) != std::string_view::npos) grounded = true;
    const std::string reduced = words.empty() ? cleaned : std::string(words.back());
    if (!grounded && frame.subject) return frame.subject;
    return reduced;
}

// The rewrite has to earn its place: each failed test returns the message as typed, so a doubtful
// rewrite can never replace the person's words.
std::string standaloneQuestion(const std::string& rewrite, std::string_view message, std::string_view lowerMessage) {
    const std::string trimmed = text::trimmed(rewrite);
    if (trimmed.empty()) return std::string(message);
    const ConversationIntentResolver::WordSet words = ConversationIntentResolver::wordSet(lowerMessage);
    bool refers = false;
    for (std::string_view word : kReferenceWords)
        if (words.contains(word)) refers = true;
    if (!refers) return std::string(message);
    // Compares numeric characters, not amounts. For "then what about 6k", a rewrite with "6000"
    // brings in a 0 that was not typed and is refused, while one with "6k" passes.
    std::set<UChar32> typed;
    forEachCodePoint(message, [&](UChar32 c, std::string_view) {
        if (isNumeric(c)) typed.insert(c);
    });
    bool brought = false;
    forEachCodePoint(trimmed, [&](UChar32 c, std::string_view) {
        if (isNumeric(c) && !typed.contains(c)) brought = true;
    });
    if (brought) return std::string(message);
    return trimmed;
}

}  // namespace

std::string TurnInterpreter::prompt(std::string_view message, const ConversationFrame& frame) {
    return "CONTEXT:\n" + frame.promptBlock() + "\n\nUSER MESSAGE: \"" + std::string(message) + "\"";
}

// The message and the frame are taken by value because they are needed again after the await, for
// the check or for the rules. No reading from the model, a requested stop included, still ends in
// a reading by rule, so the caller gets a result either way.
Task<TurnReading> TurnInterpreter::read(LocalTurnReader::Tiers tiers, std::string message, ConversationFrame frame,
                                        std::optional<double> statedAmount, std::stop_token stop) {
    if (LocalTurnReader::isAvailable(tiers)) {
        std::string userPrompt = prompt(message, frame);
        std::optional<RawTurnReading> raw =
            co_await LocalTurnReader::read(std::move(tiers), std::string(kInstructions), std::move(userPrompt), stop);
        if (raw) co_return verified(*raw, message, frame, statedAmount);
    }
    co_return DeterministicReading::read(message, frame);
}

// Works without any model call. The lower-cased message is made once and shared by the subject,
// rewrite and "how much" tests, which all compare in lower case.
TurnReading TurnInterpreter::verified(const RawTurnReading& raw, std::string_view message,
                                      const ConversationFrame& frame, std::optional<double> statedAmount) {
    const std::string lower = text::lowercased(message);
    TurnReading reading;
    reading.subject = chosenSubject(raw.subject, lower, frame);
    reading.standaloneQuestion = standaloneQuestion(raw.standaloneQuestion, message, lower);
    reading.proposedTool = enumFromRaw<ToolName>(raw.tool);
    // Without a stated amount there is nothing for a role to describe, so the model's role is
    // ignored and the field keeps its default.
    if (statedAmount) reading.amountRole = enumFromRaw<AmountRole>(raw.amountRole);
    reading.asksWhetherToSpend = raw.asksWhetherToSpend && !lower.starts_with("how much");
    reading.abandonsSubject = raw.abandonsSubject;
    reading.asksAboutPreviousAnswer = raw.asksAboutPreviousAnswer;
    reading.revisesAnEarlierFigure = raw.revisesAnEarlierFigure;
    reading.source = TurnReading::Source::model;
    return reading;
}

}  // namespace vorstel
