/*
 * Turns one PDF into several draft bills in two stages. The first stage reads the page texts,
 * groups them into page ranges and copies each range into its own temporary PDF; the second parses
 * each bill's text, saves a draft and attaches the copy. The Prepared value carries everything
 * between the stages and owns the temporary folder, so it has to stay alive until saving is over.
 * Reading errors and cancellation travel inside it and stop the second stage before it touches the
 * books.
 */
#include "capture/BillBatch.h"

#include "capture/PdfPageCopier.h"
#include "kit/Log.h"
#include "kit/Regex.h"

#include <exception>

namespace vorstel {
namespace {

constexpr std::string_view kBillBatchArea = "[BillBatch]";

const Regex& continuationPattern() {
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe, so later pages reuse the same pattern.
    static const Regex regex = Regex::make(R"((?i)page\s*[2-9]\s*(of|/))").value();
    return regex;
}

// The range is half-open and must lie within the pages: {1, 3} joins pages[1] and pages[2] with
// one line break between them.
std::string billText(const std::vector<std::string>& pages, const BillPageRange& range) {
    std::string text;
    for (int i = range.start; i < range.end; ++i) {
        if (i > range.start) text += '\n';
        text += pages[static_cast<std::size_t>(i)];
    }
    return text;
}

}  // namespace

std::optional<std::string> BillBatchResult::notice() const {
    if (!pageLimitReached) return std::nullopt;
    return std::string(BillPDFReader::kPageLimitNotice);
}

// With the numbers none, A-1, none, B-2 and no continuation marks, page 0 opens a bill, page 1
// names it, page 2 stays and page 3 differs, giving {0, 3} and {3, 4}.
std::vector<BillPageRange> BillBatch::split(const std::vector<std::string>& pages) {
    const int count = static_cast<int>(pages.size());
    std::vector<std::optional<std::string>> numbers;
    numbers.reserve(pages.size());
    bool anyNumber = false;
    for (const auto& page : pages) {
        numbers.push_back(BillPDFReader::invoiceNumber(page));
        anyNumber = anyNumber || numbers.back().has_value();
    }

    std::vector<BillPageRange> ranges;
    if (!anyNumber) {
        for (int i = 0; i < count; ++i) ranges.push_back({i, i + 1});
        return ranges;
    }

    int start = 0;
    std::optional<std::string> current;
    for (int j = 0; j < count; ++j) {
        const auto& number = numbers[static_cast<std::size_t>(j)];
        // Tested ahead of the number, so a page marked as a continuation stays with its bill even
        // if another number was read from it.
        const bool continuation = continuationPattern().search(pages[static_cast<std::size_t>(j)]);
        // Only page 0 meets j == start, because a later start is set to the page just handled. The
        // current number is filled only while it is empty, so a continuation page cannot rename
        // the bill.
        if (continuation || j == start) {
            if (!current) current = number;
        } else if (!number) {
            // stays with the current bill
        } else if (!current) {
            current = number;
        } else if (*number != *current) {
            ranges.push_back({start, j});
            start = j;
            current = number;
        }
    }
    // The loop closes a bill only when the next one begins, so the last bill is closed here.
    if (count > 0) ranges.push_back({start, count});
    return ranges;
}

BillBatch::Prepared BillBatch::prepare(const std::filesystem::path& file, const ReadingJob& job) {
    Prepared prepared;
    prepared.reading = BillPDFReader::pageTextsNow(file, job);
    // Without usable pages the bill list stays empty, and the reading still carries the reason for
    // save to report.
    if (prepared.reading.error || prepared.reading.cancelled || prepared.reading.pages.empty()) return prepared;

    const auto ranges = split(prepared.reading.pages);
    try {
        auto copier = PdfPageCopier::open(file);
        // The folder is made only when the copier opened; without either one, the bills are still
        // listed, just with no copy.
        if (copier) prepared.folder = ScratchFolder::make("bill-batch");
        for (const auto& range : ranges) {
            PreparedBill bill{range, billText(prepared.reading.pages, range), std::nullopt, {}};
            // Listed as the file it came from and its pages: "bills (pages 2-3).pdf".
            const std::string stem = file.stem().string();
            // Ranges are 0-based with an exclusive end, so only the start needs 1 added: {3, 6} is
            // named as pages 4 to 6. A file that holds a single bill keeps its own name.
            bill.givenName = ranges.size() == 1 ? file.filename().string()
                             : range.end - range.start == 1
                                 ? stem + " (page " + std::to_string(range.start + 1) + ").pdf"
                                 : stem + " (pages " + std::to_string(range.start + 1) + "\u2013" +
                                       std::to_string(range.end) + ").pdf";
            if (copier && prepared.folder) {
                // A random name keeps the copies apart in the folder; the readable name travels
                // separately in givenName.
                const auto copy = prepared.folder->path() / (Uuid::random().text() + ".pdf");
                if (copier->writePages(range.start, range.end, copy)) bill.pagesFile = copy;
            }
            prepared.bills.push_back(std::move(bill));
        }
    } catch (const std::exception& error) {
        log::error(kBillBatchArea, "preparing the bills failed: {}", error.what());
    }
    return prepared;
}

BillBatchResult BillBatch::save(const Prepared& prepared, Destination destination) {
    BillBatchResult result;
    result.error = prepared.reading.error;
    result.pageLimitReached = prepared.reading.pageLimitReached;
    result.cancelled = prepared.reading.cancelled;
    // Returns before any draft is saved, with the error or the cancelled flag already copied into
    // the result.
    if (result.error || result.cancelled) return result;

    for (const auto& bill : prepared.bills) {
        const BillSuggestion suggestion = BillPDFReader::suggest(bill.text, destination.parser);
        if (!suggestion.supplier && !suggestion.total) ++result.unread;

        BillLine line(std::string(kLineDescription), 1, suggestion.total.value_or(0), 0, std::string(),
                      BillTax::gstInclusive);
        const Date issued = suggestion.date.value_or(destination.clock.now());
        // The due date counts from the same issue date, so a bill dated 1 March falls due on 15
        // March.
        const Bill draft(suggestion.number.value_or(""), suggestion.supplier.value_or(std::string(kUnknownSupplier)),
                         issued, destination.calendar.addingDays(issued, kDaysToPay), {std::move(line)},
                         BillLifecycle::draft);
        const std::string named =
            (draft.number.empty() ? std::string("A bill") : "Bill " + draft.number) + " from " + draft.supplier;
        if (const auto match = destination.drafts.possibleDuplicate(draft))
            result.notes.push_back(named + " may repeat bill " +
                                   (match->number.empty() ? std::string("(no number)") : match->number) +
                                   " you already have. Check it before you create it.");
        if (suggestion.figuresNote) result.notes.push_back(named + ": " + *suggestion.figuresNote);

        const auto saved = destination.drafts.saveBillDraft(draft);
        if (!saved) {
            log::warning(kBillBatchArea, "a draft bill was refused: {}", saved.error());
            // A refusal affects this bill only; the remaining bills are still tried.
            continue;
        }
        ++result.made;
        if (!bill.pagesFile) continue;
        if (const auto stored = destination.receipts.saveReceiptFile(
                *bill.pagesFile, Uuid::random(), bill.givenName.empty() ? std::nullopt : std::optional(bill.givenName)))
            destination.drafts.attachToBill(saved->id, *stored);
    }
    return result;
}

void BillBatch::importPDF(ReceiptOCRService& service, std::filesystem::path file, Destination destination,
                          std::stop_token stop, ReadingJob::Progress progress,
                          std::function<void(BillBatchResult)> completion) {
    service.run(
        std::move(stop), std::move(progress),
        [file = std::move(file)](const ReadingJob& job) { return std::make_shared<Prepared>(prepare(file, job)); },
        [destination, completion = std::move(completion)](std::shared_ptr<Prepared> prepared) {
            // The Destination was captured by value but its members are references, so the objects
            // behind them must still exist here. The pointer held by this call keeps the temporary
            // copies on disk until save has returned.
            completion(save(*prepared, destination));
        });
}

}  // namespace vorstel
