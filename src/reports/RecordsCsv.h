#pragma once
// The CSV texts a person exports from a list or a report: transactions, invoices and any report of
// the report engine. They only build text; the caller picks the file and writes it atomically as
// UTF-8. The journal ledger has its own file (JournalLedgerCsv.h).
//
// Lists are written newest first with a stable sort (records of one moment keep the given order).
// Days are Gregorian "yyyy-MM-dd" in the calendar's zone, amounts "%.2f" in the C form, flags
// "Yes"/"No", and every text a person typed passes through csv::sanitizeField.
//
// Thread-safety: plain functions over values, any thread.

#include "kit/Calendar.h"
#include "model/Invoice.h"
#include "model/Transaction.h"
#include "reports/ReportData.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

inline constexpr std::string_view kTransactionsCsvHeader =
    "Date,Type,Description,Category,Amount,Currency,Tax Deductible,Source,Notes";
inline constexpr std::string_view kInvoicesCsvHeader = "Invoice Number,Client Name,Date,Due Date,Total,Currency,Status";

// One line per transaction: its day, "Income"/"Expense", title, category, amount, its own currency
// (the books' `booksCurrency` when it has none), "Yes"/"No" for tax deductible, the source's stored
// text ("Receipt Scan") and its notes.
std::string transactionsCsv(const std::vector<Transaction>& transactions, std::string_view booksCurrency,
                            const Calendar& calendar);

// One line per invoice, by issue day: number, client, issue and due days, total, `currencyCode`,
// and the status's stored text with each word capitalised ("Partially_Paid").
std::string invoicesCsv(const std::vector<Invoice>& invoices, std::string_view currencyCode, const Calendar& calendar);

// A report as CSV: the title and the subtitle (each guarded), an empty line, the column header
// (an empty cell, then `header`), then one line per row. A row's label is guarded; the header and
// the figures are the system's own texts, written as they are but quoted when they hold a comma,
// so "Jul 1, 2025" stays one column. The rows' kinds are not written.
std::string reportCsv(std::string_view title, std::string_view subtitle, const std::vector<std::string>& header,
                      const std::vector<ExportRow>& rows);

// "partially_paid" → "Partially_Paid": the first letter of each word upper case, the rest lower
// case, where a letter after anything but a letter or digit starts a word.
std::string capitalisedStatus(std::string_view raw);

}  // namespace vorstel
