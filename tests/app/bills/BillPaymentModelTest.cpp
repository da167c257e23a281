// The payment form's rules: what it opens with, which typed amounts enable "Save payment", the
// sentence of each refusal, and the one key per form that keeps a payment from being booked twice.
#include "bills/BillPaymentModel.h"

#include "BillsAppFixture.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

class BillPaymentModelTest : public BillsAppFixture {
protected:
    static QString id(const Bill& bill) { return idOf(bill); }
};

TEST_F(BillPaymentModelTest, OpensReadyToPayInFullAndSavingAtOnceDoesThat) {
    const Bill bill = postedBill("A-1", "Acme", 3, 28, 1122.27);  // $1,234.50 with GST
    BillPaymentModel form(services, id(bill));
    EXPECT_EQ(form.owedLine(), "Acme \u00b7 $1,234.50 still owed");
    EXPECT_EQ(form.amount(), "1234.50");
    EXPECT_TRUE(form.canSave());
    QSignalSpy closed(&form, &BillPaymentModel::closed);
    form.setReference("EFT 42");
    ASSERT_TRUE(form.save()) << form.error().toStdString();
    EXPECT_EQ(closed.count(), 1);
    const Bill* paid = storedBill(bill.id);
    EXPECT_EQ(paid->outstandingCents(*paid->postingRate), 0);
    ASSERT_EQ(paid->payments.size(), 1u);
    EXPECT_EQ(paid->payments.front().reference, "EFT 42");
}

TEST_F(BillPaymentModelTest, NothingOwedOpensAtZeroWithSaveDisabled) {
    const Bill bill = postedBill("A-1", "Acme", 3);
    pay(bill, 110);
    BillPaymentModel form(services, id(bill));
    EXPECT_EQ(form.owedLine(), "Acme \u00b7 $0.00 still owed");
    EXPECT_EQ(form.amount(), "0.00");
    EXPECT_FALSE(form.canSave());
    EXPECT_FALSE(form.save());
}

TEST_F(BillPaymentModelTest, OnlyAPlainPositiveNumberWithinRangeEnablesSave) {
    const Bill bill = postedBill("A-1", "Acme", 3);
    BillPaymentModel form(services, id(bill));
    for (const char* refused :
         {"12,50", "$20", "20 ", " 20", "", "abc", "0", "-5", "1e400", "inf", "nan", "10000000001"}) {
        form.setAmount(refused);
        EXPECT_FALSE(form.canSave()) << refused;
    }
    form.setAmount("1,000.50");
    EXPECT_EQ(form.value(), std::optional<double>(1000.5)) << "thousands commas read where they group";
    form.setAmount("1e3");
    ASSERT_TRUE(form.value().has_value());
    EXPECT_EQ(*form.value(), 1000);
    form.setAmount("10000000000");
    EXPECT_TRUE(form.canSave());
}

// Every refusal said "You can't pay more than is owed." after a debug text.
TEST_F(BillPaymentModelTest, ARefusalShowsItsOwnSentenceAndKeepsWhatWasTyped) {
    const Bill bill = postedBill("A-1", "Acme", 3, 28, 45.4545);  // $50.00 owed
    BillPaymentModel form(services, id(bill));
    ASSERT_EQ(form.amount(), "50.00");
    form.setAmount("60.00");
    QSignalSpy closed(&form, &BillPaymentModel::closed);
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.error(), "That's more than is owed. The most you can record is $50.00.");
    EXPECT_EQ(form.amount(), "60.00");
    EXPECT_EQ(closed.count(), 0);

    form.setAmount("0.001");  // rounds to no cents
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.error(), "Enter an amount above $0.");

    // A draft cannot be paid; the sentence is the store's, not the overpayment one.
    const Bill draft = draftBill("D-1", "Draft Co", 3);
    BillPaymentModel draftForm(services, id(draft));
    draftForm.setAmount("5");
    EXPECT_FALSE(draftForm.save());
    EXPECT_EQ(draftForm.error(), "Couldn\u2019t save this bill.");
    EXPECT_TRUE(storedBill(draft.id)->payments.empty());
}

TEST_F(BillPaymentModelTest, OneKeyPerFormTwoPressesBookOnePaymentAndARetryKeepsTheKey) {
    const Bill bill = postedBill("A-1", "Acme", 3);
    BillPaymentModel form(services, id(bill));
    form.setAmount("500");
    EXPECT_FALSE(form.save());  // more than is owed
    form.setAmount("20");
    ASSERT_TRUE(form.save());
    ASSERT_TRUE(form.save());  // the second press finds the key on the bill
    const Bill* stored = storedBill(bill.id);
    ASSERT_EQ(stored->payments.size(), 1u);
    EXPECT_EQ(stored->payments.front().idempotencyKey, form.key());
    EXPECT_EQ(stored->paidCents(), 2000);

    // Reopening makes a new key: the same amount again is a second payment.
    BillPaymentModel reopened(services, id(bill));
    EXPECT_NE(reopened.key(), form.key());
    reopened.setAmount("20");
    ASSERT_TRUE(reopened.save());
    EXPECT_EQ(storedBill(bill.id)->payments.size(), 2u);
}

}  // namespace
}  // namespace vorstel::testing
