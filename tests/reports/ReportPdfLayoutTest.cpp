#include "reports/ReportPdfLayout.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// The text drawings of a page, by text.
const PdfDrawing* findText(const std::vector<PdfDrawing>& page, std::string_view text) {
    for (const auto& d : page)
        if (d.kind == PdfDrawing::Kind::text && d.text == text) return &d;
    return nullptr;
}

std::vector<const PdfDrawing*> strokes(const std::vector<PdfDrawing>& page) {
    std::vector<const PdfDrawing*> out;
    for (const auto& d : page)
        if (d.kind == PdfDrawing::Kind::stroke) out.push_back(&d);
    return out;
}

// Rectangles equal to the printed precision; widths are sums of decimals.
::testing::AssertionResult sameRect(const PdfRect& actual, const PdfRect& expected) {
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
    auto made = reportPdfLayout("Smith & Co.", "Profit and Loss", "1 Jul 2025 – 31 Jul 2025", warning, header, rows);
    EXPECT_TRUE(made.has_value());
    return made.value_or(ReportPdfLayout{});
}

TEST(ReportPdfLayoutTest, ColumnWidthsFollowTheNumberOfColumns) {
    struct Case {
        std::size_t columns;
        double figure;
        double label;
    };
    for (const Case c :
         {Case{1, 90, 425.2}, Case{3, 90, 245.2}, Case{4, 90, 155.2}, Case{5, 62, 205.2}, Case{8, 62, 19.2}}) {
        const std::vector<std::string> header(c.columns, "2025");
        std::vector<std::string> cells{"Sales"};
        for (std::size_t j = 0; j < c.columns; ++j) cells.push_back("1.00");
        const auto made = layout(header, {{ReportRowKind::line, cells}});
        EXPECT_DOUBLE_EQ(made.figureWidth, c.figure) << c.columns;
        EXPECT_NEAR(made.labelWidth, c.label, 1e-9) << c.columns;
        // The last figure column ends 6 points short of the content's right edge.
        const PdfDrawing& last = made.pages[0].back();
        EXPECT_NEAR(last.rect.x + last.rect.width, 555.2 - 6, 1e-9) << c.columns;
        EXPECT_EQ(last.alignment, PdfAlignment::right);
    }
}

TEST(ReportPdfLayoutTest, HeaderBlockAndFirstRowWithAndWithoutWarning) {
    const std::vector<ExportRow> rows{{ReportRowKind::line, {"Sales", "10.00", "9.00", "1.00"}}};
    const auto plain = layout({"Jul 2025", "Jun 2025", "Change"}, rows);
    ASSERT_EQ(plain.pages.size(), 1u);
    const auto& page = plain.pages[0];
    EXPECT_TRUE(sameRect(findText(page, "Smith & Co.")->rect, PdfRect{40, 40, 515.2, 16}));
    EXPECT_EQ(findText(page, "Smith & Co.")->grey, kPdfGray);
    EXPECT_TRUE(sameRect(findText(page, "Profit and Loss")->rect, PdfRect{40, 58, 515.2, 16}));
    EXPECT_EQ(findText(page, "Profit and Loss")->style, PdfTextStyle::title);
    EXPECT_TRUE(sameRect(findText(page, "1 Jul 2025 – 31 Jul 2025")->rect, PdfRect{40, 86, 515.2, 16}));
    const PdfDrawing* june = findText(page, "Jun 2025");
    EXPECT_TRUE(sameRect(june->rect, PdfRect{40 + 245.2 + 90, 106, 84, 16}));
    EXPECT_EQ(june->style, PdfTextStyle::columnHeader);
    EXPECT_EQ(june->alignment, PdfAlignment::right);
    ASSERT_EQ(strokes(page).size(), 1u);
    EXPECT_EQ(strokes(page)[0]->y1, 122);
    EXPECT_EQ(strokes(page)[0]->grey, kPdfLightGray);
    EXPECT_TRUE(sameRect(findText(page, "Sales")->rect, PdfRect{50, 128, 235.2, 16}));
    EXPECT_EQ(findText(page, "9.00")->rect.y, 128);

    const auto warned = layout({"Jul 2025", "Jun 2025", "Change"}, rows, "The balance sheet does not balance.");
    const auto& first = warned.pages[0];
    EXPECT_TRUE(sameRect(findText(first, "The balance sheet does not balance.")->rect, PdfRect{40, 106, 515.2, 16}));
    EXPECT_EQ(findText(first, "The balance sheet does not balance.")->style, PdfTextStyle::warning);
    EXPECT_EQ(findText(first, "Jun 2025")->rect.y, 126);
    EXPECT_EQ(findText(first, "Sales")->rect.y, 148);
}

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
    EXPECT_TRUE(sameRect(findText(page, "Total revenue")->rect, PdfRect{40, 172, 415.2, 16}));
    EXPECT_EQ(findText(page, "Total revenue")->style, PdfTextStyle::subtotal);
    // A total's black rule sits at the row's top and its text 3 points below it.
    ASSERT_EQ(strokes(page).size(), 2u);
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
    const std::vector<std::pair<int, int>> spans{{1, 37}, {38, 77}, {78, 100}};
    for (std::size_t p = 0; p < 3; ++p) {
        const auto& page = made.pages[p];
        EXPECT_NE(findText(page, "Row " + std::to_string(spans[p].first)), nullptr) << p;
        EXPECT_NE(findText(page, "Row " + std::to_string(spans[p].second)), nullptr) << p;
        EXPECT_EQ(findText(page, "Row " + std::to_string(spans[p].second + 1)), nullptr) << p;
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
    EXPECT_EQ(strokes(made.pages[0]).size(), 1u);
}

TEST(ReportPdfLayoutTest, NineColumnsAreRefusedWithAReason) {
    LogCapture log;
    EXPECT_FALSE(reportPdfLayout("B", "T", "S", std::nullopt, std::vector<std::string>(9, "x"), {}).has_value());
    EXPECT_TRUE(log.contains("[ReportPdf] 9 figure columns do not fit"));
}

}  // namespace
}  // namespace vorstel::testing
