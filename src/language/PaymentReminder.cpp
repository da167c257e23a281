#include "language/PaymentReminder.h"

#include "kit/MoneyText.h"
#include "store/AccountingStore.h"

namespace vorstel {

std::string generateReminder(const Invoice& invoice, std::string_view tone, std::string_view moneySign) {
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
    return "URGENT: Invoice #" + invoice.number + " for " + amount +
           " is currently overdue. Please process payment today to avoid service disruptions. Regards.";
}

std::string generateReminder(const Invoice& invoice, std::string_view tone, const AccountingStore& books) {
    return generateReminder(invoice, tone, books.moneySign());
}

}  // namespace vorstel
