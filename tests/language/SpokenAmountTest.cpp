#include "language/LanguageService.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

struct SpokenCase {
    const char* text;
    std::optional<double> amount;
};

void expectReadings(std::initializer_list<SpokenCase> cases) {
    for (const auto& c : cases) {
        const LanguageService::SpokenAmount read = LanguageService::extractAmountFromSpokenText(c.text);
        EXPECT_EQ(read.amount, c.amount) << '"' << c.text << '"';
        EXPECT_EQ(read.isLowConfidence, !c.amount.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(LanguageService::extractSpokenAmount(c.text), c.amount) << '"' << c.text << '"';
    }
}

TEST(SpokenAmount, ReadsFiguresPhrasesAndWords) {
    expectReadings({
        {"spent $45.90 at the shop", 45.90},
        {"lunch 12 and parking 40 dollars", 40},
        {"lunch 12 and parking 40", 12},
        {"50k", 50'000},
        {"2m", 2'000'000},
        {"15000k", std::nullopt},
        {"15000k then 20 bucks", 20},
        {"50 grand", 50'000},
        {"a buck fifty", 1.50},
        {"half a grand", 500},
        {"half a million", 500'000},
        {"quarter of a million", 250'000},
        {"two grand", 2'000},
        {"twenty five dollars and fifty cents", 25.50},
        {"one dollar and five cents", 1.05},
        {"one thousand two hundred", 1'200},
        {"a hundred", 100},
        {"a thousand", 1'000},
        {"one hundred and five", 105},
        {"twelve hundred", 1'200},
        {"two million five hundred thousand", 2'500'000},
        {"ten million", 10'000'000},
        {"fifty cents", std::nullopt},
        {"fifteen or fifty", std::nullopt},
        {"$20,000,001", std::nullopt},
        {"twenty million", std::nullopt},
        {"", std::nullopt},
        {"coffee with friends", std::nullopt},
        {"zero dollars", std::nullopt},
    });
}

// "twenty five grand" used to read as 5,000: only the word right before "grand" counted.
TEST(SpokenAmount, AllTheNumberWordsBeforeGrandMakeTheNumber) {
    expectReadings({
        {"twenty five grand", 25'000},
        {"about two hundred and fifty grand for the van", 250'000},
        {"the grand total", std::nullopt},
        {"twenty thousand grand", std::nullopt},
    });
}

// Number words that make no single number used to be added up: "two fifty" read as 52 and "five
// coffees and three teas" as 8.
TEST(SpokenAmount, NumberWordsThatMakeSeveralNumbersGiveNoAmount) {
    expectReadings({
        {"five coffees and three teas", std::nullopt},
        {"one two three", std::nullopt},
        {"two fifty cents", std::nullopt},
        {"hundred hundred", std::nullopt},
        {"twenty five", 25},
        {"forty five at the shop", 45},
        {"twenty-five dollars", 25},
    });
}

// A price is said as dollars then cents with no word between them; "forty five fifty" used to give
// no amount at all.
TEST(SpokenAmount, DollarsThenCentsAreReadAsAPrice) {
    expectReadings({
        {"forty five fifty for fuel yesterday", 45.50},
        {"spent nine ninety five on stationery", 9.95},
        {"two fifty", 2.50},
        {"forty five fifty five", 45.55},
        {"twelve fifteen for parking", 12.15},
        {"one hundred twenty five fifty", 125.50},
        {"three hundred and five twenty dollars", 305.20},
        // The cents are 10 to 99: "five two" is no price, nor cents after "and".
        {"five two", std::nullopt},
        {"five and fifty", std::nullopt},
        {"zero fifty", std::nullopt},
        // One number stays one number.
        {"one hundred fifty", 150},
        {"twenty five dollars and fifty cents", 25.50},
        {"forty five fifty cents", std::nullopt},
    });
}

// "spent on fuel in 2024" used to propose a $2024 entry.
TEST(SpokenAmount, AYearIsNoAmount) {
    expectReadings({
        {"spent on fuel in 2024", std::nullopt},
        {"spent 50 on fuel in 2024", 50},
        {"since 2019 I pay 30 a month", 30},
        {"$2024", 2'024},
        {"2024 dollars", 2'024},
        {"paid 2024 for the laptop", 2'024},
    });
}

TEST(SpokenAmount, OffsetsStayRightAfterAnEmoji) {
    // With byte offsets in place of UTF-16 ones the "$" before 40 is missed and 12 wins the tie.
    expectReadings({
        {"\xF0\x9F\x99\x82 paid 12 then $40", 40},
        {"\xF0\x9F\x8D\x95\xF0\x9F\x8D\x95 lunch 12 and parking 40 dollars", 40},
    });
}

}  // namespace
}  // namespace vorstel
