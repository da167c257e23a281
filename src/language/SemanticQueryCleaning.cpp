#include "language/SemanticQueryCleaning.h"

#include "kit/Text.h"
#include "language/LanguagePattern.h"
#include "language/TextRuns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vorstel {

namespace {

const std::vector<Regex>& fillerPatterns() {
    static const std::vector<Regex> patterns = [] {
        constexpr std::array<std::string_view, 21> sources{
            R"(^um\s+)",
            R"(^uh\s+)",
            R"(^er\s+)",
            R"(^ah\s+)",
            R"(^like\s+)",
            R"(^so\s+)",
            R"(^hey\s+)",
            R"(^yo\s+)",
            R"(^bro\s+)",
            R"(^please\s+)",
            R"(^can you tell me\s+)",
            R"(^could you tell me\s+)",
            R"(^tell me\s+)",
            R"(^i want to know\s+)",
            R"(^can i check\s+)",
            R"(^can you check\s+)",
            R"(^what about\s+)",
            R"(^how about\s+)",
            R"(^is there any\s+)",
            R"(^(record that i spent|record that i paid|put down|add an expense for|add income for|can you track|track that i spent)\s+)",
            R"(\b(um|uh|er|ah|you know|so basically|sort of|kind of)\b)",
        };
        std::vector<Regex> compiled;
        for (std::string_view source : sources) {
            // A pattern that does not build is skipped; the others still clean.
            if (auto pattern = compileLanguagePattern(source, {.caseInsensitive = true}))
                compiled.push_back(std::move(*pattern));
        }
        return compiled;
    }();
    return patterns;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kMisspellings{{
    {"owned", "owed"},
    {"own", "owe"},
    {"comming", "coming"},
    {"comin", "coming"},
    {"invois", "invoice"},
    {"invoce", "invoice"},
    {"expence", "expense"},
    {"expens", "expense"},
    {"revnue", "revenue"},
    {"receved", "received"},
    {"peple", "people"},
    {"condishun", "condition"},
    {"helt", "health"},
    {"iwl", "will"},
    {"undersatnd", "understand"},
    {"fornithgt", "fortnight"},
    {"fornight", "fortnight"},
    {"fortnite", "fortnight"},
    {"monety", "monthly"},
}};

// The word without the punctuation characters at either end: from the start of its first run of
// other characters to the end of its last.
std::string_view withoutEndPunctuation(std::string_view word) {
    std::size_t start = word.size();
    std::size_t end = 0;
    textruns::forEachRun(word, ~std::uint32_t{U_GC_P_MASK}, [&](std::string_view run, std::size_t at) {
        start = std::min(start, at);
        end = at + run.size();
    });
    return start < end ? word.substr(start, end - start) : std::string_view();
}

}  // namespace

std::string normalizeSemanticQuery(std::string_view text) {
    std::string cleaned(text);
    for (const Regex& pattern : fillerPatterns()) cleaned = pattern.replaceAll(cleaned, " ");

    static const std::optional<Regex> whiteSpace = compileLanguagePattern(R"(\s+)");
    if (whiteSpace) cleaned = whiteSpace->replaceAll(cleaned, " ");
    cleaned = text::trimmed(cleaned);

    std::string out;
    std::size_t start = 0;
    while (start < cleaned.size()) {
        std::size_t end = cleaned.find(' ', start);
        if (end == std::string::npos) end = cleaned.size();
        const std::string_view word = std::string_view(cleaned).substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        std::string_view replacement = word;
        const std::string_view bare = withoutEndPunctuation(word);
        for (const auto& [wrong, right] : kMisspellings) {
            if (bare == wrong) {
                replacement = right;
                break;
            }
        }
        if (!out.empty()) out += ' ';
        out += replacement;
    }
    return out;
}

bool isFollowUpWhy(std::string_view text) {
    static const std::optional<Regex> why =
        compileLanguagePattern(R"(^(why\??|why so\??|why is that\??|why is this higher\??|why did it change\??)$)");
    return why && why->search(text);
}

}  // namespace vorstel
