/*
 * Checks the account statement that CustomerStatements builds for one client: an opening balance,
 * dated lines with a running balance, and a closing figure. Tests fill the store with the
 * fixture's issued and pay, with the invoice and receivables operations, or by writing records
 * directly through StoreTestAccess. Then june or statement reads the store and rows turns the
 * lines into values that can be compared. A charge raises the balance and a credit lowers it, so a
 * negative balance means the client has money in hand.
 */
#include "figures/CustomerStatement.h"

#include "store/ReceivablesFixture.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/receivables/ReceivablesOperations.h"

namespace vorstel::testing {
namespace {

// One statement line with its date as the Sydney day.
struct Row {
    std::string day;
    std::string description;
    double charge;
    double credit;
    double balance;
    // Compares the amounts exactly, without a tolerance, so an expected row must hold the very
    // figure the statement produces.
    bool operator==(const Row&) const = default;
};

// Lets a failed comparison print readable rows instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.day << " " << row.description << " +" << row.charge << " -" << row.credit << " = " << row.balance;
}

class CustomerStatementTest : public ReceivablesFixture {
protected:
    // Builds the statement anew from the store at each call, so a test may change the store
    // between two calls.
    CustomerStatement statement(std::string_view client, Date from, Date to) const {
        return CustomerStatements(*store).statement(client, from, to);
    }
    // June 2025 in Sydney, whole days.
    CustomerStatement june(std::string_view client = "Acme") const {
        return statement(client, sydney.startOfDay(sydneyDay(2025, 6, 1)), sydneyDay(2025, 6, 30));
    }

    // Takes the day from the Sydney calendar, since the same moment can fall on another day in
    // UTC. Line ids are dropped, because they are random; a test that cares about them looks at
    // s.lines itself.
    std::vector<Row> rows(const CustomerStatement& s) const {
        std::vector<Row> out;
        for (const auto& line : s.lines)
            out.push_back({sydney.dayText(line.date), line.description, line.charge, line.credit, line.balance});
        return out;
    }
};

TEST_F(CustomerStatementTest, InvoicesAndTheirPaymentsRunABalance) {
    const Uuid inv = issued("INV-0001", 100, std::nullopt, "Acme", sydneyDay(2025, 6, 2));
    pay(inv, 40, sydneyDay(2025, 6, 20));
    const CustomerStatement s = june();
    EXPECT_EQ(s.clientName, "Acme");
    EXPECT_EQ(s.opening, 0);
    EXPECT_EQ(rows(s), (std::vector<Row>{{"2025-06-02", "Invoice INV-0001", 100, 0, 100},
                                         {"2025-06-20", "Payment \u2014 INV-0001", 0, 40, 60}}));
    // An invoice line carries the invoice's id, a payment line the id of the payment record and
    // not that of the invoice it pays.
    EXPECT_EQ(s.lines[0].id, inv);
    EXPECT_EQ(s.lines[1].id, invoice(inv).payments[0].id);
    EXPECT_EQ(s.closing(), 60);
}

TEST_F(CustomerStatementTest, AnInvoiceWithTaxOnTopChargesItsGrossTotal) {
    const Uuid inv = issued("INV-0001", 100, 0.1, "Acme", sydneyDay(2025, 6, 2));
    // Only the flag changes on this copy, the amounts stay. With tax on top, 100 at a rate of 0.1
    // must be charged as 100 + 10 = 110.
    Invoice onTop = invoice(inv);
    onTop.isTaxIncluded = false;
    StoreTestAccess{*store}.setInvoices({onTop});
    EXPECT_EQ(rows(june()), (std::vector<Row>{{"2025-06-02", "Invoice INV-0001", 110, 0, 110}}));
}

TEST_F(CustomerStatementTest, WhatCameBeforeTheRangeOpensItAndWhatCameAfterIsLeftOut) {
    // The May invoice is folded into the opening 100 and the June payment brings it to 60. Were
    // the July invoice counted as well, the closing balance would be 130.
    const Uuid inv = issued("INV-0001", 100, std::nullopt, "Acme", sydneyDay(2025, 5, 28));
    pay(inv, 40, sydneyDay(2025, 6, 20));
    issued("INV-0002", 70, std::nullopt, "Acme", sydneyDay(2025, 7, 1));  // after the range
    const CustomerStatement s = june();
    EXPECT_EQ(s.opening, 100);
    EXPECT_EQ(rows(s), (std::vector<Row>{{"2025-06-20", "Payment \u2014 INV-0001", 0, 40, 60}}));
    EXPECT_EQ(s.closing(), 60);

    // No lines in the range: the closing balance is the opening one.
    const CustomerStatement may = statement("Acme", sydneyDay(2025, 5, 29), sydneyDay(2025, 5, 31));
    // The range starts after the invoice of 28 May and ends before the payment of 20 June.
    EXPECT_TRUE(may.lines.empty());
    EXPECT_EQ(may.opening, 100);
    EXPECT_EQ(may.closing(), 100);
}

TEST_F(CustomerStatementTest, DraftsVoidInvoicesAndOtherClientsNeverAppear) {
    // Client names match whatever their case, but a trailing space makes another client: "acme"
    // finds this invoice and not the next one.
    issued("INV-0001", 100, std::nullopt, "ACME", sydneyDay(2025, 6, 2));
    issued("INV-0002", 30, std::nullopt, "Acme ", sydneyDay(2025, 6, 3));
    const Uuid voided = issued("INV-0003", 50, std::nullopt, "Acme", sydneyDay(2025, 6, 4));
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(voided));
    // The draft copies the void invoice, so it also belongs to Acme. It needs its own id and a
    // payment dated in June, so that both an invoice line and a payment line would show up if
    // drafts were let in.
    Invoice draft = invoice(voided);
    draft.id = Uuid::random();
    draft.number = "INV-0004";
    draft.status = InvoiceStatus::draft;
    draft.payments = {InvoicePaymentRecord(Uuid::random(), 10, sydneyDay(2025, 6, 5), std::nullopt, std::nullopt)};
    auto list = store->invoices();
    list.push_back(draft);
    StoreTestAccess{*store}.setInvoices(list);

    EXPECT_EQ(rows(june("acme")), (std::vector<Row>{{"2025-06-02", "Invoice INV-0001", 100, 0, 100}}));
    EXPECT_EQ(rows(june("Acme ")), (std::vector<Row>{{"2025-06-03", "Invoice INV-0002", 30, 0, 30}}));
    EXPECT_TRUE(june("Nobody").lines.empty());
}

TEST_F(CustomerStatementTest, CreditsAndEachRefundOnItsOwnDate) {
    const Uuid inv = issued("INV-0001", 100, std::nullopt, "Acme", sydneyDay(2025, 6, 2));
    pay(inv, 100, sydneyDay(2025, 6, 3));
    const Uuid note = ReceivablesOperations(*store).issueCreditNote(inv, 40, "", sydneyDay(2025, 6, 10)).value().id;
    // The note of 40 follows full payment, so the balance falls to -40. Refunding 15 leaves -25,
    // and the next call, with no amount given, refunds the remaining 25 and brings it to 0.
    ASSERT_TRUE(ReceivablesOperations(*store).refundCredit(note, 15, sydneyDay(2025, 6, 20)).ok());
    ASSERT_TRUE(ReceivablesOperations(*store).refundCredit(note, std::nullopt, sydneyDay(2025, 6, 25)).ok());
    EXPECT_EQ(rows(june()), (std::vector<Row>{{"2025-06-02", "Invoice INV-0001", 100, 0, 100},
                                              {"2025-06-03", "Payment \u2014 INV-0001", 0, 100, 0},
                                              {"2025-06-10", "Credit note CN-0001", 0, 40, -40},
                                              {"2025-06-20", "Refund of CN-0001", 15, 0, -25},
                                              {"2025-06-25", "Refund of CN-0001", 25, 0, 0}}));
    // Between the credit and the first refund the client is 40.00 in credit.
    EXPECT_EQ(statement("Acme", sydneyDay(2025, 6, 1), sydneyDay(2025, 6, 15)).closing(), -40);
}

TEST_F(CustomerStatementTest, RefundedMoneyWithoutItsTransactionKeepsTheCreditsDate) {
    // This credit is written straight into the extras with 20 refunded but no refund transaction
    // to supply a date. The refund line therefore falls on the credit's own day and comes after
    // it: -50, then -30.
    BookExtras extras = store->extras();
    extras.creditNotes.push_back(CreditNote{.id = Uuid::random(),
                                            .number = "PP-0001",
                                            .kind = CreditNoteKind::prepayment,
                                            .clientName = "Acme",
                                            .total = 50,
                                            .date = sydneyDay(2025, 6, 5),
                                            .refundedAmount = 20});
    StoreTestAccess{*store}.setExtras(extras);
    EXPECT_EQ(rows(june()), (std::vector<Row>{{"2025-06-05", "Prepayment PP-0001", 0, 50, -50},
                                              {"2025-06-05", "Refund of PP-0001", 20, 0, -30}}));
}

TEST_F(CustomerStatementTest, ApplyingCreditAddsNoLineAndWriteOffsAreCredits) {
    const Uuid prepaid =
        ReceivablesOperations(*store).recordPrepayment("Acme", 500, "", sydneyDay(2025, 6, 1)).value().id;
    const Uuid inv = issued("INV-0001", 80, std::nullopt, "Acme", sydneyDay(2025, 6, 12));
    // Using 80 of the prepayment moves money the statement has already credited. A line for it
    // would count the 80 twice, so the balance goes from -500 to -420 through the invoice alone.
    ASSERT_TRUE(ReceivablesOperations(*store).applyCredit(prepaid, inv, std::nullopt).ok());
    const Uuid lost = issued("INV-0002", 200, 0.1, "Acme", sydneyDay(2025, 6, 14));
    ASSERT_TRUE(ReceivablesOperations(*store).writeOffBadDebt(lost, "", sydneyDay(2025, 6, 28)).ok());
    EXPECT_EQ(rows(june()), (std::vector<Row>{{"2025-06-01", "Prepayment PP-0001", 0, 500, -500},
                                              {"2025-06-12", "Invoice INV-0001", 80, 0, -420},
                                              {"2025-06-14", "Invoice INV-0002", 200, 0, -220},
                                              {"2025-06-28", "Written off BD-0001", 0, 200, -420}}));
    // 500 prepaid less 80 applied leaves 420, the closing balance with its sign turned. The name
    // is matched here without regard to case too.
    EXPECT_EQ(CustomerStatements(*store).unappliedCredit("acme"), 420);
}

}  // namespace
}  // namespace vorstel::testing
