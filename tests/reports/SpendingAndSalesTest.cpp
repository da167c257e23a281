/*
 * Checks how sales and expense postings are grouped into report rows by category, counterparty or
 * month, and how those rows are ordered and totalled. Tests write journal entries by hand, tie
 * them to transactions, invoices or bills that supply the group names, place both in the store and
 * then ask a fresh engine for the report. Amounts come from the postings; the linked records give
 * the labels. The last test goes through the real booking operation instead.
 */
#include "reports/ReportsFixture.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class SpendingAndSalesTest : public ReportsFixture {
protected:
    // Unlike the fixture's entry helper, this one fills in the transaction or invoice id, the link
    // through which the report finds a category or a customer.
    static JournalEntry linked(Date date, std::vector<JournalPosting> postings, std::optional<Uuid> transactionId,
                               std::optional<Uuid> invoiceId = std::nullopt, std::string memo = "memo") {
        return JournalEntry(Uuid::random(), transactionId, invoiceId, date, std::move(memo), std::move(postings),
                            std::nullopt, false);
    }
    // A purchase (debit the expense) or a refund (credit it) booked for a stored transaction.
    JournalEntry spent(Transaction& t, double amount, Date date, bool refund = false) {
        t.id = Uuid::random();
        t.date = date;
        t.amount = amount;
        transactions.push_back(t);
        return refund ? linked(date, {debit("1010", amount), credit("6010", amount)}, t.id)
                      : linked(date, {debit("6010", amount), credit("1010", amount)}, t.id);
    }
    Transaction named(std::string title, std::string category) const {
        Transaction t;
        t.title = std::move(title);
        t.category = std::move(category);
        return t;
    }
    // Calls to spent inside the argument list have finished before this body runs, so the
    // collected transactions are complete when they are stored here.
    void book(std::vector<JournalEntry> entries) {
        StoreTestAccess{*store}.setTransactions(transactions);
        setJournal(std::move(entries));
    }
    static std::vector<std::string> labels(const ReportData& report) {
        std::vector<std::string> out;
        for (const auto& row : report.rows) out.push_back(row.label);
        return out;
    }

    std::vector<Transaction> transactions;
    // This may use the calendar because the base fixture's constructor has already run when the
    // member is initialised.
    const ReportRange march = range(2025, 3, 1, 2025, 3, 31);
};

TEST_F(SpendingAndSalesTest, EmptyBooksAndNoRangesGiveOnlyTheTotalRow) {
    const ReportData empty = engine().spendingOrSalesReport(true, "Category", {march});
    EXPECT_EQ(empty.title, "Sales");
    ASSERT_EQ(empty.rows.size(), 1u);
    EXPECT_EQ(empty.rows[0].id, "total");
    EXPECT_EQ(empty.rows[0].label, "Total");
    ASSERT_EQ(empty.rows[0].cells.size(), 1u);
    EXPECT_EQ(empty.rows[0].cells[0].value, 0);
    EXPECT_EQ(empty.rows[0].cells[0].drill->title, "Total sales");
    EXPECT_TRUE(empty.rows[0].cells[0].drill->fixedLines->empty());

    Transaction paper = named("Paper", "Office & Supplies");
    book({spent(paper, 20, at(2025, 3, 2))});
    // The total row has one cell per range, so without ranges it has none, even though an expense
    // of 20 is booked.
    const ReportData none = engine().spendingOrSalesReport(false, "Category", {});
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_TRUE(none.rows[0].cells.empty());
}

// Expenses drop the "Refund: " prefix, so 100 and the refund of 30 meet in one group of 70. The
// chair's refund carries no prefix and still counts as negative because its posting is a credit;
// 250 - 250 leaves no row.
TEST_F(SpendingAndSalesTest, ExpensesByCategoryFoldRefundsInAndDropGroupsThatNetToZero) {
    Transaction paper = named("Paper", "Office & Supplies"), paperBack = named("Paper", "Refund: Office & Supplies"),
                chair = named("Chair", "Furniture"), chairBack = named("Chair", "Furniture");
    book({spent(paper, 100, at(2025, 3, 2)), spent(paperBack, 30, at(2025, 3, 3), true),
          spent(chair, 250, at(2025, 3, 4)), spent(chairBack, 250, at(2025, 3, 5), true)});
    const ReportData report = engine().spendingOrSalesReport(false, "Category", {march});
    EXPECT_EQ(report.title, "Expenses");
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Office & Supplies", "Total"}));
    EXPECT_DOUBLE_EQ(value(report, "Office & Supplies"), 70);
    const ReportCell& total = report.rows.back().cells[0];
    EXPECT_DOUBLE_EQ(total.value, 70);
    EXPECT_EQ(total.drill->title, "Total expenses");
    EXPECT_EQ(total.drill->subtitle, march.summary(calendar, "en_AU"));
    EXPECT_EQ(total.drill->fixedLines->size(), 4u);  // the chair and its refund too
    // Drill lines come newest first, although the entries were booked oldest first.
    EXPECT_EQ(total.drill->fixedLines->front().date, at(2025, 3, 5));
}

TEST_F(SpendingAndSalesTest, SalesKeepTheRefundPrefixAndGroupByCounterparty) {
    Transaction refundSale = named("Odd", "Refund: Office & Supplies");
    refundSale.id = Uuid::random();
    transactions.push_back(refundSale);
    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.clientName = "Acme";
    StoreTestAccess{*store}.setInvoices({invoice});
    // No invoice with this id is stored. Its 80 must still count as invoice income, making 500 +
    // 80 = 580 by category, but there is no client name to group it under.
    const Uuid removedInvoice = Uuid::random();
    book({linked(at(2025, 3, 2), {debit("1020", 500), credit("4010", 500)}, std::nullopt, invoice.id),
          linked(at(2025, 3, 3), {debit("1020", 80), credit("4010", 80)}, std::nullopt, removedInvoice),
          linked(at(2025, 3, 4), {debit("1010", 60), credit("4090", 60)}, refundSale.id)});

    const ReportData byCategory = engine().spendingOrSalesReport(true, "Category", {march});
    EXPECT_EQ(labels(byCategory), (std::vector<std::string>{"Invoices", "Refund: Office & Supplies", "Total"}));
    EXPECT_DOUBLE_EQ(value(byCategory, "Invoices"), 580);

    const ReportData byCustomer = engine().spendingOrSalesReport(true, "Customer", {march});
    EXPECT_EQ(labels(byCustomer), (std::vector<std::string>{"Acme", "No customer", "Total"}));
    // The 80 of the unknown invoice and the 60 of the sale without an invoice share this row.
    EXPECT_DOUBLE_EQ(value(byCustomer, "No customer"), 140);
    // Either counterparty text works with either report; an unknown text groups by category.
    EXPECT_EQ(labels(engine().spendingOrSalesReport(true, "Supplier / payee", {march})), labels(byCustomer));
    EXPECT_EQ(labels(engine().spendingOrSalesReport(true, "", {march})), labels(byCategory));
    EXPECT_EQ(labels(engine().spendingOrSalesReport(true, "month", {march})), labels(byCategory));
}

TEST_F(SpendingAndSalesTest, ExpensesByPayeeNameBillsTransactionsAndOther) {
    Bill bill("77", "Paper Co", at(2025, 3, 1), at(2025, 3, 30), {BillLine("Paper", 1, 10)}, BillLifecycle::posted);
    const JournalEntry billEntry = linked(at(2025, 3, 1), {debit("6010", 300), credit("2010", 300)}, std::nullopt);
    // The bill points to its entry, not the other way round: the entry carries neither a
    // transaction nor an invoice id.
    bill.journalEntryId = billEntry.id;
    StoreTestAccess{*store}.setBills({bill});
    Transaction taxi = named("Taxi", "Travel");
    book({billEntry, spent(taxi, 45, at(2025, 3, 2)),
          linked(at(2025, 3, 3), {debit("6090", 12), credit("1010", 12)}, std::nullopt)});
    const ReportData report = engine().spendingOrSalesReport(false, "Supplier / payee", {march});
    // Rows follow the posted amounts 300, 45 and 12. Had the bill's own line of 10 been used,
    // "Paper Co" would have come last. An entry without any link falls under "Other" here and
    // under "Uncategorised" by category.
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Paper Co", "Taxi", "Other", "Total"}));
    EXPECT_EQ(labels(engine().spendingOrSalesReport(false, "Category", {march})),
              (std::vector<std::string>{"Bills", "Travel", "Uncategorised", "Total"}));
}

// The entry of 30 November lies a day before the range and must not count, or the total would be
// 62 instead of 55. The one at 23:30 on 31 December still belongs to December. Row ids hold year
// and month, while the labels are for reading.
TEST_F(SpendingAndSalesTest, MonthsInOrderAcrossTheYearEnd) {
    Transaction a = named("A", "Travel"), b = named("B", "Travel"), c = named("C", "Travel");
    book({spent(a, 5, at(2026, 1, 3)), spent(b, 50, at(2025, 12, 31, 23, 30)), spent(c, 7, at(2025, 11, 30))});
    const ReportData report = engine().spendingOrSalesReport(false, "Month", {range(2025, 12, 1, 2026, 1, 31)});
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Dec 2025", "Jan 2026", "Total"}));
    EXPECT_EQ(report.rows[0].id, "2025-12");
    EXPECT_EQ(report.rows[0].cells[0].drill->title, "Dec 2025");
    EXPECT_DOUBLE_EQ(value(report, "total"), 55);
}

// The first range decides the order: Zeta 90, then Alpha and Beta tied at 40 and sorted by name
// against their booking order. Later has 0 in March and so ranks below them despite its 999 in
// April, and Gamma, a refund without a purchase, closes with -15.
TEST_F(SpendingAndSalesTest, GroupsByFirstRangeSumNegativesLastTiesByName) {
    Transaction up = named("Up", "Zeta"), same1 = named("S", "Beta"), same2 = named("S", "Alpha"),
                back = named("Back", "Refund: Gamma"), later = named("Later", "Later");
    book({spent(up, 90, at(2025, 3, 2)), spent(same1, 40, at(2025, 3, 3)), spent(same2, 40, at(2025, 3, 4)),
          spent(back, 15, at(2025, 3, 5), true), spent(later, 999, at(2025, 4, 2))});
    const ReportData report =
        engine().spendingOrSalesReport(false, "Category", {march, range(2025, 4, 1, 2025, 4, 30)});
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Zeta", "Alpha", "Beta", "Later", "Gamma", "Total"}));
    EXPECT_DOUBLE_EQ(value(report, "Gamma"), -15);
    EXPECT_DOUBLE_EQ(value(report, "Later", 0), 0);
    EXPECT_DOUBLE_EQ(value(report, "Later", 1), 999);
    EXPECT_DOUBLE_EQ(value(report, "total", 1), 999);
}

TEST_F(SpendingAndSalesTest, OwnerCapitalIsNoSale) {
    auto s = services();
    s.calendar = calendar;
    // The fixture's store is replaced before anything is booked. The engine helper reads the
    // pointer at each call, so the reports below see the new store.
    store = std::make_unique<AccountingStore>(s, true);
    finishSaves();
    Transaction capital;
    capital.id = Uuid::random();
    capital.title = "Capital";
    capital.type = TransactionType::income;
    capital.category = "Owner Contribution";
    capital.amount = 1000;
    capital.date = at(2025, 3, 2);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(capital));
    finishSaves();
    const ReportData sales = engine().spendingOrSalesReport(true, "Category", {march});
    EXPECT_EQ(labels(sales), (std::vector<std::string>{"Total"}));
    // Finding the 1000 under financing proves that the contribution was booked; otherwise the
    // empty sales report above would also pass with nothing posted.
    EXPECT_DOUBLE_EQ(value(engine().cashFlowReport({march}), "fin"), 1000);
}

}  // namespace
}  // namespace vorstel::testing
