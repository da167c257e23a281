#pragma once
// BillBatch: one PDF holding several supplier bills (a supplier's monthly batch, a scan of a
// stack of invoices) made into one draft bill per invoice, each with a PDF of exactly its own
// pages kept in the receipt store. Nothing is posted: the person reviews each draft.
//
// Where one bill ends and the next begins (split):
//   - every page's invoice number is found (BillPDFReader::invoiceNumber);
//   - with no number on any page, every page is a bill of its own;
//   - otherwise the pages are walked in order. A page stays with the current bill when it is a
//     continuation page ("Page 2 of 3", "page 3/4": the word "page", a single digit 2 to 9, then
//     "of" or "/"; "Page 10 of 12" is no marker), is the bill's first page, has no number, gives
//     the bill its first number, or has exactly the bill's number (letter case counts: inv-7 and
//     INV-7 are two bills). Any other page starts a new bill.
//
// Each bill (importPDF):
//   - its text is its pages' texts joined with "\n"; supplier, number, date and total come from it
//     as BillPDFReader::suggest reads them;
//   - a bill with neither a supplier nor a total counts as unread (whether or not it is saved);
//   - the draft: number (or empty), supplier (or "Unknown supplier"), issued on the suggested date
//     (or now), due 14 days later, one line "From attached bill" of 1 × the total (or 0), GST
//     inclusive, no category; the suggested GST is not used;
//   - a draft the books refuse is skipped; a saved one counts as made and gets its pages attached
//     (a copy that cannot be made or stored leaves the draft without an attachment).
// A cancelled reading, a document that cannot be opened (or is locked) and one without pages
// change nothing. At most BillPDFReader::kMaxPages pages are read.
//
// Threads: the pages are read, split and copied on ReceiptOCRService's worker (copies go to a
// private temporary folder, removed when the import ends); parsing, saving and attaching run on
// the main thread.

#include "capture/BillDraftWriter.h"
#include "capture/BillPDFReader.h"
#include "capture/ReceiptOCRService.h"
#include "capture/ReceiptStorageService.h"
#include "capture/ReceiptTextParser.h"
#include "capture/ScratchFolder.h"
#include "kit/Calendar.h"
#include "platform/Clock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// Pages start..<end of a document, 0-based.
struct BillPageRange {
    int start = 0;
    int end = 0;
    bool operator==(const BillPageRange&) const = default;
};

struct BillBatchResult {
    int made = 0;    // drafts saved
    int unread = 0;  // bills whose text gave neither a supplier nor a total
    std::optional<DocumentReadError> error;
    bool pageLimitReached = false;
    bool cancelled = false;
    // One sentence for each draft to look at before it is created: its figures do not add up, or
    // it may repeat a bill already in the books.
    std::vector<std::string> notes;

    std::optional<std::string> notice() const;
};

class BillBatch {
public:
    static constexpr std::string_view kUnknownSupplier = "Unknown supplier";
    static constexpr std::string_view kLineDescription = "From attached bill";
    static constexpr int kDaysToPay = 14;

    // The bills' page ranges, covering every page once, in order.
    static std::vector<BillPageRange> split(const std::vector<std::string>& pages);

    // What the worker hands to the main thread.
    struct PreparedBill {
        BillPageRange range;
        std::string text;
        std::optional<std::filesystem::path> pagesFile;  // the copy of its pages
        std::string givenName;                           // what its attachment is listed as
    };
    struct Prepared {
        PdfPagesReading reading;
        std::vector<PreparedBill> bills;
        std::unique_ptr<ScratchFolder> folder;  // holds the copies until the import ends
    };
    // On the worker: reads and splits the pages and copies each bill's pages.
    static Prepared prepare(const std::filesystem::path& file, const ReadingJob& job);

    // Where the drafts go. Every part outlives the import.
    struct Destination {
        BillDraftWriter& drafts;
        ReceiptStorageService& receipts;
        ReceiptTextParser& parser;
        const Clock& clock;
        const Calendar& calendar;
    };
    // On the main thread: the drafts saved and their pages attached.
    static BillBatchResult save(const Prepared& prepared, Destination destination);

    static void importPDF(ReceiptOCRService& service, std::filesystem::path file, Destination destination,
                          std::stop_token stop, ReadingJob::Progress progress,
                          std::function<void(BillBatchResult)> completion);
};

}  // namespace vorstel
