// Category lists, review marks, receipt links and the attention note of single entries.
#include "StoreFixture.h"

#include "figures/PeriodFigures.h"
#include "store/contacts/ContactActivity.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <fstream>

namespace vorstel::testing {
namespace {

// Runs the store's bookkeeping operations against a real AccountingStore and checks both the books
// and what reaches the collaborators around it: the save, the journal, the receipt folder and the
// learning memory. Tests that only need entries to exist place them with hold(), which posts
// nothing, so an empty journal afterwards says something about the operation under test. Tests of
// renaming add entries through addTransaction instead, because they count reversals and new
// postings. SetUp() and hold() both finish their saves, so a pending save seen later comes from
// the call being tested.
class BookkeepingTest : public StoreFixture {
protected:
    void SetUp() override {
        // Set before makeStore(). A test that wants another folder, or none, changes this pointer
        // and builds the store again.
        receipts = &folder;
        store = makeStore();
        finishSaves();
    }

    // Starts from the fixture's expense and overwrites type and category. The amount is positive
    // for income too; only the type tells the two apart.
    Transaction entry(std::string title, double amount, TransactionType type, std::string category, Date date) {
        Transaction t = expense(std::move(title), amount, date);
        t.type = type;
        t.category = std::move(category);
        return t;
    }
    // Puts the transactions in the books as they are, without posting, and lets that save finish.
    void hold(std::vector<Transaction> list) {
        StoreTestAccess{*store}.setTransactions(std::move(list));
        finishSaves();
    }
    // Searches the store again on each call, so an assertion sees the entry as the last operation
    // left it. Deleted entries are found as well, since they stay in the list with a mark. An
    // unknown id throws, which GoogleTest reports as a failure of that test.
    const Transaction& stored(const Uuid& id) const {
        for (const auto& t : store->transactions())
            if (t.id == id) return t;
        throw std::runtime_error("no such transaction");
    }

    // Declared before the store, so it is destroyed after it: members go in reverse order, and the
    // store was built with a pointer to this folder.
    RecordingReceiptFolder folder;
    std::unique_ptr<AccountingStore> store;
};

TEST_F(BookkeepingTest, CategoriesPutBuiltInsFirstThenUsedNamesInCodePointOrderThenOther) {
    // Neither a deletion nor another usage mode hides a name: "Parking" and "Cinema" are both
    // expected in the list below.
    Transaction deleted = entry("Car park", 4, TransactionType::expense, "Parking", day(-1));
    deleted.isDeleted = true;
    Transaction otherMode = entry("Film", 12, TransactionType::expense, "Cinema", day(-1));
    otherMode.usageMode = AppUsageMode::personal;
    // "Fuel" is a built-in and must not appear twice, while "fuel" counts as a name of its own.
    // "Zoo" is used twice and listed once, the empty category adds nothing, and the two spellings
    // of Café fall together into one name.
    hold({
        entry("a", 1, TransactionType::expense, "Fuel", day(-1)),
        entry("b", 1, TransactionType::expense, "fuel", day(-1)),
        entry("c", 1, TransactionType::expense, "Zoo", day(-1)),
        entry("d", 1, TransactionType::expense, "apple", day(-1)),
        entry("e", 1, TransactionType::expense, "", day(-1)),
        entry("f", 1, TransactionType::expense, "Other", day(-1)),
        entry("g", 1, TransactionType::expense, "Zoo", day(-1)),
        entry("h", 1, TransactionType::expense, "Cafe\u0301", day(-1)),  // "Café" with a combining accent
        entry("i", 1, TransactionType::expense, "Caf\u00e9", day(-1)),   // the same name, one code point
        entry("j", 1, TransactionType::income, "Royalties", day(-1)),
        deleted,
        otherMode,
    });

    // The expectation is built from the store's own defaults, so the test holds when built-ins are
    // added. The two assertions after it guard what the rest relies on: "Other" is last, so
    // pop_back() removes just that, and "Fuel" is a built-in.
    std::vector<std::string> expected = EntryCategories(*store).defaultCategories(TransactionType::expense);
    ASSERT_EQ(expected.back(), "Other");
    ASSERT_NE(std::find(expected.begin(), expected.end(), "Fuel"), expected.end());
    expected.pop_back();
    // Code point order puts capitals before small letters, so "Zoo" comes before "apple". Café
    // appears in the combining form, the one held first, and "Other" returns to the end although
    // an entry uses it.
    for (const char* used : {"Cafe\u0301", "Cinema", "Parking", "Zoo", "apple", "fuel", "Other"})
        expected.emplace_back(used);
    EXPECT_EQ(EntryCategories(*store).categories(TransactionType::expense), expected);

    const auto incomes = EntryCategories(*store).categories(TransactionType::income);
    EXPECT_NE(std::find(incomes.begin(), incomes.end(), "Royalties"), incomes.end());
    EXPECT_EQ(std::find(incomes.begin(), incomes.end(), "Zoo"), incomes.end());
    // The entry named "Other" is an expense, yet the income list still ends with "Other", once.
    EXPECT_EQ(std::count(incomes.begin(), incomes.end(), "Other"), 1);
    EXPECT_EQ(incomes.back(), "Other");
}

TEST_F(BookkeepingTest, SetReviewedStampsEachListedEntryAndSkipsUnknownIds) {
    const Transaction first = entry("Paper", 9, TransactionType::expense, "Supplies", day(-3));
    const Transaction second = entry("Ink", 30, TransactionType::expense, "Supplies", day(-2));
    Transaction untouched = entry("Rent", 900, TransactionType::expense, "Rent", day(-2));
    const Date reviewedBefore = day(-10);
    untouched.setReviewedAt(reviewedBefore);
    hold({first, second, untouched});
    std::vector<StoreChange> changes;
    store->subscribe([&](StoreChange change) { changes.push_back(change); });

    // Moves the clock after the entries are in the books, so the new stamp cannot be confused with
    // the older mark of the untouched entry, day(-10).
    clock->set(day(1));
    // The unknown id stands between two known ones: it must neither fail the call nor stop the
    // entries after it from being stamped. The ids also come in another order than the entries.
    ASSERT_TRUE(TransactionOperations(*store).setReviewed(true, {second.id, Uuid::random(), first.id}));
    EXPECT_EQ(stored(first.id).reviewedAt(), clock->now());
    EXPECT_EQ(stored(second.id).reviewedAt(), clock->now());
    EXPECT_EQ(stored(untouched.id).reviewedAt(), reviewedBefore);
    EXPECT_NE(std::find(changes.begin(), changes.end(), StoreProperty::transactions), changes.end());
    EXPECT_TRUE(store->hasPendingSave());
    finishSaves();
    ASSERT_TRUE(storedSnapshot());
    // The mark has to be in the saved books too, not just in memory.
    EXPECT_TRUE(storedSnapshot()->transactions[0].reviewedAt().has_value());

    // Clearing names only the first entry; the second keeps its stamp.
    ASSERT_TRUE(TransactionOperations(*store).setReviewed(false, {first.id}));
    EXPECT_FALSE(stored(first.id).reviewedAt().has_value());
    EXPECT_EQ(stored(second.id).reviewedAt(), clock->now());
    // No journal entry and no edit history for a review mark.
    EXPECT_TRUE(store->journalEntries().empty());
    EXPECT_FALSE(stored(first.id).editHistory().has_value());
}

// An empty list and a list of unknown ids both succeed and still leave a save pending. setReceipt
// differs: it refuses an unknown id and saves nothing.
TEST_F(BookkeepingTest, SetReviewedSavesEvenWhenNothingWasNamed) {
    for (const std::vector<Uuid>& ids : {std::vector<Uuid>{}, std::vector<Uuid>{Uuid::random()}}) {
        // Each round leaves a save pending, so it is finished before the next one; otherwise the
        // second round would pass on the first one's save.
        finishSaves();
        ASSERT_FALSE(store->hasPendingSave());
        ASSERT_TRUE(TransactionOperations(*store).setReviewed(true, ids));
        EXPECT_TRUE(store->hasPendingSave());
    }
}

TEST_F(BookkeepingTest, ReadOnlyBooksRefuseMarksAndReceipts) {
    const Transaction paper = entry("Paper", 9, TransactionType::expense, "Supplies", day(-3));
    // The copy keeps the id, so paper.id names the held entry in the calls below.
    Transaction withReceipt = paper;
    withReceipt.documentAttachmentUrl = "A.jpg";
    hold({withReceipt});
    // Comes after hold(), whose save is finished by then. From here on both operations must
    // refuse.
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));

    EXPECT_EQ(TransactionOperations(*store).setReviewed(true, {paper.id}).error(), StoreRefusal::readOnly);
    EXPECT_EQ(TransactionOperations(*store).setReceipt(std::nullopt, paper.id).error(), StoreRefusal::readOnly);
    EXPECT_FALSE(stored(paper.id).reviewedAt().has_value());
    EXPECT_EQ(stored(paper.id).documentAttachmentUrl, "A.jpg");
    // The refusal has to come before the file is touched; otherwise the entry would keep a link to
    // a file that is gone.
    EXPECT_TRUE(folder.deleted.empty());
}

// A receipt file may be shared, and links are compared by file name:
// "/Users/x/Documents/Receipts/A.jpg" and "A.jpg" mean the same file. The old file goes only if,
// after the change, no entry names it, which is also why setting "A.jpg" over "A.jpg" deletes
// nothing.
TEST_F(BookkeepingTest, ReceiptFileIsDeletedOnlyWhenTheLastEntryLetsItGo) {
    struct Case {
        const char* name;
        std::optional<std::string> before;      // the entry's receipt
        std::optional<std::string> otherHolds;  // what another entry names, if any
        std::optional<std::string> after;       // the new receipt
        std::vector<std::string> deletedFiles;
    };
    const Case cases[] = {
        {"clearing an unshared file deletes it", "A.jpg", std::nullopt, std::nullopt, {"A.jpg"}},
        {"replacing deletes the old file", "A.jpg", std::nullopt, "B.pdf", {"A.jpg"}},
        {"a file another entry names stays", "A.jpg", "A.jpg", std::nullopt, {}},
        {"the same file named by a path stays", "A.jpg", "/Users/x/Documents/Receipts/A.jpg", std::nullopt, {}},
        {"a path is removed by its file name", "/old/Receipts/A.jpg", std::nullopt, "B.pdf", {"A.jpg"}},
        {"setting the same name again deletes nothing", "A.jpg", std::nullopt, "A.jpg", {}},
        {"attaching a first receipt deletes nothing", std::nullopt, std::nullopt, "B.pdf", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder records deletions across cases, so the list is emptied for each one.
        folder.deleted.clear();
        Transaction mine = entry("Paper", 9, TransactionType::expense, "Supplies", day(-3));
        mine.documentAttachmentUrl = c.before;
        Transaction other = entry("Ink", 30, TransactionType::expense, "Supplies", day(-2));
        other.documentAttachmentUrl = c.otherHolds;
        // Replaces the whole list. If the other entry from the fourth case stayed, its path to
        // A.jpg would keep the file in the fifth case, where it must be deleted.
        hold({mine, other});

        ASSERT_TRUE(TransactionOperations(*store).setReceipt(c.after, mine.id));
        // Links are stored exactly as given. The reduction to a file name serves comparing and
        // deleting and does not rewrite the other entry's path.
        EXPECT_EQ(stored(mine.id).documentAttachmentUrl, c.after);
        EXPECT_EQ(stored(other.id).documentAttachmentUrl, c.otherHolds);
        EXPECT_EQ(folder.deleted, c.deletedFiles);
        // Holds for each case, including the one that sets the same name again.
        EXPECT_TRUE(store->hasPendingSave());
        EXPECT_TRUE(store->journalEntries().empty());
    }
}

// The receipt link belongs to one named entry, so an id that is not in the books is an error here,
// and the call ends before any change, save or file deletion.
TEST_F(BookkeepingTest, ReceiptForAnUnknownEntryChangesNothingAndDoesNotSave) {
    Transaction paper = entry("Paper", 9, TransactionType::expense, "Supplies", day(-3));
    paper.documentAttachmentUrl = "A.jpg";
    hold({paper});
    const auto result = TransactionOperations(*store).setReceipt(std::nullopt, Uuid::random());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StoreRefusal::unknownId);
    EXPECT_FALSE(store->hasPendingSave());
    EXPECT_EQ(stored(paper.id).documentAttachmentUrl, "A.jpg");
    EXPECT_TRUE(folder.deleted.empty());
}

TEST_F(BookkeepingTest, ReceiptLinkWorksWithoutAReceiptsFolder) {
    receipts = nullptr;
    // SetUp() already built a store with a folder, so a new one is needed for the null pointer to
    // count.
    store = makeStore();
    Transaction paper = entry("Paper", 9, TransactionType::expense, "Supplies", day(-3));
    paper.documentAttachmentUrl = "A.jpg";
    hold({paper});
    ASSERT_TRUE(TransactionOperations(*store).setReceipt(std::nullopt, paper.id));
    EXPECT_FALSE(stored(paper.id).documentAttachmentUrl.has_value());
}

TEST_F(BookkeepingTest, AttentionNoteComparesWithThePreviousExpenseOfTheSameTitle) {
    const Date earlier = day(-5);
    const Date later = day(-1);
    Transaction previous = entry("Coffee", 5.00, TransactionType::expense, "Meals", earlier);

    struct Case {
        const char* name;
        std::vector<Transaction> before;  // what else the books hold
        Transaction shown;
        std::optional<std::string> note;
    };
    auto coffee = [&](double amount, Date date) {
        return entry("Coffee", amount, TransactionType::expense, "Meals", date);
    };
    // Copied from the previous entry to share its exact date. At 9 against 5.00 it would earn a
    // note if an equal time counted as earlier.
    Transaction sameTime = previous;
    sameTime.id = Uuid::random();
    sameTime.amount = 9;
    // Against 4.50, an amount of 5.60 would be noted as well, so the quoted "$5.00" is what shows
    // which earlier entry was compared.
    Transaction older = entry("Coffee", 4.50, TransactionType::expense, "Meals", day(-9));
    const Case cases[] = {
        {"12 % more", {previous}, coffee(5.60, later), "Usually $5.00"},
        {"12 % less", {previous}, coffee(4.40, later), "Usually $5.00"},
        {"exactly 10 % more", {previous}, coffee(5.50, later), std::nullopt},
        {"exactly 10 % less", {previous}, coffee(4.50, later), std::nullopt},
        {"a lower-case title is another title",
         {entry("coffee", 5.00, TransactionType::expense, "Meals", earlier)},
         coffee(9, later),
         std::nullopt},
        {"the same date and time is not earlier", {previous}, sameTime, std::nullopt},
        {"the latest earlier entry counts", {older, previous}, coffee(5.60, later), "Usually $5.00"},
        {"an amount with cents keeps them", {older}, coffee(6, later), "Usually $4.50"},
        {"no earlier entry", {}, coffee(9, later), std::nullopt},
        {"income gets no amount note",
         {previous},
         entry("Coffee", 50, TransactionType::income, "Sales", later),
         std::nullopt},
        {"no category", {previous}, entry("Coffee", 5, TransactionType::expense, "", later), "What was this?"},
        {"uncategorized in any case",
         {},
         entry("Coffee", 5, TransactionType::expense, "UNCATEGORIZED", later),
         "What was this?"},
        {"uncategorized income too",
         {},
         entry("Pay", 5, TransactionType::income, "Uncategorized", later),
         "What was this?"},
        {"uncategorised with an s is a category",
         {},
         entry("Pay", 5, TransactionType::income, "Uncategorised", later),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Transaction> books = c.before;
        // The shown entry is in the books itself, as in use, and must not be taken for its own
        // predecessor.
        books.push_back(c.shown);
        hold(books);
        EXPECT_EQ(EntryCategories(*store).attentionNote(c.shown), c.note);
    }
}

TEST_F(BookkeepingTest, AttentionNoteWritesTheBooksMoneySign) {
    // Set after the store was built, so the sign has to follow the setting as it stands when the
    // note is written. 2000 is well over 10 % above 1234.5, so a note is due.
    settings.setText(AccountingStore::kSelectedCountryKey, "United Kingdom");
    const Transaction previous = entry("Coffee", 1234.5, TransactionType::expense, "Meals", day(-5));
    const Transaction shown = entry("Coffee", 2000, TransactionType::expense, "Meals", day(-1));
    hold({previous, shown});
    EXPECT_EQ(EntryCategories(*store).attentionNote(shown), "Usually £1,234.50");
}

TEST_F(BookkeepingTest, RenamingMovesExpensesAndTheBudgetButNotIncomeOrClosedEntries) {
    const Transaction open = entry("Lunch", 20, TransactionType::expense, "Meals", day(-1));
    const Transaction closed = entry("Dinner", 60, TransactionType::expense, "Meals", day(-20));
    const Transaction income = entry("Catering", 300, TransactionType::income, "Meals", day(-1));
    // Added through the ordinary way, so each entry has its posting; the journal count at the end
    // depends on it.
    for (const auto& t : {open, closed, income}) ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    BookExtras extras = store->extras();
    // The period is closed after the entries were added: day(-20) falls inside it, day(-1) does
    // not.
    extras.lockedThrough = day(-10);
    StoreTestAccess{*store}.setExtras(extras);
    ASSERT_TRUE(SettingsOperations(*store).setBudget(100, "Meals"));
    finishSaves();

    // The new name is trimmed before use: "  Travel " is stored as "Travel", for the entry and the
    // budget alike.
    const auto renamed = TransactionOperations(*store).renameCategory("Meals", "  Travel ");
    ASSERT_TRUE(renamed);
    // The value counts expenses left behind in the closed period. The income entry keeps "Meals"
    // too but is not counted.
    EXPECT_EQ(renamed.value(), 1u) << "one entry kept its name";
    EXPECT_EQ(stored(open.id).category, "Travel");
    EXPECT_EQ(stored(closed.id).category, "Meals") << "an entry in the closed period is not reposted";
    EXPECT_EQ(stored(income.id).category, "Meals");
    EXPECT_FALSE(PeriodFigures(*store).budgetFor("Meals").has_value());
    // Three postings from adding, plus a reversal and a new posting for the one renamed entry,
    // make five.
    EXPECT_EQ(PeriodFigures(*store).budgetFor("Travel"), 100);
    // The renamed entry went through the ordinary update: reversal and new posting.
    EXPECT_EQ(store->journalEntries().size(), 5u);
}

TEST_F(BookkeepingTest, RenamingSaysHowManyEntriesInTheClosedPeriodKeptTheOldName) {
    // Five meals: two in a closed month, three after it; one more meal was deleted.
    std::vector<Transaction> meals;
    for (int offset : {-40, -35, -5, -3, -1})
        meals.push_back(entry("Meal " + std::to_string(-offset), 20, TransactionType::expense, "Meals", day(offset)));
    for (const auto& t : meals) ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    const Transaction deleted = entry("Lost meal", 15, TransactionType::expense, "Meals", day(-2));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(deleted));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(deleted.id));
    BookExtras extras = store->extras();
    // Closes day(-40) and day(-35) and leaves the other three open, hence the result of 2.
    extras.lockedThrough = day(-30);
    StoreTestAccess{*store}.setExtras(extras);

    const auto renamed = TransactionOperations(*store).renameCategory("Meals", "Travel");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed.value(), 2u);
    std::vector<std::string> categories;
    for (const auto& t : meals) categories.push_back(stored(t.id).category.str());
    EXPECT_EQ(categories, (std::vector<std::string>{"Meals", "Meals", "Travel", "Travel", "Travel"}));
    EXPECT_EQ(stored(deleted.id).category, "Meals") << "a deleted entry is neither renamed nor counted";
}

// If both names have a budget, the new name's wins: 50 stays, and the 100 of "Meals" is dropped,
// not added. No entries are held, so budgets are handled even when there is nothing to rename.
TEST_F(BookkeepingTest, RenamingKeepsTheBudgetTheNewNameAlreadyHas) {
    ASSERT_TRUE(SettingsOperations(*store).setBudget(100, "Meals"));
    ASSERT_TRUE(SettingsOperations(*store).setBudget(50, "Travel"));
    ASSERT_TRUE(TransactionOperations(*store).renameCategory("Meals", "Travel"));
    EXPECT_FALSE(PeriodFigures(*store).budgetFor("Meals").has_value());
    EXPECT_EQ(PeriodFigures(*store).budgetFor("Travel"), 50);

    // Budgets are keyed by the lower-cased name: changing only capitals keeps it.
    ASSERT_TRUE(TransactionOperations(*store).renameCategory("Travel", "TRAVEL"));
    EXPECT_EQ(PeriodFigures(*store).budgetFor("travel"), 50);
}

TEST_F(BookkeepingTest, RenamingToABlankOrTheSameNameChangesNothing) {
    const Transaction lunch = entry("Lunch", 20, TransactionType::expense, "Meals", day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(lunch));
    ASSERT_TRUE(SettingsOperations(*store).setBudget(100, "Meals"));
    // Without this the save from adding the entry and the budget would still be pending, and the
    // check in the loop would fail for the wrong reason.
    finishSaves();
    const auto journalBefore = store->journalEntries().size();
    // Spaces and tabs trim to nothing and count as blank. The loop ignores the returned result and
    // checks only that nothing moved; the refusal for a blank name is checked after it.
    for (const char* name : {"", "   ", "\t ", "Meals"}) {
        SCOPED_TRACE(name);
        (void)TransactionOperations(*store).renameCategory("Meals", name);
        EXPECT_EQ(stored(lunch.id).category, "Meals");
        EXPECT_EQ(PeriodFigures(*store).budgetFor("Meals"), 100);
        EXPECT_EQ(store->journalEntries().size(), journalBefore);
        EXPECT_FALSE(store->hasPendingSave());
    }
    EXPECT_EQ(TransactionOperations(*store).renameCategory("Meals", " ").error(), StoreRefusal::blankName);
}

// Either the display name or the business name may match, and it must match whole: "Lee Plumbing
// Pty" is not a bill of "Lee Plumbing". Archived bills are included.
TEST_F(BookkeepingTest, BillsBelongToAContactByTrimmedLowerCaseSupplierName) {
    Person supplier;
    supplier.id = Uuid::random();
    supplier.displayName = "Ann Lee";
    supplier.businessName = "Lee Plumbing";
    auto bill = [](std::string name, bool archived = false) {
        Bill b;
        b.id = Uuid::random();
        b.supplier = std::move(name);
        b.archived = archived;
        return b;
    };
    const Bill byName = bill("ann lee");
    const Bill byBusiness = bill("  LEE PLUMBING\t", true);
    const Bill other = bill("Lee Plumbing Pty");
    const Bill brokenLine = bill("Lee Plumbing\n");  // line breaks are not trimmed
    // The unrelated bill stands between the two matches, which must come back in the order the
    // books hold them.
    StoreTestAccess{*store}.setBills({byName, other, byBusiness, brokenLine});

    const auto found = ContactActivity(*store).billsFor(supplier);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, byName.id);
    EXPECT_EQ(found[1].id, byBusiness.id);
}

TEST_F(BookkeepingTest, ClearingAReceiptRemovesItsFileFromTheReceiptsFolder) {
    TempFolder root;
    DirectoryReceiptFolder onDisk(root.path() / "Receipts");
    receipts = &onDisk;
    store = makeStore();
    ASSERT_EQ(onDisk.hasReceipt("A.jpg"), false);  // makes the folder
    // An ofstream does not create missing folders, so this works only once the Receipts folder
    // exists.
    std::ofstream(root.path() / "Receipts" / "A.jpg") << "jpeg";
    // Followed literally from the Receipts folder, "../A.jpg" leads to this file. Only the file
    // name of a link may be used, so this one must survive while the one inside the folder goes.
    std::ofstream(root.path() / "A.jpg") << "beside the folder";
    Transaction paper = entry("Paper", 9, TransactionType::expense, "Supplies", day(-3));
    paper.documentAttachmentUrl = "../A.jpg";
    hold({paper});

    ASSERT_TRUE(TransactionOperations(*store).setReceipt(std::nullopt, paper.id));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "Receipts" / "A.jpg"));
    EXPECT_TRUE(std::filesystem::exists(root.path() / "A.jpg"));
}

// One call must reach the learning memory as one usage, with name and type unchanged; no entry has
// to exist for it.
TEST_F(BookkeepingTest, CategoryUsageGoesToTheLearningMemory) {
    TransactionOperations(*store).recordCategoryUsage("Parking", TransactionType::expense);
    ASSERT_EQ(learning.usages.size(), 1u);
    EXPECT_EQ(learning.usages[0], (FakeLearning::Usage{"Parking", TransactionType::expense}));
}

}  // namespace
}  // namespace vorstel::testing
