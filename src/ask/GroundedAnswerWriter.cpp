/*
 * Has a language model phrase figures that are already calculated, and lets its reply out only
 * when no check objects. write builds one facts text and uses it twice, in the prompt and as the
 * source accepted tests against, so wording the model was shown is wording it may repeat. The
 * attribution check takes the calculation lines instead, because it depends on where each figure
 * came from. A reply that fails is neither repaired nor asked for again: the caller's fallback
 * replaces it whole.
 */
#include "ask/GroundedAnswerWriter.h"

#include "agent/AnswerCheck.h"
#include "ask/LocalProse.h"
#include "kit/Text.h"

#include <array>
#include <utility>

namespace vorstel {

namespace {

// Strings rather than characters, because the multiplication and division signs take two bytes
// each in UTF-8.
constexpr std::array<std::string_view, 6> kOperators = {"+", "=", "\u00d7", "\u00f7", "*", "/"};

constexpr std::array<std::string_view, 9> kArithmeticPhrases = {
    "plus", "minus", "divided by", "multiplied by", "subtract", "add up to", "adds up to", "totals to", "comes to"};

// Entries must be lower case, since they are sought in lower-cased text. Those with an apostrophe
// appear in straight and curly form because the two differ in bytes and a model may write either.
constexpr std::array<std::string_view, 27> kConclusionPhrases = {
    // consequence
    "so you", "so you\u2019", "which means", "leaving you", "to spare", "left over", "that leaves", "meaning you",
    "you would need", "you'd need", "you\u2019d need",
    // reassurance
    "you're all good", "you\u2019re all good", "all good", "no problem", "plenty", "comfortably", "you should be able",
    "shouldn't be an issue", "shouldn\u2019t be an issue", "in good shape", "healthy", "looking good",
    "nothing to worry", "you're set", "you\u2019re set", "doing well"};

// The size must equal the number of entries: a larger one leaves an empty view at the end, which
// is found in every string and would make hasAttribution true for any text.
constexpr std::array<std::string_view, 9> kAttributionPhrases = {"you told me",   "you said",    "you provided",
                                                                 "you gave",      "your figure", "you mentioned",
                                                                 "based on your", "you entered", "you quoted"};

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// Both texts must already be lower-cased. A phrase the source holds is allowed: with "comes to" in
// the headline, the reply may say it too.
bool isNew(std::string_view lowerText, std::string_view lowerSource, std::string_view phrase) {
    return contains(lowerText, phrase) && !contains(lowerSource, phrase);
}

bool hasAttribution(std::string_view lower) {
    for (auto phrase : kAttributionPhrases)
        if (contains(lower, phrase)) return true;
    return false;
}

// A fixed ASCII set, because std::isspace depends on the locale and is undefined for negative char
// values, which UTF-8 bytes can be.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// The quoted mark "you provided" has to match what CalculationLine::line writes; if that wording
// changes, this text must change with it.
const std::string GroundedAnswerWriter::kInstructions =
    "You are writing one short answer for someone about their own money, in their bookkeeping app.\n"
    "You are given facts that have already been calculated. Write one or two plain sentences using only those "
    "facts.\n"
    "Say \"you\" and \"your\" \u2014 the money belongs to the person you are talking to.\n"
    "Use the figures exactly as written. Never add, remove, change or reformat a number, and never introduce a "
    "figure that is not in the facts.\n"
    "Never say whether something is affordable, safe, fine or a good idea. State what the figures are and stop.\n"
    "Never subtract, compare or combine the figures to produce a new one, and never say what one figure means for "
    "another. Report them.\n"
    "Where a fact is marked \"you provided\", say that the person gave you that figure. Never present it as "
    "something their records show. Every other figure comes from their records: never say they provided, told "
    "you, said or gave a figure that is not marked.";

std::string GroundedAnswerWriter::factsText(std::string_view headline, const std::vector<CalculationLine>& facts) {
    std::string text(headline);
    for (const auto& fact : facts) {
        text += '\n';
        text += fact.line();
    }
    return text;
}

std::string GroundedAnswerWriter::prompt(std::string_view question, std::string_view factsText) {
    std::string text = "FACTS:\n";
    text += factsText;
    text += "\n\nTHE PERSON ASKED: \"";
    text += question;
    text += '"';
    return text;
}

// The texts and facts are taken by value so that they live in the coroutine across the suspension.
// language is held by reference and must outlive the task.
Task<std::string> GroundedAnswerWriter::write(LanguageService& language, std::string question, std::string headline,
                                              std::vector<CalculationLine> facts, std::string fallback,
                                              std::stop_token stop) {
    if (facts.empty() && headline.empty()) co_return fallback;
    const std::string source = factsText(headline, facts);
    std::optional<std::string> text =
        co_await LocalProse::write(language, std::string(kInstructions), prompt(question, source), stop);
    if (!text) co_return fallback;
    if (!accepted(*text, source)) co_return fallback;
    if (!attributesProvidedFigures(*text, facts)) co_return fallback;
    co_return std::move(*text);
}

// The blank and encoding test comes first, so the later tests, several of which lower-case the
// text, see only valid UTF-8.
bool GroundedAnswerWriter::accepted(std::string_view text, std::string_view source) {
    // Blank text would show an empty answer; bytes that are not UTF-8 would show as garbage.
    if (text::isBlank(text) || !text::isValidUtf8(text)) return false;
    if (!LanguageService::preservesFigures(text, source)) return false;
    if (LanguageService::addsVerdict(text, source)) return false;
    if (showsArithmetic(text, source)) return false;
    if (AnswerCheck::grantsPermission(text, source)) return false;
    // Rephrasing changes nothing, so a sentence saying something was done is never true here.
    if (AnswerCheck::claimsAction(text)) return false;
    return !assertsAConclusion(text, source);
}

bool GroundedAnswerWriter::showsArithmetic(std::string_view text, std::string_view source) {
    // Each operator is judged by itself: a "/" in a date of the source lets no "+" through.
    for (auto op : kOperators)
        if (contains(text, op) && !contains(source, op)) return true;
    const std::string lower = text::lowercased(text);
    const std::string lowerSource = text::lowercased(source);
    // With a source giving only $100 and $60, "$100 minus $60" holds no listed operator and is
    // refused here for "minus".
    for (auto phrase : kArithmeticPhrases)
        if (isNew(lower, lowerSource, phrase)) return true;
    return false;
}

bool GroundedAnswerWriter::assertsAConclusion(std::string_view text, std::string_view source) {
    const std::string lower = text::lowercased(text);
    const std::string lowerSource = text::lowercased(source);
    for (auto phrase : kConclusionPhrases)
        if (isNew(lower, lowerSource, phrase)) return true;
    return false;
}

// The pieces are views into text, which must outlive them. "You have $1,200.50. Rent is $900."
// gives "You have $1,200.50" and " Rent is $900": the end mark goes, the leading space stays.
std::vector<std::string_view> GroundedAnswerWriter::sentences(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // start moves past the end mark even when the piece is empty, so two line feeds in a row add
    // nothing.
    const auto cut = [&](std::size_t end) {
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            cut(i);
        } else if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || isSpace(text[i + 1]))) {
            cut(i);
        }
    }
    // Keeps a last sentence that has no end mark; after a final "." start equals the size and
    // nothing is left.
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

bool GroundedAnswerWriter::attributesProvidedFigures(std::string_view text, const std::vector<CalculationLine>& facts) {
    const std::string lower = text::lowercased(text);
    std::vector<std::string> provided;
    for (const auto& fact : facts)
        if (fact.source == FigureSource::provided) provided.push_back(text::lowercased(fact.value));
    // With no figure from the person, any attribution phrase would credit them with one from their
    // records.
    if (provided.empty()) return !hasAttribution(lower);

    // The pieces point into lower, and the values were lower-cased as well so that the two can
    // match.
    const auto pieces = sentences(lower);
    for (const auto& value : provided) {
        // An empty value is found in every sentence and would demand an attribution in each.
        if (value.empty()) continue;
        // For the value "$500", "You told me the van costs $500. $500 is due Friday." fails on its
        // second sentence. A value that no sentence names passes here; dropped figures are for
        // accepted to refuse.
        for (auto sentence : pieces)
            if (contains(sentence, value) && !hasAttribution(sentence)) return false;
    }
    return true;
}

}  // namespace vorstel
