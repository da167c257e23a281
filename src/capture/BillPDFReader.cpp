/*
 * Gets text out of PDFs and pictures and, for bills, turns that text into suggested fields. A
 * document's own text is preferred where there is some; otherwise pages are rendered to pictures
 * and recognised. Statements take another path: each page is rendered at several widths, and the
 * text that the statement parser handles best is kept. The functions ending in Now do the work on
 * the calling thread, and their counterparts hand the same work to the OCR service. Page-by-page
 * readings share one loop that applies the page limit, cancellation and progress.
 */
#include "capture/BillPDFReader.h"

#include "kit/NumberText.h"

#include "capture/PictureDecoder.h"
#include "capture/TableReading.h"
#include "kit/Log.h"
#include "kit/NumberText.h"
#include "kit/Regex.h"
#include "kit/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace vorstel {
namespace {

constexpr std::string_view kBillPDFReaderArea = "[BillPDFReader]";

bool hasPdfExtension(const std::filesystem::path& file) {
    // The extension is lowercased, so ".PDF" counts too. Only the name is looked at, not the
    // contents.
    return text::lowercased(file.extension().string()) == ".pdf";
}

const Regex& invoiceNumberPattern() {
    // The number needs 2 to 25 characters and must start with a letter or digit, so "Invoice # 7"
    // finds nothing. Only blanks and tabs may separate the parts, so a number on the line below
    // its label is not picked up. The word boundary after "no" keeps "Invoice notes" from
    // matching.
    static const Regex regex =
        Regex::make(R"((?i)invoice[ \t]*(?:no\b\.?|number|#)[ \t]*[:#]?[ \t]*([A-Za-z0-9][A-Za-z0-9\-/]{1,24}))")
            .value();
    return regex;
}

const Regex& repeatedBlanks() {
    static const Regex regex = Regex::make(" {2,}").value();
    return regex;
}

DocumentReadError fromPictureError(PictureError error) {
    // Only the size error keeps its own meaning; any other picture error is reported as not being
    // a picture.
    return error == PictureError::tooLarge ? DocumentReadError::pictureTooLarge : DocumentReadError::notAPicture;
}

// Empty entries are kept, so "a", "" and "b" become "a", a blank line and "b".
std::string joinedLines(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += '\n';
        out += texts[i];
    }
    return out;
}

// A many-page reading: `readPage(i)` gives page i's entry, for the first kMaxPages pages in order,
// until cancelled; progress is reported after each page.
template <class ReadPage>
void readPages(const PdfDocument& document, const ReadingJob& job, PdfPagesReading& reading, ReadPage readPage) {
    const int count = document.pageCount();
    // Set before the first page is read, so the flag holds even when the reading is cancelled or
    // fails part way.
    reading.pageLimitReached = count > BillPDFReader::kMaxPages;
    const int pages = std::min(count, BillPDFReader::kMaxPages);
    for (int i = 0; i < pages; ++i) {
        // Checked before each page. The pages read so far stay in the reading, next to the
        // cancelled flag.
        if (job.isCancelled()) {
            reading.cancelled = true;
            return;
        }
        reading.pages.push_back(readPage(i));
        job.reportProgress(i + 1, pages);
    }
}

// Rates how well a text parsed as a statement: 12 rows with 1 skipped line and 3 rows to review
// score 120 - 10 - 3 = 107. A skipped line cancels out a whole row, while a row to review costs a
// tenth of one.
int scoreOf(const StatementParseResult& result) {
    const auto rows = static_cast<long long>(result.transactions.size());
    const auto skipped = static_cast<long long>(result.skipped.size());
    const auto toReview = std::count_if(result.transactions.begin(), result.transactions.end(),
                                        [](const ParsedBankTransaction& entry) { return entry.needsReview; });
    const long long score = 10 * rows - 10 * skipped - toReview;
    // The floor is one above INT_MIN, so any parsed text beats the INT_MIN that statementTextNow
    // starts from.
    return static_cast<int>(std::clamp<long long>(score, INT_MIN + 1, INT_MAX));
}

}  // namespace

std::optional<std::string> PdfPagesReading::notice() const {
    if (!pageLimitReached) return std::nullopt;
    return std::string(BillPDFReader::kPageLimitNotice);
}

// Gives only the text stored in the PDF. Another extension, a document that does not open and a
// scan with no text all come back as nothing, and no recognition is attempted.
std::optional<std::string> BillPDFReader::text(const std::filesystem::path& file) {
    if (!hasPdfExtension(file)) return std::nullopt;
    const auto document = PdfDocument::open(file);
    if (!document) return std::nullopt;
    std::string own = text::trimmed(document->documentText());
    if (own.empty()) return std::nullopt;
    return own;
}

// Rebuilds a page's lines from where its text runs sit. Each run is placed by its vertical centre:
// a top of 100 and a height of 12 give -106, which ranks above a run centred at 206, stored as
// -206.
std::string BillPDFReader::rowText(const PdfDocument& document, int page) {
    std::vector<PlacedText> pieces;
    for (auto& run : document.textRuns(page)) {
        std::string trimmed = text::trimmed(run.text);
        if (trimmed.empty()) continue;
        // Page coordinates here grow downwards; the row rule wants "higher is larger".
        pieces.push_back(PlacedText{std::move(trimmed), run.left, -(run.top + run.height / 2), run.height});
    }
    return joinedLines(TableReading::rows(std::move(pieces), " "));
}

std::optional<std::string> BillPDFReader::invoiceNumber(std::string_view text) {
    const auto match = invoiceNumberPattern().firstMatch(text);
    if (!match) return std::nullopt;
    // The number is the last piece of the match between ":", "#", blanks and tabs.
    std::string_view whole = match->text;
    std::optional<std::string> last;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the end of the match closes the final
    // piece. "Invoice No: INV-204" splits into "Invoice", "No" and "INV-204", and the last one is
    // kept.
    for (std::size_t i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && whole[i] != ':' && whole[i] != '#' && whole[i] != ' ' && whole[i] != '\t') continue;
        // Neighbouring separators, such as a colon followed by a blank, leave an empty piece here;
        // skipping it keeps it from replacing a real one.
        if (i > start) last = std::string(whole.substr(start, i - start));
        start = i + 1;
    }
    return last;
}

BillSuggestion BillPDFReader::suggest(std::string_view text, ReceiptTextParser& parser) {
    const ParsedDocument parsed = parser.parseDocumentText(text, TransactionType::expense, {});
    // Filled by position, so these values must stay in the order in which BillSuggestion declares
    // its fields.
    BillSuggestion suggestion{parsed.merchantOrPayer, invoiceNumber(text), parsed.date, parsed.amount,
                              parsed.gstAmount,       parsed.netAmount,    std::nullopt};
    // The check needs all three figures; with one missing there is nothing to compare and no note
    // is made.
    if (suggestion.total && suggestion.gst && suggestion.net) {
        // Sums of doubles are rarely exact, so the figures are compared as whole cents: 100.00 and
        // 15.00 give 10000 + 1500 = 11500, which agrees with a total of 115.00.
        const auto cents = [](double value) { return std::llround(value * 100.0); };
        if (cents(*suggestion.net) + cents(*suggestion.gst) != cents(*suggestion.total))
            suggestion.figuresNote = "The bill's figures don't add up: subtotal " +
                                     numbertext::fixed(*suggestion.net, 2) + " and GST " +
                                     numbertext::fixed(*suggestion.gst, 2) + " make " +
                                     numbertext::fixed(*suggestion.net + *suggestion.gst, 2) + ", but its total is " +
                                     numbertext::fixed(*suggestion.total, 2) + ". Check them before saving.";
    }
    return suggestion;
}

// Uses the same scale as statementTextNow, so scores from the two can be compared.
int BillPDFReader::statementScore(std::string_view text, BankStatementParser& parser) {
    return scoreOf(parser.parse(text, {}, {}));
}

// Has three outcomes: a failure when the file cannot be read, a success holding nothing when it
// was read but gave no text, and a success holding the text.
BillPDFReader::TextResult BillPDFReader::readTextNow(const std::filesystem::path& file, const ReadingJob& job) {
    try {
        if (hasPdfExtension(file)) {
            auto document = PdfDocument::open(file);
            if (!document) return makeFailure(document.error());
            std::string own = text::trimmed(document->documentText());
            // Any text of the document's own ends the reading here, so pages are recognised only
            // when the whole document has none.
            if (!own.empty()) return std::optional<std::string>(std::move(own));

            const int pages = std::min(document->pageCount(), kReadTextPages);
            std::vector<std::string> kept;
            // Cancelling stops the loop but is not an error: the pages recognised up to then are
            // still joined and returned.
            for (int i = 0; i < pages && !job.isCancelled(); ++i) {
                if (auto picture = document->renderPage(i, kBillWidth)) {
                    const auto page = job.recognizeText(*picture);
                    if (auto plain = page ? page->plainText() : std::nullopt) kept.push_back(std::move(*plain));
                }
                // Reported for pages that could not be rendered or gave no text as well, so
                // progress still reaches the total.
                job.reportProgress(i + 1, pages);
            }
            if (kept.empty()) return std::optional<std::string>();
            return std::optional<std::string>(joinedLines(kept));
        }

        // Whatever lacks a PDF extension is treated as a picture.
        auto picture = PictureDecoder::readFile(file);
        if (!picture) return makeFailure(fromPictureError(picture.error()));
        const auto page = job.recognizeText(*picture);
        return page ? page->plainText() : std::optional<std::string>();
    } catch (const std::exception& error) {
        log::error(kBillPDFReaderArea, "reading a document failed: {}", error.what());
        // Exceptions end here as an ordinary failure, so the caller has one kind of error to
        // handle.
        return makeFailure(DocumentReadError::cannotOpen);
    }
}

PdfPagesReading BillPDFReader::pageTextsNow(const std::filesystem::path& file, const ReadingJob& job) {
    auto document = PdfDocument::open(file);
    if (!document) {
        PdfPagesReading reading;
        reading.error = document.error();
        return reading;
    }
    return pageTextsNow(*document, job);
}

PdfPagesReading BillPDFReader::pageTextsNow(const PdfDocument& document, const ReadingJob& job) {
    PdfPagesReading reading;
    try {
        readPages(document, job, reading, [&](int i) {
            const auto own = document.pageText(i);
            std::string trimmed = own ? text::trimmed(*own) : std::string();
            // A page whose text could not be fetched gives an empty entry without recognition; one
            // whose text is only blanks is rendered and recognised. Each page read adds one entry,
            // even an empty one, which keeps pages[i] in step with page i, as BillBatch::split
            // needs for its ranges.
            if (!own || !trimmed.empty()) return trimmed;
            const auto picture = document.renderPage(i, kBillWidth);
            const auto page = picture ? job.recognizeText(*picture) : std::nullopt;
            return page ? page->plainText().value_or("") : std::string();
        });
    } catch (const std::exception& error) {
        log::error(kBillPDFReaderArea, "reading the pages failed: {}", error.what());
        // Pages read before the exception stay in the reading, so callers should look at the error
        // before using them.
        reading.error = DocumentReadError::cannotOpen;
    }
    return reading;
}

PdfPagesReading BillPDFReader::statementTextNow(const PdfDocument& document, BankStatementParser& parser,
                                                const ReadingJob& job) {
    PdfPagesReading reading;
    try {
        readPages(document, job, reading, [&](int i) {
            int bestScore = INT_MIN;
            std::string best;
            for (const int width : kStatementWidths) {
                // Leaves with the best text found so far for this page; the shared loop makes its
                // own check before the next page.
                if (job.isCancelled()) break;
                const auto picture = document.renderPage(i, width);
                // A width that cannot be rendered, or that gives no table below, is passed over.
                // If that happens at every width, the page's entry is an empty string.
                if (!picture) continue;
                const auto page = job.recognize(*picture);
                const auto table = page ? page->tableText() : std::nullopt;
                if (!table) continue;
                // The runs of blanks between cells are what places an amount under its header cell
                // (paid out or paid in); squeezed, the same words read as one run per line, which
                // suits a page whose rows the runs would split wrongly. The kept reading goes
                // first, so it wins a tie.
                bool clean = false;
                // Each candidate is a copy, so moving it into best leaves the table itself
                // untouched.
                for (std::string text : {*table, repeatedBlanks().replaceAll(*table, " ")}) {
                    const StatementParseResult parsed = parser.parse(text, {}, {});
                    const int score = scoreOf(parsed);
                    // Strictly greater, so on equal scores the earlier width is kept as well.
                    if (score > bestScore) {
                        bestScore = score;
                        best = std::move(text);
                    }
                    // Clean means at least one transaction and no skipped line; rows marked for
                    // review do not count against it. It only ends the search and does not choose
                    // the text: if an earlier width gave 20 rows with 2 skipped (180) and this one
                    // gives 5 clean rows (50), the earlier text is still returned.
                    clean = clean || (!parsed.transactions.empty() && parsed.skipped.empty());
                    if (clean) break;
                }
                if (clean) break;
            }
            return best;
        });
    } catch (const std::exception& error) {
        log::error(kBillPDFReaderArea, "reading the statement failed: {}", error.what());
        reading.error = DocumentReadError::cannotOpen;
    }
    return reading;
}

// Pages that gave no text remain as empty lines in the joined statement.
std::string BillPDFReader::joinedStatement(const PdfPagesReading& reading) { return joinedLines(reading.pages); }

void BillPDFReader::readText(ReceiptOCRService& service, std::filesystem::path file,
                             std::function<void(TextResult)> completion) {
    // The stop token and progress are left empty, so this reading cannot be cancelled by its
    // caller and reports no progress. The path is moved into the work, which therefore does not
    // depend on the caller's copy.
    service.run(
        {}, {}, [file = std::move(file)](const ReadingJob& job) { return readTextNow(file, job); },
        std::move(completion));
}

void BillPDFReader::pageTexts(ReceiptOCRService& service, std::filesystem::path file, std::stop_token stop,
                              ReadingJob::Progress progress, std::function<void(PdfPagesReading)> completion) {
    service.run(
        std::move(stop), std::move(progress),
        [file = std::move(file)](const ReadingJob& job) { return pageTextsNow(file, job); }, std::move(completion));
}

void BillPDFReader::statementText(ReceiptOCRService& service, std::filesystem::path file, BankStatementParser& parser,
                                  std::stop_token stop, ReadingJob::Progress progress,
                                  std::function<void(PdfPagesReading)> completion) {
    // The parser is captured by reference and used while the work runs, so it must outlive the
    // job. The document is opened inside the work too, and a failure to open comes back as the
    // reading's error.
    service.run(
        std::move(stop), std::move(progress),
        [file = std::move(file), &parser](const ReadingJob& job) {
            auto document = PdfDocument::open(file);
            if (!document) {
                PdfPagesReading reading;
                reading.error = document.error();
                return reading;
            }
            return statementTextNow(*document, parser, job);
        },
        std::move(completion));
}

}  // namespace vorstel
