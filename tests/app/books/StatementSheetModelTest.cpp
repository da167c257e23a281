// The customer statement sheet: its range, the lines as the person reads them, the balance owing,
// and the unused credits with "Apply to …" and "Refund", a refusal of either said in red.
#include "books/StatementSheetModel.h"
#include "store/receivables/ReceivablesOperations.h"

#include "BooksFixture.h"

namespace vorstel::testing {
namespace {

class StatementSheetModelTest : public BooksFixture {
protected:
    // A credit note of `amount` against the invoice, dated the 10th of December.
    Uuid credited(const Uuid& invoice, double amount) {
        const auto note =
            ReceivablesOperations(store()).issueCreditNote(invoice, amount, "Returned", sydneyDay(2025, 12, 10));
        EXPECT_TRUE(note.ok());
        processEvents();
        return note.ok() ? note.value().id : Uuid{};
    }
    static QString text(const Uuid& id) { return QString::fromStdString(id.text()); }
    static QStringList column(RowListModel* rows, const char* role) {
        QStringList values;
        for (int i = 0; i < rows->count(); ++i) values << rows->value(i, role).toString();
        return values;
    }
};

TEST_F(StatementSheetModelTest, TheRangeStartsThreeMonthsBack) {
    StatementSheetModel sheet(services, "Acme");
    EXPECT_EQ(sheet.title(), "Statement · Acme");
    EXPECT_EQ(toDate(sheet.to()), clock->now());
    EXPECT_EQ(toDate(sheet.from()), calendar().addingMonths(clock->now(), -3));
    EXPECT_EQ(sheet.opening(), "$0.00");
    EXPECT_EQ(sheet.closing(), "$0.00");
    EXPECT_EQ(sheet.lines()->count(), 0);
    EXPECT_EQ(sheet.credits()->count(), 0);
}

// Issued before the range, paid inside it: brought forward, one payment line, nothing owing.
TEST_F(StatementSheetModelTest, AnInvoiceBroughtForwardAndPaidInsideTheRange) {
    const Uuid invoice = issued("INV-0001", 1100, "ACME", sydneyDay(2025, 8, 1));
    pay(invoice, 1100, sydneyDay(2025, 10, 2));
    issued("INV-0002", 50, "Globex", sydneyDay(2025, 10, 3));  // another customer
    StatementSheetModel sheet(services, "acme");
    EXPECT_EQ(sheet.opening(), "$1,100.00");
    ASSERT_EQ(sheet.lines()->count(), 1);
    EXPECT_EQ(sheet.lines()->value(0, "date").toString(), "2 Oct 2025");
    EXPECT_EQ(sheet.lines()->value(0, "description").toString(), "Payment — INV-0001");
    EXPECT_EQ(sheet.lines()->value(0, "charge").toString(), "–");
    EXPECT_EQ(sheet.lines()->value(0, "credit").toString(), "$1,100.00");
    EXPECT_EQ(sheet.lines()->value(0, "balance").toString(), "$0.00");
    EXPECT_EQ(sheet.closing(), "$0.00");

    // The whole year: the invoice line too, with its credit column empty.
    sheet.setFrom(toDateTime(sydneyDay(2025, 1, 1)));
    EXPECT_EQ(sheet.opening(), "$0.00");
    EXPECT_EQ(column(sheet.lines(), "description"), (QStringList{"Invoice INV-0001", "Payment — INV-0001"}));
    EXPECT_EQ(column(sheet.lines(), "credit"), (QStringList{"–", "$1,100.00"}));
    EXPECT_EQ(column(sheet.lines(), "balance"), (QStringList{"$1,100.00", "$0.00"}));

    // An end before the start: no lines; the balances are what came before the start.
    sheet.setFrom(toDateTime(sydneyDay(2025, 9, 1)));
    sheet.setTo(toDateTime(sydneyDay(2025, 8, 15)));
    EXPECT_EQ(sheet.lines()->count(), 0);
    EXPECT_EQ(sheet.opening(), "$1,100.00");
    EXPECT_EQ(sheet.closing(), "$1,100.00");
}

TEST_F(StatementSheetModelTest, UnusedCreditOffersTheFirstOpenInvoiceAndARefund) {
    const Uuid partCredited = issued("INV-0002", 100, "Acme", sydneyDay(2025, 12, 1));
    const Uuid open = issued("INV-0003", 500, "Acme", sydneyDay(2025, 12, 2));
    const Uuid other = issued("INV-0004", 300, "Acme", sydneyDay(2025, 12, 3));
    credited(partCredited, 40);  // nothing was paid: all 40 goes to the invoice itself
    // Over-credit a paid-down invoice: 30 of the 80 stays as credit.
    pay(other, 250, sydneyDay(2025, 12, 4));
    const Uuid writtenOff = issued("INV-0005", 60, "Acme", sydneyDay(2025, 12, 5));
    ASSERT_TRUE(ReceivablesOperations(store()).writeOffBadDebt(writtenOff, "Gone", sydneyDay(2025, 12, 11)).ok());
    const Uuid note = credited(other, 80);
    processEvents();

    StatementSheetModel sheet(services, "Acme");
    ASSERT_EQ(sheet.credits()->count(), 1);
    EXPECT_EQ(sheet.credits()->value(0, "label").toString(), "CN-0002 · $30.00");
    EXPECT_TRUE(sheet.credits()->value(0, "refundable").toBool());
    // The store keeps the newest invoice first: INV-0003 is the first with something owed.
    EXPECT_EQ(sheet.applyTitle(), "Apply to INV-0003");

    // Applying sets the whole 30 against it, and the credit leaves the list.
    ASSERT_TRUE(sheet.apply(text(note)));
    processEvents();
    EXPECT_EQ(sheet.credits()->count(), 0);
    EXPECT_DOUBLE_EQ(invoiceWith(open)->balanceRemaining(), 470);
    EXPECT_DOUBLE_EQ(invoiceWith(partCredited)->balanceRemaining(), 60);
    EXPECT_EQ(sheet.error(), "");
}

TEST_F(StatementSheetModelTest, WithNoOpenInvoiceOnlyARefundIsOfferedAndItPaysBack) {
    const Uuid invoice = issued("INV-0001", 100, "Acme", sydneyDay(2025, 12, 1));
    pay(invoice, 60, sydneyDay(2025, 12, 2));
    const Uuid note = credited(invoice, 100);  // 40 settles the invoice, 60 is credit
    StatementSheetModel sheet(services, "Acme");
    ASSERT_EQ(sheet.credits()->count(), 1);
    EXPECT_EQ(sheet.credits()->value(0, "label").toString(), "CN-0001 · $60.00");
    EXPECT_EQ(sheet.applyTitle(), "");
    EXPECT_FALSE(sheet.apply(text(note)));  // nothing to apply to: no call, no sentence
    EXPECT_EQ(sheet.error(), "");

    ASSERT_TRUE(sheet.refund(text(note)));
    processEvents();
    EXPECT_EQ(sheet.credits()->count(), 0);
    EXPECT_TRUE(column(sheet.lines(), "description").contains("Refund of CN-0001"));
    EXPECT_EQ(sheet.closing(), "$0.00");
}

TEST_F(StatementSheetModelTest, AWriteOffIsNeverRefundable) {
    const Uuid invoice = issued("INV-0001", 100, "Acme", sydneyDay(2025, 12, 1));
    ASSERT_TRUE(ReceivablesOperations(store()).writeOffBadDebt(invoice, "Gone", sydneyDay(2025, 12, 2)).ok());
    // A write-off used beyond what was owed is rare; make one with credit left to see the row.
    BookExtras extras = store().extras();
    extras.creditNotes.front().total = 150;
    StoreTestAccess{store()}.setExtras(extras);
    processEvents();
    StatementSheetModel sheet(services, "Acme");
    ASSERT_EQ(sheet.credits()->count(), 1);
    EXPECT_EQ(sheet.credits()->value(0, "label").toString(), "BD-0001 · $50.00");
    EXPECT_FALSE(sheet.credits()->value(0, "refundable").toBool());
}

// With the books closed through today, both a refund and an apply are refused: each says why in
// the one red line, and nothing changes.
TEST_F(StatementSheetModelTest, RefusedRefundsAndAppliesSayWhy) {
    const Uuid invoice = issued("INV-0001", 100, "Acme", sydneyDay(2025, 12, 1));
    pay(invoice, 60, sydneyDay(2025, 12, 2));
    const Uuid note = credited(invoice, 100);
    issued("INV-0002", 500, "Acme", sydneyDay(2025, 12, 3));
    closeThrough(clock->now());
    StatementSheetModel sheet(services, "Acme");
    ASSERT_EQ(sheet.applyTitle(), "Apply to INV-0002");

    EXPECT_FALSE(sheet.apply(text(note)));
    EXPECT_EQ(sheet.error(), "That date is in a closed period. Pick a later date or reopen the books in Settings.");
    EXPECT_DOUBLE_EQ(store().extras().creditNotes.front().unapplied(), 60);

    EXPECT_FALSE(sheet.refund(text(note)));
    EXPECT_EQ(sheet.error(), "That date is in a closed period. Pick a later date or reopen the books in Settings.");
    EXPECT_EQ(sheet.credits()->count(), 1);
}

}  // namespace
}  // namespace vorstel::testing
