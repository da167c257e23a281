// Invoices printed and read back as a reader's viewer shows them: the business, the title, the
// number, every line and the totals on the lines a reader sees, in the screens' money form; long
// descriptions stay inside their column; many lines carry on to further pages. Page one of the
// GST-inclusive invoice and of the profit-and-loss statement is kept as a picture
// (VORSTEL_REPORT_PDF_PAGES names the folder; the system's temporary folder otherwise).
#include "printing/InvoicePdf.h"
#include "printing/ReportPdfWriter.h"

#include "printing/PdfReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// The words of a page grouped into the lines a reader sees (middles within 4 points of each
// other), each left to right and joined by single spaces, top to bottom.
std::vector<std::string> readerLines(const std::vector<PdfWord>& words) {
    // The pointers refer into the caller's words, so they hold only during this call; the returned
    // lines are strings of their own and may outlive a temporary PdfReadBack.
    std::vector<const PdfWord*> sorted;
    for (const auto& w : words) sorted.push_back(&w);
    std::sort(sorted.begin(), sorted.end(),
              [](const PdfWord* a, const PdfWord* b) { return a->y + a->height / 2 < b->y + b->height / 2; });
    std::vector<std::vector<const PdfWord*>> rows;
    // The middle of the first word of the current row, not of the last one added. Words that each
    // sit a little lower therefore can't chain two printed lines into one: a row reaches at most 4
    // points below its first word.
    double rowMiddle = -100;
    for (const PdfWord* w : sorted) {
        const double middle = w->y + w->height / 2;
        if (rows.empty() || std::abs(middle - rowMiddle) > 4) {
            rows.emplace_back();
            rowMiddle = middle;
        }
        rows.back().push_back(w);
    }
    std::vector<std::string> lines;
    for (auto& row : rows) {
        // Within a row the words are still in order of height, which differs by fractions between
        // cells, so they are put in reading order here. Words of all columns join into one text,
        // such as "Call-out 1 $55.00 $55.00".
        std::sort(row.begin(), row.end(), [](const PdfWord* a, const PdfWord* b) { return a->x < b->x; });
        std::string line;
        for (const PdfWord* w : row) line += (line.empty() ? "" : " ") + w->text;
        lines.push_back(line);
    }
    return lines;
}

// Finds the text anywhere in a single line, with case mattering. "Invoice" is also found in "Tax
// Invoice", but "Total $1,200.00" is not found in "Subtotal $1,200.00". A text that the page
// breaks over two lines is not found.
bool hasLineWith(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// Page one as a picture for a person to look at.
void savePicture(const PdfReadBack& read, const std::string& name) {
    // The folder is not created here, so one that doesn't exist makes the save, and with it the
    // running test, fail.
    const char* folder = std::getenv("VORSTEL_REPORT_PDF_PAGES");
    const std::filesystem::path dir = folder ? folder : std::filesystem::temp_directory_path();
    EXPECT_TRUE(read.firstPage.save(QString::fromStdString((dir / name).string())));
}

// The number, client and dates shared by the invoice tests. Line items, total and tax are left for
// each test to set, and whatever a test doesn't set keeps the default of Invoice.
Invoice baseInvoice() {
    Invoice i;
    i.id = Uuid::random();
    i.number = "INV-0042";
    i.clientName = "Harbour Cafe";
    // At noon UTC the calendar day is the same in zones from UTC-12 to just short of UTC+12, so
    // the printed "12 Mar 2025" holds for a machine in any of those.
    i.issueDate = Date::fromUnixSeconds(1741780800);  // 12 Mar 2025, noon UTC
    i.dueDate = Date::fromUnixSeconds(1744372800);    // 11 Apr 2025
    return i;
}

// Quantity and unit price are both doubles, so swapping them compiles and even gives the same
// amount; only the printed order of the cells, as in "Blocked drain 2 $137.50 $275.00", would show
// it.
InvoiceLineItem line(std::string description, double quantity, double unitPrice) {
    return InvoiceLineItem{Uuid::random(), std::move(description), quantity, unitPrice};
}

// The money sign is not set here, and the cases built on these details expect "$". A change of
// that default in InvoicePdfDetails therefore shows up in them.
InvoicePdfDetails australianDetails() {
    InvoicePdfDetails d;
    d.businessName = "Smith & Co";
    d.tradingName = "Smith Plumbing";
    // The line break must come out as two printed lines. The cases expect each half as a text of
    // its own, because readerLines never yields a text with a line break inside.
    d.address = "12 Wharf Street\nHobart TAS 7000";
    d.email = "accounts@smith.example";
    d.phone = "03 6200 0000";
    d.taxIdentifier = "ABN 12 345 678 901";
    d.title = "Tax Invoice";
    d.taxLabel = "GST";
    d.country = "Australia";
    d.bankDetails = "BSB 062-000\nAccount 1234 5678";
    d.localeId = "en_AU";
    return d;
}

// One invoice with the texts its page must and must not show. Both lists are matched by
// hasLineWith, so an absent text is forbidden even as a part of a longer line.
struct InvoiceCase {
    const char* name;
    Invoice invoice;
    InvoicePdfDetails details;
    std::vector<std::string> expected;  // each on some line a reader sees
    std::vector<std::string> absent;    // on no line
};

std::vector<InvoiceCase> cases() {
    std::vector<InvoiceCase> out;
    {
        Invoice inv = baseInvoice();
        inv.lineItems = {line("Blocked drain", 2, 137.5), line("Call-out", 1, 55)};
        // The sum of the lines, 2 × 137.50 + 55 = 330, with the tax already inside. At 10% the
        // part before tax is 330 / 1.1 = 300 and the tax is 30, which are the figures expected
        // below.
        inv.total = 330;
        inv.isTaxIncluded = true;
        inv.taxRate = 0.1;
        inv.notes = "Thanks for your business";
        out.push_back({"gstInclusive",
                       inv,
                       australianDetails(),
                       {"Smith & Co",
                        "Tax Invoice",
                        "INV-0042",
                        "Trading as Smith Plumbing",
                        "12 Wharf Street",
                        "Hobart TAS 7000",
                        "accounts@smith.example",
                        "03 6200 0000",
                        "ABN 12 345 678 901",
                        "Issued 12 Mar 2025",
                        "Due 11 Apr 2025",
                        "BILL TO",
                        "Harbour Cafe",
                        "Blocked drain 2 $137.50 $275.00",
                        "Call-out 1 $55.00 $55.00",
                        "Subtotal $300.00",
                        "GST (10%, included) $30.00",
                        "Total $330.00",
                        "Thanks for your business",
                        "BSB 062-000",
                        "Account 1234 5678"},
                       {"Balance due", "Amount paid"}});
    }
    {
        Invoice inv = baseInvoice();
        inv.lineItems = {line("Design work", 10, 120)};
        // Here the total is the sum before tax: 10% of 1,200 adds 120, so the printed total is
        // 1,320 and differs from the invoice's own field.
        inv.total = 1200;
        inv.isTaxIncluded = false;
        inv.taxRate = 0.1;
        out.push_back(
            {"gstOnTop",
             inv,
             australianDetails(),
             {"Design work 10 $120.00 $1,200.00", "Subtotal $1,200.00", "GST (10%) $120.00", "Total $1,320.00"},
             {"included"}});
    }
    {
        Invoice inv = baseInvoice();
        inv.lineItems = {line("Consulting", 1.5, 200)};
        inv.total = 300;
        // Without a rate there is no tax line and no subtotal, and the total stands alone.
        inv.taxRate = std::nullopt;
        // Built from scratch instead of from australianDetails, so that trading name, bank details
        // and notes stay unset; the absent list checks that their headings are then left out too.
        InvoicePdfDetails d;
        d.businessName = "Jo Bloggs";
        d.title = "Invoice";
        d.taxLabel = "Tax";
        d.country = "United Kingdom";
        d.moneySign = "£";
        d.localeId = "en_GB";
        out.push_back({"noTax",
                       inv,
                       d,
                       {"Jo Bloggs", "Invoice", "Consulting 1.5 £200.00 £300.00", "Total £300.00"},
                       {"Tax Invoice", "Subtotal", "PAYMENT DETAILS", "NOTES", "Trading as"}});
    }
    {
        Invoice inv = baseInvoice();
        inv.lineItems = {line("Monthly retainer", 1, 1100)};
        inv.total = 1100;
        inv.taxRate = 0.1;
        // Stored as a positive amount but printed with a minus sign, as a deduction: 1,100 - 400
        // leaves the balance due of 700. The first case, with nothing paid, checks that both of
        // these lines are absent.
        inv.paidAmount = 400;
        inv.status = InvoiceStatus::partiallyPaid;
        out.push_back({"partPaid",
                       inv,
                       australianDetails(),
                       {"Total $1,100.00", "Amount paid -$400.00", "Balance due $700.00"},
                       {}});
    }
    {
        Invoice inv = baseInvoice();
        inv.item = "";
        // With no line items the invoice still prints one row, made from the total: quantity 1 at
        // a unit price of 80.
        inv.total = 80;
        out.push_back({"noLines", inv, australianDetails(), {"Services 1 $80.00 $80.00", "Total $80.00"}, {}});
    }
    return out;
}

TEST(InvoicePdfTest, EachInvoiceReadsBackWithItsTextsAndFigures) {
    for (const InvoiceCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // No contact is passed, so the name under BILL TO has to come from the invoice's
        // clientName.
        const std::string pdf = generateInvoicePdfData(c.invoice, std::nullopt, c.details);
        // A failed ASSERT leaves the whole test, so the cases after it don't run; the EXPECT
        // checks further down let the loop go on.
        ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
        const PdfReadBack read = readBack(pdf);
        ASSERT_EQ(read.words.size(), 1u);
        EXPECT_NEAR(read.mediaBoxes[0].width(), 595.2, 0.01);
        const auto lines = readerLines(read.words[0]);
        for (const auto& text : c.expected) EXPECT_TRUE(hasLineWith(lines, text)) << text << " in\n" << joined(lines);
        for (const auto& text : c.absent) EXPECT_FALSE(hasLineWith(lines, text)) << text << " in\n" << joined(lines);
        // No word may enter the page's margins of 40 points. On a page 595.2 wide the right edge
        // is 555.2 and on one 841.8 high the bottom is 801.8; the limits add a little room for
        // rounding and glyph boxes.
        for (const auto& w : read.words[0]) {
            EXPECT_GE(w.x, 39.5) << w.text;
            EXPECT_LE(w.x + w.width, 555.7) << w.text;
            EXPECT_LE(w.y + w.height, 802) << w.text;
        }
        // The name is a plain character pointer, so it is made a string first; comparing it
        // directly would compare addresses instead of letters.
        if (std::string(c.name) == "gstInclusive") savePicture(read, "invoice-gst-inclusive.png");
    }
}

TEST(InvoicePdfTest, TheContactIsBilledWithTheirBusinessAddressAndEmail) {
    Invoice inv = baseInvoice();
    inv.total = 50;
    // The same text as the contact's e-mail below. The address must still be found on the page, in
    // the billing block, while the NOTES heading must not.
    inv.notes = "jane@harbour.example";
    Person jane;
    jane.displayName = "Jane Doe";
    jane.businessName = "Harbour Cafe Pty Ltd";
    jane.address = "1 Pier Road\nSandy Bay";
    jane.email = "jane@harbour.example";
    // If the PDF can't be read there is no page, and at(0) then throws, which fails the test
    // instead of reading past the end.
    const auto lines = readerLines(readBack(generateInvoicePdfData(inv, jane, australianDetails())).words.at(0));
    for (const char* text : {"Jane Doe", "Harbour Cafe Pty Ltd", "1 Pier Road", "Sandy Bay", "jane@harbour.example"})
        EXPECT_TRUE(hasLineWith(lines, text)) << text << " in\n" << joined(lines);
    // Notes that only repeat the contact's e-mail are not printed as notes.
    EXPECT_FALSE(hasLineWith(lines, "NOTES")) << joined(lines);
}

TEST(InvoicePdfTest, ALongDescriptionWrapsInsideItsColumnAndKeepsEveryWord) {
    Invoice inv = baseInvoice();
    const std::string words =
        "Supply and installation of a stainless steel commercial kitchen sink with mixer tap, waste, trap and "
        "all fittings, including removal and disposal of the old unit";
    // Has no space to break at, and 90 capital Ws are far wider than the description column.
    const std::string oneWord(90, 'W');
    inv.lineItems = {line(words, 1, 1500), line(oneWord, 1, 10)};
    inv.total = 1510;
    const PdfReadBack read = readBack(generateInvoicePdfData(inv, std::nullopt, australianDetails()));
    ASSERT_EQ(read.words.size(), 1u);
    // The figure stands twice in the row, as unit price and as amount. Either will do, since only
    // its height on the page is used, to mark where the lines begin.
    const PdfWord* amount = read.find(0, "$1,500.00");
    const PdfWord* total = read.find(0, "$1,510.00");  // the subtotal's figure, below the lines
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(total, nullptr);
    // A bare "1" can occur elsewhere, and the second line has that quantity too, so the word must
    // also lie level with the first line's amount. Its left edge then bounds the description
    // column.
    const PdfWord* qty = nullptr;
    for (const auto& w : read.words[0])
        if (w.text == "1" && std::abs(w.y - amount->y) < 4) qty = &w;
    ASSERT_NE(qty, nullptr);
    std::string printed;
    std::size_t ws = 0;
    double descriptionBottom = 0;
    for (const auto& w : read.words[0]) {
        // Keeps the band from the first line down to just above the subtotal, with 4 points of
        // leeway at each end.
        if (w.y < amount->y - 4 || w.y > total->y - 4) continue;  // only the lines
        if (w.x >= qty->x) continue;                              // the figures' columns
        // Pieces of the long word consist of W alone and are counted by length, so their sum must
        // come back to 90 however the word was split. The remaining words are joined for the
        // phrase checks below.
        if (w.text.find_first_not_of('W') == std::string::npos) ws += w.text.size();
        else printed += w.text + " ";
        // Nothing of the descriptions reaches the quantity column.
        EXPECT_LT(w.x + w.width, qty->x - 6) << w.text;
        descriptionBottom = std::max(descriptionBottom, w.y + w.height);
    }
    EXPECT_NE(printed.find("Supply and installation"), std::string::npos) << printed;
    EXPECT_NE(printed.find("disposal of the old unit"), std::string::npos) << printed;
    // The word too wide for the column breaks between letters; none is lost.
    EXPECT_EQ(ws, oneWord.size());
    // Both descriptions took several lines, all of them above the totals.
    EXPECT_GT(descriptionBottom, amount->y + 60);
}

TEST(InvoicePdfTest, ManyLinesCarryOnToAnotherPageWithTheColumnTitlesAndTheTotalsLast) {
    Invoice inv = baseInvoice();
    double total = 0;
    for (int i = 1; i <= 60; ++i) {
        // The price equals the item's number, so each row has a figure of its own and a row
        // printed with its neighbour's amount would be noticed.
        inv.lineItems.push_back(line("Item " + std::to_string(i), 1, i));
        total += i;
    }
    inv.total = total;  // 1,830
    // The tax is taken as included, because isTaxIncluded is left at its default: 1,830 - 1,830 /
    // 1.1 = 166.36, as checked on the last page.
    inv.taxRate = 0.1;
    const PdfReadBack read = readBack(generateInvoicePdfData(inv, std::nullopt, australianDetails()));
    ASSERT_GE(read.words.size(), 2u);
    std::vector<std::string> all;
    for (std::size_t page = 0; page < read.words.size(); ++page) {
        const auto lines = readerLines(read.words[page]);
        // Further pages carry a short heading and the column titles again, but not the billing
        // block.
        if (page > 0) {
            EXPECT_TRUE(hasLineWith(lines, "Tax Invoice INV-0042 (continued)")) << joined(lines);
            EXPECT_TRUE(hasLineWith(lines, "Description Qty Unit price Amount")) << joined(lines);
            EXPECT_FALSE(hasLineWith(lines, "BILL TO"));
        }
        for (const auto& w : read.words[page]) EXPECT_LE(w.y + w.height, 802) << w.text;
        all.insert(all.end(), lines.begin(), lines.end());
    }
    for (int i = 1; i <= 60; ++i) {
        const std::string row = "Item " + std::to_string(i) + " 1 $" + std::to_string(i) + ".00";
        // Counts lines that begin with the row's text; the amount follows it, so the whole line is
        // longer. Exactly one means that no row was dropped or repeated at a page break. The
        // quantity after the number keeps "Item 1 1 $1.00" from matching item 11.
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(row, 0) == 0; }), 1)
            << row;
    }
    const auto last = readerLines(read.words.back());
    EXPECT_TRUE(hasLineWith(last, "Total $1,830.00")) << joined(last);
    EXPECT_TRUE(hasLineWith(last, "GST (10%, included) $166.36")) << joined(last);
}

// The figures agree with each other: 12,500 + 250.50 = 12,750.50, less 3,000 gives 9,750.50, less
// 4,000 of expenses gives 5,750.50.
TEST(ProfitAndLossPdfTest, TheStatementReadsBackWithItsFigures) {
    ProfitAndLossStatement s;
    s.periodName = "Month";
    s.salesRevenue = 12500;
    s.otherRevenue = 250.5;
    s.totalRevenue = 12750.5;
    s.cogs = 3000;
    s.grossProfit = 9750.5;
    s.grossMarginPercentage = 76.5;
    // Name, amount and share of the operating expenses in per cent: 2,500 of 4,000 is 62.5. The
    // checks below look for the name and the amount only.
    s.operatingExpenses = {{"Rent", 2500, 62.5}, {"Software", 1500, 37.5}};
    s.totalOperatingExpenses = 4000;
    // The net margin is not among the values set here, yet it is expected in print: 5,750.50 /
    // 12,750.50 = 45.1%.
    s.netProfit = 5750.5;
    const std::string pdf =
        generateProfitAndLossPdfData(s, "Smith & Co", "ABN 12 345 678 901", "Australia", "$", "AUD", "en_AU");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    const PdfReadBack read = readBack(pdf);
    const auto lines = readerLines(read.words.at(0));
    savePicture(read, "profit-and-loss.png");
    for (const char* text :
         {"Smith & Co", "Profit and Loss", "Month · ABN 12 345 678 901 · Amounts in AUD", "Sales $12,500.00",
          "Other revenue $250.50", "Total revenue $12,750.50", "Cost of goods sold $3,000.00", "Gross profit $9,750.50",
          "Gross margin 76.5%", "Rent $2,500.00", "Software $1,500.00", "Total operating expenses $4,000.00",
          "Net profit $5,750.50", "Net margin 45.1%"})
        EXPECT_TRUE(hasLineWith(lines, text)) << text << " in\n" << joined(lines);
}

}  // namespace
}  // namespace vorstel::testing
