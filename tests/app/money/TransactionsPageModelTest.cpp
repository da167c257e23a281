// The transactions page's rules over an in-memory session (Sydney, en_AU, a fixed clock).
#include "app/AppFixture.h"

#include "money/ImportStatementSheetModel.h"
#include "money/TransactionsPageModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "store/contacts/ContactOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QSignalSpy>

#include <algorithm>

namespace vorstel::testing {
namespace {

// Entries go straight into the store through TransactionOperations, and a page built on top is
// read back through its rows, its row model and its captions. A page that already exists hears of
// store changes when the event loop runs, so a test calls processEvents between a write and a
// check that depends on the new lists. Filter setters need no such turn. The shell carries the
// state of the drawer, the workbench and the import sheet, which the page reads and sets.
class TransactionsPageModelTest : public AppFixture {
protected:
    // The opening month is picked while the page is built, so entries that should influence it
    // have to be in the store before this call.
    std::unique_ptr<TransactionsPageModel> makePage() {
        return std::make_unique<TransactionsPageModel>(services, shell.get());
    }

    Transaction add(std::string title, double amount, TransactionType type, Date date,
                    std::string category = "Supplies") {
        Transaction t = entry(std::move(title), amount, type, std::move(category), date);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function returning a Transaction.
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(t));
        // The caller gets the value built here and not the store's own copy. Match it by id, and
        // read fields that the store fills in, such as the journal entry id, back from the store.
        return t;
    }
    Transaction expense(std::string title, double amount, Date date, std::string category = "Supplies") {
        return add(std::move(title), amount, TransactionType::expense, date, std::move(category));
    }
    Transaction income(std::string title, double amount, Date date, std::string category = "Client") {
        return add(std::move(title), amount, TransactionType::income, date, std::move(category));
    }
    // `count` expenses on distinct December days, the first titled "E1" and the newest.
    std::vector<Transaction> decemberExpenses(int count) {
        std::vector<Transaction> made;
        // Entry i falls on day 28 − i: E1 on 27 December, E9 on the 19th, E17 on the 11th.
        // Distinct days leave no ties in the newest-first order. A count above 27 would run past
        // the first of the month.
        for (int i = 1; i <= count; ++i) made.push_back(expense("E" + std::to_string(i), 10, sydney(28 - i)));
        return made;
    }

    static std::vector<std::string> titles(const std::vector<Transaction>& list) {
        std::vector<std::string> out;
        for (const Transaction& t : list) out.push_back(t.title.str());
        return out;
    }
    // Reads the shown page, eight rows at the most, as text. A bool therefore comes back as "true"
    // or "false".
    static QStringList column(TransactionsPageModel& page, const QString& role) {
        QStringList out;
        RowListModel* rows = page.pageRowList();
        for (int i = 0; i < rows->count(); ++i) out << rows->value(i, role).toString();
        return out;
    }
    // Finds the row by uuid, because two entries may share a title. The entry has to be on the
    // shown page. The failure is recorded explicitly since the empty return value alone would
    // satisfy a check that expects an empty cell.
    static QString cell(TransactionsPageModel& page, const Transaction& t, const QString& role) {
        RowListModel* rows = page.pageRowList();
        for (int i = 0; i < rows->count(); ++i)
            if (rows->value(i, "uuid").toString() == QString::fromStdString(t.id.text()))
                return rows->value(i, role).toString();
        ADD_FAILURE() << "no row for " << t.title;
        return {};
    }
    // Lists need their own reader: a QVariant holding a string list converts to a string only when
    // the list has exactly one item, so cell() would lose the others.
    static QStringList tags(TransactionsPageModel& page, const Transaction& t) {
        RowListModel* rows = page.pageRowList();
        for (int i = 0; i < rows->count(); ++i)
            if (rows->value(i, "uuid").toString() == QString::fromStdString(t.id.text()))
                return rows->value(i, "tags").toStringList();
        ADD_FAILURE() << "no row for " << t.title;
        return {};
    }
    static QString id(const Transaction& t) { return QString::fromStdString(t.id.text()); }
    // A voided entry drops out of the active list, which is how the tests tell a void that went
    // through from one the books refused.
    bool isActive(const Uuid& id) {
        const auto& active = store().activeTransactions();
        return std::any_of(active.begin(), active.end(), [&](const Transaction& t) { return t.id == id; });
    }

    // Members are built in declaration order, and the bridge comes first because the services and
    // the shell take it. The store and the session are used here too, so the base class has to
    // have them ready after its constructor, before SetUp runs.
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
    std::unique_ptr<ShellModel> shell =
        std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
};

TEST_F(TransactionsPageModelTest, NineEntriesMakeTwoPagesTheSecondHoldingOne) {
    decemberExpenses(9);
    auto page = makePage();
    EXPECT_EQ(page->resultCount(), 9);
    // A page holds eight rows, so nine entries split into 8 on index 0 and 1 on index 1.
    EXPECT_EQ(page->pageCount(), 2);
    EXPECT_EQ(page->caption(), "9 results");
    EXPECT_EQ(page->pageRowList()->count(), 8);
    EXPECT_EQ(column(*page, "title").first(), "E1");  // newest first
    page->setPage(1);
    EXPECT_EQ(column(*page, "title"), QStringList{"E9"});
    // A page beyond the end is read as the last one.
    page->setPage(5);
    // The number is kept as it was set; the clamping to index 1 happens where the rows are chosen.
    EXPECT_EQ(page->page(), 5);
    EXPECT_EQ(column(*page, "title"), QStringList{"E9"});
}

TEST_F(TransactionsPageModelTest, TheKindAndSearchFiltersKeepThePageNumber) {
    decemberExpenses(17);
    income("Retainer", 100, sydney(2));
    income("Deposit", 50, sydney(1));
    auto page = makePage();
    page->setPage(2);
    // 17 expenses and 2 incomes make 19 rows. Two full pages take 16, which leaves E17, Retainer
    // and Deposit on index 2.
    EXPECT_EQ(page->pageRowList()->count(), 3);
    page->setKind(TransactionsPageKind::moneyIn);
    EXPECT_EQ(page->page(), 2);
    // Two incomes fit on one page, so the kept number 2 is read as index 0. Because the number
    // itself survives the filter, going back to all kinds lands on the same three rows as before.
    EXPECT_EQ(column(*page, "title"), (QStringList{"Retainer", "Deposit"}));
    page->setKind(TransactionsPageKind::all);
    EXPECT_EQ(page->pageRowList()->count(), 3);
    EXPECT_EQ(column(*page, "title").last(), "Deposit");
}

TEST_F(TransactionsPageModelTest, KindPillsFilterByTypeAndReviewMark) {
    income("Retainer", 100, sydney(5));
    const Transaction open = expense("Paper", 20, sydney(4));
    const Transaction reviewed = expense("Ink", 30, sydney(3));
    // Paper and Retainer both stay unreviewed, yet the review case below lists Paper alone: an
    // income without a review mark is not put up for review.
    ASSERT_TRUE(TransactionOperations(store()).setReviewed(true, {reviewed.id}));
    processEvents();
    auto page = makePage();
    EXPECT_EQ(page->kinds(), (QStringList{"All", "Income", "Expense", "Needs review"}));

    const struct {
        const char* kind;
        std::vector<std::string> titles;
    } cases[] = {
        {"All", {"Retainer", "Paper", "Ink"}},
        {"Income", {"Retainer"}},
        {"Expense", {"Paper", "Ink"}},
        {"Needs review", {"Paper"}},
    };
    for (const auto& c : cases) {
        page->setKindText(c.kind);
        EXPECT_EQ(page->kindText(), c.kind);
        EXPECT_EQ(titles(page->rows()), c.titles) << c.kind;
    }
    // A pill is named by its exact text.
    page->setKindText("income");
    // The lower-case name matches no pill and is ignored, so the kind left by the last case of the
    // table still stands. Reordering the table changes this expectation.
    EXPECT_EQ(page->kindText(), "Needs review");
}

// Each decoy holds the searched word somewhere other than its title: Lunch in its category,
// Stationery in its notes. The match ignores case and may start anywhere in the title.
TEST_F(TransactionsPageModelTest, SearchLooksAtTheTitleOnlyAsTyped) {
    expense("Morning Coffee", 5, sydney(5), "Meals");
    expense("Lunch", 15, sydney(4), "Coffee");
    Transaction noted = entry("Stationery", 9, TransactionType::expense, "Supplies", sydney(3));
    noted.notes = "coffee filters";
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(noted));
    expense("Coffeehouse rent", 900, sydney(2), "Rent");
    auto page = makePage();

    // The search is not trimmed. " coffee" needs a space before the word, which "Morning Coffee"
    // has and "Coffeehouse rent" lacks. "15" is the amount of Lunch and finds nothing.
    const struct {
        const char* search;
        std::vector<std::string> titles;
    } cases[] = {
        {"", {"Morning Coffee", "Lunch", "Stationery", "Coffeehouse rent"}},
        {"coffee", {"Morning Coffee", "Coffeehouse rent"}},
        {"COFFEE", {"Morning Coffee", "Coffeehouse rent"}},
        {" coffee", {"Morning Coffee"}},
        {"filters", {}},
        {"15", {}},
    };
    for (const auto& c : cases) {
        page->setSearch(c.search);
        EXPECT_EQ(titles(page->rows()), c.titles) << '"' << c.search << '"';
    }
}

// Month borders are those of Sydney. 23:00 on 30 November and 0:00 on 1 December are 12:00 and
// 13:00 UTC on the same November day, so a border drawn in UTC would put both entries into
// November.
TEST_F(TransactionsPageModelTest, TheShownMonthIsOneCalendarMonthNewestFirst) {
    expense("Late November", 10, sydney(30, 23, 11));
    expense("Early December", 10, sydney(1, 0, 12));
    expense("Mid November", 10, sydney(15, 9, 11));
    expense("Last year", 10, sydney(20, 9, 11, 2024));
    auto page = makePage();
    EXPECT_EQ(titles(page->rows()), std::vector<std::string>{"Early December"});
    page->setMonthsAgo(1);
    EXPECT_EQ(titles(page->rows()), (std::vector<std::string>{"Late November", "Mid November"}));
    // Thirteen months before December 2025 is November 2024. The same month of two different years
    // must not be mixed, so "Last year" is missing from the November list above.
    page->setMonthsAgo(13);
    EXPECT_EQ(titles(page->rows()), std::vector<std::string>{"Last year"});
}

TEST_F(TransactionsPageModelTest, EntriesOfTheSameMomentKeepTheStoreOrder) {
    expense("First added", 10, sydney(5));
    expense("Second added", 10, sydney(5));
    expense("Newer", 10, sydney(6));
    // The expected order of the tie is read from the store instead of being assumed from the order
    // of adding. What is checked is that sorting by date leaves equal dates in the order in which
    // the store gives them.
    std::vector<std::string> storeOrder;
    for (const Transaction& t : store().activeTransactions())
        if (t.title != "Newer") storeOrder.push_back(t.title.str());
    auto page = makePage();
    std::vector<std::string> expected{"Newer"};
    expected.insert(expected.end(), storeOrder.begin(), storeOrder.end());
    EXPECT_EQ(titles(page->rows()), expected);
}

TEST_F(TransactionsPageModelTest, MonthLabelsRunFromTheFirstToTheLastDay) {
    auto page = makePage();
    const QStringList labels = page->monthLabels();
    ASSERT_EQ(labels.size(), 12);
    EXPECT_EQ(labels[0], "1 Dec – 31 Dec 2025");
    EXPECT_EQ(labels[1], "1 Nov – 30 Nov 2025");
    EXPECT_EQ(labels[11], "1 Jan – 31 Jan 2025");
    // The index counts months back from the clock: 22 before December 2025 is February 2024, a
    // leap year, hence the 29th. Labels can be asked for beyond the twelve that the menu lists.
    EXPECT_EQ(page->rangeLabel(22), "1 Feb – 29 Feb 2024");
    // 31 March minus one month lies in February.
    clock->set(sydney(31, 12, 3, 2026));
    // The label is worked out from the clock at the time of the call, so the page built in
    // December already answers for March. Counting back from the 31st must stop at the end of
    // February and not spill over into March.
    EXPECT_EQ(page->rangeLabel(1), "1 Feb – 28 Feb 2026");
}

// The jump counts completed months between the latest entry and today. From 10 March, one month
// back is 10 February and two would be 10 January, before the entry of the 15th, so the count is
// 1. From 20 March, two months back is 20 January, still after the entry, so the count is 2.
TEST_F(TransactionsPageModelTest, FirstShowingJumpsBackByWholeMonthsToTheLatestEntry) {
    const struct {
        const char* name;
        Date today;
        Date latest;
        int monthsAgo;
        const char* label;
    } cases[] = {
        {"10 March sees 15 January one whole month back", sydney(10, 9, 3, 2026), sydney(15, 18, 1, 2026), 1,
         "1 Feb – 28 Feb 2026"},
        {"20 March sees it two months back", sydney(20, 9, 3, 2026), sydney(15, 18, 1, 2026), 2, "1 Jan – 31 Jan 2026"},
        {"past the menu's twelve months", sydney(13, 10, 12, 2025), sydney(1, 9, 10, 2024), 14, "1 Oct – 31 Oct 2024"},
        {"an entry this month stays put", sydney(13, 10, 12, 2025), sydney(2, 9, 12, 2025), 0, "1 Dec – 31 Dec 2025"},
        {"an entry only in the future stays put", sydney(13, 10, 12, 2025), sydney(5, 9, 2, 2026), 0,
         "1 Dec – 31 Dec 2025"},
    };
    for (const auto& c : cases) {
        for (const Transaction& t : store().activeTransactions())
            ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(t.id));
        clock->set(c.today);
        // The second entry, 40 days earlier, shows that the latest one decides. In the future case
        // it falls on 27 December 2025, which is also after that case's today of the 13th, so both
        // entries lie ahead of the clock.
        expense("Older", 10, c.latest.addingSeconds(-40 * 86400.0));
        expense("Latest", 10, c.latest);
        // A new page for each case, because the jump belongs to the first showing and an existing
        // page would keep the month it has.
        auto page = makePage();
        EXPECT_EQ(page->monthsAgo(), c.monthsAgo) << c.name;
        EXPECT_EQ(page->rangeLabel(page->monthsAgo()), c.label) << c.name;
    }
}

TEST_F(TransactionsPageModelTest, TheRangeMenuOffersTwelveMonthsTheYearsOfTheBooksAndAllTime) {
    expense("This month", 10, sydney(2));
    expense("Last year", 10, sydney(20, 9, 11, 2024));
    expense("June 2022", 10, sydney(5, 9, 6, 2022));
    auto page = makePage();
    EXPECT_EQ(page->range(), "month:0");
    // Options 0 to 11 are the months, so mid(11) starts at the last of them and shows where the
    // years and all time follow.
    EXPECT_EQ(page->rangeOptions().mid(11), QStringList({"month:11", "year:2025", "year:2024", "year:2022", "all"}))
        << "2023 holds nothing";
    EXPECT_EQ(page->rangeTitles().mid(11), QStringList({"1 Jan – 31 Jan 2025", "2025", "2024", "2022", "All time"}));

    const struct {
        const char* range;
        std::vector<std::string> titles;
    } cases[] = {
        {"month:0", {"This month"}}, {"year:2024", {"Last year"}},
        {"year:2023", {}},           {"all", {"This month", "Last year", "June 2022"}},
        {"month:42", {"June 2022"}},
    };
    // The last case leaves month:42 in place, and the checks after the loop build on that. 42
    // months before December 2025 is June 2022.
    for (const auto& c : cases) {
        page->setRange(c.range);
        EXPECT_EQ(page->range(), c.range);
        EXPECT_EQ(titles(page->rows()), c.titles) << c.range;
    }
    // A month beyond the twelve is offered while it is shown, and named.
    EXPECT_EQ(page->rangeOptions().value(12), "month:42");
    EXPECT_EQ(page->rangeTitles().value(12), "1 June – 30 June 2022");
    // Input that does not parse is dropped and the range stays as it was: an unknown prefix, a
    // missing or non-numeric number, a negative month, or "All" with a capital.
    for (const char* unknown : {"week:1", "year:", "month:-1", "All", "month:two"}) {
        page->setRange(unknown);
        EXPECT_EQ(page->range(), "month:42") << unknown;
    }
    // So is a year without entries.
    page->setRange("year:2023");
    // The shown year goes behind the years of the books and ahead of all time, not into its place
    // by date. month:42 has left the list, since it is no longer the shown range.
    EXPECT_EQ(page->rangeOptions().mid(12), QStringList({"year:2025", "year:2024", "year:2022", "year:2023", "all"}));

    // The years follow the books.
    expense("Older still", 10, sydney(1, 9, 1, 2019));
    processEvents();
    // 2023 is still the shown range but is missing here: years() lists years that hold entries,
    // and the extra one belongs to the menu options.
    EXPECT_EQ(page->years(), (std::vector<int>{2025, 2024, 2022, 2019}));
}

TEST_F(TransactionsPageModelTest, EmptyBooksAndEmptyListsSayWhatFoundNothing) {
    auto page = makePage();
    EXPECT_TRUE(page->booksEmpty());
    EXPECT_EQ(page->emptyText(), "No transactions yet. Add one or import a statement.");
    // With empty books emptyText speaks, and noResultsText stays empty so that the two messages do
    // not appear together.
    EXPECT_EQ(page->noResultsText(), "");

    expense("Morning Coffee", 4.5, sydney(5, 9, 3, 2025));
    expense("Rent", 900, sydney(3));
    processEvents();
    EXPECT_FALSE(page->booksEmpty());
    // The page was built over empty books and still shows December. Rent falls into that month, so
    // there is nothing to explain.
    EXPECT_EQ(page->noResultsText(), "");
    EXPECT_EQ(page->elsewhereText(), "");

    const struct {
        const char* range;
        TransactionsPageKind kind;
        const char* search;
        const char* noResults;
        // Counts what the same kind and search would find over all time, and is 0 when the shown
        // range has results. Morning Coffee is an expense, so the income case has nothing
        // elsewhere to offer, while the same search over all kinds offers one entry.
        int elsewhere;
        const char* elsewhereText;
    } cases[] = {
        {"month:0", TransactionsPageKind::all, "coffee", "No transactions in 1 Dec – 31 Dec 2025 match “coffee”.", 1,
         "Show all time (1 result)"},
        {"month:0", TransactionsPageKind::moneyIn, "coffee", "No transactions in 1 Dec – 31 Dec 2025 match “coffee”.",
         0, ""},
        {"month:1", TransactionsPageKind::all, "", "No transactions in 1 Nov – 30 Nov 2025.", 2,
         "Show all time (2 results)"},
        {"year:2024", TransactionsPageKind::all, "", "No transactions in 2024.", 2, "Show all time (2 results)"},
        {"all", TransactionsPageKind::all, "zzz", "No transactions match “zzz”.", 0, ""},
        {"all", TransactionsPageKind::all, "coffee", "", 0, ""},
    };
    for (const auto& c : cases) {
        // Range, kind and search are set afresh in each round because the page keeps them from one
        // case to the next.
        page->setRange(c.range);
        page->setKind(c.kind);
        page->setSearch(c.search);
        EXPECT_EQ(page->noResultsText(), c.noResults) << c.range << " " << c.search;
        EXPECT_EQ(page->elsewhereCount(), c.elsewhere) << c.range << " " << c.search;
        EXPECT_EQ(page->elsewhereText(), c.elsewhereText) << c.range << " " << c.search;
        EXPECT_EQ(page->caption(), page->isEmpty() ? "0 results" : "1 result") << c.range << " " << c.search;
    }
    page->setSearch("coffee");
    page->setMonthsAgo(0);
    // Going to all time changes the range alone. The search for "coffee" still applies, so Rent
    // stays out of the list.
    page->showAllTime();
    EXPECT_EQ(page->range(), "all");
    EXPECT_EQ(titles(page->rows()), std::vector<std::string>{"Morning Coffee"});
}

TEST_F(TransactionsPageModelTest, AfterAnImportTheRangeMovesToHoldWhatCameIn) {
    expense("Rent", 900, sydney(3));
    processEvents();
    auto page = makePage();
    // Runs a whole import the way the sheet does: paste, read, import. The flag has to be up
    // before the rows land and until the events have run, or the page would follow at once, as the
    // last part of this test shows. A failed ASSERT leaves this lambda only; the test itself goes
    // on.
    const auto import = [&](const char* rows) {
        // The window marks the sheet open while it is on screen.
        shell->setImportingStatement(true);
        ImportStatementSheetModel sheet;
        sheet.setServices(&services);
        sheet.setPasteText(QString("Date,Description,Amount\n") + rows);
        sheet.readPaste();
        ASSERT_TRUE(sheet.canImport());
        sheet.importAll();
        ASSERT_EQ(sheet.importProblem(), "");
        processEvents();
        shell->setImportingStatement(false);
    };

    // Rows of one month go to that month, however far back.
    import("14/03/2024,Quokka Ventures,-86.40\n19/03/2024,Officeworks Paper,-45.50\n");
    EXPECT_EQ(page->range(), "month:0") << "the page waits for the sheet to close";
    // No events run after the flag is lowered, so it is this call that moves the page. March 2024
    // lies 21 months before December 2025.
    page->followLastImport();
    EXPECT_EQ(page->range(), "month:21");
    EXPECT_EQ(page->caption(), "2 results");
    // Nothing new since: the person's own choice stands.
    page->setMonthsAgo(0);
    // An import is followed once. Without that memory, a second call would pull the page away from
    // the month just chosen.
    page->followLastImport();
    EXPECT_EQ(page->range(), "month:0");

    // Rows of one year go to the year, rows of several years to all time.
    import("15/04/2024,Telstra Mobile,-65.00\n25/11/2024,Corner Bakery,-7.20\n");
    page->followLastImport();
    // April and November 2024 share no month but do share a year, and the narrowest range that
    // holds them all is taken. November 2023 with January 2024 crosses a year, which leaves all
    // time.
    EXPECT_EQ(page->range(), "year:2024");
    import("28/11/2023,Uber Trip,-23.45\n16/01/2024,Qantas Airways,-389.00\n");
    page->followLastImport();
    EXPECT_EQ(page->range(), "all");

    // Rows already in the shown range leave it as it is.
    page->setYear(2024);
    import("17/05/2024,Bunnings Warehouse,-132.80\n");
    // May 2024 lies inside the shown year, so the page does not narrow to that month.
    page->followLastImport();
    EXPECT_EQ(page->range(), "year:2024");

    // A row linked to an entry of this month counts where that entry is.
    expense("Adobe Creative Cloud", 79.99, sydney(11));
    processEvents();
    import("12/12/2025,DIRECT DEBIT 4421,-79.99\n");
    // The payment matches the entry of 11 December by its amount of 79.99. The shown year 2024
    // does not hold that entry, so the page has to move.
    page->followLastImport();
    EXPECT_EQ(page->range(), "month:0");

    // An import made with no sheet open (a statement given to the chat) is followed as it lands.
    ImportStatementSheetModel elsewhere;
    elsewhere.setServices(&services);
    elsewhere.setPasteText("Date,Description,Amount\n03/02/2022,Harvey Norman,-499.00\n");
    elsewhere.readPaste();
    ASSERT_TRUE(elsewhere.canImport());
    elsewhere.importAll();
    // The flag is down here, so running the events is enough and followLastImport is not called.
    // February 2022 is 46 months before December 2025.
    processEvents();
    EXPECT_EQ(page->range(), "month:46");
    EXPECT_EQ(page->caption(), "1 result");
}

TEST_F(TransactionsPageModelTest, NoEntriesAtAllLeavesTheCurrentMonth) {
    auto page = makePage();
    EXPECT_EQ(page->monthsAgo(), 0);
    EXPECT_TRUE(page->isEmpty());
    // Without entries there is still one page, so a pager has no zero to deal with.
    EXPECT_EQ(page->pageCount(), 1);
    EXPECT_EQ(page->caption(), "0 results");
}

TEST_F(TransactionsPageModelTest, RowCellsReadAsThePageShowsThem) {
    addFixtureBooks();  // Officeworks 45.50 out with 4.14 GST, Acme retainer 120 in
    income("Big client", 1200, sydney(11));
    Transaction monthly = entry("Hosting", 30, TransactionType::expense, "Software", sydney(9));
    monthly.source = TransactionSource::recurringOccurrence;
    monthly.documentAttachmentUrl = "receipt.jpg";
    monthly.notes = "annual plan";
    // The empty category calls for an attention note. That note takes the place of the entry's own
    // notes, which is why the text given here must come back empty below.
    Transaction billPaid = entry("Electricity", 80, TransactionType::expense, "", sydney(8));
    billPaid.source = TransactionSource::billPayment;
    billPaid.notes = "hidden by the note";
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(monthly));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(billPaid));
    auto page = makePage();
    // Looks the entry up by title so that cell() and tags() can use its id. If it is missing, the
    // default entry returned matches no row and those helpers report a failure as well.
    const auto row = [&](const char* title) {
        for (const Transaction& t : page->rows())
            if (t.title == title) return t;
        ADD_FAILURE() << title;
        return Transaction{};
    };

    EXPECT_EQ(column(*page, "date"), (QStringList{"12 Dec", "11 Dec", "10 Dec", "9 Dec", "8 Dec"}));
    EXPECT_EQ(cell(*page, row("Officeworks"), "amount"), "-$45.50");
    EXPECT_EQ(cell(*page, row("Officeworks"), "gst"), "$4.14");
    EXPECT_EQ(cell(*page, row("Officeworks"), "categoryText"), "Supplies");
    EXPECT_EQ(cell(*page, row("Big client"), "amount"), "+$1,200.00");
    // An entry without tax shows a dash and not a zero amount. The missing category further down
    // is written the same way.
    EXPECT_EQ(cell(*page, row("Big client"), "gst"), "—");
    EXPECT_EQ(cell(*page, row("Big client"), "income"), "true");
    EXPECT_EQ(tags(*page, row("Hosting")), QStringList{"monthly"});
    EXPECT_EQ(cell(*page, row("Hosting"), "receipt"), "true");
    EXPECT_EQ(cell(*page, row("Hosting"), "notes"), "annual plan");
    EXPECT_EQ(cell(*page, row("Hosting"), "attention"), "");
    EXPECT_EQ(tags(*page, row("Electricity")), QStringList{"bill payment"});
    EXPECT_EQ(tags(*page, row("Officeworks")), QStringList{});
    EXPECT_EQ(cell(*page, row("Electricity"), "categoryText"), "—");
    EXPECT_EQ(cell(*page, row("Electricity"), "attention"), "What was this?");
    EXPECT_EQ(cell(*page, row("Electricity"), "notes"), "");
    EXPECT_EQ(cell(*page, row("Electricity"), "receipt"), "false");
}

TEST_F(TransactionsPageModelTest, PoundBooksWriteTheirOwnSign) {
    // The country is set before the page is built. The sign follows this setting and not the en_AU
    // locale, which stays the same.
    ASSERT_TRUE(session->settings().setText(AccountingStore::kSelectedCountryKey, "United Kingdom"));
    const Transaction t = expense("Train", 45.5, sydney(5));
    auto page = makePage();
    EXPECT_EQ(cell(*page, t, "amount"), "-£45.50");
}

TEST_F(TransactionsPageModelTest, AttentionNotesCompareWithThePreviousEntryOfTheSameTitle) {
    const struct {
        const char* name;
        std::string previousTitle;
        double previousAmount;
        double amount;
        bool sameMoment;
        const char* note;
    } cases[] = {
        {"more than 10 % above", "Coffee", 5.00, 5.60, false, "Usually $5.00"},
        {"more than 10 % below", "Coffee", 5.00, 4.40, false, "Usually $5.00"},
        {"exactly 10 % is usual", "Coffee", 5.00, 5.50, false, ""},
        {"titles match case-sensitively", "coffee", 5.00, 5.60, false, ""},
        {"the same moment is not earlier", "Coffee", 5.00, 5.60, true, ""},
    };
    for (const auto& c : cases) {
        for (const Transaction& t : store().activeTransactions())
            ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(t.id));
        const Date when = sydney(10);
        // The category is filled in because an entry without one is asked what it was, and that
        // note would hide the comparison under test.
        expense(c.previousTitle, c.previousAmount, c.sameMoment ? when : sydney(3), "Meals");
        const Transaction later = expense("Coffee", c.amount, when, "Meals");
        processEvents();
        auto page = makePage();
        EXPECT_EQ(cell(*page, later, "attention"), c.note) << c.name;
    }
}

TEST_F(TransactionsPageModelTest, UncategorisedEntriesAskWhatTheyWere) {
    // The spelling with "z" is recognised in any case and for either type. The spelling with "s"
    // counts as an ordinary category.
    const struct {
        const char* category;
        TransactionType type;
        const char* note;
    } cases[] = {
        {"", TransactionType::expense, "What was this?"},
        {"Uncategorized", TransactionType::expense, "What was this?"},
        {"UNCATEGORIZED", TransactionType::income, "What was this?"},
        {"Uncategorised", TransactionType::expense, ""},
    };
    // Kept in the order of the cases, so one index serves both. Titles differ and the amounts are
    // equal, so the note about a usual amount cannot interfere.
    std::vector<Transaction> made;
    for (const auto& c : cases)
        made.push_back(add(std::string("Entry ") + c.category, 20, c.type, sydney(5), c.category));
    auto page = makePage();
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(cell(*page, made[i], "attention"), cases[i].note) << '"' << cases[i].category << '"';
}

TEST_F(TransactionsPageModelTest, SelectAllActsOnTheShownPageOnly) {
    decemberExpenses(9);
    auto page = makePage();
    EXPECT_FALSE(page->allOnPageChecked());
    page->setAllOnPageChecked(true);
    EXPECT_TRUE(page->allOnPageChecked());
    EXPECT_EQ(page->caption(), "8 selected");
    EXPECT_EQ(column(*page, "checked"), QStringList(8, "true"));

    page->setPage(1);
    // The state is worked out from the rows on view, so it turns off on a page whose one row is
    // unchecked, although eight checks are still held.
    EXPECT_FALSE(page->allOnPageChecked());
    page->setChecked(column(*page, "uuid").first(), true);
    EXPECT_TRUE(page->allOnPageChecked());
    EXPECT_EQ(page->caption(), "9 selected");
    page->setAllOnPageChecked(false);
    // Clearing the second page takes away its own check alone: 9 − 1 leaves the eight of the first
    // page.
    EXPECT_EQ(page->caption(), "8 selected");
    page->setPage(0);
    EXPECT_TRUE(page->allOnPageChecked());
}

TEST_F(TransactionsPageModelTest, SelectAllReadsOffOnAnEmptyPage) {
    const Transaction t = expense("Paper", 20, sydney(5));
    auto page = makePage();
    page->setChecked(id(t), true);
    page->setMonthsAgo(3);
    EXPECT_TRUE(page->isEmpty());
    // "All rows checked" would be true of a page without rows, so the empty page has to be ruled
    // out separately. The check held from December still shows in the caption.
    EXPECT_FALSE(page->allOnPageChecked());
    EXPECT_EQ(page->caption(), "1 selected");
}

TEST_F(TransactionsPageModelTest, MarkReviewedReachesCheckedEntriesOfOtherMonths) {
    const Transaction november = expense("November paper", 20, sydney(20, 9, 11));
    const Transaction december = expense("December paper", 20, sydney(5));
    expense("Unchecked", 20, sydney(6));
    auto page = makePage();
    page->setKind(TransactionsPageKind::review);
    page->setChecked(id(december), true);
    page->setMonthsAgo(1);
    page->setChecked(id(november), true);
    page->setMonthsAgo(0);
    // Checks are kept by entry and survive a change of month, so both are counted although one row
    // is on view.
    EXPECT_EQ(page->caption(), "2 selected");

    page->markReviewed();
    processEvents();
    // The checks are dropped once they have been used; otherwise the caption would go on counting
    // entries that have left the review list.
    EXPECT_EQ(page->checkedCount(), 0);
    EXPECT_EQ(titles(page->rows()), std::vector<std::string>{"Unchecked"});
    EXPECT_EQ(page->caption(), "1 result");
    page->setMonthsAgo(1);
    EXPECT_TRUE(page->isEmpty());
}

TEST_F(TransactionsPageModelTest, VoidingTheShownEntryClosesTheDrawerButTheBulkVoidDoesNot) {
    const Transaction a = expense("A", 20, sydney(5));
    const Transaction b = expense("B", 20, sydney(6));
    const Transaction c = expense("C", 20, sydney(7));
    auto page = makePage();

    page->openEntry(id(b));
    page->voidEntry(id(a));
    // Voiding one entry leaves the drawer alone while it shows another; the ids have to be equal
    // for it to close.
    EXPECT_EQ(shell->selectedTx(), id(b));
    page->voidEntry(id(b));
    EXPECT_EQ(shell->selectedTx(), "");
    EXPECT_FALSE(isActive(b.id));

    page->openEntry(id(c));
    page->setChecked(id(c), true);
    page->voidChecked();
    // The bulk void leaves the selection alone, so the drawer still points at an entry that is no
    // longer active.
    EXPECT_EQ(shell->selectedTx(), id(c));
    EXPECT_FALSE(isActive(c.id));
    processEvents();
    EXPECT_TRUE(page->isEmpty());
}

// A void the books refuse keeps the entry and says why, from the row menu and from the ticked rows.
TEST_F(TransactionsPageModelTest, AVoidTheBooksRefuseKeepsTheEntryAndSaysWhy) {
    const Transaction closed = expense("Closed", 20, sydney(5));
    const Transaction closedToo = expense("Closed too", 20, sydney(6));
    const Transaction open = expense("Open", 20, sydney(9));
    BookExtras extras = store().extras();
    // The lock covers the entries of the 5th and the 6th, and the one of the 9th lies outside. All
    // three are added before the lock is set, so the lock meets just the voids. The other extras
    // are copied and written back unchanged.
    extras.lockedThrough = sydney(7);
    StoreTestAccess{store()}.setExtras(extras);
    auto page = makePage();

    page->openEntry(id(closed));
    page->voidEntry(id(closed));
    EXPECT_TRUE(isActive(closed.id));
    EXPECT_EQ(shell->selectedTx(), id(closed)) << "the drawer stays on the entry kept";
    EXPECT_EQ(page->voidProblem(), "That date is in a closed period.");
    page->clearVoidProblem();
    EXPECT_EQ(page->voidProblem(), "");

    for (const Transaction* t : {&closed, &closedToo, &open}) page->setChecked(id(*t), true);
    // A refusal does not stop the round: the open entry is voided, the two closed ones are kept,
    // and the message counts them before giving the reason.
    page->voidChecked();
    EXPECT_FALSE(isActive(open.id));
    EXPECT_TRUE(isActive(closed.id));
    EXPECT_TRUE(isActive(closedToo.id));
    EXPECT_EQ(page->voidProblem(), "2 entries weren't voided. That date is in a closed period.");
}

TEST_F(TransactionsPageModelTest, TheBulkVoidNeverVoidsAnEntryTwice) {
    const Transaction a = expense("A", 20, sydney(5));
    const Transaction b = expense("B", 20, sydney(6));
    auto page = makePage();
    page->setChecked(id(a), true);
    page->setChecked(id(b), true);
    page->voidEntry(id(a));  // from the row menu: the check stays
    EXPECT_EQ(page->checkedCount(), 2);
    // Taken after A has been voided, so A's reversal is already in the count and just what
    // voidChecked adds is measured.
    const std::size_t journalBefore = store().journalEntries().size();

    page->voidChecked();
    EXPECT_EQ(store().journalEntries().size(), journalBefore + 1) << "one reversal, for B only";
    EXPECT_FALSE(isActive(b.id));
    // The checks are cleared at once while the lists wait for the event loop. With nothing checked
    // the caption goes back to counting results, and for one turn it still counts both entries.
    EXPECT_EQ(page->checkedCount(), 0);
    EXPECT_EQ(page->caption(), "2 results");  // the lists catch up on the next turn
    processEvents();
    EXPECT_EQ(page->caption(), "0 results");
}

TEST_F(TransactionsPageModelTest, DuplicateAddsACopyDatedNowInTheCurrentMonth) {
    Transaction original = entry("Printer", 300, TransactionType::expense, "Equipment", sydney(20, 9, 10));
    original.documentAttachmentUrl = "printer.jpg";
    original.notes = "office";
    original.taxAmount = 27.27;
    original.setReviewedAt(sydney(21, 9, 10));
    original.setSplitMembers(std::vector<BillSplitMember>{{Uuid::random(), "Friend 1", 150, true, sydney(22, 9, 10)}});
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(original));
    processEvents();
    // The store's copy is needed here because it carries the journal entry id, which the local
    // original does not get.
    Transaction stored;
    for (const Transaction& t : store().activeTransactions())
        if (t.id == original.id) stored = t;
    auto page = makePage();
    page->setMonthsAgo(2);
    page->openEntry(id(original));

    page->duplicate(id(original));
    processEvents();
    EXPECT_EQ(titles(page->rows()), std::vector<std::string>{"Printer"}) << "the copy is not in October";
    // The drawer stays on the original; duplicating does not open the copy.
    EXPECT_EQ(shell->selectedTx(), id(original));
    page->setMonthsAgo(0);
    ASSERT_EQ(page->rows().size(), 1u);
    const Transaction& copy = page->rows().front();
    EXPECT_NE(copy.id, original.id);
    // Exact equality works because the test clock stands still between the duplication and this
    // check.
    EXPECT_EQ(copy.date, clock->now());
    EXPECT_FALSE(copy.documentAttachmentUrl.has_value());
    EXPECT_FALSE(copy.reviewedAt().has_value()) << "the copy has not been reviewed";
    EXPECT_FALSE(copy.splitMembers().has_value()) << "the friends paid back the original, not the copy";
    ASSERT_TRUE(stored.journalEntryId.has_value());
    // The copy is posted under a journal entry of its own. Sharing the original's would tie two
    // transactions to one posting.
    EXPECT_NE(copy.journalEntryId, stored.journalEntryId);
    EXPECT_EQ(copy.notes, stored.notes);
    ASSERT_TRUE(copy.taxAmount.has_value());
    EXPECT_DOUBLE_EQ(*copy.taxAmount, 27.27);
    EXPECT_EQ(copy.category, "Equipment");
}

TEST_F(TransactionsPageModelTest, EveryFilterChangeAndOnlyTransactionChangesRefresh) {
    expense("Coffee", 5, sydney(5));
    // Delivers the pending store change before the page and the spy exist, so it cannot be counted
    // as a refresh below.
    processEvents();
    auto page = makePage();
    QSignalSpy refreshes(page.get(), &TransactionsPageModel::listsChanged);
    page->setSearch("c");
    page->setSearch("co");
    page->setSearch("cof");
    EXPECT_EQ(refreshes.count(), 3);
    page->setSearch("cof");
    page->setKind(TransactionsPageKind::all);
    page->setPage(3);
    // None of the three calls adds a refresh: the search text and the kind are already set to
    // these values, and the page number picks rows without rebuilding the lists.
    EXPECT_EQ(refreshes.count(), 3);
    page->setKind(TransactionsPageKind::moneyOut);
    page->setMonthsAgo(1);
    EXPECT_EQ(refreshes.count(), 5);

    page->setMonthsAgo(0);
    // Going back to the current month was a refresh too, so the count starts again before the
    // store changes are watched.
    refreshes.clear();
    Person person;
    person.id = Uuid::random();
    person.displayName = "Ann";
    ASSERT_TRUE(ContactOperations(store()).addPerson(person));
    processEvents();
    // Adding a contact changes the store as well, but not its transactions, so the lists are left
    // alone.
    EXPECT_EQ(refreshes.count(), 0);

    expense("Coffee beans", 18, sydney(6));
    processEvents();
    EXPECT_EQ(refreshes.count(), 1);
    // The search "cof" and the expense filter from above still apply, and both entries pass them.
    EXPECT_EQ(titles(page->rows()), (std::vector<std::string>{"Coffee beans", "Coffee"}));
}

TEST_F(TransactionsPageModelTest, NewAndRowClicksDriveTheShellsDrawerAndWorkbench) {
    const Transaction t = expense("Paper", 20, sydney(5));
    auto page = makePage();
    page->newEntry();
    EXPECT_TRUE(shell->addingTx());
    page->openEntry(id(t));
    EXPECT_EQ(shell->selectedTx(), id(t));
    // The drawer and the workbench exclude each other: opening an entry ends the adding, and
    // starting a new one clears the selection.
    EXPECT_FALSE(shell->addingTx());
    page->newEntry();
    EXPECT_EQ(shell->selectedTx(), "");
    EXPECT_TRUE(shell->addingTx());
}

}  // namespace
}  // namespace vorstel::testing
