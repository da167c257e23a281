// The invoices page's rules: what shows in empty and all-archived books, the order and paging, the
// filters by status, month and search, the row menus and what they do, and "New invoice".
#include "invoices/InvoicesPageModel.h"
#include "store/receivables/ReceivablesOperations.h"

#include "InvoicesFixture.h"

namespace vorstel::testing {
namespace {

// Fills the store, either with invoices laid out directly or through real issuing and payment, and
// checks what InvoicesPageModel lists and does. The filters narrow the invoices to rows(), and
// paging cuts those into what pageInvoices() and the row list show. Menu actions go through
// runMenuItem() into the store, and processEvents() then lets the page catch up before the next
// check. Tests about the drawer also share a ShellModel with the page, which holds the selected
// invoice.
class InvoicesPageModelTest : public InvoicesFixture {
protected:
    static QStringList numbers(const std::vector<Invoice>& invoices) {
        QStringList out;
        for (const Invoice& invoice : invoices) out << QString::fromStdString(invoice.number);
        return out;
    }
    // Looks through the rows of the current page only. An id that is not there gives an invalid
    // QVariant, which reads as false or an empty string, so a check for those values would also
    // pass for a missing row.
    static QVariant role(InvoicesPageModel& page, const QString& id, const char* name) {
        RowListModel* rows = page.pageRowList();
        for (int i = 0; i < rows->count(); ++i)
            if (rows->value(i, "invoiceId").toString() == id) return rows->value(i, name);
        return {};
    }
    // `count` sent invoices, INV-001 issued on 1 December, each a day later than the one before.
    void daily(int count) {
        std::vector<Invoice> invoices;
        for (int day = 1; day <= count; ++day)
            invoices.push_back(laidOut(QString::asprintf("INV-%03d", day).toStdString(), InvoiceStatus::sent,
                                       sydney(day), sydney(28)));
        // Replaces the books instead of adding to them: daily(15) after daily(8) leaves 15
        // invoices, not 23.
        layOut(std::move(invoices));
    }
};

TEST_F(InvoicesPageModelTest, EmptyBooksShowNoFilterBarAndAllArchivedShowNoMatch) {
    InvoicesPageModel page(services);
    EXPECT_FALSE(page.hasInvoices());
    EXPECT_EQ(page.resultCount(), 0);

    Invoice archived = laidOut("INV-1", InvoiceStatus::paid, sydney(2), sydney(9), 100, 100);
    archived.archived = true;
    layOut({archived});
    EXPECT_TRUE(page.hasInvoices()) << "archived invoices bring the filter bar";
    EXPECT_EQ(page.resultCount(), 0);

    // Sets all three filters so that clearing has something to undo: the status and the search go
    // back to their defaults, the month does not.
    page.setMonthsAgo(1);
    page.setFilterText("Paid");
    page.setSearch("zz");
    page.clearFilters();
    EXPECT_EQ(page.filterText(), "All");
    EXPECT_EQ(page.search(), "");
    EXPECT_EQ(page.monthsAgo(), 1) << "Clear filters keeps the month";
}

TEST_F(InvoicesPageModelTest, SevenToAPageNewestFirstAndThePageClampsWhereItIsRead) {
    daily(7);
    InvoicesPageModel page(services);
    EXPECT_EQ(page.resultsText(), "7 results");
    EXPECT_EQ(page.pageCount(), 1);

    // The page built earlier is kept on purpose: it has to notice the new books by itself. Eight
    // invoices make a page of seven and a page of one.
    daily(8);
    EXPECT_EQ(page.pageCount(), 2);
    EXPECT_EQ(numbers(page.pageInvoices()).front(), "INV-008");
    page.setPage(1);
    EXPECT_EQ(numbers(page.pageInvoices()), QStringList{"INV-001"}) << "the second page holds the oldest";

    daily(15);
    // Pages count from 0, so this is the third: 15 invoices split into 7, 7 and 1.
    page.setPage(2);
    EXPECT_EQ(numbers(page.pageInvoices()), QStringList{"INV-001"});
    // Matches INV-001 to INV-009, nine rows on two pages, so the open page 2 reads as 1. "INV-01"
    // matches INV-010 to INV-015, six rows on one page, and reads as 0. The chosen page itself is
    // not overwritten, or clearing the search could not bring back page 2.
    page.setSearch("INV-00");
    EXPECT_EQ(page.resultCount(), 9);
    EXPECT_EQ(page.currentPage(), 1);
    page.setSearch("INV-01");
    EXPECT_EQ(page.currentPage(), 0);
    EXPECT_EQ(page.resultsText(), "6 results");
    page.setSearch("");
    EXPECT_EQ(page.currentPage(), 2) << "widening again shows the page that was open";
}

TEST_F(InvoicesPageModelTest, EqualIssueDatesKeepStoreOrder) {
    layOut({laidOut("B", InvoiceStatus::sent, sydney(3), sydney(28)),
            laidOut("A", InvoiceStatus::sent, sydney(3), sydney(28)),
            laidOut("C", InvoiceStatus::sent, sydney(4), sydney(28))});
    InvoicesPageModel page(services);
    // B and A share a date and keep the order they have in the store, so the sort must be stable.
    // Sorting oldest first and then reversing would put A before B.
    EXPECT_EQ(numbers(page.rows()), (QStringList{"C", "B", "A"}));
}

TEST_F(InvoicesPageModelTest, StatusFilters) {
    const Date past = sydney(5);
    const Date ahead = sydney(28);
    // Same issue date throughout, so the expected lists follow the order given here.
    layOut({laidOut("draft-past", InvoiceStatus::draft, sydney(1), past),
            laidOut("draft-ahead", InvoiceStatus::draft, sydney(1), ahead),
            laidOut("sent-past", InvoiceStatus::sent, sydney(1), past),
            laidOut("overdue-ahead", InvoiceStatus::overdue, sydney(1), ahead),
            laidOut("part-ahead", InvoiceStatus::partiallyPaid, sydney(1), ahead, 100, 40),
            laidOut("paid-past", InvoiceStatus::paid, sydney(1), past, 100, 100),
            laidOut("void-past", InvoiceStatus::voided, sydney(1), past)});
    InvoicesPageModel page(services);
    // The filters overlap. "Overdue" goes by the due date, not the stored status: it takes
    // draft-past and sent-past but leaves out overdue-ahead, which counts as unpaid. Drafts are
    // not unpaid even when late, and paid or voided invoices are not overdue however old.
    const struct {
        const char* filter;
        QStringList shown;
    } cases[] = {
        {"All", {"draft-past", "draft-ahead", "sent-past", "overdue-ahead", "part-ahead", "paid-past", "void-past"}},
        {"Draft", {"draft-past", "draft-ahead"}},
        {"Unpaid", {"sent-past", "overdue-ahead", "part-ahead"}},
        {"Overdue", {"draft-past", "sent-past"}},
        {"Paid", {"paid-past"}},
    };
    for (const auto& c : cases) {
        page.setFilterText(c.filter);
        EXPECT_EQ(numbers(page.rows()), c.shown) << c.filter;
    }
    // An unknown filter is ignored, so "Paid", the last one set by the loop, stays.
    page.setFilterText("Nonsense");
    EXPECT_EQ(page.filterText(), "Paid");
}

TEST_F(InvoicesPageModelTest, MonthsAreCalendarMonthsBackFromNow) {
    // The last day of a long month is the hard case: one month back from 31 March has to land in
    // February, which has no 31st. The clock is set before the page is built.
    clock->set(sydneyDay(2025, 3, 31));
    layOut({laidOut("march", InvoiceStatus::sent, sydneyDay(2025, 3, 2), sydneyDay(2025, 4, 2)),
            laidOut("feb-last", InvoiceStatus::sent, sydneyDay(2025, 2, 28), sydneyDay(2025, 4, 2)),
            laidOut("feb-first", InvoiceStatus::sent, sydneyDay(2025, 2, 1), sydneyDay(2025, 4, 2)),
            laidOut("january", InvoiceStatus::sent, sydneyDay(2025, 1, 31), sydneyDay(2025, 4, 2))});
    InvoicesPageModel page(services);
    EXPECT_EQ(page.monthsAgo(), -1);
    EXPECT_EQ(page.resultCount(), 4) << "the page starts on all time";
    // Twelve months, from the current one at index 0 to April 2024 at index 11, followed by "All
    // time", which is selected with -1 and not with its index.
    EXPECT_EQ(page.monthTitles().size(), 13);
    EXPECT_EQ(page.monthTitles().front(), "1 Mar \u2013 31 Mar 2025");
    EXPECT_EQ(page.monthTitles()[1], "1 Feb \u2013 28 Feb 2025");
    EXPECT_EQ(page.monthTitles()[11], "1 Apr \u2013 30 Apr 2024");
    EXPECT_EQ(page.monthTitles().back(), "All time");
    page.setMonthsAgo(1);
    // Both ends of the month count: 1 and 28 February are in, 31 January and 2 March are out.
    EXPECT_EQ(numbers(page.rows()), (QStringList{"feb-last", "feb-first"}));
    page.setMonthsAgo(0);
    EXPECT_EQ(numbers(page.rows()), QStringList{"march"});
    page.setMonthsAgo(-1);
    EXPECT_EQ(page.resultCount(), 4);
}

TEST_F(InvoicesPageModelTest, SearchMatchesClientOrNumberIgnoringCaseAsTyped) {
    Invoice acme = laidOut("INV-0001", InvoiceStatus::sent, sydney(1), sydney(28));
    acme.clientName = "ACME";
    Invoice bolt = laidOut("inv-0002", InvoiceStatus::sent, sydney(2), sydney(28));
    bolt.clientName = "Bolt and Nut";
    layOut({acme, bolt});
    InvoicesPageModel page(services);
    // The search text is not trimmed: a single space finds "Bolt and Nut" through the spaces in
    // its name, and " acme" finds nothing. Amounts and dates are not searched, so "100" and "Dec"
    // match nothing although both invoices are for 100 and issued in December. The last entry puts
    // pattern characters and non-ASCII text through the same search.
    const struct {
        const char* search;
        QStringList shown;
    } cases[] = {
        {"acme", {"INV-0001"}},
        {"INV-", {"inv-0002", "INV-0001"}},
        {"0002", {"inv-0002"}},
        {" ", {"inv-0002"}},
        {" acme", {}},
        {"100", {}},
        {"Dec", {}},
        {"\u00e9\u4e2d\U0001F600%*[(", {}},
    };
    for (const auto& c : cases) {
        page.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(numbers(page.rows()), c.shown) << c.search;
    }
    page.setSearch(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(page.resultCount(), 0);
}

TEST_F(InvoicesPageModelTest, RowMenusFollowTheInvoice) {
    // Cancelling is offered while nothing has been paid, and paying while something is owed. In
    // the last case a credit of 100 covers the total of 100, so there is nothing left to pay, but
    // the invoice can still be cancelled. Paid and voided invoices can just be archived.
    const struct {
        InvoiceStatus status;
        double paid;
        double credited;
        QStringList items;
    } cases[] = {
        {InvoiceStatus::draft, 0, 0, {"Mark as paid", "Cancel invoice"}},
        {InvoiceStatus::sent, 0, 0, {"Mark as paid", "Cancel invoice"}},
        {InvoiceStatus::partiallyPaid, 40, 0, {"Mark as paid"}},
        {InvoiceStatus::paid, 100, 0, {"Archive"}},
        {InvoiceStatus::voided, 0, 0, {"Archive"}},
        {InvoiceStatus::sent, 0, 100, {"Cancel invoice"}},
    };
    for (const auto& c : cases) {
        const Invoice invoice = laidOut("INV-1", c.status, sydney(1), sydney(28), 100, c.paid, c.credited);
        EXPECT_EQ(InvoicesPageModel::menuItems(invoice), c.items) << rawValue(c.status) << " " << c.paid;
    }
}

TEST_F(InvoicesPageModelTest, MarkAsPaidPaysWhatIsLeftAfterPaymentsAndCredits) {
    const Uuid id = issued("INV-0001", 100);
    pay(id, 30, sydney(5));
    // Owing is now 100 - 30 - 20 = 50, the amount the menu item has to pay. The credit note is not
    // a payment, so the list below ends up with two entries, 30 and 50.
    ASSERT_TRUE(ReceivablesOperations(store()).issueCreditNote(id, 20, "Discount", sydney(6)).ok());
    processEvents();
    InvoicesPageModel page(services);
    page.runMenuItem(idOf(id), "Mark as paid");
    processEvents();
    const Invoice* paid = invoiceWith(id);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->status, InvoiceStatus::paid);
    ASSERT_EQ(paid->payments.size(), 2u);
    EXPECT_DOUBLE_EQ(paid->payments.back().amount, 50.0);
    EXPECT_EQ(page.rowError(), "");
}

TEST_F(InvoicesPageModelTest, CancellingAPostedInvoiceAsksFirstAndClosesItsDrawer) {
    const Uuid id = issued("INV-0007", 100);
    const Uuid other = issued("INV-0008", 100);
    // Declared before the page, which is handed a plain pointer to it: locals are destroyed in
    // reverse order, so the shell outlives the page.
    auto shell = makeShell();
    InvoicesPageModel page(services, shell.get());
    shell->setSelectedInvoice(idOf(id));

    // Puts the question and changes nothing yet. The page remembers which invoice was asked about,
    // since confirmCancel() takes no id.
    page.runMenuItem(idOf(id), "Cancel invoice");
    EXPECT_EQ(page.cancelQuestion(), "Cancel INV-0007? It is voided in the books and moved to the archive.");
    processEvents();
    EXPECT_EQ(invoiceWith(id)->status, InvoiceStatus::sent) << "nothing happens before the answer";
    page.dismissQuestion();
    EXPECT_EQ(invoiceWith(id)->status, InvoiceStatus::sent);

    // Cancels an invoice other than the one open in the drawer, to show that the selection is
    // cleared only when it is the cancelled invoice that is selected.
    page.runMenuItem(idOf(other), "Cancel invoice");
    page.confirmCancel();
    processEvents();
    EXPECT_EQ(invoiceWith(other)->status, InvoiceStatus::voided);
    EXPECT_EQ(shell->selectedInvoice(), idOf(id)) << "another row leaves the drawer alone";

    page.runMenuItem(idOf(id), "Cancel invoice");
    page.confirmCancel();
    processEvents();
    EXPECT_TRUE(invoiceWith(id)->archived);
    EXPECT_EQ(shell->selectedInvoice(), "");
    // Both invoices are archived by now, and archived ones are not listed.
    EXPECT_EQ(page.resultCount(), 0);
}

TEST_F(InvoicesPageModelTest, ArchivingTheSelectedInvoiceClosesTheDrawerAndRefusalsSaySo) {
    const Invoice paid = laidOut("INV-1", InvoiceStatus::paid, sydney(1), sydney(28), 100, 100);
    layOut({paid});
    auto shell = makeShell();
    InvoicesPageModel page(services, shell.get());
    // Opening selects the invoice in the shell, and the row's `selected` value follows from that.
    page.openInvoice(idOf(paid));
    EXPECT_TRUE(role(page, idOf(paid), "selected").toBool());
    // Unlike cancelling, archiving runs at once without a question.
    page.runMenuItem(idOf(paid), "Archive");
    processEvents();
    EXPECT_EQ(shell->selectedInvoice(), "");
    EXPECT_EQ(page.resultCount(), 0);

    // An id that is not in the books, as for a row whose invoice has gone. The action reports it
    // through rowError() and does not fail silently.
    page.runMenuItem(idOf(Uuid::random()), "Mark as paid");
    EXPECT_EQ(page.rowError(), "That entry no longer exists.");
}

TEST_F(InvoicesPageModelTest, RowsCarryTheirTextsAndNewInvoiceClearsTheSelection) {
    // Half of it is paid, 617.25 of 1234.50, so the bar can be checked against 0.5.
    const Invoice part = laidOut("INV-1", InvoiceStatus::partiallyPaid, sydney(1), sydney(28), 1234.5, 617.25);
    layOut({part});
    auto shell = makeShell();
    InvoicesPageModel page(services, shell.get());
    EXPECT_EQ(role(page, idOf(part), "amount").toString(), "$1,234.50");
    EXPECT_EQ(role(page, idOf(part), "issueDate").toString(), "1 Dec 2025");
    EXPECT_EQ(role(page, idOf(part), "pillText").toString(), "Part paid");
    EXPECT_DOUBLE_EQ(role(page, idOf(part), "pillProgress").toDouble(), 0.5);
    EXPECT_EQ(role(page, idOf(part), "checkLabel").toString(), "Select INV-1");

    // One row makes up the whole page, so ticking it ticks them all.
    page.setChecked(idOf(part), true);
    EXPECT_TRUE(page.allOnPageChecked());
    page.setAllOnPageChecked(false);
    EXPECT_FALSE(page.anyChecked());

    // Selects an invoice first, so that the empty selection after newInvoice() proves it was
    // cleared.
    shell->setSelectedInvoice(idOf(part));
    page.newInvoice();
    EXPECT_EQ(shell->selectedInvoice(), "");
    EXPECT_TRUE(shell->addingInvoice());
}

}  // namespace
}  // namespace vorstel::testing
