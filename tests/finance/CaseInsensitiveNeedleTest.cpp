#include "finance/CaseInsensitiveNeedle.h"

#include "kit/Text.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// The quick ASCII path, and the search of a text folded beforehand, must answer exactly as the
// Unicode rule does.
TEST(CaseInsensitiveNeedle, AgreesWithTheUnicodeRule) {
    const struct {
        const char* haystack;
        const char* needle;
        bool found;
    } cases[] = {
        {"Coffee Beans", "BEANS", true},
        {"Coffee Beans", "bean s", false},
        {"abc", "abcd", false},
        {"anything", "", true},
        {"", "a", false},
        {"\u212A\u00E9bab", "kéb", true},  // Kelvin sign folds to k
        {"Kebab", "\u212Ae", true},
        {"STRASSE 5", "straße", true},
        {"Café", "cafe", false},  // accents count
        {"Cafe\u0301 Roma", "CAFÉ", true},
        {"[1] fee", "] F", true},
        {"Office supplies \u212A", "supplies k", true},   // past whole eight-byte words
        {"Rent \u212A office and more", "rent k", true},  // inside the first word
        {"A long plain ASCII memo text", "PLAIN ascii", true},
        // Where the needle may start: each case of its first letter, in turn, up to the last place.
        {"cocoa, Cocoa, COFFEE", "coffee", true},  // at the very end, after false starts of both cases
        {"cocoa, Cocoa, COFFE", "coffee", false},  // one short at the end
        {"Coffee", "coffee", true},
        {"xc", "c", true},
        {"c", "C", true},
        {"99 Balloons", "9 b", true},
        // The same in texts too long to read through byte by byte.
        {"cocoa, Cocoa, and a long tail of words before the end of this memo, COFFEE", "coffee", true},
        {"cocoa, Cocoa, and a long tail of words before the end of this memo, COFFE", "coffee", false},
        {"Coffee first, then a long tail of words until this memo passes sixty-four bytes", "COFFEE", true},
        {"A memo of more than sixty-four bytes that mentions a [1] fee and nothing else", "] F", true},
    };
    for (const auto& c : cases) {
        const CaseInsensitiveNeedle needle(c.needle);
        EXPECT_EQ(needle.isFoundIn(c.haystack), c.found) << c.haystack << " / " << c.needle;
        EXPECT_EQ(needle.isFoundIn(c.haystack), text::containsIgnoringCase(c.haystack, c.needle))
            << c.haystack << " / " << c.needle;
        EXPECT_EQ(needle.isFoundInFolded(text::caseFolded(c.haystack)), c.found) << c.haystack << " / " << c.needle;
    }
}

TEST(CaseInsensitiveNeedle, EqualityIgnoresCaseOnly) {
    const struct {
        const char* text;
        const char* needle;
        bool equal;
    } cases[] = {
        {"Supplies", "SUPPLIES", true}, {"Supplies", "Supplies ", false}, {"Supply", "Supplies", false},
        {"\u212Aey", "key", true},      {"Café", "CAFÉ", true},           {"Cafe", "Café", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaseInsensitiveNeedle(c.needle).equals(c.text), c.equal) << c.text << " / " << c.needle;
        EXPECT_EQ(CaseInsensitiveNeedle(c.needle).equals(c.text), text::equalsIgnoringCase(c.text, c.needle));
    }
}

}  // namespace
}  // namespace vorstel
