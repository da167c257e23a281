/*
 * Checks how records in the store become the GST figures of a period: total sales (G1), tax on
 * sales (1A), tax credits on purchases (1B) and the net of the last two. Most tests replace lists
 * in the store through the setters, then read summary(), which covers January to March 2025; some
 * also build the report and compare its rows and drills. The builders date their records inside
 * that quarter by default, so a test states just the property it is about. The setters must run
 * before summary(), since it reads the store as it stands at the call.
 */
#include "model/ChartOfAccounts.h"
#include "reports/ReportsFixture.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class GSTReportsTest : public ReportsFixture {
protected:
    // The end is the last day itself, not the day after. Times later on 31 March still belong to
    // the quarter, as AQuarterHoldsTheWholeOfItsLastDay checks.
    GSTPeriod quarter() const { return {at(2025, 1, 1), at(2025, 3, 31)}; }

    // Every invoice made here carries the number INV-0001, so a line's source cannot tell two of
    // them apart; tests that mix invoices rely on amounts and line counts instead. An empty rate
    // means that no tax is charged.
    Invoice invoice(double total, std::optional<double> rate, bool included = true,
                    InvoiceStatus status = InvoiceStatus::sent) const {
        Invoice made;
        made.id = Uuid::random();
        made.clientName = "Acme";
        made.number = "INV-0001";
        made.total = total;
        made.taxRate = rate;
        made.isTaxIncluded = included;
        made.issueDate = at(2025, 2, 10);
        made.dueDate = at(2025, 3, 10);
        made.status = status;
        return made;
    }
    // The defaults describe a transaction that needs no attention: it is reviewed and has a
    // receipt. A test that wants an attention note has to take one of these away.
    Transaction transaction(TransactionType type, double amount, std::optional<double> tax,
                            std::string category = "Office & Supplies", Date date = {}) const {
        Transaction made;
        made.id = Uuid::random();
        made.title = "Officeworks";
        made.amount = amount;
        made.type = type;
        made.category = std::move(category);
        // An empty Date stands for "not given" and becomes 12 February, two days after the default
        // invoice. Default transactions therefore sort ahead of default invoices in a newest-first
        // list.
        made.date = date == Date{} ? at(2025, 2, 12) : date;
        made.taxAmount = tax;
        made.setReviewedAt(at(2025, 2, 13));
        made.documentAttachmentUrl = "receipt.jpg";
        return made;
    }
    CreditNote note(CreditNoteKind kind, std::string number, double total, double tax) const {
        CreditNote made;
        made.id = Uuid::random();
        made.kind = kind;
        made.number = std::move(number);
        made.clientName = "Acme";
        made.total = total;
        made.taxAmount = tax;
        // Later than the default invoice and transaction dates, so credit notes lead the lines
        // when the defaults are mixed.
        made.date = at(2025, 3, 1);
        return made;
    }
    void setTransactions(std::vector<Transaction> value) { StoreTestAccess{*store}.setTransactions(std::move(value)); }
    void setInvoices(std::vector<Invoice> value) { StoreTestAccess{*store}.setInvoices(std::move(value)); }
    void setCreditNotes(std::vector<CreditNote> notes) {
        // Works on a copy and writes the whole of it back, so the other extras keep their values
        // and the credit notes alone are replaced.
        BookExtras extras = store->extras();
        extras.creditNotes = std::move(notes);
        StoreTestAccess{*store}.setExtras(std::move(extras));
    }
    GSTSummary summary() const { return engine().gstSummary(quarter()); }
};

TEST_F(GSTReportsTest, RecentQuartersNewestFirstWithLabelsDueDatesAndProgress) {
    const Date today = at(2025, 2, 15, 9);
    const auto periods = GSTPeriod::recent(2, today, calendar);
    ASSERT_EQ(periods.size(), 2u);
    // 15 February lies in the January quarter, so the list starts with the quarter still running
    // rather than the last finished one.
    EXPECT_EQ(periods[0], (GSTPeriod{at(2025, 1, 1), at(2025, 3, 31)}));
    EXPECT_EQ(periods[1], (GSTPeriod{at(2024, 10, 1), at(2024, 12, 31)}));
    EXPECT_EQ(periods[0].label(calendar, "en_AU"), "Jan\u2013Mar 2025");
    EXPECT_EQ(periods[1].label(calendar, "en_AU"), "Oct\u2013Dec 2024");
    EXPECT_EQ(periods[0].dueDate(calendar, CountryTaxSystem::australia), at(2025, 4, 28));
    // The December quarter gets two months instead of one: it ends on 31 December and is due on 28
    // February, while the March quarter is due on 28 April.
    EXPECT_EQ(periods[1].dueDate(calendar, CountryTaxSystem::australia), at(2025, 2, 28));
    EXPECT_TRUE(periods[0].inProgress(today, calendar));
    EXPECT_FALSE(periods[1].inProgress(today, calendar));
    // Through its last day; finished from the next midnight.
    EXPECT_TRUE(periods[0].inProgress(at(2025, 3, 31, 23, 59), calendar));
    EXPECT_FALSE(periods[0].inProgress(at(2025, 4, 1), calendar));

    // Counting back from the June quarter of 2025, index 4 is the same quarter one year earlier,
    // which takes the list across a year boundary.
    EXPECT_EQ(GSTPeriod::recent(5, at(2025, 5, 20), calendar)[4], (GSTPeriod{at(2024, 4, 1), at(2024, 6, 30)}));
    // A count of zero or less gives an empty list, not an error.
    EXPECT_TRUE(GSTPeriod::recent(0, today, calendar).empty());
    EXPECT_TRUE(GSTPeriod::recent(-3, today, calendar).empty());
}

TEST_F(GSTReportsTest, AQuarterHoldsTheWholeOfItsLastDay) {
    // Three different amounts show which side of a boundary went wrong: letting in midnight of 1
    // April would give 150, and letting in the last minute of December would give 120.
    setTransactions({transaction(TransactionType::income, 100, 0, "Sales", at(2025, 3, 31, 23, 30)),
                     transaction(TransactionType::income, 50, 0, "Sales", at(2025, 4, 1)),
                     transaction(TransactionType::income, 20, 0, "Sales", at(2024, 12, 31, 23, 59))});
    EXPECT_DOUBLE_EQ(summary().g1, 100);
    EXPECT_EQ(summary().lines.size(), 1u);
}

TEST_F(GSTReportsTest, InvoicesCountWhatTheyChargeGstIncluded) {
    // The total is 110 in each case. With tax included, 110 / 1.1 leaves 100 and 10 of tax; with
    // tax on top, 110 * 0.1 adds 11 and G1 becomes 121; without a rate, the 110 still counts as
    // sales but bears no tax.
    struct Case {
        std::optional<double> rate;
        bool included;
        double g1;
        double gst;
    };
    for (const Case& c : std::vector<Case>{{0.1, true, 110, 10}, {0.1, false, 121, 11}, {std::nullopt, true, 110, 0}}) {
        // The draft and the voided invoice fall in the quarter and bear tax, so their status alone
        // keeps them out. Either one would add 500 to G1 and a second line.
        setInvoices({invoice(110, c.rate, c.included), invoice(500, 0.1, true, InvoiceStatus::draft),
                     invoice(500, 0.1, true, InvoiceStatus::voided)});
        const GSTSummary s = summary();
        EXPECT_DOUBLE_EQ(s.g1, c.g1);
        EXPECT_DOUBLE_EQ(s.gstOnSales, c.gst);
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(s.lines[0].source, "Invoice INV-0001");
        EXPECT_EQ(s.lines[0].kind, GSTLine::Kind::sale);
        EXPECT_DOUBLE_EQ(s.lines[0].amount, c.g1);
    }
}

TEST_F(GSTReportsTest, CreditNotesAndBadDebtsLowerSalesPrepaymentsDoNot) {
    setInvoices({invoice(220, 0.1)});
    setCreditNotes({note(CreditNoteKind::badDebt, "BD-0001", 55, 5), note(CreditNoteKind::creditNote, "CN-0001", 11, 1),
                    note(CreditNoteKind::prepayment, "PP-0001", 1000, 0)});
    const GSTSummary s = summary();
    // 220 - 55 - 11 = 154, and the tax follows with 20 - 5 - 1 = 14. The prepayment of 1000
    // changes neither figure and gets no line.
    EXPECT_DOUBLE_EQ(s.g1, 154);
    EXPECT_DOUBLE_EQ(s.gstOnSales, 14);
    ASSERT_EQ(s.lines.size(), 3u);
    // Both notes are dated 1 March, after the invoice, so they come first and keep the order in
    // which they were set.
    EXPECT_EQ(s.lines[0].source, "Bad debt BD-0001");
    EXPECT_DOUBLE_EQ(s.lines[0].amount, -55);
    EXPECT_DOUBLE_EQ(s.lines[0].gst, -5);
    EXPECT_EQ(s.lines[1].source, "Credit note CN-0001");
}

TEST_F(GSTReportsTest, EveryPostedBillCountsAtItsPostingRate) {
    Bill posted("77", "Paper Co", at(2025, 2, 1), at(2025, 3, 1), {BillLine("Paper", 1, 100)}, BillLifecycle::posted);
    posted.postingRate = 0.1;
    // The copies need ids of their own to stand as separate bills. Archiving does not take a
    // posted bill out of the summary, whereas the draft and voided lifecycles do.
    Bill archived = posted;
    archived.id = Uuid::random();
    archived.archived = true;
    Bill draft = posted;
    draft.id = Uuid::random();
    draft.lifecycle = BillLifecycle::draft;
    Bill voided = posted;
    voided.id = Uuid::random();
    voided.lifecycle = BillLifecycle::voided;
    StoreTestAccess{*store}.setBills({posted, archived, draft, voided});
    Business business = store->currentBusiness();
    // Differs from the posting rate on purpose: two bills of 100 at 0.1 give 20 of credits, while
    // the business's present rate would give 40.
    business.customTaxRate = 0.2;
    StoreTestAccess{*store}.setCurrentBusiness(business);

    const GSTSummary s = summary();
    EXPECT_DOUBLE_EQ(s.gstOnPurchases, 20);
    EXPECT_DOUBLE_EQ(s.g1, 0);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].source, "Bill 77");
    EXPECT_EQ(s.lines[0].kind, GSTLine::Kind::purchase);
    // The line's amount includes the tax: 100 for the paper plus 10.
    EXPECT_DOUBLE_EQ(s.lines[0].amount, 110);
}

TEST_F(GSTReportsTest, TransactionsCountUnlessTheySettleForeignOrOwnerMoney) {
    // The tax on an invoice or a bill counts through the document itself, so the transaction that
    // settles it must not count again.
    Transaction settlement = transaction(TransactionType::income, 110, 10, "Sales");
    settlement.source = TransactionSource::invoiceSettlement;
    Transaction payment = transaction(TransactionType::expense, 110, 10);
    payment.source = TransactionSource::billPayment;
    Transaction foreign = transaction(TransactionType::income, 500, 50, "Sales");
    foreign.currencyCode = "USD";
    Transaction exclusive = transaction(TransactionType::income, 100, 10, "Sales");
    // The tax comes on top of the amount here, so this sale enters G1 as 100 + 10 = 110.
    exclusive.taxInclusive = false;
    exclusive.source = TransactionSource::importCsv;
    setTransactions({settlement, payment, foreign, transaction(TransactionType::income, 1000, 0, "Owner Contribution"),
                     exclusive, transaction(TransactionType::expense, 44, 4)});
    const GSTSummary s = summary();
    EXPECT_DOUBLE_EQ(s.g1, 110);
    EXPECT_DOUBLE_EQ(s.gstOnSales, 10);
    EXPECT_DOUBLE_EQ(s.gstOnPurchases, 4);
    ASSERT_EQ(s.lines.size(), 2u);
    // The settlement left out above has the same 110 and 10 as this sale, so the totals cannot
    // show which of them was counted; the source can.
    EXPECT_EQ(s.lines[0].source, "Statement Import");
    EXPECT_EQ(s.lines[1].source, "Manual");
}

TEST_F(GSTReportsTest, ASupplierRefundGivesBackGstPaidAndIsNoSaleInEveryCountry) {
    // Booked through the store, so the summary can be held against the journal's tax accounts.
    for (const std::string country : {"AU", "GB", "US"}) {
        // The store lives on across the countries, so transactions and journal are emptied each
        // time; otherwise the ledger totals below would add up from one country to the next.
        Business business = store->currentBusiness();
        business.country = country;
        StoreTestAccess{*store}.setCurrentBusiness(business);
        StoreTestAccess{*store}.setTransactions({});
        setJournal({});
        // The type is income, but the category names an expense category behind "Refund: ". The
        // summary files it as a negative purchase, which leaves 10 - 5 = 5 of credits and no
        // sales.
        Transaction refund = transaction(TransactionType::income, 55, 5, "Refund: Office & Supplies");
        refund.title = "Officeworks refund";
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(transaction(TransactionType::expense, 110, 10)).ok());
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(refund).ok());

        const GSTSummary s = summary();
        EXPECT_DOUBLE_EQ(s.g1, 0) << country;
        EXPECT_DOUBLE_EQ(s.gstOnSales, 0) << country;
        EXPECT_DOUBLE_EQ(s.gstOnPurchases, 5) << country;
        // A sales tax paid on purchases is a cost in the United States: its refund is no credit.
        const double net = country == "US" ? 0 : -5;
        EXPECT_DOUBLE_EQ(s.net(), net) << country;
        ASSERT_EQ(s.lines.size(), 2u) << country;
        // Both records bear the same date, so the refund is found by its own title instead of by
        // position.
        const GSTLine& back = s.lines[0].title == refund.title ? s.lines[0] : s.lines[1];
        EXPECT_EQ(back.kind, GSTLine::Kind::purchase) << country;
        EXPECT_DOUBLE_EQ(back.amount, -55) << country;
        EXPECT_DOUBLE_EQ(back.gst, -5) << country;

        // The summary files tax where the journal books it: 1B is what Tax Receivable gained in the
        // quarter (nothing in the United States, where the tax stays in the cost), 1A what Tax
        // Payable did, and the report's rows agree.
        const ReportRange quarterRange = range(2025, 1, 1, 2025, 3, 31);
        EXPECT_DOUBLE_EQ(engine().ledgerTotal({{CanonicalCOA::taxReceivable().id, 1}}, quarterRange),
                         country == "US" ? 0 : s.gstOnPurchases)
            << country;
        EXPECT_DOUBLE_EQ(engine().ledgerTotal({{CanonicalCOA::taxPayable().id, 1}}, quarterRange), s.gstOnSales)
            << country;
        const ReportData report = engine().gstReport({quarterRange});
        EXPECT_DOUBLE_EQ(value(report, "g1"), 0) << country;
        EXPECT_DOUBLE_EQ(value(report, "1a"), 0) << country;
        // The 1B row shows 5 for the United States as well, although the net there is 0, so the
        // net row is not always 1A less 1B.
        EXPECT_DOUBLE_EQ(value(report, "1b"), 5) << country;
        EXPECT_DOUBLE_EQ(value(report, "net"), net) << country;
    }
}

TEST_F(GSTReportsTest, AttentionNotesAndCounts) {
    // A line carries one note at most, and the first that applies wins: uncategorised, then no
    // receipt, then needs review. The review count runs apart from the note, so an uncategorised
    // expense can add to both. A receipt is missed just where an expense bears tax, and unreviewed
    // income does not count as needing review.
    struct Case {
        TransactionType type;
        std::string category;
        double gst;
        bool receipt;
        bool reviewed;
        std::optional<std::string> note;
        int uncategorised, missingReceipts, needsReview;
    };
    const auto income = TransactionType::income, expense = TransactionType::expense;
    const std::vector<Case> cases{
        {expense, "UNCATEGORIZED", 1, false, false, "Uncategorised", 1, 0, 1},
        {expense, "Uncategorised", 0, true, true, std::nullopt, 0, 0, 0},
        {income, "", 0, false, false, "Uncategorised", 1, 0, 0},
        {expense, "Office", 4.55, false, false, "No receipt", 0, 1, 1},
        {expense, "Office", 4.55, true, false, "Needs review", 0, 0, 1},
        {expense, "Office", 0, false, false, "Needs review", 0, 0, 1},
        {expense, "Office", 4.55, true, true, std::nullopt, 0, 0, 0},
        {income, "Sales", 0, false, false, std::nullopt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Transaction t = transaction(c.type, 50, c.gst, c.category);
        // The builder supplies a receipt and a review date, so a case that lacks one has to clear
        // it.
        if (!c.receipt) t.documentAttachmentUrl.reset();
        if (!c.reviewed) t.setReviewedAt(std::nullopt);
        setTransactions({t});
        const GSTSummary s = summary();
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(s.lines[0].needsAttention, c.note) << c.category << " " << c.gst;
        EXPECT_EQ(s.uncategorised, c.uncategorised) << c.category;
        EXPECT_EQ(s.missingReceipts, c.missingReceipts) << c.category;
        EXPECT_EQ(s.needsReview, c.needsReview) << c.category;
    }
}

TEST_F(GSTReportsTest, LinesNewestFirstKeepingTheGatheringOrderOnTies) {
    Invoice sameInstant = invoice(110, 0.1);
    // The same moment as the default transaction, which makes a tie. Invoices are gathered before
    // transactions, so the invoice must stay ahead.
    sameInstant.issueDate = at(2025, 2, 12);
    setInvoices({sameInstant});
    setTransactions({transaction(TransactionType::expense, 22, 2),
                     transaction(TransactionType::expense, 33, 3, "Office", at(2025, 3, 3))});
    const GSTSummary s = summary();
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(s.lines[0].amount, 33);
    EXPECT_EQ(s.lines[1].source, "Invoice INV-0001");
    EXPECT_DOUBLE_EQ(s.lines[2].amount, 22);
    // 10 of tax on the invoice less credits of 3 and 2.
    EXPECT_DOUBLE_EQ(s.net(), 5);
}

TEST_F(GSTReportsTest, ReportRowsRoundEachDrillLineWhileTheSummaryRoundsOnce) {
    // Half a cent twice: the summary adds first and rounds 0.01, while the report rounds each line
    // up to 0.01 and arrives at 0.02. The two may therefore differ by cents on the same data.
    setTransactions({transaction(TransactionType::income, 10, 0.005, "Sales"),
                     transaction(TransactionType::income, 10, 0.005, "Sales")});
    EXPECT_DOUBLE_EQ(summary().gstOnSales, 0.01);
    const ReportData report = engine().gstReport({range(2025, 1, 1, 2025, 3, 31)});
    EXPECT_DOUBLE_EQ(value(report, "1a"), 0.02);
    EXPECT_DOUBLE_EQ(value(report, "g1"), 20);
}

TEST_F(GSTReportsTest, ReportHasFourRowsPerRangeWithDrillsOfTheLines) {
    setInvoices({invoice(110, 0.1)});
    setCreditNotes({note(CreditNoteKind::badDebt, "BD-0001", 55, 5)});
    Transaction expense = transaction(TransactionType::expense, 33, 3);
    setTransactions({expense});
    // The second range holds no records, so its column shows what an empty period looks like.
    const std::vector<ReportRange> ranges{range(2025, 1, 1, 2025, 3, 31), range(2024, 10, 1, 2024, 12, 31)};
    const ReportData report = engine().gstReport(ranges);
    EXPECT_EQ(report.title, "GST");
    EXPECT_EQ(report.ranges, ranges);
    std::vector<std::string> labels;
    for (const auto& row : report.rows) {
        labels.push_back(row.label);
        // Has to stop the test on failure, since the checks below index the second cell.
        ASSERT_EQ(row.cells.size(), 2u);
        EXPECT_EQ(row.cells[1].value, 0);
        // A period without records still has a drill, with a list that is present but empty.
        EXPECT_TRUE(row.cells[1].drill->fixedLines->empty());
        EXPECT_EQ(row.cells[1].drill->subtitle, ranges[1].summary(calendar, "en_AU"));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Total sales (G1)", "GST collected (1A)", "GST credits (1B)",
                                                "Net GST payable"}));
    EXPECT_EQ(report.rows.back().kind, ReportRowKind::total);
    EXPECT_DOUBLE_EQ(value(report, "g1"), 55);
    EXPECT_DOUBLE_EQ(value(report, "1a"), 5);
    EXPECT_DOUBLE_EQ(value(report, "1b"), 3);
    EXPECT_DOUBLE_EQ(value(report, "net"), 2);

    // The net drill turns each line's tax to its effect on the net: -5 for the bad debt, -3 for
    // the purchase and 10 for the invoice, which add up to the 2 in the row. The purchase is
    // positive in the 1B row and negative here.
    const ReportDrill& net = *report.row("net")->cells[0].drill;
    EXPECT_EQ(net.title, "Net GST");
    const auto& lines = *net.fixedLines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].memo, "Acme \u00b7 Bad debt BD-0001");
    // A credit note's line gives its own id as the transaction id, a transaction's line gives the
    // transaction's, and an invoice's line has none.
    EXPECT_EQ(lines[0].transactionId, lines[0].id);
    EXPECT_DOUBLE_EQ(lines[0].amount, -5);
    EXPECT_EQ(lines[1].memo, "Officeworks \u00b7 Manual");
    EXPECT_EQ(lines[1].transactionId, expense.id);
    EXPECT_DOUBLE_EQ(lines[1].amount, -3);
    EXPECT_FALSE(lines[2].transactionId);  // the invoice
    EXPECT_DOUBLE_EQ(engine().total(net), 2);
}

}  // namespace
}  // namespace vorstel::testing
