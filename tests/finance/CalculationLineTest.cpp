/*
 * Covers one labelled row of a calculation in its three uses: as a line of text whose ending
 * depends on where the figure came from, as JSON, and as a list row known by its label. The text
 * table and the JSON test both fix exact output, including the long dash and the member order.
 */
#include "finance/CalculationLine.h"
#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

TEST(CalculationLine, TextFormBySource) {
    struct Case {
        CalculationLine line;
        const char* text;
    };
    // For notSet the value is dropped even when it holds an amount, as in the "$9" row. A note is
    // judged by presence, not content, so an empty one still prints "()".
    const Case cases[] = {
        {CalculationLine("Recorded cash", "$500", FigureSource::recorded, "as at 9/5/26"),
         "Recorded cash: $500 \u2014 recorded (as at 9/5/26)"},
        {CalculationLine("Amount you named", "$80", FigureSource::provided),
         "Amount you named: $80 \u2014 you provided"},
        {CalculationLine("Tax set aside", "$20", FigureSource::estimated), "Tax set aside: $20 \u2014 estimated"},
        {CalculationLine("Net a month", "$-5", FigureSource::projected), "Net a month: $-5 \u2014 projected"},
        {CalculationLine("Safety buffer", "\u2014", FigureSource::notSet), "Safety buffer: not set"},
        {CalculationLine("Cash buffer", "$9", FigureSource::notSet, "later"), "Cash buffer: not set (later)"},
        {CalculationLine("Empty note", "$1", FigureSource::recorded, ""), "Empty note: $1 \u2014 recorded ()"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line.line(), c.text);
}

TEST(CalculationLine, JsonLeavesOutAnAbsentNoteAndRefusesOtherSourceTexts) {
    const CalculationLine line("Cash on hand", "$10", FigureSource::notSet);
    auto encoded = json::encode(line);
    ASSERT_TRUE(encoded.ok());
    // Comparing the dumped text fixes the member order and shows that a missing note is left out,
    // not written as null.
    EXPECT_EQ(encoded.value().dump(), R"({"label":"Cash on hand","value":"$10","source":"notSet"})");
    auto decoded = json::decode<CalculationLine>(encoded.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), line);
    EXPECT_FALSE(json::decodeText<CalculationLine>(R"({"label":"a","value":"b","source":"Recorded"})").ok());
    // Reading is more lenient than writing: a null note counts as absent.
    auto nullNote = json::decodeText<CalculationLine>(R"({"label":"a","value":"b","source":"recorded","note":null})");
    ASSERT_TRUE(nullNote.ok());
    EXPECT_FALSE(nullNote.value().note.has_value());
}

TEST(CalculationLine, SameLabelIsTheSameRowButNotAnEqualOne) {
    const CalculationLine a("Cash", "$1", FigureSource::recorded);
    const CalculationLine b("Cash", "$2", FigureSource::recorded);
    // The id follows the label, so two rows with one label share it even when their values differ.
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vorstel
