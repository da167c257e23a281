/*
 * Checks where the PDF layout of a report puts its texts and rules, in points, without rendering
 * anything. A fake metrics class gives characters a fixed width, so expected positions can be
 * worked out by hand; the layout helper feeds it to reportPdfLayout with a fixed business name,
 * title and period, and the tests then look drawings up by their text. The numbers share one
 * geometry: content starts at 40, is 515.2 wide, and a plain row takes 18. A change to a margin,
 * gap or row height therefore moves expectations in many tests at once.
 */
#include "kit/Text.h"
#include "reports/ReportPdfLayout.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// A face of even widths: 5 points a character (10 in the title), lines 12 apart (24 in the title).
class EvenMetrics final : public PdfTextMetrics {
public:
    // Width counts graphemes, not bytes, so an en dash or a no-break space is one character of 5
    // points although it takes several bytes in UTF-8. The parameter does not hide the namespace
    // of the same name, since a name before :: is looked up among namespaces and types only.
    double width(std::string_view text, PdfTextStyle style) const override {
        return static_cast<double>(text::graphemeCount(text)) * (style == PdfTextStyle::title ? 10 : 5);
    }
    double lineHeight(PdfTextStyle style) const override { return style == PdfTextStyle::title ? 24 : 12; }
};

// It holds no state, so all tests can share one constant instance.
const EvenMetrics kEven;

// The text drawings of a page, by text.
const PdfDrawing* findText(const std::vector<PdfDrawing>& page, std::string_view text) {
    // The match is on the whole text, so "Row 3" does not find "Row 38", and a wrapped text is
    // found by one of its lines, not by the full string. If a text is drawn twice, the first
    // drawing wins. The pointer refers into the page and lives only as long as the layout that
    // holds it.
    for (const auto& d : page)
        if (d.kind == PdfDrawing::Kind::text && d.text == text) return &d;
    return nullptr;
}

// Strokes keep their drawing order. With one header line per page, index 0 is the rule under the
// column titles and index 1 the first rule of a total row.
std::vector<const PdfDrawing*> strokes(const std::vector<PdfDrawing>& page) {
    std::vector<const PdfDrawing*> out;
    for (const auto& d : page)
        if (d.kind == PdfDrawing::Kind::stroke) out.push_back(&d);
    return out;
}

// Rectangles equal to the printed precision; widths are sums of decimals.
::testing::AssertionResult sameRect(const PdfRect& actual, const PdfRect& expected) {
    // Sums such as 40 + 245.2 + 90 are not exact in binary floating point, so an exact comparison
    // could fail on the last bit.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    if (near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.width, expected.width) &&
        near(actual.height, expected.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", "
                                         << actual.height << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.width << ", " << expected.height << ")";
}

ReportPdfLayout layout(const std::vector<std::string>& header, const std::vector<ExportRow>& rows,
                       std::optional<std::string> warning = std::nullopt) {
    auto made =
        reportPdfLayout(kEven, "Smith & Co.", "Profit and Loss", "1 Jul 2025 – 31 Jul 2025", warning, header, rows);
    // A fatal ASSERT returns without a value and cannot be used in a function that returns a
    // layout, so a refusal is recorded here as a non-fatal failure and an empty layout is handed
    // back.
    EXPECT_TRUE(made.has_value());
    return made.value_or(ReportPdfLayout{});
}

// The labels get what the figure columns leave of 515.2: three columns of 90 leave 245.2, five of
// 62 leave 205.2. Eight of 62 would leave 19.2, so the columns shrink to (515.2 - 120) / 8 = 49.4.
// A column is never narrower than its widest unbreakable text plus a gap of 6: 18 characters take
// 90 + 6 = 96, and the 24-character title word takes 126.
TEST(ReportPdfLayoutTest, ColumnWidthsFollowTheNumberOfColumnsAndHoldTheirTexts) {
    struct Case {
        std::size_t columns;
        std::string figureText;
        std::string title;
        double figure;
        double label;
    };
    const std::vector<Case> cases{
        {1, "1.00", "2025", 90, 425.2},
        {3, "1.00", "2025", 90, 245.2},
        {4, "1.00", "2025", 90, 155.2},
        {5, "1.00", "2025", 62, 205.2},
        // Eight columns of 62 would leave the labels 19.2: they give up their spare width.
        {8, "1.00", "2025", 49.4, 120},
        // A figure of 90 points and its gap widen the columns; so does a long word of a title.
        {3, "-$1,234,567,890.12", "2025", 96, 227.2},
        {2, "1.00", "Reconciliations-adjusted", 126, 263.2},
        // Figures never give up their own width, even when the labels are left less than 120.
        {6, "-$1,234,567.89", "2025", 76, 59.2},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> header(c.columns, c.title);
        std::vector<std::string> cells{"Sales"};
        // The first cell is the label, so a row has one cell more than there are column titles.
        for (std::size_t j = 0; j < c.columns; ++j) cells.push_back(c.figureText);
        const auto made = layout(header, {{ReportRowKind::line, cells}});
        EXPECT_NEAR(made.figureWidth, c.figure, 1e-9) << c.columns << " " << c.figureText;
        EXPECT_NEAR(made.labelWidth, c.label, 1e-9) << c.columns << " " << c.figureText;
        // The last figure column ends 6 points short of the content's right edge.
        const PdfDrawing& last = made.pages[0].back();
        // The row is the last thing laid out, so the page's final drawing is the figure in the
        // rightmost column. Its box ends at 40 + 515.2 - 6 = 549.2 whatever the column count,
        // which shows that the widths add up.
        EXPECT_NEAR(last.rect.x + last.rect.width, 555.2 - 6, 1e-9) << c.columns;
        EXPECT_EQ(last.alignment, PdfAlignment::right);
        for (const auto& d : made.pages[0]) {
            if (d.kind != PdfDrawing::Kind::text) continue;
            // The tolerance matters where a text fills its box exactly, such as the 90-point
            // figure in a column of 96, since both sides carry rounding errors.
            EXPECT_LE(kEven.width(d.text, d.style), d.rect.width + 1e-9) << d.text << " in " << c.columns;
        }
    }
}

// Without a warning the tops run 40 for the business name, 58 title, 86 period, 106 column titles,
// 122 rule and 128 first row. A warning takes the place at 106 and moves everything below it down
// by 20.
TEST(ReportPdfLayoutTest, HeaderBlockAndFirstRowWithAndWithoutWarning) {
    const std::vector<ExportRow> rows{{ReportRowKind::line, {"Sales", "10.00", "9.00", "1.00"}}};
    const auto plain = layout({"Jul 2025", "Jun 2025", "Change"}, rows);
    ASSERT_EQ(plain.pages.size(), 1u);
    const auto& page = plain.pages[0];
    EXPECT_TRUE(sameRect(findText(page, "Smith & Co.")->rect, PdfRect{40, 40, 515.2, 16}));
    EXPECT_EQ(findText(page, "Smith & Co.")->grey, kPdfGray);
    // The title's box is as tall as its line.
    EXPECT_TRUE(sameRect(findText(page, "Profit and Loss")->rect, PdfRect{40, 58, 515.2, 24}));
    EXPECT_EQ(findText(page, "Profit and Loss")->style, PdfTextStyle::title);
    EXPECT_TRUE(sameRect(findText(page, "1 Jul 2025 – 31 Jul 2025")->rect, PdfRect{40, 86, 515.2, 16}));
    const PdfDrawing* june = findText(page, "Jun 2025");
    // The second column starts after the label area and one full column, at 375.2. Its text box is
    // 84 wide because 6 of the column's 90 points are kept as the gap on the right.
    EXPECT_TRUE(sameRect(june->rect, PdfRect{40 + 245.2 + 90, 106, 84, 16}));
    EXPECT_EQ(june->style, PdfTextStyle::columnHeader);
    EXPECT_EQ(june->alignment, PdfAlignment::right);
    ASSERT_EQ(strokes(page).size(), 1u);
    EXPECT_EQ(strokes(page)[0]->y1, 122);
    EXPECT_EQ(strokes(page)[0]->grey, kPdfLightGray);
    // A line's label is indented by 10 and its box narrowed by the same 10, so it still ends at
    // 285.2, where the first figure column begins.
    EXPECT_TRUE(sameRect(findText(page, "Sales")->rect, PdfRect{50, 128, 235.2, 16}));
    EXPECT_EQ(findText(page, "9.00")->rect.y, 128);

    const auto warned = layout({"Jul 2025", "Jun 2025", "Change"}, rows, "The balance sheet does not balance.");
    const auto& first = warned.pages[0];
    EXPECT_TRUE(sameRect(findText(first, "The balance sheet does not balance.")->rect, PdfRect{40, 106, 515.2, 16}));
    EXPECT_EQ(findText(first, "The balance sheet does not balance.")->style, PdfTextStyle::warning);
    EXPECT_EQ(findText(first, "Jun 2025")->rect.y, 126);
    EXPECT_EQ(findText(first, "Sales")->rect.y, 148);
}

// Tops add up from row to row: the section at 128 + 8 = 136, then 154, 172 and 190 at 18 a row.
// The total uses 3 points more for its rule, so the row after it starts at 193 + 18 = 211. A slip
// in one kind's height shows up in all the rows below it.
TEST(ReportPdfLayoutTest, RowKindsPlaceTheirLabelsAndRules) {
    const auto made = layout({"2025"}, {
                                           {ReportRowKind::section, {"Revenue", "ignored"}},
                                           {ReportRowKind::line, {"Sales", "10.00"}},
                                           {ReportRowKind::subtotal, {"Total revenue", "10.00"}},
                                           {ReportRowKind::total, {"Net profit", "10.00"}},
                                           {ReportRowKind::line, {}},  // no cells: skipped
                                           {ReportRowKind::line, {"After", "1.00", "2.00"}},
                                       });
    const auto& page = made.pages[0];
    // The first row's top is 128; a section starts 8 lower and draws its label only.
    EXPECT_TRUE(sameRect(findText(page, "Revenue")->rect, PdfRect{40, 136, 425.2, 16}));
    EXPECT_EQ(findText(page, "Revenue")->style, PdfTextStyle::section);
    EXPECT_EQ(findText(page, "ignored"), nullptr);
    EXPECT_TRUE(sameRect(findText(page, "Sales")->rect, PdfRect{50, 154, 415.2, 16}));
    // A subtotal starts at the margin like a section, but its box has the narrower width of a
    // line's label, 415.2 instead of 425.2.
    EXPECT_TRUE(sameRect(findText(page, "Total revenue")->rect, PdfRect{40, 172, 415.2, 16}));
    EXPECT_EQ(findText(page, "Total revenue")->style, PdfTextStyle::subtotal);
    // A total's black rule sits at the row's top and its text 3 points below it.
    ASSERT_EQ(strokes(page).size(), 2u);
    // The whole drawing is compared, so the fields not named here must have kept their default
    // values.
    EXPECT_EQ(
        *strokes(page)[1],
        (PdfDrawing{.kind = PdfDrawing::Kind::stroke, .x1 = 40, .y1 = 190, .x2 = 555.2, .y2 = 190, .grey = kPdfBlack}));
    EXPECT_TRUE(sameRect(findText(page, "Net profit")->rect, PdfRect{40, 193, 415.2, 16}));
    // The row without cells took no room; an extra figure goes one column further right.
    EXPECT_EQ(findText(page, "After")->rect.y, 211);
    EXPECT_TRUE(sameRect(findText(page, "2.00")->rect, PdfRect{40 + 425.2 + 90, 211, 84, 16}));
}

TEST(ReportPdfLayoutTest, LongReportsContinueOnPagesWithTheColumnHeaderOnly) {
    std::vector<ExportRow> rows;
    for (int i = 1; i <= 100; ++i) rows.push_back({ReportRowKind::line, {"Row " + std::to_string(i), "1.00", "2.00"}});
    const auto made = layout({"This year", "Last year"}, rows);
    ASSERT_EQ(made.pages.size(), 3u);
    // The first page holds 37 rows, with tops from 128 to 776. Later pages begin at 62, where the
    // 40th row starts at 764 and another would start at 782, past the limit of 777.8. That gives
    // 38 to 77 on the second page and leaves 23 rows for the third.
    const std::vector<std::pair<int, int>> spans{{1, 37}, {38, 77}, {78, 100}};
    for (std::size_t p = 0; p < 3; ++p) {
        const auto& page = made.pages[p];
        EXPECT_NE(findText(page, "Row " + std::to_string(spans[p].first)), nullptr) << p;
        EXPECT_NE(findText(page, "Row " + std::to_string(spans[p].second)), nullptr) << p;
        EXPECT_EQ(findText(page, "Row " + std::to_string(spans[p].second + 1)), nullptr) << p;
        // The business name and the title must be on the first page and absent from the others,
        // while the column titles are repeated on each page.
        EXPECT_EQ(findText(page, "Smith & Co.") != nullptr, p == 0) << p;
        EXPECT_EQ(findText(page, "Profit and Loss") != nullptr, p == 0) << p;
        EXPECT_NE(findText(page, "Last year"), nullptr) << p;
    }
    // Row 37 is the last that starts at or above 777.8; later pages start at 40 with the row at 62.
    EXPECT_EQ(findText(made.pages[0], "Row 37")->rect.y, 128 + 36 * 18);
    EXPECT_EQ(findText(made.pages[1], "This year")->rect.y, 40);
    EXPECT_EQ(findText(made.pages[1], "Row 38")->rect.y, 62);
    EXPECT_EQ(findText(made.pages[1], "Row 77")->rect.y, 62 + 39 * 18);
}

TEST(ReportPdfLayoutTest, AnEmptyReportIsOnePageWithItsHeader) {
    const auto made = layout({"2025"}, {});
    ASSERT_EQ(made.pages.size(), 1u);
    EXPECT_NE(findText(made.pages[0], "2025"), nullptr);
    // The one stroke is the rule under the column titles, which is drawn even when no row follows.
    EXPECT_EQ(strokes(made.pages[0]).size(), 1u);
}

// Widths divide by 5: 50 points hold 10 characters and 55 hold 11, which just fits "abcde fghij".
// Runs of spaces collapse to one and outer spaces vanish, but an empty text still gives one empty
// line. A word that is too wide starts on a line of its own before it is cut, so the "a" in front
// of it stays alone.
TEST(ReportPdfLayoutTest, TextWrapsAtSpacesAndBreaksOnlyWordsWiderThanTheLine) {
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // At 80 points "1 Jul 2025 – 31" would fit with its 15 characters, yet the break comes after
    // the dash, so that the second date stays whole. At 120 the full 24 characters fit and nothing
    // breaks.
    const std::vector<Case> cases{
        {"Retained earnings (profit to date)", 145.2, {"Retained earnings (profit to", "date)"}},
        {"Sales", 100, {"Sales"}},
        {"", 100, {""}},
        {"  spaced   out  ", 1000, {"spaced out"}},
        // Exactly the width fits.
        {"abcde fghij", 55, {"abcde fghij"}},
        {"Supercalifragilistic", 50, {"Supercalif", "ragilistic"}},
        {"a Supercalifragilistic b", 50, {"a", "Supercalif", "ragilistic", "b"}},
        // A range breaks after its dash first.
        {"1 Jul 2025 \u2013 31 Jul 2025", 80, {"1 Jul 2025 \u2013", "31 Jul 2025"}},
        {"1 Jul 2025 \u2013 31 Jul 2025", 120, {"1 Jul 2025 \u2013 31 Jul 2025"}},
        // A no-break space holds its neighbours together; a dash is one character.
        {"1\u00a0000\u00a0000 a \u2013 b", 45, {"1\u00a0000\u00a0000", "a \u2013 b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapPdfText(kEven, c.text, PdfTextStyle::line, c.width), c.lines) << c.text;
}

// The label area is 515.2 - 4 * 90 = 155.2, less 10 for a line's indent. "Retained earnings
// (profit to" takes 140 of the 145.2, and adding "date)" would need 170. The added line makes this
// row 30 high instead of 18.
TEST(ReportPdfLayoutTest, LongLabelsWrapAndTheirFiguresStandOnTheLastLine) {
    // Four columns leave a line label 145.2: the label takes two lines, 12 apart.
    const auto made =
        layout({"This", "Last", "Change", "Change %"},
               {{ReportRowKind::line, {"Retained earnings (profit to date)", "$1.00", "$2.00", "-$1.00", "-50.0%"}},
                {ReportRowKind::total, {"Total equity and liabilities", "$1.00", "$2.00", "-$1.00", "-50.0%"}},
                {ReportRowKind::section, {"Equity, reserves and the owner's drawings of the year"}}});
    const auto& page = made.pages[0];
    EXPECT_TRUE(sameRect(findText(page, "Retained earnings (profit to")->rect, PdfRect{50, 128, 145.2, 16}));
    EXPECT_TRUE(sameRect(findText(page, "date)")->rect, PdfRect{50, 140, 145.2, 16}));
    // The figures share the top of the label's second line, 128 + 12, so they read as belonging to
    // the end of the label.
    EXPECT_EQ(findText(page, "-50.0%")->rect.y, 140);
    // The next row moves down by the added line: its rule at 128 + 18 + 12 and its text 3 below.
    EXPECT_EQ(strokes(page)[1]->y1, 158);
    EXPECT_EQ(findText(page, "Total equity and liabilities")->rect.y, 161);
    // A section wraps across the whole label area.
    EXPECT_TRUE(sameRect(findText(page, "Equity, reserves and the")->rect, PdfRect{40, 161 + 18 + 8, 155.2, 16}));
    EXPECT_EQ(findText(page, "owner's drawings of the year")->rect.y, 161 + 18 + 8 + 12);
}

// The header block grows by 12 for the second title line, which moves the rule from 122 to 134 and
// the first row from 128 to 140. Short titles are aligned to the bottom of the block, so they
// stand at 118 rather than 106.
TEST(ReportPdfLayoutTest, LongColumnTitlesWrapAndStandOnTheirRule) {
    const auto made = layout({"1 Jul 2025 \u2013 31 Jul 2025", "1 Jun 2025 \u2013 30 Jun 2025", "Change", "Change %"},
                             {{ReportRowKind::line, {"Sales", "$1.00", "$2.00", "-$1.00", "-50.0%"}}});
    const auto& page = made.pages[0];
    // 84 points hold 16 characters: each period takes two lines; the one-line titles sit on the
    // lower line.
    EXPECT_TRUE(sameRect(findText(page, "1 Jul 2025 \u2013")->rect, PdfRect{195.2, 106, 84, 16}));
    EXPECT_TRUE(sameRect(findText(page, "31 Jul 2025")->rect, PdfRect{195.2, 118, 84, 16}));
    EXPECT_EQ(findText(page, "30 Jun 2025")->rect.y, 118);
    EXPECT_EQ(findText(page, "Change")->rect.y, 118);
    EXPECT_EQ(findText(page, "Change %")->rect.y, 118);
    EXPECT_EQ(strokes(page)[0]->y1, 134);
    EXPECT_EQ(findText(page, "Sales")->rect.y, 140);
}

// Widening a column to keep its title on one line depends on the rows. At 126 the labels have
// 389.2, or 379.2 after a line's indent; 76 characters need 380 and miss that by 0.8. The column
// then falls back to 90 and the period breaks after its dash.
TEST(ReportPdfLayoutTest, ColumnTitlesStayWholeWhereTheLabelsCanSpareTheRoom) {
    // One period column: 120 points of title and its gap leave the labels 389.2.
    const auto single = layout({"1 Jun 2025 \u2013 30 Jun 2025"}, {{ReportRowKind::line, {"Sales", "$1.00"}}});
    EXPECT_DOUBLE_EQ(single.figureWidth, 126);
    EXPECT_TRUE(
        sameRect(findText(single.pages[0], "1 Jun 2025 \u2013 30 Jun 2025")->rect, PdfRect{429.2, 106, 120, 16}));
    // A label of 380 points would then have to wrap: the title wraps instead.
    const auto crowded =
        layout({"1 Jun 2025 \u2013 30 Jun 2025"}, {{ReportRowKind::line, {std::string(76, 'x'), "$1.00"}}});
    EXPECT_DOUBLE_EQ(crowded.figureWidth, 90);
    EXPECT_NE(findText(crowded.pages[0], "30 Jun 2025"), nullptr);
}

// At 10 points a character the title line holds 51, which is exactly the length of the first
// piece. The second piece adds a title line of 24, and everything below the title moves down by
// that amount, the warning and the first row included.
TEST(ReportPdfLayoutTest, ALongTitleWrapsAndPushesTheHeaderBlockDown) {
    const std::string title = "Account Transactions \u00b7 Professional development and conference fees";
    auto made = reportPdfLayout(kEven, "Smith & Co.", title, "July", std::string("Check the books."), {"2025"},
                                {{ReportRowKind::line, {"Opening", "$0.00"}}});
    ASSERT_TRUE(made.has_value());
    const auto& page = made->pages[0];
    EXPECT_TRUE(sameRect(findText(page, "Account Transactions \u00b7 Professional development and")->rect,
                         PdfRect{40, 58, 515.2, 24}));
    EXPECT_TRUE(sameRect(findText(page, "conference fees")->rect, PdfRect{40, 82, 515.2, 24}));
    EXPECT_EQ(findText(page, "July")->rect.y, 86 + 24);
    EXPECT_EQ(findText(page, "Check the books.")->rect.y, 106 + 24);
    EXPECT_EQ(findText(page, "2025")->rect.y, 126 + 24);
    EXPECT_EQ(findText(page, "Opening")->rect.y, 148 + 24);
}

TEST(ReportPdfLayoutTest, ARowOfSeveralLinesThatWouldPassTheBottomStartsTheNextPage) {
    std::vector<ExportRow> rows;
    for (int i = 1; i <= 36; ++i) rows.push_back({ReportRowKind::line, {"Row " + std::to_string(i), "$1.00"}});
    // Row 37 starts at 776, within 777.8, but its third line would end at 816, past 801.8.
    const std::string tall(3 * 80, 'x');
    rows.push_back({ReportRowKind::line, {tall, "$1.00"}});
    const auto made = layout({"2025"}, rows);
    ASSERT_EQ(made.pages.size(), 2u);
    const auto lines = wrapPdfText(kEven, tall, PdfTextStyle::line, 415.2);
    ASSERT_EQ(lines.size(), 3u);
    // A row is kept together: its first line must not stay behind on the first page, even though
    // it alone would fit there. On the next page the figure again stands on the third line, 62 + 2
    // * 12.
    EXPECT_EQ(findText(made.pages[0], lines[0]), nullptr);
    EXPECT_EQ(findText(made.pages[1], lines[0])->rect.y, 62);
    EXPECT_EQ(findText(made.pages[1], "$1.00")->rect.y, 62 + 24);
}

// Twenty digits need 100 + 6 points, and five such columns take 530 of the 515.2 available, hence
// -14.8. As figures are neither cut nor shrunk, the result is no layout at all, with the numbers
// in the log. The capture must exist before the call so that it sees the message.
TEST(ReportPdfLayoutTest, FiguresTooWideForThePageAreRefused) {
    LogCapture log;
    const std::string wide(20, '9');
    std::vector<std::string> cells{"Sales"};
    for (int j = 0; j < 5; ++j) cells.push_back(wide);
    EXPECT_FALSE(reportPdfLayout(kEven, "B", "T", "S", std::nullopt, std::vector<std::string>(5, "x"),
                                 {{ReportRowKind::line, cells}})
                     .has_value());
    EXPECT_TRUE(log.contains("[ReportPdf] 5 figure columns 106.0 points wide leave the labels -14.8"));
}

// The number of columns alone decides here: the titles are one character wide and there are no
// rows, yet nine columns are turned down and the reason is logged.
TEST(ReportPdfLayoutTest, NineColumnsAreRefusedWithAReason) {
    LogCapture log;
    EXPECT_FALSE(reportPdfLayout(kEven, "B", "T", "S", std::nullopt, std::vector<std::string>(9, "x"), {}).has_value());
    EXPECT_TRUE(log.contains("[ReportPdf] 9 figure columns do not fit"));
}

}  // namespace
}  // namespace vorstel::testing
