// Books whose transactions list is long enough to be read in slices: the list is handed over as
// soon as it is read, and its index and records are made on workers while the rest of the row is
// read. Whatever uses the transactions carry, and whichever calendar the read dated them by, the
// opened store holds what it would make of the list itself.
#include "FileBooksFixture.h"

#include "kit/Calendar.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

constexpr int kLongList = 60'000;

struct LongListCase {
    const char* name;
    // The use transaction `n` carries (or none), and whether it is deleted.
    std::function<std::optional<AppUsageMode>(int)> use;
    std::function<bool(int)> deleted;
    const char* readingZone;  // the calendar the read dates the records by; the store's is UTC
};

const LongListCase kCases[] = {
    {"every transaction carries the book's use", [](int) { return AppUsageMode::business; }, [](int) { return false; },
     "UTC"},
    {"some carry the other use", [](int n) { return n % 7 == 3 ? AppUsageMode::personal : AppUsageMode::business; },
     [](int) { return false; }, "UTC"},
    {"some carry no use and some are deleted",
     [](int n) { return n % 5 == 0 ? std::nullopt : std::optional(AppUsageMode::business); },
     [](int n) { return n % 11 == 4; }, "UTC"},
    {"read by another calendar than the store's", [](int) { return AppUsageMode::business; }, [](int) { return false; },
     "Australia/Sydney"},
};

void PrintTo(const LongListCase& test, std::ostream* out) { *out << test.name; }

class LongListOpeningTest : public FileBooksTest, public ::testing::WithParamInterface<LongListCase> {};

TEST_P(LongListOpeningTest, TheStoreHoldsWhatItMakesOfTheListItself) {
    const LongListCase& test = GetParam();
    Business business = AccountingStore::placeholderBusiness(clock->now());
    business.usageMode = AppUsageMode::business;
    LedgerSnapshot book;
    book.currentBusiness = business;
    for (int n = 0; n < kLongList; ++n) {
        // Newest first, across a few years of months, with titles, categories and notes repeating.
        // Hours all round the clock, so that the last days of months fall in the next month in
        // another zone.
        Transaction t = expense("Supplier " + std::to_string(n % 97) + " \"and sons\"", 10.25 + n % 1000,
                                day(-n / 40).addingSeconds(-(n % 24) * 3600.0));
        t.category = n % 3 == 0 ? "Supplies" : "Travel";
        if (n % 4 == 0) t.notes = "Note " + std::to_string(n % 13);
        t.usageMode = test.use(n);
        t.isDeleted = test.deleted(n);
        book.transactions.push_back(std::move(t));
    }
    const std::string document = book.encode().value();
    ASSERT_GT(document.size(), 2 * LedgerSnapshotReader::Slicing{}.smallest) << "long enough to be read in slices";
    ASSERT_TRUE(database->persistState(document, {}));
    reopenBooks();

    auto books = AccountingStore::readStoredBooks(*database, settings, *clock, nullptr, "AUD",
                                                  Calendar::make(test.readingZone).value());
    ASSERT_TRUE(books.prepared.has_value()) << test.name << ": the list was handed over as it was read";
    ASSERT_TRUE(books.snapshot && books.snapshot->transactionRuns.empty()) << test.name;
    auto s = services();
    s.chain = nullptr;
    auto store = std::make_unique<AccountingStore>(s, std::move(books));

    ASSERT_EQ(store->transactions().size(), book.transactions.size()) << test.name;
    std::vector<Uuid> active;
    for (std::size_t i = 0; i < book.transactions.size(); ++i) {
        const Transaction& stored = store->transactions()[i];
        ASSERT_EQ(stored.id, book.transactions[i].id) << test.name << ": in the order written";
        EXPECT_EQ(stored.usageMode, test.use(static_cast<int>(i)).value_or(AppUsageMode::business))
            << test.name << ": a transaction without a use takes the book's";
        ASSERT_EQ(store->transactionSlot(stored.id), book.transactions.size() - 1 - i)
            << test.name << ": indexed by id";
        if (!stored.isDeleted && stored.usageMode == AppUsageMode::business) active.push_back(stored.id);
    }
    std::vector<Uuid> activeIds;
    for (const Transaction& t : store->activeTransactions()) activeIds.push_back(t.id);
    EXPECT_EQ(activeIds, active) << test.name;
    const CompactTransactions& records = store->activeRecords();
    ASSERT_TRUE(records.keptByMonth()) << test.name;
    EXPECT_TRUE(records == CompactTransactions::ofOldestFirst(
                               store->activeTransactions().oldestFirst(),
                               CompactTransactions::MonthOf([calendar = Calendar::utc()](Date date) {
                                   const auto parts = calendar.components(date);
                                   return parts.year * 12 + parts.month - 1;
                               })))
        << test.name << ": the records and their sums by month, as the store's own calendar dates them";
    finishSaves();
}

INSTANTIATE_TEST_SUITE_P(Books, LongListOpeningTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vorstel::testing
