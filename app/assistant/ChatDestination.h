#pragma once
// ChatDestination: the screens an answer's link opens inside the chat, each with the raw value an
// answer names it by ("reports", "where_money_went", "activity", "stock", "invoices", "coming_up",
// "money_owed", "tax_summary", "contacts"), and the overview ("home"), a page of the main window
// that the chat asks the window to show instead of pushing it.
//
// A target that is no raw value is read by the first of these it contains (case-sensitive):
// "report"/"breakdown" reports, "where_money_went", "activity"/"transaction" activity, "invoice",
// "stock", "coming_up"/"bill" coming up, "money_owed"/"owed", "tax" tax summary,
// "contact"/"people" contacts; else reports.
//
// Thread-safety: plain functions.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

enum class ChatDestination {
    reports,
    whereMoneyWent,
    activity,
    stock,
    invoices,
    comingUp,
    moneyOwed,
    taxSummary,
    contacts,
    overview,
};

// The destination of a link target; none for no target.
std::optional<ChatDestination> chatDestination(const std::optional<std::string>& target);
std::string_view rawValue(ChatDestination destination);
// The title of the page pushed for it ("Tax summary").
std::string_view pageTitle(ChatDestination destination);

}  // namespace vorstel
