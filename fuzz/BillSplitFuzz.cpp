// Fuzz target for the bill batch: page texts cut from the input at form feeds. The bills must
// cover every page once, in order; saving them as drafts must make one draft per bill with one
// line, count unread bills among them, and never attach a file that was not made.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/BillBatch.h"
#include "kit/Money.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vorstel;

// Keeps the saved drafts in memory, in the order they arrive, so the target can hold them against
// the ranges once the batch is done.
class Drafts final : public BillDraftWriter {
public:
    // Hands the bill back unchanged and never reports an error, so every save the batch tries
    // counts as a success.
    Result<Bill, std::string> saveBillDraft(const Bill& bill) override {
        bills.push_back(bill);
        return bill;
    }
    void attachToBill(const Uuid&, const std::string&) override {
        fuzzing::failDocument("an attachment without a file");
    }
    // No stored bills to repeat.
    std::optional<Bill> possibleDuplicate(const Bill&) const override { return std::nullopt; }
    std::vector<Bill> bills;
};

}  // namespace

VORSTEL_FUZZ_TARGET(BillSplitFuzz) {
    if (size > fuzzing::kMaxDocumentInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Runs one step past the last byte so that the final page is closed without a form feed after
    // it. Empty pages are kept: "a\f\fb" gives "a", "" and "b", "a\f" gives "a" and "", and an
    // empty input gives one empty page, so pages is never empty.
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\f') {
            pages.emplace_back(input.substr(start, i - start));
            start = i + 1;
        }
    }

    const auto ranges = BillBatch::split(pages);
    // The page the next range must start at. Ranges are half open: for three pages, {0, 2} then
    // {2, 3} moves it from 0 to 2 to 3, the page count. A gap, an overlap or an empty range stops
    // the run inside the loop; pages left over at the end are caught after it.
    int next = 0;
    for (const auto& range : ranges) {
        if (range.start != next || range.end <= range.start) fuzzing::failDocument("ranges do not follow one another");
        next = range.end;
    }
    if (next != static_cast<int>(pages.size())) fuzzing::failDocument("ranges do not cover every page");

    BillBatch::Prepared prepared;
    prepared.reading.pages = pages;
    for (const auto& range : ranges) {
        std::string text;
        // The newline goes between pages only, so a bill of one page keeps its text exactly.
        for (int i = range.start; i < range.end; ++i)
            text += (i > range.start ? "\n" : "") + pages[static_cast<std::size_t>(i)];
        prepared.bills.push_back({range, text, std::nullopt, {}});
    }
    Drafts drafts;
    ReceiptStorageService receipts("/nonexistent/vorstel-fuzz-receipts");
    fuzzing::FixedDocumentCategories categories;
    const Calendar calendar = Calendar::make("Australia/Sydney").value();
    ReceiptTextParser parser(categories, calendar, CountryTaxSystem::australia);
    // A fixed time, so dates taken from the clock do not differ between runs of one input.
    FakeClock clock(Date::fromReferenceSeconds(740'000'000));
    const auto result = BillBatch::save(prepared, {drafts, receipts, parser, clock, calendar});

    if (result.made != static_cast<int>(ranges.size()) || drafts.bills.size() != ranges.size())
        fuzzing::failDocument("not one draft per bill");
    if (result.unread < 0 || result.unread > result.made) fuzzing::failDocument("more unread bills than bills");
    for (const auto& bill : drafts.bills) {
        if (bill.lines.size() != 1 || bill.lifecycle != BillLifecycle::draft)
            fuzzing::failDocument("a malformed draft");
        // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would pass the
        // second alone.
        if (!std::isfinite(bill.lines[0].unitPrice) || bill.lines[0].unitPrice < 0)
            fuzzing::failDocument("a bad total");
        // A bill due on the day of issue is accepted.
        if (bill.dueDate < bill.issueDate) fuzzing::failDocument("due before issued");
    }
    return 0;
}
