/*
 * Resolves a link target to a page by trying exact raw names, then word rules, and falling back to
 * reports. Raw values and titles are looked up in the table that also drives the exact match, so
 * both directions stay in step.
 */
#include "assistant/ChatDestination.h"

#include <array>

namespace vorstel {

namespace {

struct Entry {
    ChatDestination destination;
    std::string_view raw;
    std::string_view title;
};

constexpr std::array<Entry, 10> kEntries{{
    {ChatDestination::reports, "reports", "Reports"},
    {ChatDestination::whereMoneyWent, "where_money_went", "Where money went"},
    {ChatDestination::activity, "activity", "Activity"},
    {ChatDestination::stock, "stock", "Stock"},
    {ChatDestination::invoices, "invoices", "Invoices"},
    {ChatDestination::comingUp, "coming_up", "Coming Up"},
    {ChatDestination::moneyOwed, "money_owed", "Money Owed to Me"},
    {ChatDestination::taxSummary, "tax_summary", "Tax summary"},
    {ChatDestination::contacts, "contacts", "Contacts"},
    {ChatDestination::overview, "home", "Overview"},
}};

// Tried in order; the first rule with a word the target contains wins.
struct Rule {
    std::array<std::string_view, 2> words;
    ChatDestination destination;
};

// Order decides overlaps: "tax_report" contains "report" and goes to reports before the tax rule
// is tried.
constexpr std::array<Rule, 9> kRules{{
    {{"report", "breakdown"}, ChatDestination::reports},
    {{"where_money_went", ""}, ChatDestination::whereMoneyWent},
    {{"activity", "transaction"}, ChatDestination::activity},
    {{"invoice", ""}, ChatDestination::invoices},
    {{"stock", ""}, ChatDestination::stock},
    {{"coming_up", "bill"}, ChatDestination::comingUp},
    {{"money_owed", "owed"}, ChatDestination::moneyOwed},
    {{"tax", ""}, ChatDestination::taxSummary},
    {{"contact", "people"}, ChatDestination::contacts},
}};

const Entry& entry(ChatDestination destination) {
    for (const auto& e : kEntries)
        if (e.destination == destination) return e;
    // Reached only by a destination without a row in kEntries; it then takes the name and title of
    // the first row, reports.
    return kEntries.front();
}

}  // namespace

// A target that is present but empty still gives reports; only nullopt gives none. The overview
// has no word rule, so it needs exactly "home". Blank words are skipped because find("") matches
// every string.
std::optional<ChatDestination> chatDestination(const std::optional<std::string>& target) {
    if (!target) return std::nullopt;
    for (const auto& e : kEntries)
        if (*target == e.raw) return e.destination;
    for (const auto& rule : kRules)
        for (std::string_view word : rule.words)
            if (!word.empty() && target->find(word) != std::string::npos) return rule.destination;
    return ChatDestination::reports;
}

std::string_view rawValue(ChatDestination destination) { return entry(destination).raw; }
std::string_view pageTitle(ChatDestination destination) { return entry(destination).title; }

}  // namespace vorstel
