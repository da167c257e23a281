#pragma once
// InsightsText: the money texts of the report and insight screens (reports, tax summary, where
// money went and came from, patterns), one named function per form. Every amount carries the
// book's money sign (AccountingStore::moneySign: "$" in dollar books, "£" in pound books), and a
// whole amount is written as printf's "%.0f" writes it: no grouping, an exact half to the even
// unit ("$850" for 850.40, "$12346" for 12,345.60, "$2" for 2.50), through moneytext::whole.
//
// Thread-safety: plain functions, any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel::insightstext {

// The recorded net of a window: "+" for 0 or more, "-" below, after rounding to cents; the sign
// never leads a zero ("+$0" for -0.004 and for -0.40 alike), then the whole amount: "-$13" for -12.60.
std::string netText(double net, std::string_view sign);
// A client's amount ("+$1200") and a supplier's ("-$300"): the ranking's total, never negative.
std::string moneyInText(double amount, std::string_view sign);
std::string moneyOutText(double amount, std::string_view sign);
// A category's share of the window's expenses, one decimal: "50.0% of expenses".
std::string shareOfExpenses(double percentage);
// The income tax row's title from the reserve share (0.2 → "Income Tax Estimate (20%)").
std::string incomeTaxTitle(double reserveRate);
// "Rent is your largest expense category this month ($850)."
std::string largestExpenseSentence(std::string_view category, double amount, std::string_view sign);
// The patterns' details: "$1200 / month", "Coffee Hut · 3 payments", "Largest category this month
// ($412)", "$300 due in the next week".
std::string perMonth(double amount, std::string_view sign);
std::string paymentsDetail(std::string_view title, std::int64_t count);
std::string largestCategoryDetail(double amount, std::string_view sign);
std::string dueNextWeek(double amount, std::string_view sign);

}  // namespace vorstel::insightstext
