// Every report of the engine printed from small books, alone and beside a comparison period, then
// read back as a reader's viewer shows it: every text the layout placed is there whole inside its
// box, and amounts are in the screens' money form. Page one of each is kept as a picture
// (VORSTEL_REPORT_PDF_PAGES names the folder; the test's temporary folder otherwise) for a person
// to look at.
#include "kit/MoneyText.h"
#include "kit/Regex.h"
#include "printing/PdfReadBack.h"
#include "printing/ReportPdfWriter.h"
#include "printing/ReportTextMetrics.h"
#include "reports/ReportKind.h"
#include "reports/ReportsFixture.h"

#include <gtest/gtest.h>
#include <QColor>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

class ReportStatementPdfTest : public ReportsFixture {
protected:
    // June: the owner puts in 150,000, stock of 98,765.43 is bought and 2,200 sold with its tax.
    // July: 1,000 of client work against 4,318.54 of costs, a loss of 3,318.54, and drawings.
    void SetUp() override {
        setJournal({
            entry(at(2025, 7, 28), {debit("3010", 750, "Owner's Equity"), credit("1010", 750)}, "Drawings"),
            entry(at(2025, 7, 20), {debit("6090", 500), credit("1010", 500)}, "Conference"),
            entry(at(2025, 7, 14), {debit("6010", 1318.54), credit("1010", 1318.54)}, "Stationery"),
            entry(at(2025, 7, 3), {debit("6050", 2500), credit("1010", 2500)}, "Rent"),
            entry(at(2025, 7, 2), {debit("1020", 1000), credit("4020", 1000)}, "Client work"),
            entry(at(2025, 6, 20), {debit("1010", 2200), credit("4010", 2000), credit("2020", 200)}, "Sale"),
            entry(at(2025, 6, 5), {debit("1040", 98765.43), credit("1010", 98765.43)}, "Stock"),
            entry(at(2025, 6, 1), {debit("1010", 150000), credit("3010", 150000, "Owner's Equity")}, "Capital"),
        });
    }

    const ReportRange july = range(2025, 7, 1, 2025, 7, 31);
    const ReportRange june = range(2025, 6, 1, 2025, 6, 30);

    ReportData report(ReportKind kind, bool comparison) const {
        ReportChoices choices;
        choices.ranges = comparison ? std::vector<ReportRange>{july, june} : std::vector<ReportRange>{july};
        choices.range = july;
        choices.now = at(2025, 7, 31, 12);
        return reportData(kind, engine(), choices);
    }
};

// The page's words whose middle lies on a text's line, left to right, joined by spaces.
std::string wordsOnLine(const std::vector<PdfWord>& words, const PdfDrawing& text, double lineHeight) {
    std::vector<const PdfWord*> found;
    for (const auto& w : words) {
        const double midX = w.x + w.width / 2, midY = w.y + w.height / 2;
        if (midX >= text.rect.x && midX <= text.rect.x + text.rect.width && midY >= text.rect.y &&
            midY < text.rect.y + lineHeight)
            found.push_back(&w);
    }
    std::sort(found.begin(), found.end(), [](const PdfWord* a, const PdfWord* b) { return a->x < b->x; });
    std::string joined;
    for (const PdfWord* w : found) {
        // Nothing of a text may stand outside its box.
        EXPECT_GE(w->x, text.rect.x - 1) << w->text << " of " << text.text;
        EXPECT_LE(w->x + w->width, text.rect.x + text.rect.width + 1) << w->text << " of " << text.text;
        joined += (joined.empty() ? "" : " ") + w->text;
    }
    return joined;
}

// The lines a style drew in column order: texts sharing a left edge are one text's lines.
std::vector<std::string> joinedByColumn(const std::vector<PdfDrawing>& page, PdfTextStyle style) {
    std::vector<std::pair<double, std::string>> columns;
    for (const auto& d : page) {
        if (d.kind != PdfDrawing::Kind::text || d.style != style) continue;
        if (!columns.empty() && columns.back().first == d.rect.x) columns.back().second += " " + d.text;
        else columns.emplace_back(d.rect.x, d.text);
    }
    std::vector<std::string> texts;
    for (auto& [x, text] : columns) texts.push_back(std::move(text));
    return texts;
}

std::filesystem::path pictureFolder() {
    const QByteArray named = qgetenv("VORSTEL_REPORT_PDF_PAGES");
    const std::filesystem::path folder = named.isEmpty()
                                             ? std::filesystem::path(::testing::TempDir()) / "report-pdf-pages"
                                             : std::filesystem::path(named.toStdString());
    std::filesystem::create_directories(folder);
    return folder;
}

// Paints the layout and reads it back: every text fits its box across and down (the title's box
// holds its descenders), and on every page each text's line reads back as the text, whole. Keeps
// page one as `name`.png.
void expectPrintedWhole(const ReportPdfLayout& layout, std::string_view name) {
    const ReportTextMetrics metrics;
    for (const auto& page : layout.pages)
        for (const auto& d : page) {
            if (d.kind != PdfDrawing::Kind::text) continue;
            EXPECT_LE(metrics.width(d.text, d.style), d.rect.width + 1e-6) << d.text;
            EXPECT_GE(d.rect.height, metrics.lineHeight(d.style)) << d.text;
        }
    const std::string pdf = reportPdfData(layout);
    ASSERT_FALSE(pdf.empty());
    const PdfReadBack read = readBack(pdf);
    ASSERT_EQ(read.words.size(), layout.pages.size());
    for (std::size_t p = 0; p < layout.pages.size(); ++p)
        for (const auto& d : layout.pages[p]) {
            if (d.kind != PdfDrawing::Kind::text || d.text.empty()) continue;
            EXPECT_EQ(wordsOnLine(read.words[p], d, metrics.lineHeight(d.style)), d.text) << "page " << p + 1;
        }

    ASSERT_FALSE(read.firstPage.isNull());
    bool inked = false;
    for (int y = 0; y < read.firstPage.height() && !inked; ++y)
        for (int x = 0; x < read.firstPage.width() && !inked; ++x) inked = qGray(read.firstPage.pixel(x, y)) < 128;
    EXPECT_TRUE(inked);
    std::string file(name);
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    EXPECT_TRUE(read.firstPage.save(QString::fromStdString((pictureFolder() / (file + ".png")).string()), "PNG"));
}

TEST_F(ReportStatementPdfTest, EveryReportPrintsEachTextWholeInsideItsBox) {
    const auto figure = Regex::make(R"(^(-?\$\d{1,3}(,\d{3})*\.\d{2}|-?\d+\.\d%|)$)").value();
    for (const auto& [kind, name] : EnumRaw<ReportKind>::cases) {
        for (const bool comparison : {false, true}) {
            const std::string which = std::string(name) + (comparison ? " with a comparison" : "");
            SCOPED_TRACE(which);
            const ReportData data = report(kind, comparison);
            const auto layout = reportDataLayout(data, "Smith & Co. Landscaping", july.summary(calendar, "en_AU"),
                                                 calendar, "en_AU", "$");
            ASSERT_TRUE(layout.has_value());
            const auto& page = layout->pages.at(0);
            // Nothing was lost to wrapping: the title and every column title are there in full.
            EXPECT_EQ(joinedByColumn(page, PdfTextStyle::title), std::vector<std::string>{data.title});
            EXPECT_EQ(joinedByColumn(page, PdfTextStyle::columnHeader), data.columnTitles(calendar, "en_AU"));
            // Every figure is an amount in the one money form or a change in per cent.
            for (const auto& d : page) {
                if (d.kind == PdfDrawing::Kind::text && d.alignment == PdfAlignment::right &&
                    d.style != PdfTextStyle::columnHeader) {
                    EXPECT_TRUE(figure.matches(d.text)) << d.text;
                }
            }
            expectPrintedWhole(*layout, which);
        }
    }
}

TEST(ReportPdfTextTest, LongTextsAndWideFiguresInManyColumnsPrintWhole) {
    const std::vector<std::string> ages{"Current", "1\u201330", "31\u201360", "61\u201390", "90+", "Total"};
    struct Case {
        std::size_t columns;
        std::string line;   // the figure of every line
        std::string total;  // the figure of the total
    };
    // Eight columns of the widest figures would leave the labels nothing: that layout is refused.
    for (const auto& [columns, wide, widest] :
         {Case{2, "-$1,234,567.89", "-$12,345,678.90"}, Case{6, "-$1,234,567.89", "-$12,345,678.90"},
          Case{8, "-$567.89", "-$4,567.89"}}) {
        SCOPED_TRACE(columns);
        std::vector<std::string> header;
        for (std::size_t j = 0; j < columns; ++j)
            header.push_back(j < ages.size() ? ages[j] : "1 Jan 2025 \u2013 31 Dec 2025");
        std::vector<ExportRow> rows{
            {ReportRowKind::section, {"Clients whose invoices are overdue by more than a month"}}};
        for (const std::string label : {"Retained earnings (profit to date)",
                                        "Harbourside Landscaping and Garden Design Cooperative (Northern Beaches)"}) {
            ExportRow row{ReportRowKind::line, {label}};
            for (std::size_t j = 0; j < columns; ++j) row.cells.push_back(wide);
            rows.push_back(row);
        }
        ExportRow total{ReportRowKind::total, {"Total owed by clients at the end of the period"}};
        for (std::size_t j = 0; j < columns; ++j) total.cells.push_back(widest);
        rows.push_back(total);
        const auto layout = reportPdfLayout(
            ReportTextMetrics(), "Harbourside Landscaping and Garden Design Cooperative Limited",
            "Aged Receivables \u00b7 Harbourside Landscaping and Garden Design Cooperative (Northern Beaches)",
            "As at 31 December 2025", std::string(ReportEngine::kBalanceSheetWarning), header, rows);
        ASSERT_TRUE(layout.has_value());
        expectPrintedWhole(*layout, "Long texts in " + std::to_string(columns) + " columns");
    }
}

TEST_F(ReportStatementPdfTest, TheLossPrintsInTheScreensMoneyForm) {
    const ReportData data = report(ReportKind::profitAndLoss, true);
    ASSERT_EQ(value(data, "np"), -3318.54);
    const std::string pdf = reportDataPdf(data, "Smith & Co.", "July", calendar, "en_AU", "$");
    const PdfReadBack read = readBack(pdf);
    ASSERT_EQ(read.words.size(), 1u);
    EXPECT_EQ(moneytext::grouped(-3318.54, "en_AU", "$"), "-$3,318.54");
    EXPECT_NE(read.find(0, "-$3,318.54"), nullptr);
    // June's profit and the change between the two.
    EXPECT_NE(read.find(0, "$2,000.00"), nullptr);
    EXPECT_NE(read.find(0, "-$5,318.54"), nullptr);
    // The balance sheet's long label and its figure, whole.
    const PdfReadBack sheet =
        readBack(reportDataPdf(report(ReportKind::balanceSheet, true), "Smith & Co.", "July", calendar, "en_AU", "$"));
    std::string all;
    for (const auto& w : sheet.words.at(0)) all += w.text + " ";
    EXPECT_NE(all.find("Retained earnings (profit to date)"), std::string::npos) << all;
    EXPECT_NE(all.find("$98,765.43"), std::string::npos) << all;
}

}  // namespace
}  // namespace vorstel::testing
