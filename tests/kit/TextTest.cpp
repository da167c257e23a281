/*
 * Pins down functions that treat UTF-8 text as a reader sees it and not as bytes: trimming, case
 * mapping, comparison and search without case, counting and cutting by user-perceived characters,
 * and splitting into words. The table-driven tests run each case under a trace that names it, and
 * several put the same text to related functions, such as equality, ordering and folding, so that
 * their answers cannot drift apart. One test changes ICU's process-wide default locale and puts it
 * back at its end.
 */
#include "kit/Text.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <string>
#include <vector>

namespace vorstel::text {
namespace {

struct TrimCase {
    const char* name;
    std::string input;
    std::string trimmed;        // white space and line breaks removed
    std::string trimmedSpaces;  // spaces and tabs removed, line breaks kept
};

TEST(Text, TrimsWhiteSpaceAndLineBreaksAtBothEnds) {
    const std::vector<TrimCase> cases = {
        {"empty", "", "", ""},
        {"nothing to trim", "Acme Pty Ltd", "Acme Pty Ltd", "Acme Pty Ltd"},
        {"inner space kept", "  Acme  Pty \t", "Acme  Pty", "Acme  Pty"},
        {"tabs", "\tAcme\t", "Acme", "Acme"},
        {"line breaks", "\r\nAcme\n", "Acme", "\r\nAcme\n"},
        {"space then line break", " Acme \n", "Acme", "Acme \n"},
        {"no-break space", "\u00A0Acme\u00A0", "Acme", "Acme"},
        {"narrow no-break and ideographic spaces", "\u202F\u3000Acme\u2003", "Acme", "Acme"},
        {"line and paragraph separators", "\u2028Acme\u2029", "Acme", "\u2028Acme\u2029"},
        {"next line and form feed", "\u0085\fAcme\v", "Acme", "\u0085\fAcme\v"},
        {"only white space", " \t\r\n\u00A0 ", "", "\r\n"},
        {"non-ASCII edges kept", " élan 👍🏽 ", "élan 👍🏽", "élan 👍🏽"},
        {"zero-width space is not white space", "\u200BAcme", "\u200BAcme", "\u200BAcme"},
        {"invalid bytes kept",
         " \xFF"
         "Acme\xC3 ",
         "\xFF"
         "Acme\xC3",
         "\xFF"
         "Acme\xC3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimmed(c.input), c.trimmed);
        EXPECT_EQ(trimmedSpaces(c.input), c.trimmedSpaces);
        // Blank means exactly that trimming leaves nothing, so a zero-width space is not blank.
        EXPECT_EQ(isBlank(c.input), c.trimmed.empty());
    }
}

TEST(Text, CaseMappingIgnoresEveryDefaultLocale) {
    // A Turkish default would map "I" to dotless "ı"; the books' text must not depend on it.
    const icu::Locale previous = icu::Locale::getDefault();
    // Must start as success: an ICU call that is handed a failed status returns without doing its
    // work.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));

    EXPECT_EQ(lowercased("IKEA"), "ikea");
    EXPECT_EQ(uppercased("ikea"), "IKEA");
    EXPECT_EQ(lowercased("\u0130stanbul"), "i\u0307stanbul");  // İ keeps its dot as a combining mark
    EXPECT_EQ(uppercased("\u0131"), "I");                      // dotless ı
    EXPECT_TRUE(equalsIgnoringCase("FILE", "file"));

    // The default locale belongs to the whole process, so later tests would run under Turkish
    // without this. The checks above are EXPECT and not ASSERT, so a failed one still reaches this
    // line.
    icu::Locale::setDefault(previous, status);
}

TEST(Text, CaseMappingIsFullUnicode) {
    EXPECT_EQ(lowercased("ÉCOLE Straße"), "école straße");
    EXPECT_EQ(uppercased("straße"), "STRASSE");
    // Capital sigma becomes ς at the end of a word and σ elsewhere, so lower-casing has to see the
    // whole word and cannot go letter by letter.
    EXPECT_EQ(lowercased("ΟΔΟΣ"), "οδος");  // final sigma
    EXPECT_EQ(lowercased("Café 👍🏽 12.50"), "café 👍🏽 12.50");
}

struct EqualCase {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

TEST(Text, EqualsIgnoringCase) {
    // Folding alone is not enough for the e-acute pair: one side has a single code point, the
    // other "e" and a combining accent, and they agree only in one normal form. Accents still
    // count, so "Cafe" and "Café" differ.
    const std::vector<EqualCase> cases = {
        {"ASCII", "Acme", "ACME", true},
        {"invoice number", "inv-0003", "INV-0003", true},
        {"partial number", "0003", "INV-0003", false},
        {"trailing space counts", "Acme ", "Acme", false},
        {"empty", "", "", true},
        {"empty against text", "", "a", false},
        {"accented", "ÉCOLE", "école", true},
        {"sharp s folds to ss", "Straße", "STRASSE", true},
        {"composed and decomposed e-acute", "Caf\u00E9", "CAFE\u0301", true},
        {"accent differs", "Cafe", "Café", false},
        {"Kelvin sign", "\u212A", "k", true},
        {"Greek final sigma", "ΟΔΟΣ", "οδος", true},
        {"emoji", "👍🏽 ok", "👍🏽 OK", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal);
        EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equal);
        EXPECT_EQ(compareIgnoringCase(c.a, c.b) == 0, c.equal);
        // Folded texts match exactly when the texts are equal without case, so a folded text can
        // serve as a lookup key.
        EXPECT_EQ(caseFolded(c.a) == caseFolded(c.b), c.equal);
    }
}

struct OrderCase {
    const char* name;
    std::string a;
    std::string b;
    int sign;
};

TEST(Text, CompareIgnoringCaseOrdersConsistently) {
    // "apple" comes before "Banana" although the byte for "B" is lower than that for "a". "é"
    // sorts after "z" and not beside its base letter, so this is a consistent order but not a
    // dictionary's.
    const std::vector<OrderCase> cases = {
        {"case ignored", "apple", "Banana", -1},          {"upper before lower would mislead", "b", "A", 1},
        {"prefix first", "Acme", "acme pty", -1},         {"equal", "ACME", "acme", 0},
        {"ASCII before accented", "Zebra", "été", -1},    {"accented pair", "Éclair", "été", -1},
        {"ASCII against folded non-ASCII", "ss", "ß", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int forward = compareIgnoringCase(c.a, c.b);
        const int backward = compareIgnoringCase(c.b, c.a);
        // Reduces a result of any size to -1, 0 or 1, so the test relies on the sign alone: 7
        // gives 1 - 0 and -7 gives 0 - 1.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
    }
}

struct ContainsCase {
    const char* name;
    std::string haystack;
    std::string needle;
    bool contains;
    bool prefix;
};

TEST(Text, ContainsAndPrefixIgnoringCase) {
    // An empty needle is found in every haystack here, even an empty one. Lengths may change in
    // folding: "Weißbier" becomes "weissbier", which is why "WEISS" is a prefix of it.
    const std::vector<ContainsCase> cases = {
        {"inside a word", "Power bill", "OWE", true, false},
        {"prefix", "Acme Pty Ltd", "acme", true, true},
        {"empty needle", "anything", "", true, true},
        {"empty haystack", "", "a", false, false},
        {"both empty", "", "", true, true},
        {"longer needle", "Ac", "Acme", false, false},
        {"accented", "Café Nero", "CAFÉ", true, true},
        {"accent not ignored", "Café Nero", "cafe", false, false},
        {"decomposed needle", "Caf\u00E9 Nero", "cafe\u0301", true, true},
        {"prefix ending before a composed letter", "Caf\u00E9", "Caf", true, true},
        {"sharp s", "Weißbier", "WEISS", true, true},
        {"emoji", "Lunch 👍🏽 team", "👍🏽 TEAM", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(containsIgnoringCase(c.haystack, c.needle), c.contains);
        EXPECT_EQ(hasPrefixIgnoringCase(c.haystack, c.needle), c.prefix);
    }
    // An accented letter is one letter in either spelling: its base "e" alone does not match it.
    EXPECT_FALSE(containsIgnoringCase("Caf\u00E9", "Cafe"));
    // The haystack's bytes do begin with those of "cafe" once case is ignored, so a plain byte
    // search would match and stop in the middle of the last letter.
    EXPECT_FALSE(containsIgnoringCase("Cafe\u0301", "cafe"));
    EXPECT_FALSE(hasPrefixIgnoringCase("Cafe\u0301", "cafe"));
}

struct GraphemeCase {
    const char* name;
    std::string text;
    std::size_t graphemes;
    std::size_t utf16Units;
};

TEST(Text, CountsUserPerceivedCharacters) {
    // Thumbs up and its skin tone each lie above U+FFFF and take two UTF-16 units, which makes
    // four units for one character. The family is three such emoji and two joiners: 3 × 2 + 2 = 8.
    const std::vector<GraphemeCase> cases = {
        {"empty", "", 0, 0},
        {"ASCII", "Acme", 4, 4},
        {"composed e-acute", "\u00E9", 1, 1},
        {"decomposed e-acute", "e\u0301", 1, 2},
        {"thumbs up with skin tone", "👍🏽", 1, 4},
        {"flag", "🇦🇺", 1, 4},
        {"two flags", "🇦🇺🇳🇵", 2, 8},
        {"family joined with zero-width joiners", "👨\u200D👩\u200D👧", 1, 8},
        {"CR LF is one", "a\r\nb", 3, 4},
        {"mixed", "Café 👍🏽!", 7, 10},
        {"invalid byte counts once",
         "a\xFF"
         "b",
         3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graphemeCount(c.text), c.graphemes);
        EXPECT_EQ(utf16Length(c.text), c.utf16Units);
    }
}

TEST(Text, GraphemePrefixNeverSplitsACharacter) {
    const std::string text = "👍🏽e\u0301🇦🇺x";
    EXPECT_EQ(graphemePrefix(text, 0), "");
    EXPECT_EQ(graphemePrefix(text, 1), "👍🏽");
    EXPECT_EQ(graphemePrefix(text, 2), "👍🏽e\u0301");
    EXPECT_EQ(graphemePrefix(text, 3), "👍🏽e\u0301🇦🇺");
    EXPECT_EQ(graphemePrefix(text, 4), text);
    EXPECT_EQ(graphemePrefix(text, 99), text);
    EXPECT_EQ(graphemePrefix("", 3), "");

    // A 60-character title cut to 48 characters keeps 48 whole characters.
    std::string title;
    for (int i = 0; i < 60; ++i) title += "é";
    const std::string cut = graphemePrefix(title, 48);
    EXPECT_EQ(graphemeCount(cut), 48u);
    // Each "é" takes two bytes here, so 48 of them make 96; a cut counted in bytes would have kept
    // only 24.
    EXPECT_EQ(cut.size(), 96u);
}

TEST(Text, CapitalisesEachWhiteSpaceSeparatedWord) {
    // The first letter of each word goes to title case and the rest to lower case, so "RENT" gives
    // "Rent". A hyphen starts no new word, which leaves "jane" small in "Mary-jane.o".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"rent & housing", "Rent & Housing"},
        {"RENT & HOUSING", "Rent & Housing"},
        {"  pet care ", "  Pet Care "},
        {"mary-jane.o", "Mary-jane.o"},  // only white space separates words
        {"7-eleven", "7-Eleven"},        // the first letter, not the first character
        {"(uber) EATS", "(Uber) Eats"},
        {"ÉCOLE\tstraße\nΟΔΟΣ", "École\tStraße\nΟδος"},  // tabs and line breaks kept, final sigma
        {"ßtraße", "Sstraße"},                           // title case of ß is two letters
        {"İSTANBUL", "İstanbul"},                        // İ lower-cases to i + dot, then titles to I + dot
        {"", ""},
        {"   ", "   "},
        {"123 456", "123 456"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(capitalised(input), expected);
    }
}

TEST(Text, ComposesCharactersTypedAsLetterAndAccent) {
    EXPECT_EQ(composed("cafe\u0301"), "caf\u00E9");
    EXPECT_EQ(composed("caf\u00E9"), "caf\u00E9");
    EXPECT_EQ(composed("plain ascii"), "plain ascii");
    EXPECT_EQ(composed(""), "");
}

TEST(Text, SplitsIntoUserPerceivedCharacters) {
    EXPECT_EQ(graphemes(""), std::vector<std::string_view>{});
    // The extra parentheses keep the preprocessor from taking the commas in the braces as further
    // macro arguments.
    EXPECT_EQ(graphemes("ab\r\nc"), (std::vector<std::string_view>{"a", "b", "\r\n", "c"}));
    EXPECT_EQ(graphemes("👍🏽é🇦🇺x"), (std::vector<std::string_view>{"👍🏽", "é", "🇦🇺", "x"}));
    const std::string text = "Café 👍🏽!";
    EXPECT_EQ(graphemes(text).size(), graphemeCount(text));
}

TEST(Text, FindsNamesOnlyAsWholeWords) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    };
    // A match counts only if neither of its ends cuts through a run of letters and digits: "a0"
    // hides "0", and both places of "rent" in "currentrent" touch another letter. An empty needle
    // is never found, unlike in containsIgnoringCase.
    const std::vector<Case> cases = {
        {"uber eats sydney", "uber", true},
        {"an (uber) trip", "uber", true},
        {"an (uber) trip", "(uber)", true},
        {"ubers", "uber", false},
        {"coffee", "co", false},
        {"what's my current cash", "rent", false},
        {"rent", "rent", true},
        {"bp connect", "bp", true},
        {"uber", "ub", false},
        {"uber-eats", "eats", true},
        {"café crème", "café", true},
        {"cafés", "café", false},
        {"zero 0", "0", true},
        {"a0", "0", false},
        {"nothing here", "", false},
        {"short", "longer needle", false},
        {"rent rentals rent", "rent", true},  // a later occurrence counts when an earlier one does not
        {"currentrent", "rent", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(containsWords(c.haystack, c.needle), c.found);
    }
    // The word "uber" spans 0 to 4, the hyphen 4 to 5 and "eats" 5 to 9. Start and end are edges
    // too, and in an empty text they fall together at 0.
    EXPECT_EQ(wordEdges("uber-eats"), (std::vector<std::size_t>{0, 4, 5, 9}));
    EXPECT_EQ(wordEdges(""), (std::vector<std::size_t>{0}));
    // The apostrophe parts "McDonald" from "s", and "#" belongs to no run, so text made only of
    // punctuation gives no runs.
    EXPECT_EQ(wordRuns("McDonald's #3"), (std::vector<std::string_view>{"McDonald", "s", "3"}));
    EXPECT_EQ(wordRuns("--"), std::vector<std::string_view>{});
}

}  // namespace
}  // namespace vorstel::text
