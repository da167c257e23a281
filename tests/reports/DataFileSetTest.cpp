/*
 * Checks the set of CSV files made from the whole books, comparing the text of each file down to
 * quoting, rounding and line ends. A test fills the store, takes a source from it, builds all the
 * files in one call and then picks out the one it needs by name. The store must be filled, and the
 * clock set where the export time matters, before that call. The list and journal files are also
 * compared with the exporters that write them on their own.
 */
#include "ReportsFixture.h"

#include "kit/DateCoding.h"
#include "reports/DataFileSet.h"
#include "reports/JournalLedgerCsv.h"
#include "reports/RecordsCsv.h"

namespace vorstel::testing {
namespace {

class DataFileSetTest : public ReportsFixture {
protected:
    // The text of one file of the set, failing the test when it is missing.
    static std::string file(const std::vector<DataFile>& files, std::string_view name) {
        // ADD_FAILURE marks the test as failed but lets it run on, so a missing file gives an
        // empty text and the remaining files are still compared.
        for (const auto& f : files)
            if (f.name == name) return f.csv;
        ADD_FAILURE() << "no " << name;
        return {};
    }
    // The price is before tax, so a bill of this one line comes to 110 at 10 % and 120 at 20 %.
    // The total in a row thus tells which rate was used.
    static BillLine hundredExclusive() { return BillLine("Paper", 1, 100, 0, "Supplies", BillTax::gstExclusive); }
};

// The whole list is compared, so names, order, headers and the final newline are all fixed. A file
// with no rows still has its header. The business name is trimmed, and the export time is the
// clock's, written in UTC.
TEST_F(DataFileSetTest, EmptyBooksGiveAllEightFilesInOrder) {
    clock->set(parseIso8601("2025-03-14T09:26:53Z").value());
    Business business = store->currentBusiness();
    business.name = "  Smith & Co. ";
    StoreTestAccess{*store}.setCurrentBusiness(business);

    const auto files = allDataFiles(DataFileSource::of(*store));
    const std::vector<DataFile> expected{
        {"transactions.csv", "Date,Type,Description,Category,Amount,Currency,Tax Deductible,Source,Notes\n"},
        {"invoices.csv", "Invoice Number,Client Name,Date,Due Date,Total,Currency,Status\n"},
        {"bills.csv", "Number,Supplier,Issued,Due,Status,Total,Paid,Outstanding,Archived,Notes,Attachments\n"},
        {"bill-payments.csv", "Bill,Supplier,Date,Amount,Method,Reference,Reversed\n"},
        {"people.csv", "Name,Business,Email,Phone,Address,Roles,Archived,Notes\n"},
        {"accounts.csv", "Name,Institution,Type,Account,Balance,Currency,Archived\n"},
        {"journal-ledger.csv", std::string(kJournalLedgerHeader) + "\n"},
        {"workspace.csv", "Business,Currency,Exported\nSmith & Co.,AUD,2025-03-14T09:26:53Z\n"},
    };
    EXPECT_EQ(files, expected);
}

// Posted bills use their own rate (110), while the draft and the voided bill, which have none, use
// today's 20 % (120). A reversed payment does not reduce the debt: B-1 has 50 paid and 60
// outstanding, although the 20 is still listed in the payments file with its reversal date. B-3 is
// overpaid by 20 and shows 0.00 outstanding, not a negative amount.
TEST_F(DataFileSetTest, BillsAtTheirPostingRateWithPaymentsAndReversals) {
    Business business = store->currentBusiness();
    business.customTaxRate = 0.2;  // the rate today; the posted bill was booked at 10 %
    StoreTestAccess{*store}.setCurrentBusiness(business);

    Bill posted("B-1", "Acme, Inc", at(2025, 3, 1), at(2025, 3, 31), {hundredExclusive()}, BillLifecycle::posted);
    posted.postingRate = 0.1;
    // A reference starting with an equals sign is written with an apostrophe in front, so that a
    // spreadsheet reads it as text and not as a formula.
    BillPayment paid(50, at(2025, 3, 5), "Card", "=ref");
    BillPayment undone(20, at(2025, 3, 6), "Bank", "R2");
    undone.reversedAt = at(2025, 3, 8);
    posted.payments = {paid, undone};
    posted.attachmentNames = {"a.pdf", "b.jpg"};
    // A line break inside a field is kept and the field is quoted, so one bill can cover two lines
    // of the file.
    posted.notes = "first\nsecond";
    Bill draft("", "Paperie", at(2025, 3, 2), at(2025, 4, 1), {hundredExclusive()});
    // Archived bills are exported too, marked Yes in their own column.
    draft.archived = true;
    Bill overpaid("B-3", "Acme", at(2025, 3, 3), at(2025, 4, 2), {hundredExclusive()}, BillLifecycle::posted);
    overpaid.postingRate = 0.1;
    overpaid.payments = {BillPayment(130, at(2025, 3, 4))};
    Bill voided("B-4", "Acme", at(2025, 3, 4), at(2025, 4, 3), {hundredExclusive()}, BillLifecycle::voided);
    StoreTestAccess{*store}.setBills({posted, draft, overpaid, voided});

    const auto files = allDataFiles(DataFileSource::of(*store));
    EXPECT_EQ(file(files, "bills.csv"),
              "Number,Supplier,Issued,Due,Status,Total,Paid,Outstanding,Archived,Notes,Attachments\n"
              "B-1,\"Acme, Inc\",2025-03-01,2025-03-31,posted,110.00,50.00,60.00,No,\"first\nsecond\",a.pdf b.jpg\n"
              ",Paperie,2025-03-02,2025-04-01,draft,120.00,0.00,120.00,Yes,,\n"
              "B-3,Acme,2025-03-03,2025-04-02,posted,110.00,130.00,0.00,No,,\n"
              "B-4,Acme,2025-03-04,2025-04-03,void,120.00,0.00,120.00,No,,\n");
    EXPECT_EQ(file(files, "bill-payments.csv"),
              "Bill,Supplier,Date,Amount,Method,Reference,Reversed\n"
              "B-1,\"Acme, Inc\",2025-03-05,50.00,Card,'=ref,\n"
              "B-1,\"Acme, Inc\",2025-03-06,20.00,Bank,R2,2025-03-08\n"
              "B-3,Acme,2025-03-04,130.00,,,\n");
}

// Types and roles are written by their code names, with several roles joined by a space. Notes
// beginning with a plus sign get the apostrophe, but the balance of -12.50 is a number and keeps
// its bare minus sign.
TEST_F(DataFileSetTest, ContactsAndAccountsByCaseName) {
    Person both(Uuid::random(), "Jo Smith", std::string("Smith & Co"), std::string("jo@example.com"), std::nullopt,
                std::string("1 Main St, Sydney"), {PersonRole::customer, PersonRole::supplier}, std::nullopt,
                std::string("+ call first"), std::nullopt, at(2025, 1, 1), at(2025, 1, 1));
    // Copied from the full contact and then stripped, so each optional field is seen both filled
    // and blank. The copy needs an id of its own, or two people would share one.
    Person none = both;
    none.id = Uuid::random();
    none.displayName = "Nobody";
    none.businessName.reset();
    none.email.reset();
    none.address.reset();
    none.notes.reset();
    none.roles = {};
    none.archivedAt = at(2025, 2, 1);
    StoreTestAccess{*store}.setPeople({both, none});
    FinancialAccount bank(Uuid::random(), "Everyday", "Big Bank", FinancialAccountType::bankChecking, "•••• 1234",
                          -12.5, "AUD", true);
    FinancialAccount cash(Uuid::random(), "Till", "", FinancialAccountType::cashOnHand, "", 40, "AUD", false);
    cash.archivedAt = at(2025, 2, 1);
    StoreTestAccess{*store}.setFinancialAccounts({bank, cash});

    const auto files = allDataFiles(DataFileSource::of(*store));
    EXPECT_EQ(file(files, "people.csv"),
              "Name,Business,Email,Phone,Address,Roles,Archived,Notes\n"
              "Jo Smith,Smith & Co,jo@example.com,,\"1 Main St, Sydney\",customer supplier,No,'+ call first\n"
              "Nobody,,,,,,Yes,\n");
    EXPECT_EQ(file(files, "accounts.csv"),
              "Name,Institution,Type,Account,Balance,Currency,Archived\n"
              "Everyday,Big Bank,bankChecking,•••• 1234,-12.50,AUD,No\n"
              "Till,,cashOnHand,,40.00,AUD,Yes\n");
}

// The export is a full copy of the books, so deleted transactions, archived invoices and foreign
// amounts stay in.
TEST_F(DataFileSetTest, ListsAndJournalAreTheWholeBooks) {
    Transaction kept(Uuid::random(), "Tea", 4, TransactionType::expense, "Meals", at(2025, 3, 2));
    Transaction deleted(Uuid::random(), "Gone", 9, TransactionType::expense, "Meals", at(2025, 3, 1));
    deleted.isDeleted = true;
    Transaction abroad(Uuid::random(), "Hosting", 10, TransactionType::expense, "Software", at(2025, 2, 1));
    abroad.currencyCode = "USD";
    StoreTestAccess{*store}.setTransactions({kept, deleted, abroad});
    JournalEntry hosting = entry(at(2025, 2, 1), {debit("6020", 10), credit("1010", 10)}, "Hosting");
    // The link to the transaction is what gives the entry its currency: the journal file shows USD
    // for it, although the entry itself is given none here.
    hosting.transactionId = abroad.id;
    setJournal({entry(at(2025, 3, 2), {debit("6030", 4), credit("1010", 4)}, "Tea"), hosting});
    Invoice invoice;
    invoice.number = "INV-1";
    invoice.archived = true;
    invoice.issueDate = invoice.dueDate = at(2025, 3, 1);
    StoreTestAccess{*store}.setInvoices({invoice});

    const auto files = allDataFiles(DataFileSource::of(*store));
    EXPECT_EQ(file(files, "transactions.csv"), transactionsCsv({kept, deleted, abroad}, "AUD", calendar));
    // Comparing with transactionsCsv alone would still pass if both left the row out, so the
    // deleted and the foreign transaction are also looked for by their text.
    EXPECT_NE(file(files, "transactions.csv").find(",Gone,"), std::string::npos);
    EXPECT_NE(file(files, "transactions.csv").find(",10.00,USD,"), std::string::npos);
    EXPECT_EQ(file(files, "invoices.csv"), invoicesCsv({invoice}, "AUD", calendar));
    EXPECT_EQ(file(files, "journal-ledger.csv"), journalLedgerCsv(*store));
    EXPECT_NE(file(files, "journal-ledger.csv").find(",10.00,USD,"), std::string::npos);
}

}  // namespace
}  // namespace vorstel::testing
