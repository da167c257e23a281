// One PDF of several bills becomes one draft per bill, each with a PDF of its own pages.
#include "capture/BillBatch.h"

#include "CaptureTestSupport.h"
#include "StatementTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Ranges count pages from zero and leave out their end, so {1, 2} is the second page alone.
TEST(BillBatchSplitTest, SplitsPagesIntoBills) {
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::vector<BillPageRange> ranges;
    };
    // A page joins the bill before it when it repeats that bill's number or carries a marker such
    // as "Page 2 of 2", even beside a different number. Leading pages without a number wait for
    // the first one: two cover pages and X1 give {0, 3}. When no page has a number, each page is a
    // bill. Numbers are compared with their case, so inv-7 and INV-7 are two bills.
    const std::vector<Case> cases = {
        {"no pages", {}, {}},
        {"three invoices", {"Invoice No: A1", "Invoice No: A2", "Invoice No: A3"}, {{0, 1}, {1, 2}, {2, 3}}},
        {"one invoice over two pages", {"Invoice No: A1", "Invoice No: A1 continued"}, {{0, 2}}},
        {"a continuation page keeps its bill", {"Invoice No: A1", "Invoice No: B7\nPage 2 of 2"}, {{0, 2}}},
        {"page 10 of 12 is no marker", {"Invoice No: A1", "Invoice No: B7\nPage 10 of 12"}, {{0, 1}, {1, 2}}},
        {"page 3/4 is", {"Invoice No: A1", "Invoice No: B7 page 3/4"}, {{0, 2}}},
        {"no numbers at all", {"Bill one", "Bill two"}, {{0, 1}, {1, 2}}},
        {"unnumbered pages go with the first number",
         {"Cover letter", "Terms", "Invoice No: X1", "Invoice No: Y2"},
         {{0, 3}, {3, 4}}},
        {"numbers differing in case", {"Invoice No: inv-7", "Invoice No: INV-7"}, {{0, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BillBatch::split(c.pages), c.ranges);
    }
}

class BillBatchTest : public ::testing::Test {
protected:
    // The tests read the outcome back from drafts and receipts after a save, so the destination
    // has to work on the fixture's own objects.
    BillBatch::Destination destination() { return BillBatch::Destination{drafts, receipts, parser, clock, calendar}; }

    // Skips the PDF step: each text becomes a bill of one page, with range {i, i + 1} and no page
    // copy. Drafts saved from it therefore carry no attachment.
    BillBatch::Prepared preparedFromTexts(const std::vector<std::string>& texts) {
        BillBatch::Prepared prepared;
        prepared.reading.pages = texts;
        for (int i = 0; i < static_cast<int>(texts.size()); ++i)
            prepared.bills.push_back({{i, i + 1}, texts[static_cast<std::size_t>(i)], std::nullopt, {}});
        return prepared;
    }

    // The order of the members matters: receipts takes its path from folder, and parser is built
    // from categories and calendar. Destruction runs backwards, so the folder outlives the service
    // that stores files in it.
    TempFolder folder{"vorstel-bill-batch-test"};
    DraftList drafts;
    ReceiptStorageService receipts{folder.path() / "Receipts"};
    TableCategorySuggester categories;
    const Calendar calendar = testCalendar();
    ReceiptTextParser parser{categories, calendar, CountryTaxSystem::australia};
    // Fixed at nine in the morning of 10 June 2024, which makes the date of an undated bill
    // predictable.
    FakeClock clock{day(2024, 6, 10).addingSeconds(9 * 3600)};
};

TEST_F(BillBatchTest, EachBillBecomesADraftWithExactlyItsOwnPages) {
    ManualMainQueue main;
    // The factory hands out a recogniser that fails the test when asked, which proves that the
    // pages' own text was enough.
    ReceiptOCRService service(main, [] {
        return std::unique_ptr<TextRecognizer>(new ScriptedRecognizer([](const PageImage&) {
            ADD_FAILURE() << "a text-layer batch needs no recognition";
            return std::optional<RecognizedPage>();
        }));
    });
    std::optional<BillBatchResult> result;
    // The result arrives through the callback, so the main queue has to be drained until it is
    // set. The callback writes to a local variable, which must still exist at that moment.
    BillBatch::importPDF(service, captureFixture("batch.pdf"), destination(), {}, {},
                         [&](BillBatchResult done) { result = done; });
    drainUntil(main, [&] { return result.has_value(); });

    EXPECT_EQ(result->made, 3);
    EXPECT_EQ(result->unread, 0);
    ASSERT_EQ(drafts.bills.size(), 3u);
    struct Expected {
        const char* supplier;
        const char* number;
        double total;
        int pages;
        const char* day;
        const char* givenName;
    };
    // The list keeps the newest first.
    const Expected expected[] = {
        {"Seaside Hardware", "A3", 20.00, 1, "2024-06-10", "batch (page 4).pdf"},
        {"Coastal Paints", "A2", 55.00, 2, "2024-03-05", "batch (pages 2\u20133).pdf"},
        {"Harbour Timber Co", "A1", 110.00, 1, "2024-03-04", "batch (page 1).pdf"},
    };
    // The newest draft comes first, so the four pages appear in reverse: A3 from page 4, A2 from
    // pages 2 and 3, A1 from page 1.
    for (std::size_t i = 0; i < 3; ++i) {
        const Bill& bill = drafts.bills[i];
        SCOPED_TRACE(bill.supplier);
        EXPECT_EQ(bill.supplier, expected[i].supplier);
        EXPECT_EQ(bill.number, expected[i].number);
        EXPECT_EQ(bill.lifecycle, BillLifecycle::draft);
        EXPECT_EQ(dayText(bill.issueDate), expected[i].day);
        ASSERT_EQ(bill.lines.size(), 1u);
        EXPECT_EQ(bill.lines[0].itemDescription, "From attached bill");
        // The whole total goes on a single line with the tax already inside it. For A1 that is 1 x
        // 110.00; a tax added on top would make the bill larger than the paper.
        EXPECT_EQ(bill.lines[0].unitPrice, expected[i].total);
        EXPECT_EQ(bill.lines[0].quantity, 1);
        EXPECT_EQ(bill.lines[0].tax, BillTax::gstInclusive);

        ASSERT_EQ(bill.attachmentNames.size(), 1u);
        // Given names count pages from one while ranges count from zero, so the range {1, 3} is
        // shown as pages 2 to 3.
        EXPECT_EQ(receipts.givenName(bill.attachmentNames[0]), expected[i].givenName)
            << "listed as the file it came from; stored as " << bill.attachmentNames[0];
        const auto stored = receipts.getReceiptURL(bill.attachmentNames[0]);
        ASSERT_TRUE(stored.has_value());
        // Opens the stored file itself: the page count shows that nothing extra was copied, and
        // the invoice number that the right pages were.
        auto copy = PdfDocument::open(*stored);
        ASSERT_TRUE(copy.ok());
        EXPECT_EQ(copy->pageCount(), expected[i].pages);
        EXPECT_NE(copy->documentText().find(std::string("Invoice No: ") + expected[i].number), std::string::npos);
    }
    // Index 1 is A2 in the list, and pageText also counts from zero, so this is the second page of
    // its copy.
    const auto a2 = PdfDocument::open(*receipts.getReceiptURL(drafts.bills[1].attachmentNames[0]));
    EXPECT_NE(a2->pageText(1)->find("Page 2 of 2"), std::string::npos) << "the continuation page stays with A2";
}

TEST_F(BillBatchTest, ADraftsTotalIsWhatIsDueAndARepeatOrFiguresThatDoNotAddUpAreNoted) {
    // Shares number and supplier with the first text below but differs in date and amount, which
    // is still enough for a repeat to be noted.
    Bill stored("CT-88123", "Coastal Traders", day(2024, 2, 1), day(2024, 2, 15),
                {BillLine("Timber", 1, 200, 0, std::string(), BillTax::gstInclusive)}, BillLifecycle::posted);
    drafts.bills.push_back(stored);
    const auto result = BillBatch::save(
        preparedFromTexts({"Coastal Traders\nTax Invoice\nInvoice No: CT-88123\nDate: 04/03/2024\n"
                           "Subtotal $330.00\nGST $33.00\nTotal due $363.00",
                           "Harbour Timber Co\nInvoice No: HT-7\nSubtotal 100.00\nGST 10.00\nTotal due 120.00"}),
        destination());
    EXPECT_EQ(result.made, 2);
    ASSERT_EQ(drafts.bills.size(), 3u);
    // New drafts go in at the front, so HT-7 is at 0, the new CT-88123 at 1 and the stored bill at
    // 2. Both share a number; the figures below tell them apart, as the stored one is for 200.
    const Bill& coastal = drafts.bills[1];
    EXPECT_EQ(coastal.number, "CT-88123");
    // With a rate of 0.1 the tax inside 363.00 is one eleventh, 33.00, which leaves 330.00 net.
    // Had the subtotal been taken as the price, the total would be 33000 cents.
    const auto figures = coastal.checkedCents(0.1);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->total, 36300);
    EXPECT_EQ(figures->gst, 3300);
    EXPECT_EQ(figures->net, 33000);
    // The notes follow the order of the bills and block nothing: both bills were made all the
    // same.
    EXPECT_EQ(result.notes,
              (std::vector<std::string>{
                  "Bill CT-88123 from Coastal Traders may repeat bill CT-88123 you already have. Check it before you "
                  "create it.",
                  "Bill HT-7 from Harbour Timber Co: The bill's figures don't add up: subtotal 100.00 and GST 10.00 "
                  "make 110.00, but its total is 120.00. Check them before saving."}));
}

TEST_F(BillBatchTest, PageCopiesLiveInAPrivateFolderUntilTheImportEnds) {
    // Held by pointer so that the test can choose the moment the prepared import ends.
    auto prepared =
        std::make_unique<BillBatch::Prepared>(BillBatch::prepare(captureFixture("batch.pdf"), ReadingJob(nullptr)));
    ASSERT_TRUE(prepared->folder);
    // Copied now, because the folder object is gone after the reset while its path is still needed
    // for the last check.
    const fs::path scratch = prepared->folder->path();
    struct stat info {};
    ASSERT_EQ(::stat(scratch.c_str(), &info), 0);
    // The mask drops the file type bits; 0700 lets the owner in and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(prepared->bills.size(), 3u);
    for (const auto& bill : prepared->bills) EXPECT_TRUE(bill.pagesFile && fs::exists(*bill.pagesFile));

    // Saving has to come before the reset, since the page copies are stored from this folder.
    EXPECT_EQ(BillBatch::save(*prepared, destination()).made, 3);
    prepared.reset();
    EXPECT_FALSE(fs::exists(scratch));
}

TEST_F(BillBatchTest, ABillWithoutSupplierOrTotalIsStillADraftAndCountsAsUnread) {
    // Digits alone offer neither a supplier nor a total. The draft is made anyway with a
    // placeholder name and a price of 0, and is counted in both made and unread.
    const auto result = BillBatch::save(preparedFromTexts({"12345\n\n0042"}), destination());
    EXPECT_EQ(result.made, 1);
    EXPECT_EQ(result.unread, 1);
    ASSERT_EQ(drafts.bills.size(), 1u);
    const Bill& bill = drafts.bills[0];
    EXPECT_EQ(bill.supplier, "Unknown supplier");
    EXPECT_EQ(bill.number, "");
    ASSERT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.lines[0].unitPrice, 0);
    EXPECT_EQ(bill.issueDate, clock.now()) << "no date: dated now";
    EXPECT_EQ(calendar.wholeDaysBetween(bill.issueDate, bill.dueDate), 14);
    EXPECT_TRUE(bill.attachmentNames.empty());
}

TEST_F(BillBatchTest, ARefusedDraftIsSkippedAndTheOthersAreImported) {
    // Makes the list turn down one draft, here the first. It is missing from made and is not
    // counted as unread either.
    drafts.refuseNext = 1;
    const auto result = BillBatch::save(
        preparedFromTexts({"First Supplier\nTotal 10.00", "Second Supplier\nTotal 20.00"}), destination());
    EXPECT_EQ(result.made, 1);
    EXPECT_EQ(result.unread, 0);
    ASSERT_EQ(drafts.bills.size(), 1u);
    EXPECT_EQ(drafts.bills[0].supplier, "Second Supplier");
}

TEST_F(BillBatchTest, ALockedOrBrokenPdfChangesNothing) {
    // One file is a PDF that needs a password, the other a picture. Preparing does not throw for
    // them: the error travels inside the prepared import and comes out in the result of save.
    for (const char* name : {"bill-text-locked.pdf", "receipt.png"}) {
        SCOPED_TRACE(name);
        const auto prepared = BillBatch::prepare(captureFixture(name), ReadingJob(nullptr));
        const auto result = BillBatch::save(prepared, destination());
        EXPECT_EQ(result.made, 0);
        EXPECT_EQ(result.unread, 0);
        EXPECT_TRUE(result.error.has_value());
    }
    EXPECT_TRUE(drafts.bills.empty());
    // The folder may be absent or empty. The existence test comes first because is_empty throws
    // for a path that does not exist.
    EXPECT_FALSE(fs::exists(folder.path() / "Receipts") && !fs::is_empty(folder.path() / "Receipts"));
}

TEST_F(BillBatchTest, ACancelledImportSavesNothing) {
    std::stop_source stop;
    // Stopped before preparation starts, so the token is already set when the first page would be
    // read. The result reports this as cancelled, which save has to pass on without making drafts.
    stop.request_stop();
    const auto prepared = BillBatch::prepare(captureFixture("batch.pdf"), ReadingJob(nullptr, stop.get_token()));
    const auto result = BillBatch::save(prepared, destination());
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.made, 0);
    EXPECT_TRUE(drafts.bills.empty());
}

}  // namespace
}  // namespace vorstel::testing
