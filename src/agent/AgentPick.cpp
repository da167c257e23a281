/*
 * Matches loose wording against lower-cased keys and words the question or failure when no single
 * record results. find tries equality, then containment, then scoring by words, and each stage
 * runs only if the one before found nothing. Hits are positions among the candidates, so keys,
 * records and labels must keep the same order throughout a pick.
 */
#include "agent/AgentPick.h"

#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace vorstel {

namespace {

constexpr std::size_t kShortestWord = 2;  // user-perceived characters

// U8_NEXT yields a negative value for malformed UTF-8, which counts here as a separator and not as
// part of a word.
bool isWordCharacter(UChar32 c) {
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
}

}  // namespace

const std::set<std::string, std::less<>>& AgentPick::filler() {
    static const std::set<std::string, std::less<>> words = {
        "at",  "the", "an", "of", "for", "to",      "from",     "my",          "that",  "this",
        "one", "it",  "on", "in", "and", "payment", "payments", "transaction", "entry", "record"};
    return words;
}

// The cast to unsigned char matters where char is signed: bytes from 0x80 up would be negative
// there and pass for ASCII.
std::string AgentPick::lowered(std::string text) {
    // Most keys are plain ASCII: lower-cased in place, without a second copy.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return text::lowercased(text);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "the BP fuel one" gives "bp" and "fuel", as "the" and "one" are filler. "O'Neil" gives just
// "neil": the apostrophe splits it and "o" is too short.
std::vector<std::string> AgentPick::looseWords(std::string_view text) {
    // Composed first, so an accent typed as a separate mark stays with its letter.
    const std::string lower = text::composed(text::lowercased(text));
    std::vector<std::string> words;
    const auto* bytes = reinterpret_cast<const uint8_t*>(lower.data());
    const auto length = static_cast<int32_t>(lower.size());
    std::string word;
    auto keep = [&] {
        if (!word.empty() && text::graphemeCount(word) >= kShortestWord && !filler().contains(word))
            words.push_back(word);
        word.clear();
    };
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (isWordCharacter(c))
            word.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        else keep();
    }
    // The last word has no separator after it, so it is kept here or lost.
    keep();
    return words;
}

// With the words "bp" and "fuel", the key "bp shop" scores 1 and becomes the first hit; a later
// "bp fuel" scores 2, clears the list and stands alone.
std::vector<std::size_t> AgentPick::loosePositions(const std::vector<std::string>& loweredKeys, std::string_view text) {
    const std::vector<std::string> words = looseWords(text);
    if (words.empty()) return {};
    std::size_t best = 0;
    std::vector<std::size_t> hits;
    for (std::size_t at = 0; at < loweredKeys.size(); ++at) {
        std::size_t score = 0;
        for (const auto& word : words)
            if (loweredKeys[at].find(word) != std::string::npos) ++score;
        // The test for 0 is needed because best starts at 0: without it, candidates that match no
        // word would count as ties.
        if (score == 0 || score < best) continue;
        if (score > best) {
            best = score;
            hits.clear();
        }
        hits.push_back(at);
    }
    return hits;
}

AgentPick::Found AgentPick::find(const std::vector<std::string>& loweredKeys, std::string_view lowered) {
    if (text::isBlank(lowered)) return {{}, true};
    std::vector<std::size_t> exact;
    std::vector<std::size_t> containing;
    for (std::size_t at = 0; at < loweredKeys.size(); ++at) {
        const std::string& key = loweredKeys[at];
        // Containing keys stop being collected once an exact one turns up, and those already found
        // are ignored. For "bp", the keys "bp fuel" and "bp" give only the second; two keys equal
        // to "bp" are both hits and lead to a question.
        if (key == lowered) exact.push_back(at);
        else if (exact.empty() && key.find(lowered) != std::string::npos) containing.push_back(at);
    }
    if (!exact.empty()) return {std::move(exact), false};
    if (!containing.empty()) return {std::move(containing), false};
    return {loosePositions(loweredKeys, lowered), false};
}

AgentToolResult AgentPick::stopFor(const Found& found, std::string_view text, std::string_view what,
                                   const std::function<std::string(std::size_t)>& labelAt) {
    const std::string noun(what);
    if (found.blank || found.hits.size() == 1) return AgentToolResult::ask("Which " + noun + "?");
    if (found.hits.empty())
        return AgentToolResult::failed("There is no " + noun + " matching " + std::string(text) + ".");
    std::string question = "There is more than one. Which " + noun + "?";
    for (std::size_t i = 0; i < found.hits.size() && i < kLabelsShown; ++i) question += "\n" + labelAt(found.hits[i]);
    return AgentToolResult::ask(std::move(question));
}

AgentToolResult AgentPick::pickStop(const std::vector<FinancialAccount>& accounts, std::string_view text,
                                    std::string_view what) {
    // Declared as std::function because pick deduces Record from this type, which it could not do
    // from a bare lambda.
    const std::function<std::string(const FinancialAccount&)> name = [](const FinancialAccount& a) { return a.name; };
    auto picked = pick(accounts, text, what, name, name);
    if (!picked.stopped()) return AgentToolResult::ask("Which " + std::string(what) + "?");
    return std::move(picked.stop);
}

}  // namespace vorstel
