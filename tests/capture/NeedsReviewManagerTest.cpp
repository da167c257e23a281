// The needs-review queue: the repeat test, resolving and dismissing, and the stored queue (its
// JSON form, unreadable data kept aside, a reload after a restore).
#include "capture/NeedsReviewManager.h"

#include "store/StoreFixture.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace vorstel::testing {
namespace {

class NeedsReviewManagerTest : public StoreFixture {
protected:
    // The listener is attached after the store has been made and its saves are finished. It counts
    // each announced change of the queue's key, whoever made it, so tests take the count just
    // before the step they look at and compare with that.
    void SetUp() override {
        store = makeStore();
        finishSaves();
        writesToQueue = 0;
        settings.subscribe([this](const std::string& key) {
            if (key == NeedsReviewManager::storageKey) ++writesToQueue;
        });
    }

    // Each call builds a new manager over the same settings, and the manager loads the stored
    // queue as it is built. A second call in one test thus acts as a restart of the program. Days
    // are told apart in UTC.
    std::unique_ptr<NeedsReviewManager> makeQueue() {
        return std::make_unique<NeedsReviewManager>(
            NeedsReviewManager::Services{.settings = settings, .clock = *clock, .calendar = Calendar::utc()});
    }

    // Every call gives a new random id, so two items with equal fields are still two records, and
    // a repeat can only be recognised by its contents.
    NeedsReviewItem item(std::string title, double amount, ReviewItemSource source = ReviewItemSource::ocr,
                         int dayOffset = 0) const {
        NeedsReviewItem i;
        i.id = Uuid::random();
        i.source = source;
        i.title = std::move(title);
        i.amount = amount;
        i.date = day(dayOffset);
        i.suggestedCategory = "Meals";
        i.confidenceScore = 0.42;
        i.reason = "Low confidence";
        return i;
    }

    // The queue as stored now, parsed.
    nlohmann::json storedQueue() const {
        const auto data = settings.dataValue(NeedsReviewManager::storageKey);
        // Nothing stored gives a JSON null, which differs from the empty array that an emptied
        // queue leaves behind.
        if (!data) return nullptr;
        return nlohmann::json::parse(std::string(data->begin(), data->end()));
    }
    // Writes past the manager, straight into the settings. A manager sees the text only when it is
    // built afterwards or told to reload. The function returns void because ASSERT_TRUE requires
    // it.
    void storeQueueText(const std::string& text) {
        ASSERT_TRUE(
            settings.setData(NeedsReviewManager::storageKey, std::vector<std::uint8_t>(text.begin(), text.end())));
    }
    // One item in the JSON form the queue stores, for tests that change or drop a single field and
    // put the result back.
    static std::string encodedObject(const NeedsReviewItem& i) { return json::encode(i).value().dump(); }

    std::unique_ptr<AccountingStore> store;
    int writesToQueue = 0;
};

// Each case queues the same first item, perhaps resolves it, then offers a second one. Half a cent
// of difference is still a repeat and two cents is not. A resolved item goes on blocking its
// repeats on the same day, but the same receipt 30 days later is a new item.
TEST_F(NeedsReviewManagerTest, ARepeatIsTheSameTitleSourceAndDayWithinACent) {
    struct Case {
        const char* name;
        std::string title;
        double amount;
        ReviewItemSource source;
        int dayOffset;
        bool firstResolved;
        bool added;
    };
    const Case cases[] = {
        {"half a cent more", "Cafe Uno", 12.505, ReviewItemSource::ocr, 0, false, false},
        {"two cents more", "Cafe Uno", 12.52, ReviewItemSource::ocr, 0, false, true},
        {"another source", "Cafe Uno", 12.50, ReviewItemSource::bankImport, 0, false, true},
        {"another title", "Cafe Due", 12.50, ReviewItemSource::ocr, 0, false, true},
        {"resolved, same day", "Cafe Uno", 12.50, ReviewItemSource::ocr, 0, true, false},
        {"same receipt next month", "Cafe Uno", 12.50, ReviewItemSource::ocr, 30, false, true},
        {"resolved, next month", "Cafe Uno", 12.50, ReviewItemSource::ocr, 30, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the settings, so the queue left by the last case has to go before a new
        // manager loads it.
        settings.remove(NeedsReviewManager::storageKey);
        auto queue = makeQueue();
        const auto first = item("Cafe Uno", 12.50);
        ASSERT_TRUE(queue->addItem(first));
        if (c.firstResolved) {
            // With no transaction given, this marks the item as resolved and books nothing.
            ASSERT_TRUE(queue->resolveItem(first.id, std::nullopt, *store));
        }
        // Taken after the first item's own writes, so the comparison below covers the second item
        // alone.
        const int writesBefore = writesToQueue;

        const auto second = item(c.title, c.amount, c.source, c.dayOffset);
        EXPECT_EQ(queue->addItem(second), c.added);
        ASSERT_EQ(queue->pendingItems().size(), c.added ? 2u : 1u);
        EXPECT_EQ(queue->pendingItems().front().id, c.added ? second.id : first.id) << "newest first";
        EXPECT_EQ(writesToQueue, writesBefore + (c.added ? 1 : 0)) << "a repeat saves nothing";
    }
}

// The list and the count differ on purpose here: a resolved item stays in pendingItems(), while
// pendingCount() counts only the unresolved ones.
TEST_F(NeedsReviewManagerTest, ResolvingWithoutATransactionKeepsTheItemListed) {
    auto queue = makeQueue();
    const auto older = item("Cafe Uno", 12.50);
    const auto newer = item("Bakery", 4.20);
    ASSERT_TRUE(queue->addItem(older));
    ASSERT_TRUE(queue->addItem(newer));
    int told = 0;
    // Subscribed after both items were added, so the one call expected below belongs to the
    // resolving.
    queue->subscribe([&] { ++told; });
    ASSERT_EQ(queue->pendingCount(), 2u);

    ASSERT_TRUE(queue->resolveItem(older.id, std::nullopt, *store));
    EXPECT_EQ(queue->pendingCount(), 1u);
    ASSERT_EQ(queue->pendingItems().size(), 2u);
    // The newest item is at the front, so the older one, queued first, is at index 1, both in
    // memory and in the stored array.
    EXPECT_TRUE(queue->pendingItems()[1].isResolved);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_EQ(storedQueue()[1]["isResolved"], true);
}

TEST_F(NeedsReviewManagerTest, ResolvingWithATransactionBooksItOnceAndTeachesOnce) {
    auto queue = makeQueue();
    const auto receipt = item("Cafe Uno", 12.50);
    ASSERT_TRUE(queue->addItem(receipt));
    const Transaction approved = expense("Cafe Uno", 12.50, day(0));

    ASSERT_TRUE(queue->resolveItem(receipt.id, approved, *store));
    ASSERT_EQ(store->transactions().size(), 1u);
    // The approved transaction is booked under its own id, not the review item's.
    EXPECT_EQ(store->transactions().front().id, approved.id);
    EXPECT_EQ(learning.learnt.size(), 1u) << "the store's add teaches the learning memory; the queue adds nothing";
    EXPECT_TRUE(queue->pendingItems().front().isResolved);
    EXPECT_EQ(queue->pendingCount(), 0u);

    // A second click on the resolved item does not book the entry again.
    const int writesBefore = writesToQueue;
    // The repeated call reports success, yet it neither books nor saves: an item already resolved
    // is a finished one, not an error.
    ASSERT_TRUE(queue->resolveItem(receipt.id, approved, *store));
    EXPECT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(writesToQueue, writesBefore);
}

// The item may be marked resolved only once the store has taken the entry. A refusal has to come
// back to the caller as the store's own reason and leave the list, the stored queue and the
// learning memory as they were.
TEST_F(NeedsReviewManagerTest, AnEntryTheStoreRefusesLeavesTheItemPendingWithTheReason) {
    BookExtras extras = store->extras();
    // The books are closed up to ten days before day 0, so day(-20) falls in the closed period and
    // day(0) does not.
    extras.lockedThrough = day(-10);
    StoreTestAccess{*store}.setExtras(extras);
    auto queue = makeQueue();
    const auto receipt = item("Cafe Uno", 12.50, ReviewItemSource::ocr, -20);
    ASSERT_TRUE(queue->addItem(receipt));
    const int writesBefore = writesToQueue;

    struct Case {
        const char* name;
        Transaction approved;
        StoreRefusal reason;
    };
    // Each entry has a single flaw. The one with the bad amount is dated on an open day, so only
    // its amount can be the reason for the refusal. Both cases use the same item, which works
    // because a refusal leaves it pending.
    const Case cases[] = {
        {"dated in the closed period", expense("Cafe Uno", 12.50, day(-20)), StoreRefusal::lockedPeriod},
        {"an amount that is not a number", expense("Cafe Uno", std::nan(""), day(0)), StoreRefusal::notFinite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = queue->resolveItem(receipt.id, c.approved, *store);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), c.reason);
        EXPECT_FALSE(queue->pendingItems().front().isResolved);
        EXPECT_EQ(queue->pendingCount(), 1u);
    }
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(learning.learnt.empty()) << "nothing stored, nothing learnt";
    EXPECT_EQ(writesToQueue, writesBefore);
}

TEST_F(NeedsReviewManagerTest, UnknownIdsBookNothingButADismissStillWrites) {
    auto queue = makeQueue();
    const auto receipt = item("Cafe Uno", 12.50);
    ASSERT_TRUE(queue->addItem(receipt));
    const int writesBefore = writesToQueue;

    // The transaction is a good one, so the refusal comes from the id alone, and nothing may reach
    // the store before the id has been looked up.
    const auto outcome = queue->resolveItem(Uuid::random(), expense("Cafe Uno", 12.50, day(0)), *store);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), StoreRefusal::unknownId);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_EQ(writesToQueue, writesBefore) << "resolving nothing saves nothing";

    // Dismissing saves the queue even when no item matched: one write, with the list unchanged.
    queue->dismissItem(Uuid::random());
    EXPECT_EQ(writesToQueue, writesBefore + 1);
    EXPECT_EQ(queue->pendingItems().size(), 1u);

    queue->dismissItem(receipt.id);
    EXPECT_TRUE(queue->pendingItems().empty());
    // Dismissing the last item stores an empty array; the key is not removed.
    EXPECT_EQ(storedQueue(), nlohmann::json::array());
}

// JSON has no number for NaN or infinity, so such an item could not be stored and read back. Both
// the amount and the confidence are checked before an item enters the list.
TEST_F(NeedsReviewManagerTest, AmountsThatAreNotNumbersAreNeverQueued) {
    auto queue = makeQueue();
    LogCapture logs;
    for (double amount : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(queue->addItem(item("Cafe Uno", amount)));
        auto badConfidence = item("Cafe Uno", 5);
        // The amount of 5 is fine here, which leaves the confidence as the only cause of the
        // refusal.
        badConfidence.confidenceScore = amount;
        EXPECT_FALSE(queue->addItem(badConfidence));
    }
    EXPECT_TRUE(queue->pendingItems().empty());
    // No baseline is needed: nothing was queued before, so the count since SetUp has to be zero.
    EXPECT_EQ(writesToQueue, 0);
    // A later good item is still stored: nothing unwritable got into the list.
    ASSERT_TRUE(queue->addItem(item("Cafe Uno", 5)));
    EXPECT_EQ(storedQueue().size(), 1u);
}

TEST_F(NeedsReviewManagerTest, TheStoredQueueRoundTripsAndLeavesAnAbsentRawDataOut) {
    auto queue = makeQueue();
    auto withText = item("Cafe Uno", 12.50, ReviewItemSource::voice);
    withText.rawData = "twelve fifty at cafe uno";
    // A quarter of a second is exact in binary, so the date can be compared for equality after its
    // trip through the text.
    withText.date = Date::fromReferenceSeconds(800'000'000.25);
    const auto without = item("Bakery", 4.20, ReviewItemSource::categoryInference);
    ASSERT_TRUE(queue->addItem(withText));
    ASSERT_TRUE(queue->addItem(without));

    const auto stored = storedQueue();
    ASSERT_EQ(stored.size(), 2u);
    // This item was added last and so stands first. A missing raw text leaves its key out
    // altogether, and is not written as null.
    EXPECT_FALSE(stored[0].contains("rawData"));
    EXPECT_EQ(stored[1]["rawData"], "twelve fifty at cafe uno");
    EXPECT_EQ(stored[1]["source"], "Voice Entry");
    EXPECT_EQ(stored[1]["date"], 800'000'000.25);
    EXPECT_EQ(stored[1]["id"], withText.id.text());

    auto reopened = makeQueue();
    ASSERT_EQ(reopened->pendingItems().size(), 2u);
    // The second manager has only the settings to go by, so equality here shows that the stored
    // form carries the items and their order.
    EXPECT_EQ(reopened->pendingItems()[0], without);
    EXPECT_FALSE(reopened->pendingItems()[0].rawData.has_value());
    EXPECT_EQ(reopened->pendingItems()[1], withText);
}

// The stored text of a source must match in full: another case, a trailing space or the
// enumerator's own name is refused. An empty optional marks the texts that have to fail.
TEST_F(NeedsReviewManagerTest, SourcesAreReadOnlyFromTheirExactTexts) {
    const std::pair<const char*, std::optional<ReviewItemSource>> cases[] = {
        {"Receipt Scan", ReviewItemSource::ocr},
        {"Bank CSV Import", ReviewItemSource::bankImport},
        {"Voice Entry", ReviewItemSource::voice},
        {"Bank Reconciliation", ReviewItemSource::reconciliation},
        {"Category Suggestion", ReviewItemSource::categoryInference},
        {"receipt scan", std::nullopt},
        {"Receipt Scan ", std::nullopt},
        {"ocr", std::nullopt},
    };
    for (const auto& [text, source] : cases) {
        SCOPED_TRACE(text);
        // Starts from a valid item and replaces only its source, so a failed load can have no
        // other cause.
        auto object = nlohmann::json::parse(encodedObject(item("Cafe Uno", 1)));
        object["source"] = text;
        storeQueueText(nlohmann::json::array({object}).dump());
        auto queue = makeQueue();
        // The array holds just this one item, so an unknown source leaves the queue empty. The
        // check has to stop the test, as front() below needs an item.
        ASSERT_EQ(queue->pendingItems().size(), source ? 1u : 0u);
        if (source) {
            EXPECT_EQ(queue->pendingItems().front().source, *source);
        }
    }
}

TEST_F(NeedsReviewManagerTest, AnUnreadableQueueLoadsNothingAndIsKeptAsideOnceBeforeTheNextWrite) {
    const auto good = item("Cafe Uno", 12.50);
    auto lacking = nlohmann::json::parse(encodedObject(item("Bakery", 4.20)));
    // The second item loses a required field while the first stays whole; if bad items were merely
    // skipped, the first would still be loaded.
    lacking.erase("reason");
    const std::string unreadable = nlohmann::json::array({nlohmann::json::parse(encodedObject(good)), lacking}).dump();
    storeQueueText(unreadable);

    LogCapture logs;
    auto queue = makeQueue();
    EXPECT_TRUE(queue->pendingItems().empty()) << "one bad item fails the whole queue";

    // The first save after the failed load is what moves the old text aside: it is copied under a
    // key of its own, then the queue's key takes the new list with its single item.
    ASSERT_TRUE(queue->addItem(item("Pharmacy", 9.99)));
    // The key ends in the clock's whole seconds, with any fraction cut off.
    const auto stamp = static_cast<long long>(clock->now().secondsSinceReference);
    const std::string asideKey = std::string(NeedsReviewManager::storageKey) + ".unreadable." + std::to_string(stamp);
    const auto aside = settings.dataValue(asideKey);
    ASSERT_TRUE(aside.has_value());
    // The text is kept as it was, including the good item that was not loaded.
    EXPECT_EQ(std::string(aside->begin(), aside->end()), unreadable);
    EXPECT_EQ(storedQueue().size(), 1u);
    bool logged = false;
    // The log has to name the key under which the old text was kept.
    for (const auto& line : logs.lines()) logged = logged || line.find(asideKey) != std::string::npos;
    EXPECT_TRUE(logged);

    // Only the unreadable value is kept aside: the next write does not copy the new queue.
    clock->set(clock->now().addingSeconds(60));
    ASSERT_TRUE(queue->addItem(item("Florist", 30)));
    // With the clock 60 seconds on, a second copy would have gone under this later key, so its
    // absence shows that the save made none.
    EXPECT_FALSE(
        settings.contains(std::string(NeedsReviewManager::storageKey) + ".unreadable." + std::to_string(stamp + 60)));
}

// A reload that works replaces the whole list and tells the subscribers once. One that fails keeps
// what is shown, unlike a newly built manager, which starts empty when the stored text cannot be
// read.
TEST_F(NeedsReviewManagerTest, AReloadShowsTheRestoredQueueAndKeepsTheListWhenItCannotBeRead) {
    auto queue = makeQueue();
    ASSERT_TRUE(queue->addItem(item("Cafe Uno", 12.50)));
    int told = 0;
    queue->subscribe([&] { ++told; });

    // What a backup restore writes back into the settings.
    const auto restoredA = item("Bakery", 4.20);
    const auto restoredB = item("Florist", 30, ReviewItemSource::reconciliation);
    // The manager still holds its own item after this write; only the reload below brings in the
    // two restored ones.
    storeQueueText(nlohmann::json::array({nlohmann::json::parse(encodedObject(restoredA)),
                                          nlohmann::json::parse(encodedObject(restoredB))})
                       .dump());
    queue->reloadFromDisk();
    ASSERT_EQ(queue->pendingItems().size(), 2u);
    // The stored order is kept as it is: the first in the array is the first in the list.
    EXPECT_EQ(queue->pendingItems()[0], restoredA);
    EXPECT_EQ(queue->pendingItems()[1], restoredB);
    EXPECT_EQ(told, 1);

    LogCapture logs;
    // The closing bracket is missing, so this is not JSON at all, a different failure from an item
    // that lacks a field.
    storeQueueText("[{\"id\": 1}");
    queue->reloadFromDisk();
    EXPECT_EQ(queue->pendingItems().size(), 2u) << "an unreadable reload keeps the list";
}

}  // namespace
}  // namespace vorstel::testing
