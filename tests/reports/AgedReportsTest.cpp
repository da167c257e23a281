/*
 * Checks which documents the aged receivables and payables reports list, how each balance is split
 * by days overdue, and how contacts are grouped, ordered and drilled into. The fixture's helpers
 * build invoices and bills, put them straight into the store, and the engine then builds a report
 * from the store as at a given date. Cells 0 to 4 of a row are the age buckets and cell 5 is their
 * total. Rows are keyed by contact name, with a last row keyed "total", so a test needs distinct
 * names to see its documents apart.
 */
#include "reports/ReportsFixture.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class AgedReportsTest : public ReportsFixture {
protected:
    // The total already includes its 10 % tax, so an invoice for 100 owes exactly 100 unless a
    // test clears isTaxIncluded. With no issue date given, it is issued 14 days before it falls
    // due.
    Invoice invoice(std::string client, std::string number, double total, Date due,
                    InvoiceStatus status = InvoiceStatus::sent, std::optional<Date> issued = std::nullopt) const {
        Invoice made;
        made.id = Uuid::random();
        made.clientName = std::move(client);
        made.number = std::move(number);
        made.total = total;
        made.taxRate = 0.1;
        made.isTaxIncluded = true;
        made.dueDate = due;
        made.issueDate = issued.value_or(calendar.addingDays(due, -14));
        made.status = status;
        return made;
    }
    // The line's price is before tax, so a unit price of 100 posted at 10 % owes 110.
    static Bill bill(std::string supplier, std::string number, double unitPrice, Date due,
                     BillLifecycle lifecycle = BillLifecycle::posted) {
        Bill made(std::move(number), std::move(supplier), due, due, {BillLine("Stock", 1, unitPrice)}, lifecycle);
        // A draft has not been booked, so it carries no posting rate; the other lifecycles get 10
        // %.
        if (lifecycle != BillLifecycle::draft) made.postingRate = 0.1;
        return made;
    }
    void setInvoices(std::vector<Invoice> invoices) { StoreTestAccess{*store}.setInvoices(std::move(invoices)); }
    void setBills(std::vector<Bill> bills) { StoreTestAccess{*store}.setBills(std::move(bills)); }

    // The column (0 … 5) of the row's only non-zero bucket, or −1.
    static int bucketOf(const ReportData& report, std::string_view row) {
        const ReportRow* found = report.row(row);
        if (found == nullptr) return -1;
        // Starts at -1 for "none yet". A second non-zero bucket turns it into -2, which no case
        // expects, so a balance spread over two buckets fails the test instead of passing as its
        // first one. Cell 5 stays out of the loop because the total would count as that second
        // bucket.
        int only = -1;
        for (int b = 0; b < 5; ++b)
            if (found->cells[b].value != 0) only = only == -1 ? b : -2;
        return only;
    }
};

// Both ends of each bucket are tried: 30 days is still 1–30, 31 is the next one. Invoices fall due
// at 15:00 but the report is as at 10:00, so the invoice one day late is only 19 hours old and
// must still land in bucket 1, while the one due later the same day stays current.
TEST_F(AgedReportsTest, DaysOverdueFallInTheirBucket) {
    const Date asAt = at(2025, 6, 30, 10);
    struct Case {
        int daysEarlier;
        int bucket;
    };
    const std::vector<Case> cases{{-5, 0}, {0, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}};
    std::vector<Invoice> invoices;
    // Each case has its own client, such as "c31", since invoices sharing a client would be added
    // into one row.
    for (const auto& c : cases)
        invoices.push_back(invoice("c" + std::to_string(c.daysEarlier), "INV", 100,
                                   calendar.addingDays(at(2025, 6, 30, 15), -c.daysEarlier)));
    setInvoices(invoices);
    const ReportData report = engine().agedReceivablesReport(asAt);
    for (const auto& c : cases)
        EXPECT_EQ(bucketOf(report, "c" + std::to_string(c.daysEarlier)), c.bucket) << c.daysEarlier << " days";
    EXPECT_EQ(report.columns,
              (std::vector<std::string>{"Current", "1\u201330", "31\u201360", "61\u201390", "90+", "Total"}));
    EXPECT_TRUE(report.asAt);
    EXPECT_EQ(report.title, "Aged Receivables");
}

// The first invoice is two minutes past due but across midnight, which makes it one day. The
// second spans 31 dates yet, with the hour lost to the clock change, only 743 hours; dividing by
// 24 would give 30 days and bucket 1 instead of 2.
TEST_F(AgedReportsTest, AgesInCalendarDaysWhateverTheTimeOfDayOrDaylightSaving) {
    setInvoices({invoice("late night", "A", 10, at(2025, 6, 29, 23, 59)),
                 // Sydney moves its clocks on 5 October 2025: still 31 calendar days.
                 invoice("dst", "B", 10, at(2025, 9, 30))});
    EXPECT_EQ(bucketOf(engine().agedReceivablesReport(at(2025, 6, 30, 0, 1)), "late night"), 1);
    EXPECT_EQ(bucketOf(engine().agedReceivablesReport(at(2025, 10, 31)), "dst"), 2);
}

// Archiving hides no debt here: the archived invoice keeps its 100. "Settled" drops out because
// 500 - 200 paid - 300 credited leaves nothing, though its status is still sent. "Part" owes 500 -
// 120 = 380, so it comes first and the total is 480.
TEST_F(AgedReportsTest, ReceivablesListOnlyOpenIssuedInvoicesWithSomethingLeft) {
    const Date due = at(2025, 6, 1);
    Invoice archived = invoice("Archived", "I1", 100, due);
    archived.archived = true;
    Invoice settled = invoice("Settled", "I2", 500, due);
    settled.paidAmount = 200;
    settled.creditedAmount = 300;
    Invoice part = invoice("Part", "I3", 500, due, InvoiceStatus::partiallyPaid);
    part.paidAmount = 120;
    setInvoices({invoice("Draft", "I4", 100, due, InvoiceStatus::draft),
                 invoice("Paid", "I5", 100, due, InvoiceStatus::paid),
                 invoice("Void", "I6", 100, due, InvoiceStatus::voided), archived, settled, part});
    const ReportData report = engine().agedReceivablesReport(at(2025, 6, 30));
    std::vector<std::string> ids;
    for (const auto& row : report.rows) ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Part", "Archived", "total"}));
    EXPECT_DOUBLE_EQ(value(report, "total", 5), 480);
}

// With tax not included, 100 at 10 % owes 110. Due on the report's own day, it is zero days late
// and so in column 0.
TEST_F(AgedReportsTest, TaxOnTopOfAnInvoiceIsOwedToo) {
    Invoice exclusive = invoice("Acme", "INV-0001", 100, at(2025, 6, 1));
    exclusive.isTaxIncluded = false;
    setInvoices({exclusive});
    EXPECT_DOUBLE_EQ(value(engine().agedReceivablesReport(at(2025, 6, 1)), "Acme", 0), 110);
}

// "Acme" and "acme" are separate contacts. Ties go by case-sensitive name, where capitals sort
// first, which puts "Beta" ahead of "acme" at 300 each.
TEST_F(AgedReportsTest, ContactsByExactNameLargestFirstWithDrills) {
    const Date asAt = at(2025, 6, 30);
    setInvoices({invoice("acme", "INV-0001", 300, at(2025, 6, 10), InvoiceStatus::sent, at(2025, 5, 1)),
                 invoice("Acme", "INV-0002", 200, at(2025, 6, 20), InvoiceStatus::sent, at(2025, 5, 2)),
                 invoice("Acme", "INV-0003", 1000, at(2025, 6, 25), InvoiceStatus::sent, at(2025, 5, 3)),
                 invoice("Beta", "INV-0004", 300, at(2025, 7, 25))});
    const ReportData report = engine().agedReceivablesReport(asAt);
    std::vector<std::string> ids;
    for (const auto& row : report.rows) ids.push_back(row.id);
    // 1,200 first; the two of 300 by name.
    EXPECT_EQ(ids, (std::vector<std::string>{"Acme", "Beta", "acme", "total"}));

    const ReportCell& acme = report.row("Acme")->cells[1];
    EXPECT_DOUBLE_EQ(acme.value, 1200);
    // A fatal check, because the lines below dereference both the drill and its fixed lines.
    ASSERT_TRUE(acme.drill && acme.drill->fixedLines);
    EXPECT_EQ(acme.drill->title, "Acme \u00b7 1\u201330");
    EXPECT_EQ(acme.drill->subtitle, "As at 30 Jun 2025");
    EXPECT_EQ(acme.drill->range, range(2025, 6, 30, 2025, 6, 30));
    const auto& lines = *acme.drill->fixedLines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].memo, "INV-0003 \u00b7 Acme");  // newest issue date first
    EXPECT_EQ(lines[0].date, at(2025, 5, 3));
    EXPECT_FALSE(lines[0].transactionId);
    EXPECT_EQ(lines[1].memo, "INV-0002 \u00b7 Acme");

    const ReportRow& total = report.rows.back();
    ASSERT_EQ(total.cells.size(), 6u);
    std::vector<std::string> titles;
    for (const auto& cell : total.cells) titles.push_back(cell.drill->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"All \u00b7 Current", "All \u00b7 1\u201330", "All \u00b7 31\u201360",
                                                "All \u00b7 61\u201390", "All \u00b7 90+", "All \u00b7 Total"}));
    EXPECT_DOUBLE_EQ(total.cells[5].value, 1800);
    EXPECT_EQ(total.cells[5].drill->fixedLines->size(), 4u);
    // Resolving a drill that has fixed lines must give back those same four invoices.
    EXPECT_EQ(engine().resolve(*total.cells[5].drill).size(), 4u);
}

// Even with nothing owed, the total's cells keep a drill with an empty list, so a caller can open
// one without a special case.
TEST_F(AgedReportsTest, NoOpenDocumentsGiveOnlyTheTotalRow) {
    const ReportData report = engine().agedPayablesReport(at(2025, 6, 30));
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].label, "Total");
    for (const auto& cell : report.rows[0].cells) {
        EXPECT_EQ(cell.value, 0);
        ASSERT_TRUE(cell.drill && cell.drill->fixedLines);
        EXPECT_TRUE(cell.drill->fixedLines->empty());
    }
}

// Unlike receivables, archived bills are left out. At the posting rate of 10 % each bill owes 110:
// "Paid" is settled by 110 and "Part" owes 100 after paying 10. At the later rate of 20 % "Paid"
// would still owe 10 and appear as a third row.
TEST_F(AgedReportsTest, PayablesListPostedUnarchivedBillsAtTheirPostingRate) {
    const Date due = at(2025, 6, 1);
    Bill archived = bill("Archived", "B1", 100, due);
    archived.archived = true;
    Bill paid = bill("Paid", "B2", 100, due);
    paid.payments.push_back(BillPayment(110, due));
    Bill part = bill("Part", "B3", 100, due);
    part.payments.push_back(BillPayment(10, due));
    setBills({bill("Draft", "B4", 100, due, BillLifecycle::draft), bill("Void", "B5", 100, due, BillLifecycle::voided),
              archived, paid, part});
    // A later rate change does not alter what a posted bill owes.
    Business business = store->currentBusiness();
    business.customTaxRate = 0.2;
    StoreTestAccess{*store}.setCurrentBusiness(business);

    const ReportData report = engine().agedPayablesReport(at(2025, 6, 30));
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.title, "Aged Payables");
    EXPECT_EQ(report.rows[0].id, "Part");
    EXPECT_DOUBLE_EQ(value(report, "Part", 1), 100);
}

}  // namespace
}  // namespace vorstel::testing
