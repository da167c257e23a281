#pragma once
// Regex: a compiled regular expression in ICU syntax (look-behind, \b word boundaries, named
// groups "(?<name>...)", Unicode classes). Text goes in and comes out as UTF-8, and every offset is
// a byte offset into the UTF-8 text that was searched.
//
// A Regex is immutable once made: copies share the compiled pattern, and each call makes its own
// matcher, so one Regex may be used from several threads at once and kept as a `static const`.
// Bytes that are not valid UTF-8 are searched as U+FFFD; offsets still point into the original bytes.

#include "kit/Result.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct RegexOptions {
    bool caseInsensitive = false;
    bool multiline = false;  // ^ and $ also match at line breaks inside the text
    bool dotAll = false;     // . also matches line breaks
};

class Regex {
public:
    using Options = RegexOptions;

    // A captured part of the searched text: its bytes and where they are.
    struct Capture {
        std::string text;
        std::size_t offset = 0;  // byte offset in the searched text
        std::size_t length = 0;  // in bytes
    };

    struct Match {
        std::string text;        // the whole match
        std::size_t offset = 0;  // byte offset in the searched text
        std::size_t length = 0;  // in bytes
        // Indexed by group number: [0] is the whole match, [n] capture group n, empty when that
        // group took no part in the match.
        std::vector<std::optional<Capture>> groups;

        // The text of group `number` (0 = the whole match); nothing when the group did not take part
        // or the pattern has no such group.
        std::optional<std::string> group(std::size_t number) const;
    };

    // Compiles `pattern`; the failure says what ICU rejected and where.
    static Result<Regex, std::string> make(std::string_view pattern, Options options = {});

    // True when the whole text matches.
    bool matches(std::string_view text) const;
    // True when the pattern matches anywhere in the text.
    bool search(std::string_view text) const;
    std::optional<Match> firstMatch(std::string_view text) const;
    // Every match, left to right, not overlapping.
    std::vector<Match> allMatches(std::string_view text) const;
    // Replaces every match with `replacement`, where "$1" is capture group 1, "${name}" a named group
    // and "\$" a literal dollar sign. A replacement naming a group the pattern does not have is a
    // programming error: it is logged and the text comes back unchanged.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

    // The number of capture groups in the pattern (not counting the whole match).
    std::size_t groupCount() const;
    // The number of the group called `name`; nothing when the pattern has no such group.
    std::optional<std::size_t> groupNumber(std::string_view name) const;

    const std::string& pattern() const { return source_; }

private:
    struct Compiled;
    Regex(std::shared_ptr<const Compiled> compiled, std::string source);

    std::shared_ptr<const Compiled> compiled_;
    std::string source_;
};

}  // namespace vorstel
