#pragma once
// BillPDFReader: text out of supplier bills and statements in PDF, and out of bill pictures, for
// the bill form, the bill batch import and the statement import. A document's own text layer is
// preferred; pages without one are drawn and recognised (ReceiptOCRService).
//
//   text            a .pdf file's own text, trimmed; nothing when it has none
//   readText        own text, else the first three pages (or the picture of a picture file)
//                   recognised as plain text, joined with "\n"
//   pageTexts       one entry per page (entry i is page i): its own text trimmed, else its
//                   recognised text, else empty
//   rowText         one page's own text rebuilt into rows (TableReading's row rule on the page's
//                   lines, one blank between the pieces of a row)
//   statementText   a scanned statement: each page recognised as a table at widths 2000, 1400 and
//                   2800 until a reading parses cleanly, the reading that parses best kept
//   invoiceNumber   the number after "Invoice No", "Invoice number" or "Invoice #"
//   suggest         supplier, number, date, total and GST from a bill's text
//
// A reading of many pages reads at most kMaxPages and then says kPageLimitNotice. Readings run on
// ReceiptOCRService's worker, page by page; they are cancelled between pages and report progress
// (pages done of pages to read). A locked PDF is reported as locked; no password is tried.
//
// Thread-safety: text, rowText, invoiceNumber and the *Now readings may run on any thread (the
// readings belong on the recognition worker); suggest uses the parser's thread. The asynchronous
// forms are called on the main thread and complete there.

#include "capture/BankStatementParser.h"
#include "capture/BillSuggestion.h"
#include "capture/PdfDocument.h"
#include "capture/ReadingJob.h"
#include "capture/ReceiptOCRService.h"
#include "capture/ReceiptTextParser.h"
#include "kit/Result.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// A reading of a document's pages.
struct PdfPagesReading {
    std::vector<std::string> pages;          // entry i is page i's text
    std::optional<DocumentReadError> error;  // the document could not be read at all
    bool pageLimitReached = false;           // the document has more pages than were read
    bool cancelled = false;                  // stopped before the last page

    // kPageLimitNotice when the limit was reached.
    std::optional<std::string> notice() const;
};

class BillPDFReader {
public:
    static constexpr int kMaxPages = 50;
    static constexpr int kReadTextPages = 3;
    static constexpr int kBillWidth = 2000;
    static constexpr std::array<int, 3> kStatementWidths = {2000, 1400, 2800};
    static constexpr std::string_view kPageLimitNotice = "Only the first 50 pages were read.";

    using TextResult = Result<std::optional<std::string>, DocumentReadError>;

    // ---- On any thread ---------------------------------------------------------------------
    static std::optional<std::string> text(const std::filesystem::path& file);
    static std::string rowText(const PdfDocument& document, int page);
    static std::optional<std::string> invoiceNumber(std::string_view text);
    static BillSuggestion suggest(std::string_view text, ReceiptTextParser& parser);
    // Scores a recognised statement text: 10 for every parsed row, −10 for every skipped line,
    // −1 for every row to review.
    static int statementScore(std::string_view text, BankStatementParser& parser);

    // ---- The readings, on the recognition worker --------------------------------------------
    // Nothing (not an error) when neither the text nor recognition gives anything.
    static TextResult readTextNow(const std::filesystem::path& file, const ReadingJob& job);
    static PdfPagesReading pageTextsNow(const std::filesystem::path& file, const ReadingJob& job);
    static PdfPagesReading pageTextsNow(const PdfDocument& document, const ReadingJob& job);
    // `parser` scores the readings; it is used only by this reading while it runs. Each page is
    // drawn at kStatementWidths in turn until a reading parses cleanly, and each drawing is read
    // twice: with the blank runs between cells kept (first, so it wins a tie) and squeezed to one
    // blank. The pages are the best reading of each page (empty when none gave text);
    // joinedStatement puts them together.
    static PdfPagesReading statementTextNow(const PdfDocument& document, BankStatementParser& parser,
                                            const ReadingJob& job);
    static std::string joinedStatement(const PdfPagesReading& reading);

    // ---- Asynchronous forms: main thread in, main thread out ------------------------------
    static void readText(ReceiptOCRService& service, std::filesystem::path file,
                         std::function<void(TextResult)> completion);
    static void pageTexts(ReceiptOCRService& service, std::filesystem::path file, std::stop_token stop,
                          ReadingJob::Progress progress, std::function<void(PdfPagesReading)> completion);
    // The parser is handed to the worker for the reading and must not be used elsewhere until the
    // completion has run.
    static void statementText(ReceiptOCRService& service, std::filesystem::path file, BankStatementParser& parser,
                              std::stop_token stop, ReadingJob::Progress progress,
                              std::function<void(PdfPagesReading)> completion);
};

}  // namespace vorstel
