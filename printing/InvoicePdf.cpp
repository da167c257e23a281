/*
 * Lays one invoice out as text and rules at absolute positions in points, then hands the result to
 * the report writer to become PDF bytes. A small builder does the drawing: each draw goes to the
 * last page, and each text draw returns the y below it, so the layout function carries one running
 * y from the header down to the payment details. Heights are measured with the same wrapping that
 * drawing uses, which lets a table row, the totals or a notes block be tested against the page
 * bottom before it is drawn. Pages are only appended, so the order of the calls is the order of
 * the document.
 */
#include "printing/InvoicePdf.h"

#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "printing/ReportPdfWriter.h"
#include "printing/ReportTextMetrics.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace vorstel {

namespace {

using Page = ReportPdfPage;

// The line table's columns: description, quantity, unit price, amount (figures right-aligned,
// 6 points short of their column's right edge, as the reports' figures).
constexpr double kAmountWidth = 90;
constexpr double kPriceWidth = 90;
constexpr double kQuantityWidth = 54;
// Columns are placed from the right edge inwards: widening a figure column takes the room from the
// description, and the table still ends at contentRight.
constexpr double kAmountX = Page::contentRight - kAmountWidth;
constexpr double kPriceX = kAmountX - kPriceWidth;
constexpr double kQuantityX = kPriceX - kQuantityWidth;
// What is left between the margin and contentRight once the figure columns (90 + 90 + 54 = 234)
// and a gap of 12 before the quantity are taken off.
constexpr double kDescriptionWidth = kQuantityX - Page::margin - 12;
constexpr double kFigureGap = 6;
// The header's two columns.
constexpr double kHeaderRightWidth = 220;
constexpr double kHeaderLeftWidth = Page::contentWidth - kHeaderRightWidth - 20;
// The totals block: labels from under the unit price, figures in the amount column.
constexpr double kTotalsLabelX = kQuantityX;
// Spans the quantity and unit price columns, 54 + 90 = 144 points, so the labels end where the
// amounts begin.
constexpr double kTotalsLabelWidth = kAmountX - kQuantityX;
constexpr double kRowGap = 6;

// Splits at each '\n', dropping a '\r' before it. Blank lines inside the text stay as spacing,
// while those at the end are removed: "a\n\nb\n" gives "a", "", "b". Empty or blank text gives no
// lines at all, which callers use to skip a section.
std::vector<std::string> paragraphs(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    while (!out.empty() && out.back().find_first_not_of(" \t") == std::string::npos) out.pop_back();
    return out;
}

// Text of nothing but whitespace counts as not set, so it takes the same fallback or omission as
// an empty string.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Keeps references to the metrics and the layout, so both must outlive it. Callers decide when a
// page is full: put() and rule() draw wherever they are told and never break the page.
class InvoiceLayoutBuilder {
public:
    InvoiceLayoutBuilder(const PdfTextMetrics& metrics, ReportPdfLayout& layout) : metrics_(metrics), layout_(layout) {
        // Drawing goes to the last page, so one has to exist before the first put() or rule().
        layout_.pages.emplace_back();
    }

    // The floor of 16 points applies to a single line's box; wrapped lines still follow each other
    // at the font's own spacing.
    double lineHeight(PdfTextStyle style) const { return std::max(16.0, metrics_.lineHeight(style)); }

    // The height `text` takes wrapped within `width`.
    double height(std::string_view text, PdfTextStyle style, double width) const {
        // Lines advance by the font's spacing and the last one is topped up to the floor. With a
        // spacing of 12, two lines take 2 × 12 + (16 - 12) = 28 points. put() must move down by
        // this same sum, or the page break tests would disagree with what is drawn.
        return static_cast<double>(wrap(text, style, width).size()) * metrics_.lineHeight(style) +
               (lineHeight(style) - metrics_.lineHeight(style));
    }

    // Draws `text` wrapped within `width` from (x, y); returns how far down it reaches.
    double put(std::string_view text, PdfTextStyle style, double x, double y, double width,
               PdfAlignment alignment = PdfAlignment::left, double grey = kPdfBlack) {
        const auto lines = wrap(text, style, width);
        double top = y;
        for (const auto& line : lines) {
            PdfDrawing d;
            d.kind = PdfDrawing::Kind::text;
            d.text = line;
            d.rect = {x, top, width, lineHeight(style)};
            d.style = style;
            d.alignment = alignment;
            d.grey = grey;
            page().push_back(std::move(d));
            top += metrics_.lineHeight(style);
        }
        return y + static_cast<double>(lines.size()) * metrics_.lineHeight(style) +
               (lineHeight(style) - metrics_.lineHeight(style));
    }

    void rule(double y, double x1, double x2, double grey) {
        PdfDrawing d;
        d.kind = PdfDrawing::Kind::stroke;
        d.x1 = x1;
        d.x2 = x2;
        d.y1 = d.y2 = y;
        d.grey = grey;
        page().push_back(std::move(d));
    }

    void newPage() { layout_.pages.emplace_back(); }

private:
    std::vector<std::string> wrap(std::string_view text, PdfTextStyle style, double width) const {
        return wrapPdfText(metrics_, text, style, width);
    }
    // Looked up again for each drawing, because adding a page can reallocate the list and leave a
    // kept reference dangling.
    std::vector<PdfDrawing>& page() { return layout_.pages.back(); }

    const PdfTextMetrics& metrics_;
    ReportPdfLayout& layout_;
};

}  // namespace

// The metrics must measure the faces the pages will be painted in, since the line breaks are fixed
// here and the painter draws each line as it comes.
ReportPdfLayout invoicePdfLayout(const PdfTextMetrics& metrics, const Invoice& invoice,
                                 const std::optional<Person>& person, const InvoicePdfDetails& details) {
    ReportPdfLayout layout;
    layout.figureWidth = kAmountWidth;
    layout.labelWidth = kDescriptionWidth;
    InvoiceLayoutBuilder out(metrics, layout);
    const auto money = [&](double amount) { return moneytext::grouped(amount, details.localeId, details.moneySign); };
    const auto day = [&](Date date) { return formatDateSkeleton(date, "yMMMd", details.localeId, details.timeZoneId); };
    const QLocale numbers(QString::fromStdString(details.localeId));
    // Shortest form that still reads back as the same number, in the locale's notation: 1 stays
    // "1" and 2.5 keeps its one decimal.
    const auto quantity = [&](double q) {
        return numbers.toString(q, 'f', QLocale::FloatingPointShortest).toStdString();
    };
    const std::string title = blank(details.title) ? std::string("Invoice") : details.title;

    // The business, left.
    double left = out.put(blank(details.businessName) ? std::string("My Business") : details.businessName,
                          PdfTextStyle::title, Page::margin, Page::margin, kHeaderLeftWidth);
    left += 4;
    std::vector<std::string> businessLines;
    // A trading name equal to the business name would only repeat the title above it.
    if (!blank(details.tradingName) && details.tradingName != details.businessName)
        businessLines.push_back("Trading as " + details.tradingName);
    for (const auto& line : paragraphs(details.address)) businessLines.push_back(line);
    for (const std::string* field : {&details.email, &details.phone, &details.taxIdentifier})
        if (!blank(*field)) businessLines.push_back(*field);
    for (const auto& line : businessLines)
        left =
            out.put(line, PdfTextStyle::subtitle, Page::margin, left, kHeaderLeftWidth, PdfAlignment::left, kPdfGray);

    // The document, right.
    const double rightX = Page::contentRight - kHeaderRightWidth;
    double right = out.put(title, PdfTextStyle::title, rightX, Page::margin, kHeaderRightWidth, PdfAlignment::right);
    right += 4;
    right = out.put(invoice.number, PdfTextStyle::subtotal, rightX, right, kHeaderRightWidth, PdfAlignment::right);
    right = out.put("Issued " + day(invoice.issueDate), PdfTextStyle::line, rightX, right, kHeaderRightWidth,
                    PdfAlignment::right);
    right = out.put("Due " + day(invoice.dueDate), PdfTextStyle::line, rightX, right, kHeaderRightWidth,
                    PdfAlignment::right);

    // The customer.
    double y = std::max(left, right) + 24;
    y = out.put("BILL TO", PdfTextStyle::section, Page::margin, y, kHeaderLeftWidth, PdfAlignment::left, kPdfGray);
    // The contact's present name wins over the one stored on the invoice, unless it is blank or
    // there is no contact.
    const std::string clientName = person && !blank(person->displayName) ? person->displayName : invoice.clientName;
    y = out.put(clientName, PdfTextStyle::subtotal, Page::margin, y, kHeaderLeftWidth);
    if (person) {
        if (person->businessName && !blank(*person->businessName) && *person->businessName != clientName)
            y = out.put(*person->businessName, PdfTextStyle::line, Page::margin, y, kHeaderLeftWidth);
        if (person->address)
            for (const auto& line : paragraphs(*person->address))
                y = out.put(line, PdfTextStyle::line, Page::margin, y, kHeaderLeftWidth);
        if (person->email && !blank(*person->email))
            y = out.put(*person->email, PdfTextStyle::line, Page::margin, y, kHeaderLeftWidth);
    }

    // The lines.
    const auto columnTitles = [&](double top) {
        out.put("Description", PdfTextStyle::columnHeader, Page::margin, top, kDescriptionWidth, PdfAlignment::left,
                kPdfGray);
        out.put("Qty", PdfTextStyle::columnHeader, kQuantityX, top, kQuantityWidth - kFigureGap, PdfAlignment::right,
                kPdfGray);
        out.put("Unit price", PdfTextStyle::columnHeader, kPriceX, top, kPriceWidth - kFigureGap, PdfAlignment::right,
                kPdfGray);
        out.put("Amount", PdfTextStyle::columnHeader, kAmountX, top, kAmountWidth - kFigureGap, PdfAlignment::right,
                kPdfGray);
        out.rule(top + 16, Page::margin, Page::contentRight, kPdfLightGray);
        return top + 22;
    };
    // Opens a page that repeats the titles and returns where its first row goes. Callers must
    // assign that to y, or they would go on drawing at the old height.
    const auto continuedPage = [&] {
        out.newPage();
        const double top = out.put(title + " " + invoice.number + " (continued)", PdfTextStyle::subtitle, Page::margin,
                                   Page::margin, Page::contentWidth, PdfAlignment::left, kPdfGray);
        return columnTitles(top + 8);
    };
    y = columnTitles(y + 24);

    std::vector<InvoiceLineItem> items = invoice.lineItems;
    if (items.empty())
        items.push_back(InvoiceLineItem{Uuid::random(), invoice.item.empty() ? std::string("Services") : invoice.item,
                                        1, invoice.total});
    for (const InvoiceLineItem& item : items) {
        // The description sets the height of the row; the three figures start at the same y beside
        // it.
        const double rowHeight = out.height(item.itemDescription, PdfTextStyle::line, kDescriptionWidth);
        // Tested before any cell is drawn, so a row is not split from its figures.
        if (y + rowHeight > Page::bottom) y = continuedPage();
        out.put(item.itemDescription, PdfTextStyle::line, Page::margin, y, kDescriptionWidth);
        out.put(quantity(item.quantity), PdfTextStyle::line, kQuantityX, y, kQuantityWidth - kFigureGap,
                PdfAlignment::right);
        out.put(money(item.unitPrice), PdfTextStyle::line, kPriceX, y, kPriceWidth - kFigureGap, PdfAlignment::right);
        out.put(money(item.amount()), PdfTextStyle::line, kAmountX, y, kAmountWidth - kFigureGap, PdfAlignment::right);
        y += rowHeight + kRowGap;
    }

    // The totals, kept together.
    struct Row {
        std::string label;
        std::string figure;
        bool strong = false;
    };
    std::vector<Row> totals;
    // An unset or zero rate drops both the subtotal and the tax row, leaving the total to stand
    // alone.
    const bool taxed = invoice.taxRate && *invoice.taxRate > 0;
    if (taxed) {
        const std::string label = blank(details.taxLabel) ? std::string("Tax") : details.taxLabel;
        const std::string rate = quantity(*invoice.taxRate * 100) + "%";
        totals.push_back({"Subtotal", money(invoice.calculatedSubtotal())});
        totals.push_back({label + " (" + rate + (invoice.isTaxIncluded ? ", included)" : ")"),
                          money(invoice.calculatedTaxAmount())});
    }
    totals.push_back({"Total", money(invoice.grossTotal()), true});
    // Credits and payments are stored as positive amounts and shown negated, so the column reads
    // as a subtraction down to the balance.
    if (invoice.creditedAmount > 0) totals.push_back({"Credits", money(-invoice.creditedAmount)});
    if (invoice.paidAmount > 0) totals.push_back({"Amount paid", money(-invoice.paidAmount)});
    if (invoice.paidAmount > 0 || invoice.creditedAmount > 0)
        totals.push_back({"Balance due", money(invoice.balanceRemaining()), true});
    // Must match the steps of the drawing below: 8 points of lead, then each row's height and its
    // gap. Six rows of 16 points need 8 + 6 × (16 + 6) = 140. Labels are measured in the strong
    // style for each row, whichever style it is drawn in.
    double totalsHeight = 8;
    for (const Row& row : totals)
        totalsHeight += out.height(row.label, PdfTextStyle::subtotal, kTotalsLabelWidth) + kRowGap;
    if (y + totalsHeight > Page::bottom) y = continuedPage();
    out.rule(y - kRowGap / 2, kTotalsLabelX, Page::contentRight, kPdfLightGray);
    y += 8;
    for (const Row& row : totals) {
        const PdfTextStyle style = row.strong ? PdfTextStyle::subtotal : PdfTextStyle::line;
        // Three points up is the middle of the 6-point row gap, so the rule touches neither row.
        if (row.strong) out.rule(y - 3, kTotalsLabelX, Page::contentRight, kPdfBlack);
        const double bottom = out.put(row.label, style, kTotalsLabelX, y, kTotalsLabelWidth);
        out.put(row.figure, style, kAmountX, y, kAmountWidth - kFigureGap, PdfAlignment::right);
        y = bottom + kRowGap;
    }

    // Notes and payment details, each kept together when it fits a page.
    const auto block = [&](std::string_view heading, std::string_view text) {
        const auto lines = paragraphs(text);
        if (lines.empty()) return;
        double need = out.lineHeight(PdfTextStyle::section);
        for (const auto& line : lines) need += out.height(line, PdfTextStyle::line, Page::contentWidth);
        y += 16;
        // Starts a fresh page, without column titles, when the heading and all its lines do not
        // fit in what remains.
        if (y + need > Page::bottom) {
            out.newPage();
            y = Page::margin;
        }
        y = out.put(heading, PdfTextStyle::section, Page::margin, y, Page::contentWidth, PdfAlignment::left, kPdfGray);
        for (const auto& line : lines) {
            const double lineNeed = out.height(line, PdfTextStyle::line, Page::contentWidth);
            // Matters for a block taller than a page: it runs on from page to page, breaking
            // between its lines.
            if (y + lineNeed > Page::bottom) {
                out.newPage();
                y = Page::margin;
            }
            y = out.put(line, PdfTextStyle::line, Page::margin, y, Page::contentWidth);
        }
    };
    const std::string notes = invoice.notes.value_or("");
    // An exact match only; notes that hold the address along with other text are still printed.
    const bool notesAreContactEmail = person && person->email && *person->email == notes;
    if (!notesAreContactEmail) block("NOTES", notes);
    block("PAYMENT DETAILS", details.bankDetails);
    return layout;
}

std::string generateInvoicePdfData(const Invoice& invoice, const std::optional<Person>& person,
                                   const InvoicePdfDetails& details) {
    // Measures with the fonts the writer paints in, so the wrapped lines keep their width on the
    // page.
    return reportPdfData(invoicePdfLayout(ReportTextMetrics(), invoice, person, details));
}

}  // namespace vorstel
