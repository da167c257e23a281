// The credit note and write-off sheet: what it shows of the invoice, when its button is enabled,
// what it sends to the store, and each refusal shown with everything typed kept.
#include "books/CreditSheetModel.h"

#include "BooksFixture.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

using CreditSheetModelTest = BooksFixture;

// The sheet is given its invoice as the text of the id, not as a Uuid.
QString text(const Uuid& id) { return QString::fromStdString(id.text()); }

TEST_F(CreditSheetModelTest, BothModesDescribeTheInvoiceAsItWasGiven) {
    // 1100 less the 300 paid leaves 800 owing, the figure in both the suggested amount and the
    // write-off's subtitle. The constructor's last argument picks the mode: false for a credit
    // note, true for a write-off.
    const Uuid invoice = issued("INV-0007", 1100);
    pay(invoice, 300, sydneyDay(2025, 12, 5));

    CreditSheetModel credit(services, text(invoice), false);
    EXPECT_EQ(credit.title(), "Issue credit note");
    EXPECT_EQ(credit.subtitle(), "INV-0007 · Acme. The invoice and its tax are reduced; nothing is deleted.");
    EXPECT_EQ(credit.actionTitle(), "Issue credit note");
    EXPECT_EQ(credit.reasonPlaceholder(), "Goods returned");
    EXPECT_EQ(credit.amount(), "800.00") << "what is still owed, not the total";
    EXPECT_EQ(toDate(credit.date()), clock->now());

    CreditSheetModel writeOff(services, text(invoice), true);
    EXPECT_EQ(writeOff.title(), "Write off as bad debt");
    EXPECT_EQ(writeOff.subtitle(), "INV-0007 · $800.00 will be written off and its tax given back.");
    EXPECT_EQ(writeOff.actionTitle(), "Write off");
    EXPECT_EQ(writeOff.reasonPlaceholder(), "Uncollectable");
    // A write-off can go ahead at once, with no amount or reason typed.
    EXPECT_TRUE(writeOff.canAct());
}

// An invoice owing nothing is credited from what no earlier credit took.
TEST_F(CreditSheetModelTest, ASettledInvoiceSuggestsItsTotalLessEarlierCredits) {
    const Uuid invoice = issued("INV-0007", 1100);
    {
        // The first sheet lives in its own block, so it is gone before the payment comes in and
        // cannot affect what the second one suggests.
        CreditSheetModel first(services, text(invoice), false);
        first.setAmount("100");
        first.act();
        processEvents();
    }
    // The credit of 100 leaves 1000 owing and this payment settles it. What is owed is now 0,
    // which would be a useless suggestion, so the sheet offers 1100 - 100 = 1000.00 instead.
    pay(invoice, 1000, sydneyDay(2025, 12, 5));
    CreditSheetModel credit(services, text(invoice), false);
    EXPECT_EQ(credit.amount(), "1000.00");
}

TEST_F(CreditSheetModelTest, TheAmountMustReadAsANumberAndTheStoreJudgesTheRest) {
    const Uuid invoice = issued("INV-0007", 1100);
    struct Case {
        const char* amount;
        bool enabled;
        const char* refusal;  // after pressing, when enabled; nullptr: accepted
    };
    // The button only asks whether the text reads as a number, so an empty field, a decimal comma,
    // a currency sign or a leading space keeps it off. -5 and 0.001 do read as numbers and reach
    // the store, where 0.001 is nothing once in cents and gets the same sentence as -5. 1100.01 is
    // one cent over what the invoice has left.
    const std::vector<Case> cases{
        {"", false, nullptr},
        {"12,50", false, nullptr},
        {"$12", false, nullptr},
        {" 12", false, nullptr},
        {"-5", true, "Enter an amount above zero; each line is a debit or a credit, not both."},
        {"0.001", true, "Enter an amount above zero; each line is a debit or a credit, not both."},
        {"1100.01", true, "That is more than the invoice has left to credit."},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, so a sentence left by the case before cannot pass for this
        // one's.
        CreditSheetModel sheet(services, text(invoice), false);
        sheet.setAmount(QString::fromUtf8(c.amount));
        EXPECT_EQ(sheet.canAct(), c.enabled) << c.amount;
        if (!c.enabled) continue;
        QSignalSpy done(&sheet, &CreditSheetModel::done);
        EXPECT_FALSE(sheet.act()) << c.amount;
        EXPECT_EQ(sheet.error(), QString::fromUtf8(c.refusal)) << c.amount;
        EXPECT_EQ(sheet.amount(), QString::fromUtf8(c.amount));
        EXPECT_EQ(done.count(), 0);
    }
    // No refused case left a credit note behind. The cases share one invoice, so the limit of 1100
    // in the last one depends on that too.
    EXPECT_TRUE(store().extras().creditNotes.empty());
}

// More than is owed but within the total: the invoice is paid and the rest is the customer's credit.
TEST_F(CreditSheetModelTest, ACreditIsIssuedAndTheSheetAsksToClose) {
    const Uuid invoice = issued("INV-0007", 1100);
    // 1100 - 1000 leaves 100 owing. Of the 140 credited below, 100 settles the invoice and the
    // other 40 stays unapplied.
    pay(invoice, 1000, sydneyDay(2025, 12, 5));
    CreditSheetModel sheet(services, text(invoice), false);
    QSignalSpy done(&sheet, &CreditSheetModel::done);
    sheet.setAmount("140");
    sheet.setReason("Goods returned");
    ASSERT_TRUE(sheet.act());
    EXPECT_EQ(done.count(), 1);
    ASSERT_EQ(store().extras().creditNotes.size(), 1u);
    const CreditNote& note = store().extras().creditNotes.front();
    EXPECT_EQ(note.number, "CN-0001");
    EXPECT_DOUBLE_EQ(note.total, 140);
    EXPECT_EQ(note.reason, "Goods returned");
    EXPECT_DOUBLE_EQ(note.unapplied(), 40);
    EXPECT_EQ(invoiceWith(invoice)->status, InvoiceStatus::paid);
}

TEST_F(CreditSheetModelTest, AWriteOffWithoutAReasonIsUncollectable) {
    const Uuid invoice = issued("INV-0007", 1100);
    CreditSheetModel sheet(services, text(invoice), true);
    // Neither field is touched: the amount comes from what is owing, all 1100, and the reason from
    // the word the placeholder shows.
    ASSERT_TRUE(sheet.act());
    ASSERT_EQ(store().extras().creditNotes.size(), 1u);
    EXPECT_EQ(store().extras().creditNotes.front().kind, CreditNoteKind::badDebt);
    EXPECT_EQ(store().extras().creditNotes.front().reason, "Uncollectable");
    EXPECT_DOUBLE_EQ(store().extras().creditNotes.front().total, 1100);

    // Nothing is left to write off now; a second sheet is refused and says so.
    CreditSheetModel again(services, text(invoice), true);
    // Three spaces are not trimmed or swapped for "Uncollectable" in the field, even after the
    // refusal.
    again.setReason("   ");
    EXPECT_FALSE(again.act());
    EXPECT_EQ(again.error(), "Nothing is owing on this invoice.");
    EXPECT_EQ(again.reason(), "   ");
}

TEST_F(CreditSheetModelTest, AClosedDateOrAVanishedInvoiceKeepsTheSheetOpen) {
    const Uuid invoice = issued("INV-0007", 1100);
    closeThrough(sydneyDay(2025, 12, 10));
    CreditSheetModel sheet(services, text(invoice), false);
    QSignalSpy done(&sheet, &CreditSheetModel::done);
    // The closing day itself belongs to the closed period: 10 Dec is refused and 11 Dec is the
    // first day that goes through.
    sheet.setDate(toDateTime(sydneyDay(2025, 12, 10)));
    sheet.setAmount("100");
    sheet.setReason("Damaged");
    EXPECT_FALSE(sheet.act());
    EXPECT_EQ(sheet.error(), "That date is in a closed period. Pick a later date or reopen the books in Settings.");
    EXPECT_EQ(sheet.amount(), "100");
    EXPECT_EQ(sheet.reason(), "Damaged");
    EXPECT_EQ(done.count(), 0);
    // A later date goes through.
    sheet.setDate(toDateTime(sydneyDay(2025, 12, 11)));
    // The same sheet is pressed again with only the date changed, so a refusal does not block a
    // later try.
    EXPECT_TRUE(sheet.act());

    // No invoice has this random id. The sheet can still be built from it, as when a record is
    // removed meanwhile, and the refusal comes on pressing.
    CreditSheetModel gone(services, text(Uuid::random()), true);
    EXPECT_FALSE(gone.act());
    EXPECT_EQ(gone.error(), "That record no longer exists.");
}

}  // namespace
}  // namespace vorstel::testing
