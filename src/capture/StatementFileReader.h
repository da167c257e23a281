#pragma once
// StatementFileReader: the text of a statement file for the statement import, chosen by the file's
// extension (compared lower-cased):
// - "pdf": the document's own text, as rows rebuilt from each page's lines when those parse into
//   entries, else the pages' text. When neither gives an entry and some page has no text of its own
//   worth the name (fewer than kTextPageLines lines: a scanned page, perhaps under a printed
//   heading), the pages are recognised as tables and that text is taken when it parses (or when the
//   document had no text of its own); a reading cut at the page limit says so in `notice`. A
//   document whose every page is text is never recognised: its own text is the whole answer;
// - "xlsx": the first worksheet as tab-separated text;
// - a picture (png, jpg, jpeg, heic, tif, tiff, bmp, gif, webp): recognised as a table, named
//   "scanned statement";
// - anything else: the bytes decoded as text (StatementTextDecoder), refused above 50 MB.
// Text taken from a workbook, a text file or a PDF's own text that gives no entry must still look
// like a statement: kStatementLikeLines lines (one in a text of no more lines) with a date or an
// amount with cents among their pieces, within the first kLinesLookedAt, or entries or a statement's
// header in those lines. Anything else is refused with kNotStatementMessage
// rather than shown as an empty review. Empty text is no statement either way and loads as empty.
// Every failure is one sentence for the "Couldn't read that" alert; nothing is thrown.
//
// Thread-safety: `readNow` runs on the recognition worker (it may take minutes for a long scan and
// stops between pages when the job is cancelled); it uses a parser of its own only to judge the
// readings. `read` is called on the main thread and completes there.

#include "capture/BankStatementParser.h"
#include "capture/ReadingJob.h"
#include "capture/ReceiptOCRService.h"
#include "kit/Calendar.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vorstel {

struct StatementFileReading {
    std::optional<std::string> text;    // set when the file gave text to load (perhaps empty)
    std::string name;                   // the source name the review shows
    std::optional<std::string> error;   // the sentence when it did not
    bool cancelled = false;             // stopped before the end; neither text nor error
    std::optional<std::string> notice;  // what the reading left out ("Only the first 50 pages were read.")
};

class StatementFileReader {
public:
    static constexpr std::uintmax_t kLargestTextFile = 50'000'000;
    static constexpr std::string_view kTooLargeMessage = "That file is too large to be a bank statement.";
    static constexpr std::string_view kSpreadsheetMessage =
        "Couldn't read that spreadsheet. Save it as CSV and try again.";
    static constexpr std::string_view kNoTextMessage = "Couldn't read any text in this scan.";
    static constexpr std::string_view kScannedName = "scanned statement";
    static constexpr std::string_view kNotStatementMessage = "That file doesn't look like a bank statement.";
    // A page with this many lines of its own text is read as text, never recognised.
    static constexpr int kTextPageLines = 5;
    // How many lines with a date or an amount make text look like a statement, and how many
    // lines from the top are looked at for them.
    static constexpr int kStatementLikeLines = 2;
    static constexpr int kLinesLookedAt = 400;

    // Whether text that gives no entry still looks like a statement (see above); text that gives
    // entries always does.
    static bool looksLikeStatement(std::string_view text, BankStatementParser& parser);

    static StatementFileReading readNow(const std::filesystem::path& file, const Calendar& calendar,
                                        const ReadingJob& job);

    static void read(ReceiptOCRService& service, std::filesystem::path file, Calendar calendar, std::stop_token stop,
                     ReadingJob::Progress progress, std::function<void(StatementFileReading)> completion);
};

}  // namespace vorstel
