/*
 * Wraps amounts, shares and counts in the fixed wording of the screens, leaving digits and
 * rounding to the shared formatters.
 */
#include "insights/InsightsText.h"

#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "store/AccountingStore.h"

namespace vorstel::insightstext {

std::string netText(double net, std::string_view sign) { return moneytext::signedWhole(roundMoney(net), sign); }

std::string moneyInText(double amount, std::string_view sign) { return "+" + moneytext::whole(amount, sign); }

// The minus is fixed text, so spending is passed as a positive amount: 300 with "$" gives "-$300".
std::string moneyOutText(double amount, std::string_view sign) { return "-" + moneytext::whole(amount, sign); }

// Takes a percentage already on the 0 to 100 scale, unlike incomeTaxTitle, which takes a fraction
// and multiplies it by 100: a half is 50 here and 0.5 there.
std::string shareOfExpenses(double percentage) { return numbertext::fixed(percentage, 1) + "% of expenses"; }

std::string incomeTaxTitle(double reserveRate) {
    return "Income Tax Estimate (" + numbertext::fixed(reserveRate * 100, 0) + "%)";
}

std::string largestExpenseSentence(std::string_view category, double amount, std::string_view sign) {
    return std::string(category) + " is your largest expense category this month (" + moneytext::whole(amount, sign) +
           ").";
}

std::string perMonth(double amount, std::string_view sign) { return moneytext::whole(amount, sign) + " / month"; }

std::string paymentsDetail(std::string_view title, std::int64_t count) {
    return std::string(title) + " \u00B7 " + std::to_string(count) + " payments";
}

std::string largestCategoryDetail(double amount, std::string_view sign) {
    return "Largest category this month (" + moneytext::whole(amount, sign) + ")";
}

std::string dueNextWeek(double amount, std::string_view sign) {
    return moneytext::whole(amount, sign) + " due in the next week";
}

}  // namespace vorstel::insightstext
