#pragma once
// StatementFileReader: the text of a statement file for the statement import, chosen by the file's
// extension (compared lower-cased):
// - "pdf": the document's own text, as rows rebuilt from each page's lines when those parse into
//   entries, else the pages' text; when neither gives an entry, the pages are recognised as tables
//   and that text is taken when it parses (or when the document had no text of its own);
// - "xlsx": the first worksheet as tab-separated text;
// - a picture (png, jpg, jpeg, heic, tif, tiff, bmp, gif, webp): recognised as a table, named
//   "scanned statement";
// - anything else: the bytes decoded as text (StatementTextDecoder), refused above 50 MB.
// Every failure is one sentence for the "Couldn't read that" alert; nothing is thrown.
//
// Thread-safety: `readNow` runs on the recognition worker (it may take minutes for a long scan and
// stops between pages when the job is cancelled); it uses a parser of its own only to judge the
// readings. `read` is called on the main thread and completes there.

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
    std::optional<std::string> text;   // set when the file gave text to load (perhaps empty)
    std::string name;                  // the source name the review shows
    std::optional<std::string> error;  // the sentence when it did not
    bool cancelled = false;            // stopped before the end; neither text nor error
};

class StatementFileReader {
public:
    static constexpr std::uintmax_t kLargestTextFile = 50'000'000;
    static constexpr std::string_view kTooLargeMessage = "That file is too large to be a bank statement.";
    static constexpr std::string_view kSpreadsheetMessage =
        "Couldn't read that spreadsheet. Save it as CSV and try again.";
    static constexpr std::string_view kNoTextMessage = "Couldn't read any text in this scan.";
    static constexpr std::string_view kScannedName = "scanned statement";

    static StatementFileReading readNow(const std::filesystem::path& file, const Calendar& calendar,
                                        const ReadingJob& job);

    static void read(ReceiptOCRService& service, std::filesystem::path file, Calendar calendar, std::stop_token stop,
                     ReadingJob::Progress progress, std::function<void(StatementFileReading)> completion);
};

}  // namespace vorstel
