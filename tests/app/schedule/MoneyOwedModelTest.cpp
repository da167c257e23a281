// The money owed list's cards: every invoice of the books in the store's order with its texts,
// "Mark Paid" paying what is left, and the words shown where nothing is left to pay or the store
// refused the payment.
#include "app/schedule/ScheduleFixture.h"

#include "schedule/MoneyOwedModel.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel::testing {
namespace {

// The model is built on empty books before any test adds invoices, so its cards have to follow
// later changes. Tests read them by row and role, and pay through markPaid() with the invoice id
// as text, which is also what a card's "key" holds.
class MoneyOwedModelTest : public ScheduleFixture {
protected:
    QVariant card(int row, const char* role) const { return model.cards()->value(row, role); }
    QStringList column(const char* role) const {
        QStringList values;
        for (int row = 0; row < model.cards()->count(); ++row) values << card(row, role).toString();
        return values;
    }

    MoneyOwedModel model{services};
};

TEST_F(MoneyOwedModelTest, NoInvoicesShowTheEmptyState) {
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(model.cards()->count(), 0);
}

TEST_F(MoneyOwedModelTest, EveryInvoiceIsACardInTheStoresOrder) {
    // Being paid and archived does not take an invoice off this list; it keeps its place in the
    // store's order.
    Invoice archived = invoice("INV-0003", "Harbour Traders", 80, InvoiceStatus::paid);
    archived.paidAmount = 80;
    archived.archived = true;
    setInvoices({invoice("INV-0004", "Acme", 1234.56, InvoiceStatus::sent, "", 20),
                 invoice("INV-0005", "Blue Door", 49.5, InvoiceStatus::draft),
                 invoice("INV-0006", "Cafe Luna", 1200, InvoiceStatus::overdue, "Catering", 2), archived});

    EXPECT_FALSE(model.empty());
    EXPECT_EQ(column("client"), QStringList({"Acme", "Blue Door", "Cafe Luna", "Harbour Traders"}));
    EXPECT_EQ(column("amount"), QStringList({"$1235", "$50", "$1200", "$80"})) << "whole units, halves to even";
    // An invoice with an empty item text shows an empty line, with nothing put in its place.
    EXPECT_EQ(column("item"), QStringList({"", "Design work", "Catering", "Design work"}));
    EXPECT_EQ(column("due"), QStringList({"Due Dec 20", "Due Dec 20", "Due Dec 2", "Due Dec 20"}));
    // Sent, draft and overdue all stand as "open"; the card makes no difference between them.
    EXPECT_EQ(column("standing"), QStringList({"open", "open", "open", "paid"}));
    EXPECT_FALSE(card(2, "dueFaded").toBool()) << "an overdue invoice looks like any unpaid one";
    EXPECT_TRUE(card(3, "dueFaded").toBool()) << "a paid invoice's due line is grey";
}

TEST_F(MoneyOwedModelTest, MarkPaidOnAPartlyPaidInvoicePaysWhatIsLeftDatedNow) {
    const Uuid id = issued("INV-0001", 500, "Acme");
    // With 200 of the 500 paid, Mark Paid has to add a second payment of 300 and not one of the
    // full 500.
    ASSERT_TRUE(InvoiceOperations(store()).recordInvoicePayment(id, 200, sydney(5), std::nullopt).ok());
    processEvents();
    ASSERT_EQ(card(0, "standing"), "open");

    EXPECT_TRUE(model.markPaid(QString::fromStdString(id.text())));
    processEvents();
    // The invoice is looked up again after the payment, and the pointer is checked before it is
    // used.
    const Invoice* paid = invoiceWith(id);
    ASSERT_NE(paid, nullptr);
    // This stops the test if no payment was added; otherwise back() would read the earlier 200.
    ASSERT_EQ(paid->payments.size(), 2u);
    EXPECT_DOUBLE_EQ(paid->payments.back().amount, 300);
    EXPECT_EQ(paid->payments.back().date, clock->now());
    EXPECT_EQ(paid->status, InvoiceStatus::paid);
    EXPECT_EQ(card(0, "amount"), "$500") << "a paid invoice shows what it was for";
    EXPECT_EQ(card(0, "standing"), "paid");
    EXPECT_TRUE(card(0, "dueFaded").toBool());
}

// Mended: the card showed the invoice's total ($1030) where every other screen said what was
// still owed after the payment and the credit.
TEST_F(MoneyOwedModelTest, AnOpenCardShowsWhatIsLeftAfterPaymentsAndCredits) {
    Invoice owed = invoice("INV-0007", "Acme", 1030, InvoiceStatus::partiallyPaid);
    owed.paidAmount = 400;
    // The open card shows 1030 - 400 - 110 = 520. The paid one has nothing left, so it falls back
    // to its total of 300.
    owed.creditedAmount = 110;
    Invoice settled = invoice("INV-0008", "Blue Door", 300, InvoiceStatus::paid);
    settled.paidAmount = 300;
    setInvoices({owed, settled});
    EXPECT_EQ(column("amount"), QStringList({"$520", "$300"}));
}

// Mended: "Mark Paid" stayed on void invoices and on invoices with nothing left to pay, and did
// nothing when pressed.
TEST_F(MoneyOwedModelTest, VoidAndSettledInvoicesSaySoInPlaceOfMarkPaid) {
    // 200 paid and 100 credited cover the 300 in full while the status still says partly paid, so
    // "settled" must come from what is left and not from the status.
    Invoice settled = invoice("INV-0002", "Blue Door", 300, InvoiceStatus::partiallyPaid);
    settled.paidAmount = 200;
    settled.creditedAmount = 100;
    setInvoices({invoice("INV-0001", "Acme", 120, InvoiceStatus::voided), settled});

    EXPECT_EQ(column("standing"), QStringList({"void", "settled"}));
    // A full copy, so the comparison after the two attempts is against the earlier state and not
    // against the store itself.
    const std::vector<Invoice> before = store().invoices();
    for (int row = 0; row < 2; ++row) EXPECT_FALSE(model.markPaid(card(row, "key").toString()));
    EXPECT_EQ(store().invoices(), before);
    // A refused payment must not leave an entry in the transactions either.
    EXPECT_EQ(store().transactions().size(), 0u);
}

// Mended: a refused "Mark Paid" changed nothing without a word.
TEST_F(MoneyOwedModelTest, ARefusedPaymentIsSaidOnItsCardAndChangesNothing) {
    const Uuid id = issued("INV-0001", 500, "Acme");
    const Uuid other = issued("INV-0002", 90, "Blue Door");
    // Closing through the 13th covers the clock's present time, and Mark Paid dates its payment
    // now, so the store refuses it. Both invoices are issued before the close.
    closeThrough(sydney(13));

    EXPECT_FALSE(model.markPaid(QString::fromStdString(id.text())));
    processEvents();
    EXPECT_EQ(invoiceWith(id)->status, InvoiceStatus::sent);
    EXPECT_DOUBLE_EQ(invoiceWith(id)->paidAmount, 0);
    // The newest invoice comes first, so the refused one is in the second row. The reason appears
    // on that card alone.
    EXPECT_EQ(column("problem"), QStringList({"", "That date is in a closed period; nothing was saved."}));
    EXPECT_EQ(card(1, "standing"), "open");
    EXPECT_EQ(card(0, "key"), QString::fromStdString(other.text()));
}

TEST_F(MoneyOwedModelTest, ANewInvoiceJoinsTheListFirstWithoutReopeningIt) {
    issued("INV-0001", 500, "Acme");
    ASSERT_EQ(model.cards()->count(), 1);
    // Issuing puts the new invoice at the front of the store's list, and the cards follow that
    // order without a sort of their own.
    issued("INV-0002", 90, "Blue Door");
    EXPECT_EQ(column("client"), QStringList({"Blue Door", "Acme"}));
}

TEST_F(MoneyOwedModelTest, APoundBookWritesItsOwnSign) {
    setCountry("United Kingdom");
    setInvoices({invoice("INV-0001", "Acme", 1234.56)});
    // Rounding is the same as in dollars: 1234.56 becomes 1235, with only the sign changed.
    EXPECT_EQ(card(0, "amount"), QString::fromUtf8("\u00A31235"));
}

}  // namespace
}  // namespace vorstel::testing
