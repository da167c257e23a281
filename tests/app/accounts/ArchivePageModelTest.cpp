// The archive page: what each kind lists and says, in which order, and restoring.
#include "app/accounts/AccountsFixture.h"

#include "accounts/ArchivePageModel.h"

namespace vorstel::testing {
namespace {

// Checks the archive page's model without a window. A test puts archived records into the store,
// builds the page, picks a kind by its text and reads the rows as maps of title, subtitle, amount
// and action. Restoring takes a record's id, and the tests then look at both the list and the
// store. After a change to the store, processEvents runs before the rows are read again, so that
// the list can catch up.
class ArchivePageModelTest : public AccountsFixture {
protected:
    // The index must be within the list, so the tests assert the number of rows before they read
    // one.
    QVariantMap row(ArchivePageModel& page, int at) { return page.rowList()->rows().at(std::size_t(at)); }
    QStringList titles(ArchivePageModel& page) {
        QStringList out;
        for (const QVariantMap& r : page.rowList()->rows()) out << r.value("title").toString();
        return out;
    }
    // The total is set outright, without lines, so the amount shown is exactly the number passed
    // in.
    static Invoice archivedInvoice(std::string number, InvoiceStatus status, Date issued, double total) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = "Acme";
        invoice.total = total;
        invoice.issueDate = issued;
        invoice.dueDate = issued;
        invoice.status = status;
        invoice.archived = true;
        return invoice;
    }
    // Unlike the invoice, the bill gets its amount from its line: 1 x price, GST-free, so nothing
    // is added and 1234.5 shows as 1,234.50. The two dates differ so that the subtitle "3 Nov
    // 2025" proves which of them is shown.
    Bill archivedBill(std::string number, double price) {
        Bill bill(std::move(number), "Officeworks", sydneyDay(2025, 11, 3), sydneyDay(2025, 11, 17), {});
        BillLine line;
        line.itemDescription = "Paper";
        line.quantity = 1;
        line.unitPrice = price;
        line.tax = BillTax::gstFree;
        bill.lines.push_back(line);
        bill.archived = true;
        return bill;
    }
};

TEST_F(ArchivePageModelTest, OpensOnInvoicesAndSaysWhenAKindIsEmpty) {
    ArchivePageModel page(services);
    EXPECT_EQ(page.kindText(), "Invoices");
    EXPECT_EQ(page.kinds(), QStringList({"Invoices", "Bills", "Customers", "Accounts", "Voided entries"}));
    EXPECT_EQ(page.emptyText(), "Nothing archived here.");
    for (const QString& kind : page.kinds()) {
        page.setKindText(kind);
        EXPECT_EQ(page.rowList()->count(), 0) << kind.toStdString();
    }
    // "Quotes" is not one of the kinds, so the page keeps its last choice: "Voided entries", where
    // the loop above ended.
    page.setKindText("Quotes");
    EXPECT_EQ(page.kindText(), "Voided entries");
}

// An archived draft invoice was labelled "Paid".
TEST_F(ArchivePageModelTest, InvoicesSayTheirStatus) {
    const Date day = sydneyDay(2025, 11, 4);
    // All three share one day, so only the status can make their subtitles differ. A voided
    // invoice reads "Cancelled".
    StoreTestAccess{store()}.setInvoices({
        archivedInvoice("INV-0007", InvoiceStatus::voided, day, 1234),
        archivedInvoice("INV-0008", InvoiceStatus::draft, day, 45.5),
        archivedInvoice("INV-0009", InvoiceStatus::paid, day, 10),
    });
    processEvents();
    ArchivePageModel page(services);
    ASSERT_EQ(page.rowList()->count(), 3);
    EXPECT_EQ(row(page, 0).value("title"), "INV-0007 \u00B7 Acme");
    EXPECT_EQ(row(page, 0).value("subtitle"), "4 Nov 2025 \u00B7 Cancelled");
    // A whole amount drops its cents, while 45.5 in the next row is written out as $45.50.
    EXPECT_EQ(row(page, 0).value("amount"), "$1,234");
    EXPECT_EQ(row(page, 0).value("action"), "Restore");
    EXPECT_EQ(row(page, 1).value("subtitle"), "4 Nov 2025 \u00B7 Draft");
    EXPECT_EQ(row(page, 1).value("amount"), "$45.50");
    EXPECT_EQ(row(page, 2).value("subtitle"), "4 Nov 2025 \u00B7 Paid");
}

TEST_F(ArchivePageModelTest, EveryContactArchivedIsListedUnderCustomers) {
    Person supplier = contact("Paper Co");
    // A contact who is only a supplier: the kind is called Customers, but the role does not keep
    // anyone off the list.
    supplier.roles = {PersonRole::supplier};
    supplier.archivedAt = sydneyDay(2025, 12, 2);
    contact("Active customer");
    // The supplier was changed in a local copy, so the store learns of it only here. The active
    // contact goes back in beside it, so a count of one shows that contacts without an archive day
    // are left out.
    StoreTestAccess{store()}.setPeople({supplier, store().people().back()});
    processEvents();
    ArchivePageModel page(services);
    page.setKindText("Customers");
    ASSERT_EQ(page.rowList()->count(), 1);
    EXPECT_EQ(row(page, 0).value("title"), "Paper Co");
    EXPECT_EQ(row(page, 0).value("subtitle"), "Archived 2 Dec 2025");
    EXPECT_EQ(row(page, 0).value("amount"), "");
}

TEST_F(ArchivePageModelTest, VoidedEntriesNewestFirstKeepTheBooksOrderOnOneDayAndCannotBeRestored) {
    const Date first = sydney(1, 9, 3), third = sydney(3, 9, 3);
    std::vector<Transaction> all{entry("A early", 10, TransactionType::expense, "Meals", first),
                                 entry("B late", 20, TransactionType::expense, "Meals", third),
                                 entry("C early too", 30, TransactionType::expense, "Meals", first),
                                 entry("Active", 40, TransactionType::expense, "Meals", third)};
    // Voids the first three. The fourth stays active and shares its day with "B late", so it would
    // show up in the list if voided entries were not picked out.
    for (std::size_t i = 0; i < 3; ++i) all[i].isDeleted = true;
    StoreTestAccess{store()}.setTransactions(all);
    processEvents();
    ArchivePageModel page(services);
    page.setKindText("Voided entries");
    const QStringList shown = titles(page);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "B late");
    // The two of 1 March keep the order the books hold them in.
    QStringList stored;
    // The expected order is read from the store and not written out, because the books may hold
    // the entries in another order than they were passed in.
    for (const Transaction& t : store().transactions())
        if (t.isDeleted && t.date == first) stored << QString::fromStdString(t.title.str());
    EXPECT_EQ(shown.mid(1), stored);
    EXPECT_EQ(row(page, 0).value("subtitle"), "3 Mar 2025 \u00B7 reversed in the ledger");
    EXPECT_EQ(row(page, 0).value("action"), "");
    // The row offers no action, but the method can still be called. With a valid id of a voided
    // entry it must change nothing.
    page.restore(row(page, 0).value("recordId").toString());
    processEvents();
    EXPECT_EQ(page.rowList()->count(), 3) << "voided entries stay voided";
}

// Archived bills were shown in dollars whatever the book.
TEST_F(ArchivePageModelTest, BillsShowTheBooksSignAndRestoringTheLastLeavesTheEmptyState) {
    // The country decides the currency sign, so it is set before the page is built: the amount
    // below starts with a pound sign.
    setCountry("United Kingdom");
    StoreTestAccess{store()}.setBills({archivedBill("B-1", 1234.5)});
    processEvents();
    ArchivePageModel page(services);
    page.setKindText("Bills");
    ASSERT_EQ(page.rowList()->count(), 1);
    EXPECT_EQ(row(page, 0).value("title"), "B-1 \u00B7 Officeworks");
    EXPECT_EQ(row(page, 0).value("subtitle"), "3 Nov 2025");
    EXPECT_EQ(row(page, 0).value("amount"), "\u00A31,234.50");
    page.restore(row(page, 0).value("recordId").toString());
    processEvents();
    EXPECT_EQ(page.rowList()->count(), 0);
    EXPECT_FALSE(store().bills().front().archived);
}

TEST_F(ArchivePageModelTest, RestoringAnAccountClearsItsArchiveDay) {
    const FinancialAccount a = account("Old card", 1234);
    archiveAccount(a);
    ArchivePageModel page(services);
    page.setKindText("Accounts");
    ASSERT_EQ(page.rowList()->count(), 1);
    EXPECT_EQ(row(page, 0).value("subtitle"), "Bank");
    EXPECT_EQ(row(page, 0).value("amount"), "$1,234");
    page.restore(idOf(a));
    processEvents();
    EXPECT_EQ(page.rowList()->count(), 0);
    // The account is looked up again because the local copy dates from before it was archived and
    // never had an archive day to clear.
    EXPECT_FALSE(stored(a.id)->archivedAt.has_value());
}

}  // namespace
}  // namespace vorstel::testing
