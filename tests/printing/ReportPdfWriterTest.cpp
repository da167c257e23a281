/*
 * Prints small reports and reads them back to check where pages break, where words stand and that
 * long labels survive. Most tests go the whole way from generateReportPdfData through readBack;
 * the font test measures the bundled face directly. Positions are in points from the top left,
 * with tolerances because a word's box is not exactly the box the layout gave it.
 */
#include "printing/ReportPdfWriter.h"

#include "printing/PdfReadBack.h"
#include "printing/ReportTextMetrics.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetricsF>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

TEST(ReportPdfWriterTest, PagesWordsAndPlacesReadBack) {
    std::vector<ExportRow> rows{{ReportRowKind::section, {"Revenue"}}};
    // The labels contain no space, so each reads back as a single word that find can look up to
    // tell which page a row landed on.
    for (int i = 1; i <= 100; ++i)
        rows.push_back({ReportRowKind::line, {"Row" + std::to_string(i), "1234.50", "-7.25"}});
    rows.push_back({ReportRowKind::total, {"Net", "123450.00", "-725.00"}});
    const std::string pdf =
        generateReportPdfData("Smith", "Statement", "July", std::string("Unbalanced"), {"This", "Last"}, rows);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");

    const PdfReadBack read = readBack(pdf);
    ASSERT_EQ(read.mediaBoxes.size(), 3u);
    for (const auto& box : read.mediaBoxes) {
        EXPECT_NEAR(box.width(), 595.2, 0.01);
        EXPECT_NEAR(box.height(), 841.8, 0.01);
    }
    // The header block on page one only; the column header on every page.
    EXPECT_NE(read.find(0, "Smith"), nullptr);
    EXPECT_NE(read.find(0, "Unbalanced"), nullptr);
    EXPECT_EQ(read.find(1, "Smith"), nullptr);
    EXPECT_NE(read.find(1, "Last"), nullptr);
    EXPECT_NE(read.find(2, "Net"), nullptr);

    // Words sit where the layout put them: a line label starts at x 50, the title at 40 and 58.
    const PdfWord* title = read.find(0, "Statement");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x, 40, 2);
    EXPECT_NEAR(title->y, 58, 4);
    const PdfWord* first = read.find(0, "Row1");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->x, 50, 2);
    // A right-aligned figure ends 6 points inside its column: the last column ends at 549.2.
    const PdfWord* figure = nullptr;
    // Every row has the same figure, so the one level with Row1 is picked by height.
    for (const auto& w : read.words[0])
        if (w.text == "-7.25" && std::abs(w.y - first->y) < 1) figure = &w;
    ASSERT_NE(figure, nullptr);
    EXPECT_NEAR(figure->x + figure->width, 549.2, 1.5);
    // Page two starts with its column header at 40 and its first row at 62.
    EXPECT_NEAR(read.find(1, "Last")->y, 40, 4);
    // Under the warning and the section, rows 1–34 fill page one.
    EXPECT_NE(read.find(0, "Row34"), nullptr);
    EXPECT_EQ(read.find(0, "Row35"), nullptr);
    EXPECT_NEAR(read.find(1, "Row35")->y, 62, 4);
}

TEST(ReportPdfWriterTest, LongLabelsWrapAndReadBackWhole) {
    const std::string label = "Consulting revenue from the long-running engagement with the regional council";
    // Eight columns leave little width for the label, which forces it to wrap. The row fills just
    // one of them, so a row may have fewer figures than there are columns.
    const std::string pdf = generateReportPdfData("B", "T", "S", std::nullopt, std::vector<std::string>(8, "2025"),
                                                  {{ReportRowKind::subtotal, {label, "$1.00"}}});
    const PdfReadBack read = readBack(pdf);
    ASSERT_EQ(read.words.size(), 1u);
    std::string all;
    for (const auto& w : read.words[0]) all += w.text + " ";
    EXPECT_NE(all.find("Consulting revenue from the long-running engagement with the regional council $1.00"),
              std::string::npos)
        << all;
    // An ellipsis would mean that the label was cut short instead of wrapped.
    EXPECT_EQ(all.find("\u2026"), std::string::npos) << all;
}

TEST(ReportPdfWriterTest, TheBundledFaceHasEqualWidthDigits) {
    const auto family = reportFontFamily();
    ASSERT_TRUE(family.has_value());
    EXPECT_EQ(*family, "Roboto");
    QFont font(QString::fromStdString(*family));
    font.setPointSizeF(10);
    const QFontMetricsF metrics(font);
    // Right-aligned amounts line up digit under digit only if all digits are equally wide.
    for (const char digit : std::string("0123456789"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(QChar('0'))) << digit;
}

TEST(ReportPdfWriterTest, MadeOnAWorkerThread) {
    std::string pdf;
    // The worker writes the string by reference. It is read only after wait has returned true,
    // when the thread has finished; the limit is in milliseconds, so one minute.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        pdf = generateReportPdfData("B", "Worker", "S", std::nullopt, {"2025"},
                                    {{ReportRowKind::line, {"Sales", "5.00"}}});
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(60'000));
    const PdfReadBack read = readBack(pdf);
    ASSERT_EQ(read.words.size(), 1u);
    EXPECT_NE(read.find(0, "Worker"), nullptr);
    EXPECT_NE(read.find(0, "5.00"), nullptr);
}

TEST(ReportPdfWriterTest, RefusedReportsGiveNoData) {
    // Nine columns are refused, while the eight of the wrapping test are accepted. Refusal shows
    // as an empty string, so callers must check for that before they use the data.
    EXPECT_TRUE(generateReportPdfData("B", "T", "S", std::nullopt, std::vector<std::string>(9, "x"), {}).empty());
}

}  // namespace
}  // namespace vorstel::testing
