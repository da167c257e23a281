/*
 * Matching runs in ICU, which works on UTF-16, so each search converts the text and builds its own
 * matcher over the converted copy. Calls that report positions go through Utf16Text, whose table
 * leads from UTF-16 units back to bytes, and readMatch uses it to cut the captures out of the
 * caller's own text. Calls that only answer yes or no skip the table. A text too long for ICU is
 * answered like one without a match.
 */
#include "kit/Regex.h"

#include "kit/IcuText.h"
#include "kit/Log.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorstel {

// Defined here so that Regex.h needs no ICU header. It is filled in by make() and const from then
// on, which is what lets copies of a Regex share it.
struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::size_t groupCount = 0;
};

namespace {

using icutext::toUnicode;
using icutext::toUtf8;

constexpr std::size_t kMaxSequence = 4;

// The searched text as ICU wants it, with the way back: byteOffsets[i] is the UTF-8 byte offset of
// UTF-16 unit i, and byteOffsets[length] the size of the text. Both units of a surrogate pair map to
// the start of their code point; a match never begins or ends between them.
struct Utf16Text {
    icu::UnicodeString units;
    std::vector<std::size_t> byteOffsets;

    // UTF-16 never takes more units than UTF-8 takes bytes, so the byte count is enough capacity.
    explicit Utf16Text(std::string_view text) : units(static_cast<std::int32_t>(text.size()), 0, 0) {
        byteOffsets.reserve(text.size() + 1);
        for (std::size_t pos = 0; pos < text.size();) {
            // Decode within a window of one sequence so ICU's 32-bit indexes hold for any text size.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + pos);
            const auto window = static_cast<std::int32_t>(std::min(kMaxSequence, text.size() - pos));
            std::int32_t i = 0;
            UChar32 c = 0;
            U8_NEXT(bytes, i, window, c);
            // The negative value must be replaced before U16_LENGTH below, which would count it as
            // two units and shift every later offset.
            if (c < 0) c = 0xFFFD;
            units.append(c);
            byteOffsets.push_back(pos);
            // For "a😀b" the table becomes 0, 1, 1, 5, 6: the emoji takes four bytes but two units.
            if (U16_LENGTH(c) == 2) byteOffsets.push_back(pos);
            pos += static_cast<std::size_t>(i);
        }
        // A match that ends with the text has the unit length as its end index, so the table needs
        // this one extra entry.
        byteOffsets.push_back(text.size());
    }

    std::size_t byteOffset(std::int32_t unitIndex) const { return byteOffsets[static_cast<std::size_t>(unitIndex)]; }
};

bool fitsIcu(std::string_view text) {
    // A UTF-16 copy of the text must fit ICU's 32-bit lengths.
    return text.size() < static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2);
}

// Reads the match the matcher stands on, so a find() must just have succeeded. Searching "é=5" for
// a digit gives units 2 to 3, which the table turns into byte offset 3, length 1.
Regex::Match readMatch(const icu::RegexMatcher& matcher, std::string_view text, const Utf16Text& input,
                       UErrorCode& status) {
    Regex::Match match;
    const std::int32_t groups = matcher.groupCount();
    match.groups.reserve(static_cast<std::size_t>(groups) + 1);
    for (std::int32_t g = 0; g <= groups; ++g) {
        const std::int32_t start = matcher.start(g, status);
        const std::int32_t end = matcher.end(g, status);
        // ICU gives -1 as the start of a group that took no part. An empty entry is still added,
        // so that later groups keep their numbers.
        if (U_FAILURE(status) || start < 0) {
            match.groups.emplace_back();
            continue;
        }
        Regex::Capture capture;
        capture.offset = input.byteOffset(start);
        capture.length = input.byteOffset(end) - capture.offset;
        // Cut from the caller's text, not converted back from UTF-16, so ill-formed bytes come out
        // as they went in.
        capture.text = std::string(text.substr(capture.offset, capture.length));
        match.groups.emplace_back(std::move(capture));
    }
    if (!match.groups.empty() && match.groups[0]) {
        match.text = match.groups[0]->text;
        match.offset = match.groups[0]->offset;
        match.length = match.groups[0]->length;
    }
    return match;
}

// ICU can give up during a match, for instance when backtracking outgrows its stack limit; the
// pattern is logged so it can be found.
void logRunFailure(const std::string& pattern, UErrorCode status) {
    log::warning("[Regex]", "matching /{}/ stopped: {}", pattern, u_errorName(status));
}

}  // namespace

// A group that took part but matched nothing gives an empty string, which is different from no
// value.
std::optional<std::string> Regex::Match::group(std::size_t number) const {
    if (number >= groups.size() || !groups[number]) return std::nullopt;
    return groups[number]->text;
}

Regex::Regex(std::shared_ptr<const Compiled> compiled, std::string source)
    : compiled_(std::move(compiled)), source_(std::move(source)) {}

Result<Regex, std::string> Regex::make(std::string_view pattern, Options options) {
    if (!fitsIcu(pattern)) return makeFailure(std::string("pattern too long"));
    std::uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.multiline) flags |= UREGEX_MULTILINE;
    if (options.dotAll) flags |= UREGEX_DOTALL;

    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    auto compiled = std::make_shared<Compiled>();
    // compile() hands over a heap object, owned from here on by the unique_ptr.
    compiled->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        return makeFailure(fmt::format("{} at line {}, offset {}", u_errorName(status), where.line, where.offset));
    }
    // This matcher has no input and serves only to read the group count, which depends on the
    // pattern alone.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(status));
    if (U_FAILURE(status) || !matcher) return makeFailure(std::string(u_errorName(status)));
    compiled->groupCount = static_cast<std::size_t>(matcher->groupCount());
    return Regex(std::move(compiled), std::string(pattern));
}

bool Regex::matches(std::string_view text) const {
    if (!fitsIcu(text)) return false;
    const icu::UnicodeString input = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to the input string and does not copy it, so the string needs a name and
    // must outlive the matcher. The same holds in the other searches.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // The whole text has to match: the pattern "ab" fails on "abc" here, while search() finds it.
    const bool matched = matcher->matches(status);
    if (U_FAILURE(status)) {
        logRunFailure(source_, status);
        return false;
    }
    return matched;
}

bool Regex::search(std::string_view text) const {
    if (!fitsIcu(text)) return false;
    UErrorCode status = U_ZERO_ERROR;
    // No offsets are reported, so the plain conversion is enough.
    const icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) return false;
    const bool found = matcher->find(status);
    if (U_FAILURE(status)) {
        logRunFailure(source_, status);
        return false;
    }
    return found;
}

// No value stands for no match, a text that is too long and a failed run alike; only a failure
// while searching is logged.
std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
    if (!fitsIcu(text)) return std::nullopt;
    const Utf16Text input(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.units, status));
    if (U_FAILURE(status)) return std::nullopt;
    const bool found = matcher->find(status);
    if (U_FAILURE(status)) {
        logRunFailure(source_, status);
        return std::nullopt;
    }
    if (!found) return std::nullopt;
    Match match = readMatch(*matcher, text, input, status);
    if (U_FAILURE(status)) return std::nullopt;
    return match;
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const {
    std::vector<Match> found;
    if (!fitsIcu(text)) return found;
    const Utf16Text input(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.units, status));
    if (U_FAILURE(status)) return found;
    // Each find() goes on from the end of the previous match, and ICU steps forward after an empty
    // one, so the loop ends.
    while (matcher->find(status) && U_SUCCESS(status)) {
        found.push_back(readMatch(*matcher, text, input, status));
        if (U_FAILURE(status)) break;
    }
    // A run that stops midway is logged, and the matches collected until then are still returned.
    if (U_FAILURE(status)) logRunFailure(source_, status);
    return found;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!fitsIcu(text) || !fitsIcu(replacement)) return std::string(text);
    const Utf16Text input(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input.units, status));
    if (U_FAILURE(status)) return std::string(text);
    // ICU expands the group references in the replacement itself; an unknown group sets the
    // status, and the original text is returned below.
    const icu::UnicodeString replaced = matcher->replaceAll(toUnicode(replacement), status);
    if (U_FAILURE(status)) {
        log::error("[Regex]", "replacing /{}/ with \"{}\" failed: {}", source_, replacement, u_errorName(status));
        return std::string(text);
    }
    return toUtf8(replaced);
}

std::size_t Regex::groupCount() const { return compiled_->groupCount; }

std::optional<std::size_t> Regex::groupNumber(std::string_view name) const {
    if (!fitsIcu(name)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t number =
        compiled_->pattern->groupNumberFromName(name.data(), static_cast<std::int32_t>(name.size()), status);
    if (U_FAILURE(status) || number < 0) return std::nullopt;
    return static_cast<std::size_t>(number);
}

}  // namespace vorstel
