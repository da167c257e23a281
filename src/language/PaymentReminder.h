#pragma once
// The text of a payment reminder for one invoice, for the invoice reminder sheet's message
// preview, in one of three tones (the sheet's "Friendly", "Formal" and "Urgent" pass "friendly",
// "professional" and "urgent"). Fixed English texts, no model:
//   friendly      "Hi <client>! Hope you're having a great week. Just dropping a quick note regarding
//                 Invoice #<number> (<sign><total>). Let me know if you need any transfer details!
//                 Best regards."
//   professional  "Dear <client>,\n\nThis is a courtesy follow-up on Invoice #<number> (<sign><total>).
//                 Please let us know when payment has been processed. Thank you for your business."
//   any other     "URGENT: Invoice #<number> for <sign><total> <state>. Please process payment today to
//                 avoid service disruptions. Regards." (no client name), where <state> follows the due
//                 date against today in the calendar's zone: "is currently overdue" after its day,
//                 "is due today" on it, "is due tomorrow", else "is due in <n> days".
// Tones compare exactly: "Friendly" gets the urgent text. <total> is what the invoice still owes
// (balanceRemaining: the gross total less payments and credits), written "%.2f" (1234.5 as
// "1234.50"); the sign is the book's money sign, which the customer reads. An empty client name or
// number leaves its place empty.
//
// Thread-safety: any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "model/Invoice.h"

#include <string>
#include <string_view>

namespace vorstel {

class AccountingStore;

// `now` and `calendar` place the due date for the urgent tone.
std::string generateReminder(const Invoice& invoice, std::string_view tone, std::string_view moneySign, Date now,
                             const Calendar& calendar);
// With the open books' money sign.
std::string generateReminder(const Invoice& invoice, std::string_view tone, const AccountingStore& books, Date now,
                             const Calendar& calendar);

}  // namespace vorstel
