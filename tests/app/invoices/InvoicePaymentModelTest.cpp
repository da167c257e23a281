// The record-payment form's rules: the owed line and the proposed amount, which typed amounts
// enable "Save payment", what the store books, and a refusal that keeps the form open.
#include "invoices/InvoicePaymentModel.h"

#include "InvoicesFixture.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel::testing {
namespace {

// Each form is built on the id of an invoice already in the books, and the results are read back
// from the store, not from the form.
class InvoicePaymentModelTest : public InvoicesFixture {
protected:
    // INV-0007 of 150 with 50 paid: 100 still owed.
    Uuid owingHundred() {
        const Uuid id = issued("INV-0007", 150);
        pay(id, 50, sydney(5));
        return id;
    }
};

TEST_F(InvoicePaymentModelTest, OpensOnWhatIsOwedAndBooksIt) {
    const Uuid id = owingHundred();
    InvoicePaymentModel form(services, idOf(id));
    EXPECT_EQ(form.owedLine(), "INV-0007 \u00b7 $100 still owed");
    EXPECT_EQ(form.amount(), "100.00");
    ASSERT_TRUE(form.canSave());
    bool closed = false;
    QObject::connect(&form, &InvoicePaymentModel::closed, [&] { closed = true; });
    ASSERT_TRUE(form.save());
    // The closed signal and the booked payment are looked at after the event loop has run.
    processEvents();
    EXPECT_TRUE(closed);
    const Invoice* paid = invoiceWith(id);
    EXPECT_EQ(paid->status, InvoiceStatus::paid);
    EXPECT_DOUBLE_EQ(paid->payments.back().amount, 100.0);
    // The form was given neither a date nor a note, so the payment carries the clock's present
    // time and no note at all, not an empty one.
    EXPECT_EQ(paid->payments.back().date, clock->now());
    EXPECT_EQ(paid->payments.back().note, std::nullopt);
}

TEST_F(InvoicePaymentModelTest, OnlyAnAmountAboveZeroAndWithinTheBalanceCanBeSaved) {
    InvoicePaymentModel form(services, idOf(owingHundred()));
    // With 100 owing, 100.01 is one cent too much and 0.01 the least tried. Spaces, signs of
    // currency and hexadecimal are refused, yet an exponent or a leading plus passes: "1e2" is
    // 100. "1e400" is beyond a double. "1,000" would exceed the balance even if its comma were
    // accepted.
    const struct {
        const char* typed;
        bool saves;
    } cases[] = {
        {"100.01", false}, {"0", false},    {"-5", false},    {"1,000", false}, {"$100", false},  {" 100", false},
        {"100 ", false},   {"0x64", false}, {"inf", false},   {"nan", false},   {"1e400", false}, {"", false},
        {"1e2", true},     {"+100", true},  {"99.999", true}, {"40", true},     {"0.01", true},
    };
    for (const auto& c : cases) {
        form.setAmount(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.canSave(), c.saves) << c.typed;
    }
}

TEST_F(InvoicePaymentModelTest, AnAmountJustBelowTheBalanceIsBookedInCents) {
    const Uuid id = owingHundred();
    InvoicePaymentModel form(services, idOf(id));
    // Rounded to cents 99.999 is 100.00, which with the 50 paid before makes 150 and settles the
    // invoice. Booked unrounded it would leave a tenth of a cent owing.
    form.setAmount("99.999");
    ASSERT_TRUE(form.save());
    processEvents();
    EXPECT_DOUBLE_EQ(invoiceWith(id)->payments.back().amount, 100.0);
    EXPECT_EQ(invoiceWith(id)->status, InvoiceStatus::paid);
}

TEST_F(InvoicePaymentModelTest, APartPaymentLeavesThePillPartPaid) {
    const Uuid id = issued("INV-0007", 150);
    InvoicePaymentModel form(services, idOf(id));
    form.setAmount("40");
    ASSERT_TRUE(form.save());
    processEvents();
    EXPECT_EQ(invoiceWith(id)->status, InvoiceStatus::partiallyPaid);
    EXPECT_DOUBLE_EQ(invoiceWith(id)->paidAmount, 40.0);
}

TEST_F(InvoicePaymentModelTest, ARefusalKeepsTheFormOpenAndSaysWhy) {
    const Uuid id = owingHundred();
    InvoicePaymentModel form(services, idOf(id));
    bool closed = false;
    QObject::connect(&form, &InvoicePaymentModel::closed, [&] { closed = true; });

    // Locks the clock's present day, the date the payment would carry. The form was opened
    // earlier, so the refusal has to come at the moment of saving.
    closeThrough(sydney(20));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.error(), "This date is in a locked period; nothing was recorded.");
    EXPECT_FALSE(closed);
    EXPECT_DOUBLE_EQ(invoiceWith(id)->paidAmount, 50.0);

    // Unlocked first, so that the next refusal can only be about the invoice being paid and not
    // about the date.
    ASSERT_TRUE(PeriodCloseOperations(store()).unlockBooks());
    ASSERT_TRUE(InvoiceOperations(store()).markInvoicePaid(*invoiceWith(id)));  // paid meanwhile elsewhere
    processEvents();
    form.setAmount("10");
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.error(), "That invoice is already paid or void. Nothing was recorded.");
    EXPECT_FALSE(closed);
}

TEST_F(InvoicePaymentModelTest, AnInvoiceOwingNothingCannotBeSaved) {
    const Uuid id = issued("INV-0007", 100);
    pay(id, 100, sydney(5));
    InvoicePaymentModel form(services, idOf(id));
    EXPECT_EQ(form.amount(), "0.00");
    EXPECT_FALSE(form.canSave());
    // An id the books do not know gives an empty form that cannot be saved.
    InvoicePaymentModel missing(services, idOf(Uuid::random()));
    EXPECT_FALSE(missing.canSave());
    EXPECT_EQ(missing.owedLine(), "");
}

}  // namespace
}  // namespace vorstel::testing
