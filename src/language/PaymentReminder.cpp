/*
 * Fills one of three fixed English letters with an invoice's details and returns it as a new
 * string. The amount is formatted once and shared by all three, while the due date is worked out
 * only for the last, urgent wording.
 */
#include "language/PaymentReminder.h"

#include "kit/MoneyText.h"
#include "store/AccountingStore.h"

#include <cmath>

namespace vorstel {

namespace {

// Where the due date stands against today: an invoice not yet due is never called overdue.
std::string dueState(Date due, Date now, const Calendar& calendar) {
    // Both dates are cut to the start of their day, so the time of day doesn't count. Rounding
    // absorbs clock changes: a 23-hour day gives 0.96 and a 25-hour day 1.04, and both become 1,
    // "due tomorrow". Plain truncation would turn 0.96 into "due today".
    const long days = std::lround(calendar.startOfDay(due).secondsSince(calendar.startOfDay(now)) / (24.0 * 60 * 60));
    if (days < 0) return "is currently overdue";
    if (days == 0) return "is due today";
    if (days == 1) return "is due tomorrow";
    return "is due in " + std::to_string(days) + " days";
}

}  // namespace

std::string generateReminder(const Invoice& invoice, std::string_view tone, std::string_view moneySign, Date now,
                             const Calendar& calendar) {
    // What is still owed, not the total: a part-paid invoice is chased for the rest only.
    const std::string amount = moneytext::cents(invoice.balanceRemaining(), moneySign);
    if (tone == "friendly") {
        return "Hi " + invoice.clientName +
               "! Hope you're having a great week. Just dropping a quick note regarding Invoice #" + invoice.number +
               " (" + amount + "). Let me know if you need any transfer details! Best regards.";
    }
    if (tone == "professional") {
        return "Dear " + invoice.clientName + ",\n\nThis is a courtesy follow-up on Invoice #" + invoice.number + " (" +
               amount + "). Please let us know when payment has been processed. Thank you for your business.";
    }
    return "URGENT: Invoice #" + invoice.number + " for " + amount + " " + dueState(invoice.dueDate, now, calendar) +
           ". Please process payment today to avoid service disruptions. Regards.";
}

std::string generateReminder(const Invoice& invoice, std::string_view tone, const AccountingStore& books, Date now,
                             const Calendar& calendar) {
    // The sign is passed as a view; even if moneySign() returns a temporary string, it lives until
    // this call has returned, and the result owns its text.
    return generateReminder(invoice, tone, books.moneySign(), now, calendar);
}

}  // namespace vorstel
