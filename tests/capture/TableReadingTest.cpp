// The row rule shared by the table reading of recognised pages and the row rebuild of PDF pages,
// and the two readings of a recognised page.
#include "capture/RecognizedPage.h"
#include "capture/StatementText.h"
#include "capture/TableReading.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

std::vector<std::string> rows(std::vector<PlacedText> pieces) {
    return TableReading::rows(std::move(pieces), TableReading::kCellSeparator);
}

TEST(TableReadingTest, GroupsPiecesIntoRowsByTheirFirstPiece) {
    struct Case {
        const char* name;
        std::vector<PlacedText> pieces;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"no pieces", {}, {}},
        {"one column gives a row per line", {{"one", 0.1, 0.9, 0.02}, {"two", 0.1, 0.8, 0.02}}, {"one", "two"}},
        {"left to right whatever order they came in",
         {{"4.50", 0.8, 0.5, 0.02}, {"Coffee", 0.3, 0.505, 0.02}, {"01/03", 0.05, 0.495, 0.02}},
         {"01/03   Coffee   4.50"}},
        {"equal left edges keep their order", {{"a", 0.2, 0.5, 0.02}, {"b", 0.2, 0.5, 0.02}}, {"a   b"}},
        {"measured against the taller of anchor and piece",
         {{"tall", 0.1, 0.5, 0.1}, {"small", 0.5, 0.45, 0.01}},
         {"tall   small"}},
        // Each neighbour is within 0.6 heights of the one before, but the last is beyond it from
        // the row's first piece: the anchor does not move.
        {"a gently sloping line splits",
         {{"a", 0.1, 0.500, 0.02}, {"b", 0.3, 0.490, 0.02}, {"c", 0.5, 0.480, 0.02}, {"d", 0.7, 0.475, 0.02}},
         {"a   b", "c   d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(c.pieces), c.rows);
    }
}

// Pieces placed from pixel boxes, as recognition places them: a gap of exactly 0.6 times the taller
// height joins the row, one pixel more splits it.
TEST(TableReadingTest, AGapOfExactlyTheToleranceJoinsAndALittleMoreSplits) {
    const auto pageWith = [](int secondTop) {
        RecognizedPage page;
        page.width = 2000;
        page.height = 1000;
        const PixelBox anchor{100, 100, 300, 50};
        const PixelBox piece{900, secondTop, 200, 50};
        page.lines.push_back({{{"DATE", anchor}}, anchor});
        page.lines.push_back({{{"AMOUNT", piece}}, piece});
        return page;
    };
    // Middles 125 and 155: 30 pixels apart, 0.6 × 50. Letters are 50 pixels wide (500 pixels over
    // ten letters), so AMOUNT, 800 pixels right of DATE, starts sixteen characters after it.
    EXPECT_EQ(pageWith(130).tableText(), "DATE            AMOUNT");
    EXPECT_EQ(pageWith(131).tableText(), "DATE\n                AMOUNT");
}

TEST(TableReadingTest, PhrasesKeepWordsTogetherUntilAColumnGap) {
    RecognizedPage page;
    page.width = 1000;
    page.height = 500;
    // One line of height 20: "COFFEE SHOP" 8 pixels apart, then a 200-pixel gap to the amount.
    page.lines.push_back({{{"03/03", {10, 100, 60, 20}},
                           {"COFFEE", {100, 100, 70, 20}},
                           {"SHOP", {178, 100, 50, 20}},
                           {"4.50", {428, 100, 40, 20}}},
                          {10, 100, 458, 20}});
    const auto phrases = page.phrases();
    ASSERT_EQ(phrases.size(), 3u);
    EXPECT_EQ(phrases[1].text, "COFFEE SHOP");
    EXPECT_DOUBLE_EQ(phrases[1].x, 0.1);
    EXPECT_DOUBLE_EQ(phrases[1].y, 1.0 - 110.0 / 500.0);
    EXPECT_DOUBLE_EQ(phrases[1].height, 20.0 / 500.0);
    // Letters of 220 / 19 pixels: COFFEE SHOP stands 8 characters in, the amount 36.
    EXPECT_EQ(page.tableText(), "03/03   COFFEE SHOP" + std::string(17, ' ') + "4.50");
}

// A scan turned slightly: each line falls to the right, so the amount at the right end of one row
// stands as low as the date of the row below starts. Straightened by the lines' own slope, each
// row keeps its cells.
TEST(TableReadingTest, ASlopingPageIsStraightenedBeforeRowsAreFormed) {
    RecognizedPage page;
    page.width = 1600;
    page.height = 1000;
    // Lines 40 pixels apart that fall 28 pixels over 1600 (one degree).
    for (int row = 0; row < 3; ++row) {
        const int top = 100 + row * 40;
        const auto at = [&](int left) { return top + left * 28 / 1600; };
        const std::string date = "0" + std::to_string(row + 1) + "/03/2024";
        const std::string amount = std::to_string(row + 1) + "0.00";
        page.lines.push_back({{{date, {20, at(20), 150, 22}},
                               {"COFFEE", {300, at(300), 90, 20}},
                               {"SHOP", {400, at(400), 60, 20}},
                               {amount, {1500, at(1500), 75, 22}}},
                              {20, top, 1555, 50}});
    }
    EXPECT_NEAR(page.slope(), 28.0 / 1600, 0.002);
    const auto text = page.tableText();
    ASSERT_TRUE(text);
    std::vector<std::string> rows;
    for (const auto line : statementtext::splitAtLineBreaks(*text)) rows.emplace_back(line);
    ASSERT_EQ(rows.size(), 3u) << *text;
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows[row].substr(0, 10), "0" + std::to_string(row + 1) + "/03/2024");
        EXPECT_NE(rows[row].find("COFFEE SHOP"), std::string::npos);
        EXPECT_EQ(rows[row].substr(rows[row].size() - 5), std::to_string(row + 1) + "0.00");
    }
}

TEST(TableReadingTest, PiecesInPlaceLineUpFromRowToRow) {
    // Letters 0.01 wide: the amount at 0.6 starts at character 50 in both rows, counted from the
    // leftmost piece at 0.1.
    const auto rows = TableReading::rowsInPlace({{"Date", 0.1, 0.9, 0.02},
                                                 {"Amount", 0.6, 0.9, 0.02},
                                                 {"01/03/2024", 0.1, 0.8, 0.02},
                                                 {"4.50", 0.6, 0.8, 0.02}},
                                                0.01);
    EXPECT_EQ(rows, (std::vector<std::string>{"Date" + std::string(46, ' ') + "Amount",
                                              "01/03/2024" + std::string(40, ' ') + "4.50"}));
    // A piece that would run into the one before starts three blanks after it.
    EXPECT_EQ(TableReading::rowsInPlace({{"LONG DESCRIPTION", 0.0, 0.5, 0.02}, {"9.99", 0.05, 0.5, 0.02}}, 0.01),
              (std::vector<std::string>{"LONG DESCRIPTION   9.99"}));
}

// An engine may give a word a box narrower than its letters (one pixel for twenty letters, or
// none at all). A letter is taken as at least a pixel wide, so no row stands wider in blanks than
// the page is in pixels, whatever the boxes say.
TEST(TableReadingTest, WordsInBoxesNarrowerThanTheirLettersKeepRowsWithinThePage) {
    RecognizedPage page;
    page.width = 1000;
    page.height = 500;
    const std::string word(20, 'W');
    page.lines.push_back({{{word, {0, 100, 1, 20}}, {"4.50", {900, 100, 0, 20}}}, {0, 100, 900, 20}});
    page.lines.push_back({{{word, {0, 200, 0, 20}}, {word, {950, 200, 1, 20}}}, {0, 200, 951, 20}});
    const auto text = page.tableText();
    ASSERT_TRUE(text);
    const auto rows = statementtext::splitAtLineBreaks(*text);
    ASSERT_EQ(rows.size(), 2u) << *text;
    // The second piece stands at its pixel across the page: 900 and 950.
    EXPECT_EQ(rows[0].size(), 904u);
    EXPECT_EQ(rows[0], word + std::string(880, ' ') + "4.50");
    EXPECT_EQ(rows[1].size(), 970u);
    EXPECT_EQ(rows[1], word + std::string(930, ' ') + word);
}

TEST(TableReadingTest, PlainTextJoinsLinesAndIsNothingWithoutText) {
    RecognizedPage page;
    page.width = 100;
    page.height = 100;
    EXPECT_EQ(page.plainText(), std::nullopt);
    EXPECT_EQ(page.tableText(), std::nullopt);

    page.lines.push_back({{{" ", {0, 0, 5, 5}}}, {0, 0, 5, 5}});
    EXPECT_EQ(page.plainText(), std::nullopt) << "an empty text is never a reading";

    page.lines.push_back({{{"Total", {0, 10, 20, 5}}, {"44.00", {30, 10, 20, 5}}}, {0, 10, 50, 5}});
    page.lines.push_back({{{"Thanks", {0, 20, 20, 5}}}, {0, 20, 20, 5}});
    EXPECT_EQ(page.plainText(), "Total 44.00\nThanks");
}

}  // namespace
}  // namespace vorstel::testing
