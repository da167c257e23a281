/*
 * Exercises Regex through patterns compiled by a small helper: searching, whole-text matching,
 * groups, replacement, rejected patterns and use from several threads. Much of it concerns
 * offsets, which have to be byte positions in the caller's UTF-8 text even where that text has
 * multi-byte characters or invalid bytes. Tables of named cases drive the broader tests, with
 * SCOPED_TRACE telling which case failed.
 */
#include "kit/Regex.h"

#include "kit/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

// For patterns expected to be valid; a rejected one is reported together with its reason. Tests of
// bad patterns call Regex::make themselves.
Regex compile(std::string_view pattern, RegexOptions options = {}) {
    auto made = Regex::make(pattern, options);
    // The message asks for error() only when there is one.
    EXPECT_TRUE(made.ok()) << pattern << ": " << (made.ok() ? "" : made.error());
    return std::move(made).value();
}

struct SearchCase {
    const char* name;
    std::string pattern;
    RegexOptions options;
    std::string text;
    bool found;
};

TEST(Regex, SearchHonoursItsOptions) {
    const RegexOptions none{};
    const RegexOptions caseless{.caseInsensitive = true};
    const RegexOptions multiline{.multiline = true};
    const RegexOptions dotAll{.dotAll = true};
    // In the look-ahead pair, "Rs. 0 due" matches because a space follows the zero. In "$0.5 due"
    // the optional ".0" part can't take ".5", and the look-ahead then sees a point and a digit and
    // refuses. "rapid toolkit" contains "api" and "tool", but neither has a word boundary on both
    // sides.
    const std::vector<SearchCase> cases = {
        {"case matters by default", "api", none, "Use the API", false},
        {"case ignored", "api", caseless, "Use the API", true},
        {"case ignored beyond ASCII", "café", caseless, "CAFÉ NERO", true},
        {"word boundary", "\\b(tools?|functions?|api)\\b", caseless, "Call the Tool now", true},
        {"word boundary rejects inside a word", "\\b(tools?|functions?|api)\\b", caseless, "rapid toolkit", false},
        {"anchor at text start only", "^pay", none, "first\npay the bill", false},
        {"anchor at line start when multiline", "^pay", multiline, "first\npay the bill", true},
        {"dot stops at line break", "a.b", none, "a\nb", false},
        {"dot crosses line break with dotAll", "a.b", dotAll, "a\nb", true},
        {"look-behind", "(?<=\\$)\\d+", none, "costs $12", true},
        {"negative look-ahead", "(?:\\$|rs\\.?\\s?)\\s?0(?:\\.0{1,2})?(?!\\d|[.,]\\d)", caseless, "Rs. 0 due", true},
        {"negative look-ahead rejects", "(?:\\$|rs\\.?\\s?)\\s?0(?:\\.0{1,2})?(?!\\d|[.,]\\d)", caseless, "$0.5 due",
         false},
        {"Unicode letter class", "^\\p{L}+$", none, "Zürich", true},
        {"empty text", "x*", none, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Regex regex = compile(c.pattern, c.options);
        EXPECT_EQ(regex.search(c.text), c.found);
        // Both entry points must agree on whether there is a match.
        EXPECT_EQ(regex.firstMatch(c.text).has_value(), c.found);
    }
}

TEST(Regex, MatchesWantsTheWholeText) {
    const Regex confirm = compile("\\s*(yes|ok|sure)\\s*[.!]*\\s*", {.caseInsensitive = true});
    EXPECT_TRUE(confirm.matches(" OK! "));
    EXPECT_TRUE(confirm.matches("yes"));
    // The pattern can cover "yes " but not "please"; the search below accepts the same text
    // because a part is enough for it.
    EXPECT_FALSE(confirm.matches("yes please"));
    EXPECT_TRUE(confirm.search("yes please"));
    EXPECT_FALSE(confirm.matches(""));
}

TEST(Regex, OffsetsAreUtf8ByteOffsets) {
    // Non-ASCII text before the match: é is 2 bytes (1 UTF-16 unit), 👍🏽 is 8 bytes (4 units).
    const std::string text = "café 👍🏽 paid $12.50 to Zoë";
    // The look-behind demands a dollar sign without making it part of the match, so the text
    // starts at "12.50".
    const Regex amount = compile("(?<=\\$)(\\d+)\\.(\\d{2})");
    const auto match = amount.firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text, "12.50");
    // Here that is byte 21; counted in UTF-16 units it would be 16, so a missing conversion shows.
    EXPECT_EQ(match->offset, text.find("12.50"));
    EXPECT_EQ(match->length, 5u);
    // Group 0 is the whole match, followed by the two captures.
    ASSERT_EQ(match->groups.size(), 3u);
    ASSERT_TRUE(match->groups[2]);
    EXPECT_EQ(match->groups[2]->offset, text.find("50"));
    EXPECT_EQ(match->groups[2]->length, 2u);
    EXPECT_EQ(match->group(1), "12");

    const auto name = compile("Z\\w+").firstMatch(text);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text, "Zoë");
    // The final ë takes two bytes, and the match has to end exactly at the end of the text.
    EXPECT_EQ(name->offset + name->length, text.size());
}

TEST(Regex, InvalidBytesKeepOffsetsIntoTheOriginalText) {
    const std::string text = "\xFF\xFE $7 \xC3";
    const auto match = compile("\\$(\\d)").firstMatch(text);
    ASSERT_TRUE(match);
    // Two invalid bytes and a space come before the dollar sign. Had each bad byte been counted as
    // the three-byte replacement character, the offset would be 7.
    EXPECT_EQ(match->offset, 3u);
    EXPECT_EQ(match->text, "$7");
    EXPECT_EQ(match->group(1), "7");
}

TEST(Regex, GroupsThatDidNotTakePartAreEmpty) {
    // A named group takes a number like the others, so "day" is group 3.
    const Regex regex = compile("(a)?(b)(?<day>\\d+)?");
    EXPECT_EQ(regex.groupCount(), 3u);
    const auto match = regex.firstMatch("xb");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->group(0), "b");
    // A group that was skipped gives no value, which differs from one that matched an empty text.
    EXPECT_EQ(match->group(1), std::nullopt);
    EXPECT_EQ(match->group(2), "b");
    EXPECT_EQ(match->group(3), std::nullopt);
    EXPECT_EQ(match->group(4), std::nullopt);  // no such group
}

TEST(Regex, NamedGroups) {
    const Regex regex =
        compile("(?:on\\s+the\\s+|day\\s+|on\\s+)(?<day>\\d{1,2})(?:st|nd|rd|th)?", {.caseInsensitive = true});
    // The (?:...) groups capture nothing and take no number, so "day" comes first.
    ASSERT_EQ(regex.groupNumber("day"), 1u);
    EXPECT_EQ(regex.groupNumber("month"), std::nullopt);
    const auto match = regex.firstMatch("Rent due ON THE 15th of each month");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->group(*regex.groupNumber("day")), "15");
}

TEST(Regex, AllMatchesWalksLeftToRight) {
    const std::string text = "1 22 ü333";
    const auto numbers = compile("\\d+").allMatches(text);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0].text, "1");
    EXPECT_EQ(numbers[1].text, "22");
    EXPECT_EQ(numbers[2].text, "333");
    // The two bytes of ü occupy 5 and 6.
    EXPECT_EQ(numbers[2].offset, 7u);

    // Empty matches advance instead of looping: one at each boundary of "ab".
    const auto empties = compile("x*").allMatches("ab");
    ASSERT_EQ(empties.size(), 3u);
    EXPECT_EQ(empties[0].offset, 0u);
    EXPECT_EQ(empties[1].offset, 1u);
    EXPECT_EQ(empties[2].offset, 2u);

    EXPECT_TRUE(compile("\\d").allMatches("none").empty());
}

struct ReplaceCase {
    const char* name;
    std::string pattern;
    std::string text;
    std::string replacement;
    std::string expected;
};

TEST(Regex, ReplaceAll) {
    // The last case shows that the anchor refers to the original text: once the first "so " is
    // replaced, the second "so" doesn't become a new start. In the replacement, "$1" and "${n}"
    // name groups, and a backslash makes the dollar sign literal.
    const std::vector<ReplaceCase> cases = {
        {"fillers become spaces", "\\b(um|uh|you know)\\b", "um can I, you know, afford it", " ",
         "  can I,  , afford it"},
        {"group reference", "(\\w+)@(\\w+)", "ann@acme bob@beta", "$2:$1", "acme:ann beta:bob"},
        {"named group reference", "(?<n>\\d+)%", "GST 10%", "${n} percent", "GST 10 percent"},
        {"escaped dollar", "USD", "USD 5", "\\$", "$ 5"},
        {"non-ASCII around matches", "\\s+", "café  au\tlait 👍🏽", " ", "café au lait 👍🏽"},
        {"no match leaves text", "zzz", "Acme", "-", "Acme"},
        {"anchored pattern replaces once", "^so\\s+", "so so good", " ", " so good"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compile(c.pattern, {.caseInsensitive = true}).replaceAll(c.text, c.replacement), c.expected);
    }
}

TEST(Regex, ReplacementNamingAMissingGroupLeavesTextAndLogs) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be removed before the vector goes.
    log::setSink([&lines](log::Level, const std::string& line) { lines.push_back(line); });
    // The pattern has one group, so "$2" names none and the text must come back unchanged.
    const std::string result = compile("(\\d+)").replaceAll("pay 12 now", "<$2>");
    // Done before the assertions, because a failing ASSERT leaves the test at once and would keep
    // the sink in place.
    log::setSink({});
    EXPECT_EQ(result, "pay 12 now");
    ASSERT_EQ(lines.size(), 1u);
    // A result of 0 means that the line begins with the tag.
    EXPECT_EQ(lines[0].rfind("[Regex]", 0), 0u);
}

struct BadPatternCase {
    const char* name;
    std::string pattern;
    // The ICU error name that must occur somewhere in the message; the rest of the wording is left
    // free.
    std::string errorName;
};

TEST(Regex, RejectsBadPatternsWithTheReason) {
    const std::vector<BadPatternCase> cases = {
        {"unclosed group", "(abc", "U_REGEX_MISMATCHED_PAREN"},
        {"unclosed class", "[abc", "U_REGEX_MISSING_CLOSE_BRACKET"},
        {"reversed range", "[z-a]", "U_REGEX_INVALID_RANGE"},
        {"nothing to repeat", "*a", "U_REGEX_RULE_SYNTAX"},
        {"unbounded look-behind", "(?<=a+)b", "U_REGEX_LOOK_BEHIND_LIMIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = Regex::make(c.pattern);
        ASSERT_FALSE(made.ok());
        EXPECT_NE(made.error().find(c.errorName), std::string::npos) << made.error();
    }
}

TEST(Regex, CopiesShareOnePatternAcrossThreads) {
    static const Regex shared = compile("(?<=#)(\\d+)");
    const Regex copy = shared;
    EXPECT_EQ(copy.pattern(), shared.pattern());

    const std::string text = "#1 #22 é#333";
    const std::vector<std::string> expected = {"1", "22", "333"};
    // Each thread writes only its own element, so no lock is needed, and the counts are read after
    // the join.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < failures.size(); ++t) {
        // The index is captured by value because the loop changes it; the rest is captured by
        // reference and must outlive the threads, which the join ensures.
        threads.emplace_back([&, t] {
            // Even threads use the original and odd ones the copy, so both are in use at once.
            const Regex& regex = t % 2 == 0 ? shared : copy;
            for (int i = 0; i < 500; ++i) {
                const auto matches = regex.allMatches(text);
                std::vector<std::string> texts;
                for (const auto& m : matches) texts.push_back(m.text);
                if (texts != expected) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < failures.size(); ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace vorstel
