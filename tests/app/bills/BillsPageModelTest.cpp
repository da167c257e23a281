// The bills page's rules: the list (archived bills left out, newest issue date first, equal dates
// in store order), the five filters, the search as typed, paging that keeps the page asked for,
// ticks, the row menus and their refusals, and the overlays it keeps apart on the shell.
#include "bills/BillsPageModel.h"

#include "BillsAppFixture.h"

#include "store/bills/BillOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Drives the bills page model without drawing a window: a test writes bills through the fixture,
// calls the model as the page would, and reads back the rows, counts and error text. Expected
// lists are written as bill numbers, so a failure names the bills that are missing or out of
// order. Rows are looked up by bill id among those on the shown page, which ties a lookup to the
// current filter, search and page number. Several tests change the store after building the page,
// and so also check that the page follows the store. A shell is passed in only where selection,
// the new bill form or the assistant matters.
class BillsPageModelTest : public BillsAppFixture {
protected:
    std::unique_ptr<ShellModel> makeShell() {
        auto shell = std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
        shell->selectSection("Bills");
        return shell;
    }
    static QStringList numbers(const std::vector<Bill>& bills) {
        QStringList out;
        for (const Bill& bill : bills) out << QString::fromStdString(bill.number);
        return out;
    }
    static QStringList shown(const BillsPageModel& page) { return numbers(page.pageBills()); }
    // Reads one named value from the bill's row. A bill that is archived, filtered out or on
    // another page gives an invalid QVariant, which reads as "" or false, so an expectation of ""
    // or false here would also pass for a missing row.
    static QVariant role(BillsPageModel& page, const Bill& bill, const char* name) {
        RowListModel* rows = page.pageRowList();
        for (int i = 0; i < rows->count(); ++i)
            if (rows->value(i, "billId").toString() == idOf(bill)) return rows->value(i, name);
        return {};
    }
    // Lists the texts of a row's menu in order and marks a destructive item with "!", so one
    // comparison covers wording, order and the warning flag: "Void" flagged destructive becomes
    // "Void!". The mark exists only here; runMenuItem takes the plain text.
    static QStringList menu(BillsPageModel& page, const Bill& bill) {
        QStringList out;
        for (const QVariant& item : role(page, bill, "menu").toList()) {
            const QVariantMap map = item.toMap();
            out << map.value("text").toString() + (map.value("destructive").toBool() ? "!" : "");
        }
        return out;
    }
};

TEST_F(BillsPageModelTest, NoBillsShowsNothingAndArchivedBillsCountAsBills) {
    BillsPageModel page(services);
    EXPECT_FALSE(page.hasBills());
    EXPECT_EQ(page.resultCount(), 0);
    EXPECT_EQ(page.filters(), (QStringList{"All", "Draft", "Unpaid", "Overdue", "Paid"}));

    const Bill bill = draftBill("A1", "Acme", 5);
    // The page was built while the store was empty, so its answers have to follow the store.
    // hasBills turns true while resultCount stays 0, and that difference separates books with no
    // bills from books whose bills are all hidden.
    ASSERT_TRUE(BillOperations(store()).archiveBill(bill.id).ok());
    processEvents();
    EXPECT_TRUE(page.hasBills());  // "No bills match." with "Clear filters"
    EXPECT_EQ(page.resultCount(), 0);
    EXPECT_EQ(page.resultsText(), "0 results");
}

TEST_F(BillsPageModelTest, SevenToAPageNewestFirstAndEqualDatesInStoreOrder) {
    for (int day = 1; day <= 7; ++day) draftBill("B" + std::to_string(day), "Acme", day);
    BillsPageModel page(services);
    EXPECT_EQ(page.pageCount(), 1);
    EXPECT_EQ(page.resultsText(), "7 results");

    draftBill("Oldest", "Acme", 1, 28);  // the same day as B1; saved later, so first in the store
    EXPECT_EQ(page.pageCount(), 2);
    EXPECT_EQ(page.resultsText(), "8 results");
    // Eight bills need two pages. "Oldest" and B1 share a date, so store order decides: "Oldest"
    // takes the seventh place and pushes B1 to the next page.
    EXPECT_EQ(shown(page), (QStringList{"B7", "B6", "B5", "B4", "B3", "B2", "Oldest"}));
    // Page numbers count from 0, so this is the second page.
    page.setPage(1);
    EXPECT_EQ(shown(page), (QStringList{"B1"}));

    page.setSearch("B7");
    EXPECT_EQ(page.resultsText(), "1 result");
}

TEST_F(BillsPageModelTest, ANarrowingSearchShowsPageOneAndClearingItReturnsToThePageAskedFor) {
    // Twenty bills make pages of 7, 7 and 6. Newest first, page 0 holds Z20 to Z17 and A16 to A14,
    // page 1 holds A13 to A7, and page 2 holds A6 to A1.
    for (int day = 1; day <= 16; ++day) draftBill("A" + std::to_string(day), "Acme", day);
    for (int day = 17; day <= 20; ++day) draftBill("Z" + std::to_string(day), "Zed Hire", day);
    BillsPageModel page(services);
    page.setPage(2);
    EXPECT_EQ(page.currentPage(), 2);
    EXPECT_EQ(shown(page), (QStringList{"A6", "A5", "A4", "A3", "A2", "A1"}));

    page.setSearch("zed");
    EXPECT_EQ(page.resultCount(), 4);
    // Four matches fill a single page, so the page shown drops to 0 while page() still holds the 2
    // that was asked for. Keeping the two apart is what lets the cleared search return to page 2.
    EXPECT_EQ(page.currentPage(), 0);
    EXPECT_EQ(page.page(), 2);
    page.setSearch("");
    EXPECT_EQ(page.currentPage(), 2);
    EXPECT_EQ(shown(page).first(), "A6");
}

TEST_F(BillsPageModelTest, EachFilterListsTheBillsOfItsStatus) {
    const Bill draft = draftBill("D1", "Acme", 1);
    // T1 and L1 stand on either side of the overdue limit: a bill due on the 13th is still
    // "Unpaid", one due on the 12th is "Overdue".
    const Bill dueToday = postedBill("T1", "Acme", 2, 13);
    const Bill lateOwing = postedBill("L1", "Acme", 3, 12);
    const Bill partPaid = postedBill("P1", "Acme", 4, 20);
    // 50 of 110 leaves 60 owed, so the row says "Part paid" and the bill still belongs under
    // "Unpaid".
    pay(partPaid, 50);
    const Bill paid = postedBill("F1", "Acme", 5, 20);
    pay(paid, 110);
    const Bill voided = postedBill("V1", "Acme", 6, 20);
    ASSERT_TRUE(BillOperations(store()).voidBill(voided.id).ok());
    processEvents();

    BillsPageModel page(services);
    // The filters overlap: L1 is listed under both "Unpaid" and "Overdue". The voided V1 has no
    // filter of its own and appears under "All" alone.
    const std::vector<std::pair<const char*, QStringList>> cases{
        {"All", {"V1", "F1", "P1", "L1", "T1", "D1"}},
        {"Draft", {"D1"}},
        {"Unpaid", {"P1", "L1", "T1"}},
        {"Overdue", {"L1"}},
        {"Paid", {"F1"}},
    };
    for (const auto& [filter, expected] : cases) {
        page.setFilterText(filter);
        EXPECT_EQ(numbers(page.rows()), expected) << filter;
    }
    page.setFilterText("Everything");  // not a pill: nothing changes
    // "Paid" is what the last case of the loop left chosen.
    EXPECT_EQ(page.filterText(), "Paid");

    // The row lookups below need every bill on the shown page; under "All" the six fit on one page
    // of seven.
    page.setFilterText("All");
    EXPECT_EQ(role(page, voided, "status").toString(), "Cancelled");
    EXPECT_EQ(role(page, lateOwing, "status").toString(), "Overdue");
    EXPECT_EQ(role(page, partPaid, "status").toString(), "Part paid");
    EXPECT_EQ(role(page, dueToday, "status").toString(), "Unpaid");
    EXPECT_EQ(role(page, draft, "status").toString(), "Draft");
    EXPECT_EQ(role(page, paid, "amount").toString(), "$110.00");
    EXPECT_EQ(role(page, paid, "issueDate").toString(), "5 Dec 2025");
    EXPECT_EQ(role(page, paid, "dueDate").toString(), "20 Dec 2025");
}

TEST_F(BillsPageModelTest, TheSearchMatchesSupplierOrNumberIgnoringCaseAndAsTyped) {
    draftBill("INV-1042", "Paper Co", 1);
    draftBill("Inv 7", "Zed", 2);
    draftBill("X-1", "Invicta Supplies", 3);
    draftBill("Y-2", "Office", 4);
    const Bill unnumbered = draftBill("", "Beta", 5);
    BillsPageModel page(services);
    page.setSearch("inv");
    // X-1 matches through its supplier, Invicta Supplies, and the other two through their numbers.
    EXPECT_EQ(numbers(page.rows()), (QStringList{"X-1", "Inv 7", "INV-1042"}));
    page.setSearch(" ");
    // A lone space is searched for as it stands. It finds the same three bills for another reason:
    // "Invicta Supplies", "Inv 7" and "Paper Co" each contain a space. If the text were trimmed to
    // nothing, all five bills would be listed.
    EXPECT_EQ(numbers(page.rows()), (QStringList{"X-1", "Inv 7", "INV-1042"}));
    page.clearFilters();
    // Clearing the filters empties the search text too, which brings back all five.
    EXPECT_EQ(page.resultCount(), 5);
    // A bill without a number shows a dash in its cell, and its tick box gets a label that does
    // not depend on a number.
    EXPECT_EQ(role(page, unnumbered, "number").toString(), "\u2014");
    EXPECT_EQ(role(page, unnumbered, "checkLabel").toString(), "Select bill");
}

TEST_F(BillsPageModelTest, EachRowHasTheMenuOfItsLifecycle) {
    const Bill draft = draftBill("D1", "Acme", 1);
    const Bill owing = postedBill("O1", "Acme", 2);
    const Bill paid = postedBill("P1", "Acme", 3);
    pay(paid, 110);
    const Bill voided = postedBill("V1", "Acme", 4);
    ASSERT_TRUE(BillOperations(store()).voidBill(voided.id).ok());
    processEvents();
    BillsPageModel page(services);
    EXPECT_EQ(menu(page, draft), (QStringList{"Create bill", "Duplicate", "Archive"}));
    // The menu follows the lifecycle and what is owed, not whether an action will succeed:
    // "Archive" is offered here although archiving a bill still owed is refused when chosen.
    EXPECT_EQ(menu(page, owing), (QStringList{"Pay in full", "Duplicate", "Void!", "Archive"}));
    EXPECT_EQ(menu(page, paid), (QStringList{"Duplicate", "Void!", "Archive"}));
    EXPECT_EQ(menu(page, voided), (QStringList{"Duplicate", "Archive"}));
}

TEST_F(BillsPageModelTest, MenuActionsChangeTheBooksAndARefusalSaysWhy) {
    const Bill draft = draftBill("D1", "Acme", 1);
    // Posted but not yet paid; the "Pay in full" below makes the name true.
    const Bill paid = postedBill("P1", "Acme", 3);
    BillsPageModel page(services);

    page.runMenuItem(idOf(draft), "Create bill");
    processEvents();
    EXPECT_EQ(storedBill(draft.id)->lifecycle, BillLifecycle::posted);
    page.runMenuItem(idOf(paid), "Pay in full");
    processEvents();
    EXPECT_EQ(role(page, paid, "status").toString(), "Paid");
    EXPECT_EQ(page.rowError(), "");

    // The payment just made is what blocks the void. The refusal can be read straight after the
    // call, with no events processed in between.
    page.runMenuItem(idOf(paid), "Void");
    EXPECT_EQ(page.rowError(), "Reverse the payments first.");
    page.dismissError();
    EXPECT_EQ(page.rowError(), "");

    page.runMenuItem(idOf(paid), "Duplicate");
    processEvents();
    EXPECT_EQ(page.resultCount(), 3);  // the copy is a new draft issued today, listed first
    EXPECT_EQ(page.rows().front().lifecycle, BillLifecycle::draft);

    // A bill gone between drawing and clicking.
    page.runMenuItem(QString::fromStdString(Uuid::random().text()), "Void");
    // An unknown id gets the general sentence instead of being passed over in silence.
    EXPECT_EQ(page.rowError(), "Couldn\u2019t save this bill.");
}

// The sentence advises only what the books allow: an unpaid match can be voided (archiving a bill
// still owed is refused), after which the post goes through; a match with payments can be neither.
TEST_F(BillsPageModelTest, TheDuplicateAdviceWorksWhenFollowed) {
    const Bill unpaid = postedBill("A12", "Acme", 1);
    // Saving a draft with a number already in use is accepted; the match is looked for when the
    // bill is posted.
    const Bill again = draftBill("A12", "Acme", 2);
    BillsPageModel page(services);
    page.runMenuItem(idOf(again), "Create bill");
    ASSERT_EQ(page.rowError(), "Matches bill A12 from Acme. Void that one or change this bill's number.");
    page.dismissError();
    page.runMenuItem(idOf(unpaid), "Archive");
    EXPECT_NE(page.rowError(), "") << "archiving an unpaid bill is refused, so it is not advised";
    page.dismissError();
    page.runMenuItem(idOf(unpaid), "Void");
    processEvents();
    EXPECT_EQ(page.rowError(), "");
    // The same draft is posted again unchanged, so voiding the match must be enough to clear the
    // way.
    page.runMenuItem(idOf(again), "Create bill");
    processEvents();
    EXPECT_EQ(page.rowError(), "");
    EXPECT_EQ(storedBill(again.id)->lifecycle, BillLifecycle::posted);

    const Bill partPaid = postedBill("B7", "Bolt", 3);
    // Even a payment of 10 stops the match from being voided, so the advice shrinks to changing
    // the number.
    pay(partPaid, 10);
    const Bill copy = draftBill("B7", "Bolt", 4);
    page.runMenuItem(idOf(copy), "Create bill");
    EXPECT_EQ(page.rowError(), "Matches bill B7 from Bolt. Change this bill's number.");
}

TEST_F(BillsPageModelTest, APostRefusedAsADuplicateNamesTheMatchingBill) {
    postedBill("A12", "Acme", 1);
    // Case and surrounding spaces are ignored when comparing, and the message spells the number
    // and supplier as the matching bill has them.
    const Bill again = draftBill("a12", " acme ", 2);
    BillsPageModel page(services);
    page.runMenuItem(idOf(again), "Create bill");
    EXPECT_EQ(page.rowError(), "Matches bill A12 from Acme. Void that one or change this bill's number.");

    // A matching bill without a number: the same day and total.
    Bill unnumbered = *storedBill(store().bills().back().id);
    // Later bills stand first in the store, so back() is the posted A12, not the refused draft.
    unnumbered.number.clear();
    // Replaces the whole list, so the refused draft goes as well. The bill is put in directly
    // because posting one without a number is refused.
    StoreTestAccess{store()}.setBills({unnumbered});
    processEvents();
    // Z9 differs in number, so only the supplier, the day and the total, left at the fixture's
    // default for both bills, can make it a match.
    const Bill sameDay = draftBill("Z9", "Acme", 1);
    page.dismissError();
    page.runMenuItem(idOf(sameDay), "Create bill");
    EXPECT_EQ(page.rowError(), "Matches bill (no number) from Acme. Void that one or change this bill's number.");
}

// A refused archive used to clear the selection and say nothing.
TEST_F(BillsPageModelTest, ARefusedArchiveKeepsTheSelectionAndSaysWhy) {
    auto shell = makeShell();
    const Bill owing = postedBill("O1", "Acme", 2);
    const Bill draft = draftBill("D1", "Acme", 1);
    // The page gets a plain pointer and does not own the shell. Being declared after it, the page
    // is destroyed first.
    BillsPageModel page(services, shell.get());

    page.openBill(idOf(owing));
    EXPECT_EQ(shell->selectedBill(), idOf(owing));
    EXPECT_TRUE(role(page, owing, "selected").toBool());
    page.runMenuItem(idOf(owing), "Archive");
    EXPECT_EQ(page.rowError(), "Only draft, paid or cancelled bills can be archived.");
    // The selection may be cleared only once the archive has gone through; the draft below shows
    // that half of the rule.
    EXPECT_EQ(shell->selectedBill(), idOf(owing));
    EXPECT_FALSE(storedBill(owing.id)->archived);

    page.dismissError();
    page.openBill(idOf(draft));
    page.runMenuItem(idOf(draft), "Archive");
    processEvents();
    EXPECT_EQ(page.rowError(), "");
    EXPECT_EQ(shell->selectedBill(), "");
    EXPECT_EQ(numbers(page.rows()), (QStringList{"O1"}));
}

TEST_F(BillsPageModelTest, SelectAllActsOnTheShownPageAndKeepsOtherTicks) {
    for (int day = 1; day <= 10; ++day) draftBill("B" + std::to_string(day), "Acme", day);
    BillsPageModel page(services);
    EXPECT_FALSE(page.anyChecked());  // the header box is invisible
    // A copy, so these bills can still be named after the page changes: B10, B9 and B8 come first,
    // and page 1 holds B3 to B1.
    const std::vector<Bill> first = page.pageBills();
    page.setChecked(idOf(first[0]), true);
    page.setChecked(idOf(first[1]), true);
    EXPECT_TRUE(page.anyChecked());
    EXPECT_FALSE(page.allOnPageChecked());
    EXPECT_TRUE(role(page, first[0], "checked").toBool());

    page.setPage(1);
    page.setAllOnPageChecked(true);
    EXPECT_TRUE(page.allOnPageChecked());
    // Unticking takes away only the ticks of the shown page, so B10 and B9 on page 0 must keep
    // theirs.
    page.setAllOnPageChecked(false);
    EXPECT_FALSE(page.allOnPageChecked());
    page.setPage(0);
    EXPECT_TRUE(page.isChecked(idOf(first[0])));
    EXPECT_TRUE(page.isChecked(idOf(first[1])));
    EXPECT_FALSE(page.isChecked(idOf(first[2])));

    page.setSearch("nothing like it");
    // With no rows, "all are ticked" would hold trivially; the model answers false so that the
    // header box does not look ticked over an empty list.
    EXPECT_FALSE(page.allOnPageChecked());  // no rows shown
    // Ticks on bills the search hides still count.
    EXPECT_TRUE(page.anyChecked());
}

TEST_F(BillsPageModelTest, TheFormAndTheAssistantCloseEachOther) {
    auto shell = makeShell();
    const Bill bill = draftBill("D1", "Acme", 1);
    BillsPageModel page(services, shell.get());

    // "New bill" closes the bill drawer...
    page.openBill(idOf(bill));
    page.newBill();
    EXPECT_TRUE(shell->newBill());
    EXPECT_EQ(shell->selectedBill(), "");
    // Closes the form again, so that the next newBill has to open it.
    shell->setNewBill(false);

    // ...and the assistant.
    shell->setShowAI(true);
    page.newBill();
    EXPECT_TRUE(shell->newBill());
    EXPECT_FALSE(shell->showAI());

    // The assistant opening closes the form; a flag turning off does nothing.
    shell->setShowAI(true);
    EXPECT_FALSE(shell->newBill());
    shell->setShowAI(false);
    EXPECT_FALSE(shell->newBill());
    EXPECT_FALSE(shell->showAI());

    // Without the page the shell's own table alone holds: the form stays beside the assistant.
    page.setShell(nullptr);
    shell->setNewBill(true);
    shell->setShowAI(true);
    EXPECT_TRUE(shell->newBill());
}

// Amounts carried a fixed "$" whatever the book.
TEST_F(BillsPageModelTest, AmountsCarryTheBooksMoneySign) {
    // A price of 1,000 plus 10% tax gives 1,100, large enough to show the thousands separator too.
    const Bill bill = postedBill("P1", "Acme", 3, 20, 1000);
    BillsPageModel page(services);
    EXPECT_EQ(role(page, bill, "amount").toString(), "$1,100.00");
    setCountry("United Kingdom");
    ASSERT_EQ(store().moneySign(), "\u00a3");
    // Only the sign changes; the figure is not converted. The page was built before the country
    // changed, so the sign must not be fixed at construction.
    EXPECT_EQ(role(page, bill, "amount").toString(), "\u00a31,100.00");
}

// A refusal for read-only books said "Couldn't save this bill.".
TEST_F(BillsPageModelTest, ARefusalOfReadOnlyBooksSaysWhyTheyAreReadOnly) {
    // Declared first so that this handle is released last, after the session, bridge and page
    // below.
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    // The fixture's services belong to its own session, so this page needs a bridge and services
    // over the read-only store.
    StoreBridge readOnlyBridge(readOnly->store());
    ScreenServices readOnlyServices(readOnlyBridge, *readOnly);
    Bill bill("A1", "Acme", sydney(1), sydney(20), priced(10));
    // Placed directly in the store, since read-only books refuse an ordinary save.
    StoreTestAccess{readOnly->store()}.setBills({bill});
    BillsPageModel page(readOnlyServices);
    ASSERT_EQ(page.resultCount(), 1);
    const std::optional<std::string> reason = readOnly->store().readOnlyReason();
    // Stops the test here if there is no reason, because reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(reason.has_value());
    page.runMenuItem(idOf(bill), "Create bill");
    EXPECT_EQ(page.rowError().toStdString(), *reason);
    // Cleared so that the next check cannot pass on the message left by "Create bill".
    page.dismissError();
    page.runMenuItem(idOf(bill), "Duplicate");
    EXPECT_EQ(page.rowError().toStdString(), *reason);
}

TEST_F(BillsPageModelTest, ASearchKeystrokeWorksTheListOutOnce) {
    for (int day = 1; day <= 9; ++day) draftBill("B" + std::to_string(day), "Acme", day);
    BillsPageModel page(services);
    // Only the difference is compared, so work done while building the page does not matter.
    const int before = page.computes();
    page.setSearch("B");
    EXPECT_EQ(page.computes(), before + 1);
    // All nine numbers contain "B", so the search narrows nothing and the row list is held at
    // seven by paging alone.
    EXPECT_EQ(page.pageRowList()->count(), 7);
}

}  // namespace
}  // namespace vorstel::testing
