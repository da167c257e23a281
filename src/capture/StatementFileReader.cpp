/*
 * Turns a file into statement text by way of its extension, and judges that text with a parser
 * made for the one reading. readNow picks the route: PDFs go through readPdf, pictures through
 * readPicture, and workbooks and other files are decoded and then tested by loadedIfStatement.
 * Each route ends in one of three results, built by loaded, failure or cancelledReading, so a
 * caller looks at cancelled, then error, then text. read runs the same work through the
 * recognition service and passes the result to a completion.
 */
#include "capture/StatementFileReader.h"

#include "capture/BankStatementParser.h"
#include "capture/BillPDFReader.h"
#include "capture/PdfDocument.h"
#include "capture/PictureDecoder.h"
#include "capture/StatementTextDecoder.h"
#include "capture/XLSXReader.h"
#include "kit/Text.h"

#include <array>
#include <system_error>

namespace vorstel {
namespace {

// Parses with no known entries and no account names, because just the presence of rows matters
// here, not whether they are duplicates or transfers.
bool givesEntries(BankStatementParser& parser, const std::string& text) {
    return !parser.parse(text, {}, {}, std::nullopt, std::nullopt).transactions.empty();
}

StatementFileReading failure(std::string_view sentence) {
    return {std::nullopt, {}, std::string(sentence), false, std::nullopt};
}

StatementFileReading loaded(std::string text, std::string name) {
    return {std::move(text), std::move(name), std::nullopt, false, std::nullopt};
}

StatementFileReading cancelledReading() { return {std::nullopt, {}, std::nullopt, true, std::nullopt}; }

// Text that gives no entries is loaded only when it still looks like a statement.
StatementFileReading loadedIfStatement(std::string text, std::string name, BankStatementParser& parser) {
    if (!StatementFileReader::looksLikeStatement(text, parser))
        return failure(StatementFileReader::kNotStatementMessage);
    return loaded(std::move(text), std::move(name));
}

// A last line without a line end counts too: "a", a blank line and "b" give 2.
int nonBlankLines(std::string_view text) {
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (!text::isBlank(text.substr(start, end - start))) ++count;
        start = end + 1;
    }
    return count;
}

// A line a statement could hold: among its pieces (split at commas, semicolons, tabs and bars) one
// that starts with a date, at its start or after a blank, or one with an amount with cents.
bool statementLikeLine(std::string_view line, BankStatementParser& parser) {
    // The cap bounds the work on a very long line, since a date parse is tried at each word of
    // each piece.
    constexpr std::size_t kLongestLookedAt = 512;
    line = line.substr(0, kLongestLookedAt);
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find_first_of(",;\t|", start), line.size());
        const std::string_view piece = line.substr(start, end - start);
        if (statementtext::holdsCents(piece)) return true;
        for (std::size_t at = 0; at < piece.size(); ++at) {
            // A date is tried at word starts only, so "Paid 03/04/2024" is tried at "Paid" and at
            // "03/04/2024", not inside either.
            if (at > 0 && piece[at - 1] != ' ') continue;
            if (piece[at] == ' ') continue;
            if (parser.parseDateParts(text::trimmed(piece.substr(at)))) return true;
        }
        start = end + 1;
    }
    return false;
}

// Goes from the cheap reading to the dear one: rebuilt rows, then the pages' plain text, then
// recognition of the drawn pages. Both texts are gathered in one pass, which also finds out
// whether recognition could add anything.
StatementFileReading readPdf(const std::filesystem::path& file, const std::string& name, BankStatementParser& parser,
                             const ReadingJob& job) {
    auto opened = PdfDocument::open(file);
    if (!opened) return failure(description(opened.error()));
    const PdfDocument& document = opened.value();
    std::string pageText;
    std::string rows;
    // A document without pages must not count as all text, or it would skip the recognition branch
    // and its "no text" failure.
    bool everyPageIsText = document.pageCount() > 0;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (job.isCancelled()) return cancelledReading();
        const auto text = document.pageText(page);
        if (text) {
            if (!pageText.empty()) pageText += '\n';
            pageText += *text;
        }
        // One page with fewer than kTextPageLines non-blank lines is enough to send the whole
        // document to recognition when its own text gives no entries.
        if (!text || nonBlankLines(*text) < StatementFileReader::kTextPageLines) everyPageIsText = false;
        if (page > 0) rows += '\n';
        rows += BillPDFReader::rowText(document, page);
    }
    const std::string own = givesEntries(parser, rows) ? rows : pageText;
    const bool hasOwnText = !text::isBlank(own);
    if (hasOwnText && givesEntries(parser, own)) return loaded(own, name);
    // Every page is text: drawing and recognising them would only read the same words again.
    if (everyPageIsText) return loadedIfStatement(own, name, parser);

    const PdfPagesReading reading = BillPDFReader::statementTextNow(document, parser, job);
    if (reading.cancelled || job.isCancelled()) return cancelledReading();
    const std::string recognised = BillPDFReader::joinedStatement(reading);
    StatementFileReading outcome = failure(StatementFileReader::kNoTextMessage);
    // The document's own text wins when recognition found no entries either; recognised text is
    // taken when it parses, or when there is no own text to fall back on.
    if (hasOwnText && !givesEntries(parser, recognised)) {
        outcome = loaded(own, name);
    } else if (!text::isBlank(recognised)) {
        outcome = loaded(recognised, name);
    }
    // The notice goes with a text only. On a failure the error sentence stands alone.
    if (outcome.text) outcome.notice = reading.notice();
    return outcome;
}

StatementFileReading readPicture(const std::filesystem::path& file, const ReadingJob& job) {
    auto picture = PictureDecoder::readFile(file);
    if (!picture) return failure(description(picture.error()));
    std::vector<PageImage> pages;
    pages.push_back(std::move(picture.value()));
    // Cancellation is tested before the empty text below, so a stopped job is not reported as a
    // scan without text.
    const std::optional<std::string> text = ReceiptOCRService::tableText(pages, job);
    if (job.isCancelled()) return cancelledReading();
    if (!text || text::isBlank(*text)) return failure(StatementFileReader::kNoTextMessage);
    return loaded(*text, std::string(StatementFileReader::kScannedName));
}

}  // namespace

StatementFileReading StatementFileReader::readNow(const std::filesystem::path& file, const Calendar& calendar,
                                                  const ReadingJob& job) {
    const std::string name = file.filename().string();
    const std::string extension = text::lowercased(file.extension().string());
    // The readings are only judged here (do they give entries?), so every merchant is unknown.
    UnknownMerchantCategories merchants;
    BankStatementParser parser(merchants, calendar, "en_AU");

    if (extension == ".pdf") return readPdf(file, name, parser, job);
    if (extension == ".xlsx") {
        auto sheet = XLSXReader::tabSeparatedText(file);
        if (!sheet) return failure(kSpreadsheetMessage);
        return loadedIfStatement(std::move(*sheet), name, parser);
    }
    static constexpr std::array<std::string_view, 9> kPictures{".png",  ".jpg", ".jpeg", ".heic", ".tif",
                                                               ".tiff", ".bmp", ".gif",  ".webp"};
    for (std::string_view picture : kPictures)
        if (extension == picture) return readPicture(file, job);

    std::error_code error;
    // The size is asked before the file is read, so an oversized file is refused without being
    // loaded into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return failure(StatementTextDecoder::kUnreadableMessage);
    if (size > kLargestTextFile) return failure(kTooLargeMessage);
    auto decoded = StatementTextDecoder::readFile(file);
    if (!decoded) return failure(description(decoded.error()));
    return loadedIfStatement(std::move(decoded.value()), name, parser);
}

bool StatementFileReader::looksLikeStatement(std::string_view text, BankStatementParser& parser) {
    if (text::isBlank(text)) return true;  // nothing to judge: an empty review says so
    int looked = 0;
    int alike = 0;
    std::size_t headEnd = 0;
    std::size_t start = 0;
    while (start < text.size() && looked < kLinesLookedAt) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Marks the end of the last line looked at, without its line end, so that the parse below
        // sees the same head of the text as this loop.
        headEnd = end;
        start = end + 1;
        if (text::isBlank(line)) continue;
        ++looked;
        // Returns at the second such line, so an ordinary statement is settled after a few lines
        // and the full parse below is not reached.
        if (statementLikeLine(line, parser) && ++alike >= kStatementLikeLines) return true;
    }
    // A statement of one row under its header has a single such line.
    if (alike > 0 && looked <= kStatementLikeLines) return true;
    // Entries the reader finds in the lines looked at settle it whatever they look like, and so
    // does a statement's header over no rows (an export of a quiet month).
    const StatementParseResult head = parser.parse(std::string(text.substr(0, headEnd)), {}, {});
    return !head.transactions.empty() || head.headerFound;
}

void StatementFileReader::read(ReceiptOCRService& service, std::filesystem::path file, Calendar calendar,
                               std::stop_token stop, ReadingJob::Progress progress,
                               std::function<void(StatementFileReading)> completion) {
    // The path and the calendar are moved into the job, which may run after this call has returned
    // and its parameters are gone.
    service.run(
        std::move(stop), std::move(progress),
        [file = std::move(file), calendar = std::move(calendar)](const ReadingJob& job) {
            return readNow(file, calendar, job);
        },
        std::move(completion));
}

}  // namespace vorstel
