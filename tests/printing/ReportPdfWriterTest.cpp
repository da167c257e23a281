#include "printing/ReportPdfWriter.h"

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <QFont>
#include <QFontMetricsF>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

struct Word {
    std::string text;
    double x, y, width, height;
};

// A PDF read back: its pages' media boxes and words with their boxes (top-left origin, points).
struct ReadBack {
    std::vector<poppler::rectf> mediaBoxes;
    std::vector<std::vector<Word>> words;

    const Word* find(std::size_t page, std::string_view text) const {
        for (const auto& w : words.at(page))
            if (w.text == text) return &w;
        return nullptr;
    }
};

ReadBack readBack(const std::string& bytes) {
    ReadBack out;
    std::vector<char> data(bytes.begin(), bytes.end());
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data.data(), static_cast<int>(data.size())));
    if (!document) {
        ADD_FAILURE() << "poppler cannot read the PDF";
        return out;
    }
    for (int i = 0; i < document->pages(); ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        out.mediaBoxes.push_back(page->page_rect(poppler::media_box));
        std::vector<Word> words;
        for (const auto& box : page->text_list()) {
            const auto text = box.text().to_utf8();
            words.push_back({std::string(text.begin(), text.end()), box.bbox().x(), box.bbox().y(), box.bbox().width(),
                             box.bbox().height()});
        }
        out.words.push_back(std::move(words));
    }
    return out;
}

TEST(ReportPdfWriterTest, PagesWordsAndPlacesReadBack) {
    std::vector<ExportRow> rows{{ReportRowKind::section, {"Revenue"}}};
    for (int i = 1; i <= 100; ++i)
        rows.push_back({ReportRowKind::line, {"Row" + std::to_string(i), "1234.50", "-7.25"}});
    rows.push_back({ReportRowKind::total, {"Net", "123450.00", "-725.00"}});
    const std::string pdf =
        generateReportPdfData("Smith", "Statement", "July", std::string("Unbalanced"), {"This", "Last"}, rows);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");

    const ReadBack read = readBack(pdf);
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
    const Word* title = read.find(0, "Statement");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x, 40, 2);
    EXPECT_NEAR(title->y, 58, 4);
    const Word* first = read.find(0, "Row1");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->x, 50, 2);
    // A right-aligned figure ends 6 points inside its column: the last column ends at 549.2.
    const Word* figure = nullptr;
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

TEST(ReportPdfWriterTest, LongLabelsEndInAnEllipsis) {
    const std::string label = "Consulting revenue from the long-running engagement with the regional council";
    const std::string pdf = generateReportPdfData("B", "T", "S", std::nullopt, std::vector<std::string>(8, "2025"),
                                                  {{ReportRowKind::subtotal, {label, "1.00"}}});
    const ReadBack read = readBack(pdf);
    ASSERT_EQ(read.words.size(), 1u);
    std::string all;
    for (const auto& w : read.words[0]) all += w.text + " ";
    EXPECT_EQ(all.find("council"), std::string::npos) << all;
    EXPECT_NE(all.find("…"), std::string::npos) << all;
}

TEST(ReportPdfWriterTest, TheBundledFaceHasEqualWidthDigits) {
    const auto family = reportFontFamily();
    ASSERT_TRUE(family.has_value());
    EXPECT_EQ(*family, "Roboto");
    QFont font(QString::fromStdString(*family));
    font.setPointSizeF(10);
    const QFontMetricsF metrics(font);
    for (const char digit : std::string("0123456789"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(QChar('0'))) << digit;
}

TEST(ReportPdfWriterTest, MadeOnAWorkerThread) {
    std::string pdf;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        pdf = generateReportPdfData("B", "Worker", "S", std::nullopt, {"2025"},
                                    {{ReportRowKind::line, {"Sales", "5.00"}}});
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(60'000));
    const ReadBack read = readBack(pdf);
    ASSERT_EQ(read.words.size(), 1u);
    EXPECT_NE(read.find(0, "Worker"), nullptr);
    EXPECT_NE(read.find(0, "5.00"), nullptr);
}

TEST(ReportPdfWriterTest, RefusedReportsAndStatementDocumentsGiveNoData) {
    EXPECT_TRUE(generateReportPdfData("B", "T", "S", std::nullopt, std::vector<std::string>(9, "x"), {}).empty());
    EXPECT_TRUE(generateProfitAndLossPdfData(ProfitAndLossStatement{}, "B", "ABN", "Australia", "$", "AUD").empty());
    EXPECT_TRUE(
        generateInvoicePdfData(Invoice{}, std::nullopt, "B", "T", "A", "E", "P", "ABN", "GST", "Australia", "BSB")
            .empty());
}

}  // namespace
}  // namespace vorstel::testing
