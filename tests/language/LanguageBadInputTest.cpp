// Outside text of every shape gets a defined answer from every reader, quickly: long runs that
// make a backtracking matcher walk the text again from every character finish here in linear time.

#include "LanguageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

using Amounts = std::set<double>;

// Reserves the full length first, so the long texts are built without growing the string again and
// again.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// `stated` is a set, so an amount that a text repeats is expected once. An empty `spoken` means
// that no amount is read and the reading is marked as of low confidence.
struct BadInput {
    const char* name;
    std::string text;
    Amounts stated;
    std::optional<double> spoken;
};

class LanguageBadInput : public testing::LanguageServiceTest {
protected:
    // What the two amount readers give, and that every other reader answers.
    void expectReadings(const BadInput& input) {
        // Names the case in every failure below, since all cases share these lines.
        SCOPED_TRACE(input.name);
        EXPECT_EQ(service->statedAmounts(input.text), input.stated);
        const auto spoken = LanguageService::extractAmountFromSpokenText(input.text);
        EXPECT_EQ(spoken.amount, input.spoken);
        EXPECT_EQ(spoken.isLowConfidence, !input.spoken);
        (void)service->classifyStatedAmount(input.text);
        (void)LanguageService::affirmation(input.text);
        (void)LanguageService::containsAdversarialPattern(input.text);
        // A text compared with itself has to keep its figures and can add no verdict, so these two
        // answers are known for any input without a column of their own.
        EXPECT_TRUE(LanguageService::preservesFigures(input.text, input.text));
        EXPECT_FALSE(LanguageService::addsVerdict(input.text, input.text));
    }
};

TEST_F(LanguageBadInput, MalformedTextAndForeignDigitsGiveDefinedAnswers) {
    // The two readers part at 99999999999999999999: it is stated as 1e20 but is over the spoken
    // limit. A 1 with 308 zeros still fits a double, and the "m" takes it out of range. The text
    // with a NUL is given its length of 15, as it would otherwise end after "paid ".
    const BadInput cases[] = {
        {"empty", "", {}, std::nullopt},
        {"bytes that are not UTF-8", "\xFF\xFE paid 500 dollars \xC3", {500}, 500},
        {"a cut sequence before the figure", "\xE2\x82 $40", {40}, 40},
        {"Devanagari digits", "\xE0\xA4\xB0\xE0\xA5\x81 \xE0\xA5\xAB\xE0\xA5\xA6\xE0\xA5\xA6", {}, std::nullopt},
        {"Arabic-Indic digits with a sign", "$\xD9\xA5\xD9\xA0", {}, std::nullopt},
        {"too large for a double", repeated("9", 400) + " dollars", {}, std::nullopt},
        {"too large once multiplied", "1" + repeated("0", 308) + "m", {}, std::nullopt},
        {"far beyond the spoken limit", "99999999999999999999 dollars", {1e20}, std::nullopt},
        {"a NUL inside", std::string("paid \0 40 bucks", 15), {40}, 40},
    };
    for (const auto& c : cases) expectReadings(c);
}

TEST_F(LanguageBadInput, LongTextsOfEveryShapeFinish) {
    // Counts are divided by the length of the piece, which keeps each text near 100,000 bytes. No
    // time is measured here: a matcher that walks back over the text shows itself by a very long
    // run.
    constexpr std::size_t kLong = 100'000;
    // Runs that only resemble amounts get a fixed reading too. "1,0001,000" has no clean groups of
    // three and reads as 1, "1.1.1." reads as 1.1, and the year 2024 in the repeated sentence is
    // not taken for an amount.
    const BadInput cases[] = {
        {"one run of digits", repeated("1", kLong), {}, std::nullopt},
        {"digits inside one long word", repeated("a1", kLong / 2), {1}, std::nullopt},
        {"counts before an invoice word", repeated("3 ", kLong / 2) + "invoices", {3}, 3},
        {"digits glued to an invoice word", repeated("1a", kLong / 2) + "oices", {}, std::nullopt},
        {"white space before grand", repeated(" ", kLong) + "grand", {}, std::nullopt},
        {"one long word before cents", repeated("a", kLong) + " cents", {}, std::nullopt},
        {"number words that make no number", repeated("twenty ", kLong / 7), {}, std::nullopt},
        {"comma groups run together", repeated("1,000", kLong / 5), {1}, 1},
        {"full stops and digits", repeated("1.", kLong / 2), {1.1}, 1.1},
        {"a sentence, many times", repeated("I spent $12.50 on lunch in 2024. ", kLong / 33), {12.5}, 12.5},
    };
    for (const auto& c : cases) expectReadings(c);
}

}  // namespace
}  // namespace vorstel
