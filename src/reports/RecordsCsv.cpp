/*
 * Builds CSV text from lists of records and from finished report rows. The two list exports share
 * a path: a header line, then the records in the order newestFirst gives, each turned into one
 * line. The report export keeps the order of its rows and joins its lines at the end.
 */
#include "reports/RecordsCsv.h"

#include "kit/EnumRaw.h"
#include "reports/CsvWriter.h"

#include <algorithm>

namespace vorstel {

namespace {

// Pointers to the records, newest first; records of one moment keep their given order.
template <class Record, class DateOf>
std::vector<const Record*> newestFirst(const std::vector<Record>& records, DateOf dateOf) {
    // The pointers lead into `records`, so that vector must outlive the result and must not grow
    // meanwhile.
    std::vector<const Record*> ordered;
    ordered.reserve(records.size());
    for (const auto& record : records) ordered.push_back(&record);
    // The strict comparison makes equal dates count as equal, which lets the stable sort keep
    // their given order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const Record* a, const Record* b) { return dateOf(*a) > dateOf(*b); });
    return ordered;
}

// Compares plain ASCII ranges, so the result does not depend on the locale, and the bytes of a
// non-ASCII UTF-8 character count as neither letter nor digit.
bool isAsciiAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string transactionsCsv(const std::vector<Transaction>& transactions, std::string_view booksCurrency,
                            const Calendar& calendar) {
    std::string out(kTransactionsCsvHeader);
    out += '\n';
    for (const Transaction* t : newestFirst(transactions, [](const Transaction& t) { return t.date; })) {
        // A transaction without a currency code takes the books' currency, so that the column is
        // filled either way; missing notes become an empty text.
        out += csv::line({csv::day(t->date, calendar), t->type == TransactionType::income ? "Income" : "Expense",
                          csv::sanitizeField(t->title), csv::sanitizeField(t->category), csv::amount(t->amount),
                          t->currencyCode.empty() ? std::string(booksCurrency) : csv::sanitizeField(t->currencyCode),
                          std::string(csv::flag(t->isTaxDeductible)), csv::sanitizeField(rawValue(t->source)),
                          csv::sanitizeField(t->notes.value_or(std::string()))});
        out += '\n';
    }
    return out;
}

std::string invoicesCsv(const std::vector<Invoice>& invoices, std::string_view currencyCode, const Calendar& calendar) {
    std::string out(kInvoicesCsvHeader);
    out += '\n';
    for (const Invoice* invoice : newestFirst(invoices, [](const Invoice& i) { return i.issueDate; })) {
        // The currency passed in is written on every line, as nothing here reads one from the
        // invoice.
        out += csv::line({csv::sanitizeField(invoice->number), csv::sanitizeField(invoice->clientName),
                          csv::day(invoice->issueDate, calendar), csv::day(invoice->dueDate, calendar),
                          csv::amount(invoice->total), std::string(currencyCode),
                          capitalisedStatus(rawValue(invoice->status))});
        out += '\n';
    }
    return out;
}

std::string reportCsv(std::string_view title, std::string_view subtitle, const std::vector<std::string>& header,
                      const std::vector<ExportRow>& rows) {
    std::vector<std::string> lines{csv::sanitizeField(title), csv::sanitizeField(subtitle), std::string()};
    // The header line starts with an empty cell because the first column holds the row labels,
    // which have no title.
    std::vector<std::string> cells{std::string()};
    for (const auto& column : header) cells.push_back(csv::quoted(column));
    lines.push_back(csv::line(cells));
    for (const auto& row : rows) {
        cells.clear();
        // Cell 0 is the row's label, which may hold typed text and is guarded; the later cells are
        // only quoted. A section row has just its label and gives a line of one cell.
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            cells.push_back(i == 0 ? csv::sanitizeField(row.cells[i]) : csv::quoted(row.cells[i]));
        lines.push_back(csv::line(cells));
    }
    return csv::text(lines);
}

std::string capitalisedStatus(std::string_view raw) {
    std::string out(raw);
    bool wordStart = true;
    for (char& c : out) {
        // Both directions are handled, so "PAID" gives "Paid". In "partially_paid" the underscore
        // sets `wordStart`, and the second "p" becomes upper case too.
        if (c >= 'a' && c <= 'z' && wordStart) c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z' && !wordStart) c = static_cast<char>(c - 'A' + 'a');
        // A digit continues a word: "net30days" gives "Net30days", not "Net30Days".
        wordStart = !isAsciiAlphanumeric(c);
    }
    return out;
}

}  // namespace vorstel
