#include "language/PaymentReminder.h"

#include "store/AccountingStore.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel::testing {
namespace {

Invoice invoice(std::string number, std::string client, double total) {
    Invoice i;
    i.number = std::move(number);
    i.clientName = std::move(client);
    i.total = total;
    return i;
}

TEST(PaymentReminderTest, WritesEachTone) {
    const Invoice acme = invoice("INV-0042", "Acme", 1234.5);
    EXPECT_EQ(generateReminder(acme, "friendly", "$"),
              "Hi Acme! Hope you're having a great week. Just dropping a quick note regarding Invoice #INV-0042 "
              "($1234.50). Let me know if you need any transfer details! Best regards.");
    EXPECT_EQ(generateReminder(acme, "professional", "$"),
              "Dear Acme,\n\nThis is a courtesy follow-up on Invoice #INV-0042 ($1234.50). Please let us know when "
              "payment has been processed. Thank you for your business.");
    const std::string urgent =
        "URGENT: Invoice #INV-0042 for $1234.50 is currently overdue. Please process payment today to avoid service "
        "disruptions. Regards.";
    EXPECT_EQ(generateReminder(acme, "urgent", "$"), urgent);
    EXPECT_EQ(generateReminder(acme, "Friendly", "$"), urgent) << "tones compare exactly";
    EXPECT_EQ(generateReminder(acme, "", "$"), urgent);
}

TEST(PaymentReminderTest, EmptyFieldsLeaveTheirPlaceEmptyAndTheSignIsTheBooks) {
    const Invoice blank = invoice("", "", 99);
    EXPECT_EQ(generateReminder(blank, "friendly", "€"),
              "Hi ! Hope you're having a great week. Just dropping a quick note regarding Invoice # (€99.00). Let me "
              "know if you need any transfer details! Best regards.");
    EXPECT_EQ(generateReminder(blank, "professional", "Rs ").substr(0, 7), "Dear ,\n");
}

TEST(PaymentReminderTest, QuotesWhatIsStillOwedNotTheTotal) {
    Invoice partPaid = invoice("INV-0001", "Acme", 1234.5);
    partPaid.paidAmount = 200;
    partPaid.creditedAmount = 34.5;
    EXPECT_EQ(generateReminder(partPaid, "urgent", "$").substr(0, 38), "URGENT: Invoice #INV-0001 for $1000.00");
    partPaid.isTaxIncluded = false;
    partPaid.taxRate = 0.1;
    EXPECT_EQ(generateReminder(partPaid, "urgent", "$").substr(0, 38), "URGENT: Invoice #INV-0001 for $1123.45")
        << "tax added on top is owed too";
}

class PaymentReminderOverTheBooksTest : public StoreFixture {};

TEST_F(PaymentReminderOverTheBooksTest, TakesTheBooksSign) {
    auto store = makeStore(false);
    const Invoice acme = invoice("7", "Acme", 80);
    EXPECT_EQ(generateReminder(acme, "urgent", *store).substr(0, 29), "URGENT: Invoice #7 for $80.00");
    settings.setText(AccountingStore::kSelectedCountryKey, "United Kingdom");
    EXPECT_EQ(generateReminder(acme, "urgent", *store).substr(0, 30), "URGENT: Invoice #7 for £80.00");
}

}  // namespace
}  // namespace vorstel::testing
