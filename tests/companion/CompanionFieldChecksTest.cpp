/*
 * Runs tables of typed texts and field labels through hint, issue, knownPerson and misspelledWord,
 * and compares the optional text that comes back, where nullopt means there is nothing to say. The
 * spelling rules are tested with a fake checker passed in by pointer, so those results do not
 * depend on what is installed. The last test builds a real Hunspell checker and is skipped when
 * the machine has no dictionary for it.
 */
#include "companion/CompanionFieldChecks.h"
#include "companion/SpellChecker.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorstel::companion {
namespace {

using Said = std::optional<std::string>;

// Keywords are matched whatever their case, and their rank counts rather than their place in the
// label: "Address for email" holds both words, begins with the address one, and still gets the
// email text.
TEST(CompanionHint, TheFirstKeywordOfTheLabelDecides) {
    const std::vector<std::pair<std::string, Said>> cases = {
        {"Email (optional)", "Invoices get sent here"},
        {"EMAIL", "Invoices get sent here"},
        {"Phone", "Digits only, any format"},
        {"ABN", "ABN is 11 digits"},
        {"Address (optional)", "Shows on their invoices"},
        {"", std::nullopt},
        {"Name", std::nullopt},
        {"Address for email", "Invoices get sent here"},
    };
    for (const auto& [label, expected] : cases) EXPECT_EQ(hint(label), expected) << label;
}

// The members stand label first, while issue takes the text first, so the call below swaps them.
struct IssueCase {
    std::string label;
    std::string text;
    Said expected;
};

// A blank text passes under an email or ABN label, so an untouched field is not nagged. An email
// needs one @, something before it, no inner space, and a dot inside the domain but not at its
// edges; outer spaces are ignored. An ABN needs 11 digits and no letters, which is why "ABN 12 345
// 678 901" fails although its message counts 11. An amount fails on letters, even in "1e5", but
// "$-" passes without a digit.
TEST(CompanionIssue, EachCheckPassesAndFailsAsThePersonSeesIt) {
    const Said email = "That email looks incomplete";
    const Said amount = "That is not an amount";
    const std::vector<IssueCase> cases = {
        {"Email", "   \t ", std::nullopt},
        {"ABN", "   ", std::nullopt},
        {"Email (optional)", "a@b.co", std::nullopt},
        {"Email", "  sam@shop.com.au  ", std::nullopt},
        {"Email", "sam.shop.com", email},
        {"Email", "sam@@shop.com", email},
        {"Email", "sam@shop@x.com", email},
        {"Email", "@shop.com", email},
        {"Email", "sam@shopcom", email},
        {"Email", "sam@.shop.com", email},
        {"Email", "sam@shop.com.", email},
        {"Email", "sam smith@shop.com", email},
        {"Phone or email", "0400 123 456", email},
        {"Phone (optional)", "+61 (02) 9999-0000", std::nullopt},
        {"Phone (optional)", "0400 12x 345", "A phone number has no letters"},
        {"ABN", "12 345 678 901", std::nullopt},
        {"ABN", "12345678", "ABN is 11 digits, this has 8"},
        {"ABN", "123456789012", "ABN is 11 digits, this has 12"},
        {"ABN", "ABN 12 345 678 901", "ABN is 11 digits, this has 11"},
        // Non-Latin digits and fractions are number characters too.
        {"ABN", "١٢ 345 678 90½", std::nullopt},
        {"0.00", "12.50", std::nullopt},
        {"Amount ($)", "$1,200", std::nullopt},
        {"Amount received", "12 dollars", amount},
        {"0.00", "1e5", amount},
        {"Amount", "$-", std::nullopt},
        {"Name", "anything at all", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(issue(c.text, c.label), c.expected) << c.label << " / " << c.text;
}

// The typed text is trimmed and compared without case, and needs at least three characters, so
// "ab" finds nothing even though "Ab" matches exactly. Without an exact match the first name in
// list order that begins with the text wins. The answer is the name as stored, trailing spaces
// included.
TEST(CompanionKnownPerson, AnExactNameWinsOverAnEarlierPrefix) {
    struct Case {
        std::string typed;
        std::vector<std::string> names;
        Said expected;
    };
    const std::vector<Case> cases = {
        {"ab", {"Ab", "Abbot"}, std::nullopt},
        {"bake", {"Bakery Supplies", "Bake"}, "Bake"},
        {"bake", {"Bakery Supplies", "Bakehouse"}, "Bakery Supplies"},
        {"  BAKE  ", {"Bakery Supplies", "Bake"}, "Bake"},
        {"bake", {"Bake  "}, "Bake  "},  // a prefix of the untrimmed name, never an exact match
        {"bak", {"Acme"}, std::nullopt},
        // Three user-perceived characters, however many bytes: an emoji with a skin tone and an
        // accent written as a combining mark each count once.
        {"a👍🏽e\u0301", {"A👍🏽É Cafe"}, "A👍🏽É Cafe"},
        {"👍🏽e\u0301", {"👍🏽é"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(knownPerson(c.typed, c.names), c.expected) << c.typed;
}

// Knows every word but the ones it is told to reject, and notes what it was asked.
class FakeSpellChecker final : public SpellChecker {
public:
    explicit FakeSpellChecker(std::set<std::string> wrong) : wrong_(std::move(wrong)) {}
    bool isCorrect(std::string_view word) const override {
        // The view is copied into a string of its own, since the text it points to need not
        // outlive the call.
        asked.emplace_back(word);
        // A set of std::string with the default comparison cannot be searched by string_view, so a
        // string is built for the lookup.
        return !wrong_.count(std::string(word));
    }
    // Mutable because isCorrect is const and still appends here.
    mutable std::vector<std::string> asked;

private:
    std::set<std::string> wrong_;
};

// The fake also rejects "recieve2" and "Recieve", so their nullopt shows that misspelledWord
// itself leaves out words with digits or capitals. "teh" is rejected too, yet stays unreported
// because it is so short.
TEST(CompanionMisspelledWord, OnlyAFinishedLowerCaseWordIsChecked) {
    const FakeSpellChecker checker({"recieve", "teh", "adress", "recieve2", "Recieve", "café"});
    struct Case {
        std::string text;
        // The caret, counted in UTF-16 units: the thumbs-up takes two, so "👍recieve " ends at 2 +
        // 7 + 1 = 10. A word is reported just after the character that ends it, so carets 0 and 1
        // in "recieve " give nothing and 8 gives the word.
        std::size_t position;
        Said expected;
    };
    const std::vector<Case> cases = {
        {"recieve ", 0, std::nullopt},
        {"recieve ", 1, std::nullopt},
        {"teh ", 4, std::nullopt},
        {"recieve ", 8, "recieve"},
        {"I will recieve, ", 15, "recieve"},
        {"send to adress\n", 15, "adress"},
        {"Recieve ", 8, std::nullopt},
        {"recieve2 ", 9, std::nullopt},
        {"recieve", 7, std::nullopt},
        {"recieve ", 9, std::nullopt},             // past the end
        {"receive ", 8, std::nullopt},             // the checker knows it
        {"ok recieve,adress ", 18, std::nullopt},  // two words joined by a comma are one, with a mark in it
        {"to 👍", 5, std::nullopt},                 // a surrogate before the caret
        {"👍recieve ", 10, "recieve"},              // the walk back stops at a surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(misspelledWord(c.position, c.text, &checker), c.expected) << c.text << " at " << c.position;
}

TEST(CompanionMisspelledWord, WithoutADictionaryThereAreNoTypos) {
    // The same text and caret report a typo with the fake checker, so the null pointer alone
    // explains the silence.
    EXPECT_EQ(misspelledWord(8, "recieve ", nullptr), std::nullopt);
    EXPECT_EQ(makeHunspellChecker("en_AU", "/nonexistent/dictionaries"), nullptr);
}

TEST(CompanionMisspelledWord, TheInstalledDictionaryRejectsATypo) {
    const auto checker = makeHunspellChecker("en-AU");
    // GTEST_SKIP returns from the test, so the lines below have a checker to use.
    if (!checker) GTEST_SKIP() << "no English dictionary installed (scripts/setup.sh installs one)";
    EXPECT_EQ(misspelledWord(8, "recieve ", checker.get()), "recieve");
    EXPECT_EQ(misspelledWord(8, "receive ", checker.get()), std::nullopt);
    // A locale without its own dictionary borrows one of its language.
    EXPECT_NE(makeHunspellChecker("en_NZ.UTF-8"), nullptr);
}

}  // namespace
}  // namespace vorstel::companion
