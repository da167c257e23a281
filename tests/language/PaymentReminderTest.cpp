/*
 * Checks the payment reminder text by comparing whole messages, or their openings, with literal
 * strings. The two helpers pin the moment and the UTC calendar, so the wording varies only with
 * the invoice, the tone and the sign. The last test goes through a store instead and lets its
 * books supply the sign.
 */
#include "language/PaymentReminder.h"

#include "store/AccountingStore.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel::testing {
namespace {

// 2026-03-10 12:00 UTC; the invoices below fall due a week before unless a test says otherwise.
const Date kNow = Date::fromUnixSeconds(1773144000);
constexpr double kDay = 24 * 60 * 60;

// Builds an invoice due seven days before kNow, so the urgent tone calls it overdue unless the
// test moves the date. Paid and credited amounts keep their defaults.
Invoice invoice(std::string number, std::string client, double total) {
    Invoice i;
    i.number = std::move(number);
    i.clientName = std::move(client);
    i.total = total;
    i.dueDate = kNow.addingSeconds(-7 * kDay);
    return i;
}

std::string reminder(const Invoice& invoice, std::string_view tone, std::string_view sign) {
    return generateReminder(invoice, tone, sign, kNow, Calendar::utc());
}

TEST(PaymentReminderTest, WritesEachTone) {
    const Invoice acme = invoice("INV-0042", "Acme", 1234.5);
    EXPECT_EQ(reminder(acme, "friendly", "$"),
              "Hi Acme! Hope you're having a great week. Just dropping a quick note regarding Invoice #INV-0042 "
              "($1234.50). Let me know if you need any transfer details! Best regards.");
    EXPECT_EQ(reminder(acme, "professional", "$"),
              "Dear Acme,\n\nThis is a courtesy follow-up on Invoice #INV-0042 ($1234.50). Please let us know when "
              "payment has been processed. Thank you for your business.");
    const std::string urgent =
        "URGENT: Invoice #INV-0042 for $1234.50 is currently overdue. Please process payment today to avoid service "
        "disruptions. Regards.";
    // The urgent text is also the fallback: a tone with another case or an empty one yields the
    // same message, not an error.
    EXPECT_EQ(reminder(acme, "urgent", "$"), urgent);
    EXPECT_EQ(reminder(acme, "Friendly", "$"), urgent) << "tones compare exactly";
    EXPECT_EQ(reminder(acme, "", "$"), urgent);
}

TEST(PaymentReminderTest, EmptyFieldsLeaveTheirPlaceEmptyAndTheSignIsTheBooks) {
    const Invoice blank = invoice("", "", 99);
    EXPECT_EQ(reminder(blank, "friendly", "€"),
              "Hi ! Hope you're having a great week. Just dropping a quick note regarding Invoice # (€99.00). Let me "
              "know if you need any transfer details! Best regards.");
    // The first 7 characters take in the comma and the line break, so a space or stray name in
    // between would fail.
    EXPECT_EQ(reminder(blank, "professional", "Rs ").substr(0, 7), "Dear ,\n");
}

TEST(PaymentReminderTest, QuotesWhatIsStillOwedNotTheTotal) {
    Invoice partPaid = invoice("INV-0001", "Acme", 1234.5);
    partPaid.paidAmount = 200;
    partPaid.creditedAmount = 34.5;
    // 1234.50 less 200 paid and 34.50 credited leaves 1000.00.
    EXPECT_EQ(reminder(partPaid, "urgent", "$").substr(0, 38), "URGENT: Invoice #INV-0001 for $1000.00");
    // Tax of 10% on the full 1234.50 is 123.45, so 1357.95 less the 234.50 already settled gives
    // 1123.45.
    partPaid.isTaxIncluded = false;
    partPaid.taxRate = 0.1;
    EXPECT_EQ(reminder(partPaid, "urgent", "$").substr(0, 38), "URGENT: Invoice #INV-0001 for $1123.45")
        << "tax added on top is owed too";
}

// The urgent tone says what the due date is: an invoice not yet due is not called overdue.
TEST(PaymentReminderTest, TheUrgentToneFollowsTheDueDate) {
    struct Case {
        double dueOffset;  // seconds from now
        const char* state;
    };
    // Days are counted by the calendar, not in spans of 24 hours. From noon, 13 hours back is
    // yesterday and 11 hours back is still today, while 13 hours ahead is 01:00 tomorrow.
    const Case cases[] = {
        {-kDay, "is currently overdue"},   {-13 * 60 * 60, "is currently overdue"},  // 23:00 yesterday
        {-11 * 60 * 60, "is due today"},                                             // 01:00 today, already past
        {11 * 60 * 60, "is due today"},                                              // 23:00 today
        {13 * 60 * 60, "is due tomorrow"}, {5 * kDay, "is due in 5 days"},
    };
    for (const Case& c : cases) {
        Invoice acme = invoice("INV-0042", "Acme", 100);
        acme.dueDate = kNow.addingSeconds(c.dueOffset);
        EXPECT_EQ(reminder(acme, "urgent", "$"), std::string("URGENT: Invoice #INV-0042 for $100.00 ") + c.state +
                                                     ". Please process payment today to avoid service "
                                                     "disruptions. Regards.")
            << c.dueOffset;
    }
}

class PaymentReminderOverTheBooksTest : public StoreFixture {};

TEST_F(PaymentReminderOverTheBooksTest, TakesTheBooksSign) {
    auto store = makeStore(false);
    const Invoice acme = invoice("7", "Acme", 80);
    EXPECT_EQ(generateReminder(acme, "urgent", *store, kNow, Calendar::utc()).substr(0, 29),
              "URGENT: Invoice #7 for $80.00");
    // The country changes after the store was made, and the same store must then give pounds. The
    // pound sign takes two bytes in UTF-8, hence 30 bytes here against 29 above.
    settings.setText(AccountingStore::kSelectedCountryKey, "United Kingdom");
    EXPECT_EQ(generateReminder(acme, "urgent", *store, kNow, Calendar::utc()).substr(0, 30),
              "URGENT: Invoice #7 for £80.00");
}

}  // namespace
}  // namespace vorstel::testing
