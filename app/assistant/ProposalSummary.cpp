/*
 * Builds the text of a confirmation card from a proposed ledger change, and the receipt line that
 * can follow it. The kind of mutation picks the path: agent actions are assembled from their tool
 * name and arguments, category corrections and all other entries have fixed rows. Agent arguments
 * are filtered, ordered, formatted and labelled in turn, and a destructive action then gets rows
 * from the proposal itself if its arguments did not show them. Locale, time zone, money sign and
 * entry titles come from the caller's context, so nothing here keeps state between calls.
 */
#include "assistant/ProposalSummary.h"

#include "kit/DateCoding.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "kit/Uuid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

namespace vorstel {

namespace {

struct Words {
    std::string_view title;
    std::string_view confirm;
};

// Keyed by the tool name exactly as the action carries it, case included. A tool missing here
// still gets a card, with the general wording in agentSummary. The views point at string literals,
// so they stay valid for the whole run.
const std::map<std::string_view, Words>& words() {
    static const std::map<std::string_view, Words> table{
        {"createInvoice", {"New invoice", "Create invoice"}},
        {"createBill", {"New bill", "Create bill"}},
        {"createCustomer", {"New customer", "Add customer"}},
        {"payBill", {"Pay bill", "Pay bill"}},
        {"payInvoice", {"Record payment", "Record payment"}},
        {"voidBill", {"Cancel bill", "Cancel bill"}},
        {"editTransaction", {"Change transaction", "Save changes"}},
        {"deleteTransaction", {"Delete transaction", "Delete"}},
        {"editCustomer", {"Change customer", "Save changes"}},
        {"archiveCustomer", {"Archive customer", "Archive"}},
        {"deleteInvoice", {"Delete invoice", "Delete"}},
        {"createAccount", {"New account", "Add account"}},
        {"renameAccount", {"Rename account", "Rename"}},
        {"archiveAccount", {"Archive account", "Archive"}},
        {"transferMoney", {"Transfer", "Move money"}},
        {"setBudget", {"Budget", "Set budget"}},
        {"removeBudget", {"Remove budget", "Remove"}},
        {"renameCategory", {"Rename category", "Rename"}},
        {"addRecurring", {"Repeating payment", "Set up"}},
        {"deleteRecurring", {"Stop repeating", "Stop"}},
        {"createStockItem", {"New product", "Add product"}},
        {"adjustStock", {"Adjust stock", "Adjust"}},
        {"editStockItem", {"Change product", "Save changes"}},
        {"deleteStockItem", {"Delete product", "Delete"}},
        {"confirmBankLine", {"Match bank line", "Confirm match"}},
        {"excludeBankLine", {"Leave out bank line", "Leave out"}},
        {"changeSetting", {"Change setting", "Save"}},
        {"remember", {"Remember", "Remember it"}},
        {"forget", {"Forget", "Forget it"}},
    };
    return table;
}

const std::map<std::string_view, std::string_view>& labels() {
    static const std::map<std::string_view, std::string_view> table{
        {"customer", "Customer"}, {"supplier", "Supplier"}, {"item", "For"},        {"description", "For"},
        {"amount", "Amount"},     {"price", "Price"},       {"cost", "Cost"},       {"balance", "Balance"},
        {"due", "Due"},           {"name", "Name"},         {"value", "New value"}, {"setting", "Setting"},
        {"delta", "Change"},      {"type", "Type"},
    };
    return table;
}

// Arguments that never become a row, even when they hold a readable value.
constexpr std::array<std::string_view, 5> kHidden{"id", "personId", "number", "_proposalId", "quote"};
constexpr std::array<std::string_view, 4> kMoneyKeys{"amount", "price", "cost", "balance"};
constexpr std::array<std::string_view, 2> kDateKeys{"due", "date"};
// Keys missing from this list, such as "balance", "delta" or "type", come after the listed ones in
// alphabetical order.
constexpr std::array<std::string_view, 11> kRowOrder{"customer", "supplier", "name",  "item", "description", "setting",
                                                     "value",    "amount",   "price", "cost", "due"};
// Keys that name who the change is about, and what it is worth.
constexpr std::array<std::string_view, 4> kNameKeys{"customer", "supplier", "name", "item"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// 99 only has to exceed the last index of kRowOrder, which is 10; a list grown past it would mix
// listed and unlisted keys.
int place(std::string_view key) {
    auto found = std::find(kRowOrder.begin(), kRowOrder.end(), key);
    return found == kRowOrder.end() ? 99 : int(found - kRowOrder.begin());
}

// The whole text as a number, as the standard conversion reads it.
std::optional<double> wholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    // The end check refuses trailing text, so "12 pcs" is no number although strtod reads 12 from
    // it. The finite check refuses "inf", "nan" and overflowing input such as "1e999".
    if (end != start + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Gives the text for one argument, or none when the row should be left out. A value that cannot be
// read as its key suggests is shown unchanged: an amount of "about 50" stays "about 50".
std::optional<std::string> shownValue(const std::string& key, const std::string& value,
                                      const ProposalSummary::Context& context) {
    // Tested before the key is looked at, so an identifier is dropped under any key, "customer"
    // included.
    if (Uuid::parse(value)) return std::nullopt;
    if (among(kMoneyKeys, key))
        if (auto number = wholeNumber(value)) return ProposalSummary::dollars(*number, context.moneySign);
    // Only a value with a time part is converted, to a day in the context's time zone;
    // "2030-05-01" has no 'T' and is shown as written.
    if (among(kDateKeys, key) && value.find('T') != std::string::npos)
        if (auto moment = parseIso8601(value))
            return formatDateSkeleton(*moment, "EEEdMMMy", context.localeId, context.timeZoneId);
    return value;
}

// An unlisted key becomes its own label with the first ASCII letter raised: "date" gives "Date"
// and "dueDate" gives "DueDate".
std::string label(const std::string& key) {
    auto found = labels().find(key);
    if (found != labels().end()) return std::string(found->second);
    std::string text = key;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

ProposalSummary agentSummary(const LedgerMutationProposal& proposal, const ProposedMutation::AgentAction& action,
                             const ProposalSummary::Context& context) {
    ProposalSummary summary;
    summary.destructive = action.destructive;
    // The agent's cards carry the whole answer; the engine's own cards follow its answer text.
    summary.replacesText = proposal.origin != ProposalOrigin::conversationalAI;
    if (auto found = words().find(action.tool); found != words().end()) {
        summary.title = found->second.title;
        summary.confirm = found->second.confirm;
    } else {
        // An unlisted tool takes its button from the destructive flag. This branch also sets the
        // receipt wording, which the listed tools leave alone.
        summary.title = "Review change";
        summary.confirm = action.destructive ? "Delete" : "Confirm";
        summary.done = "Changed";
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : action.arguments)
        if (!among(kHidden, key) && !value.empty()) keys.push_back(key);
    // Sorts by rank, then by name. With amount, type, customer and delta the ranks are 7, 99, 0
    // and 99, so the rows run customer, amount, delta, type.
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        const int pa = place(a), pb = place(b);
        if (pa != pb) return pa < pb;
        return a < b;
    });
    // These record what the card really shows. They are set after shownValue has accepted the
    // value, so a customer given only as an identifier does not count as named and the "Who" row
    // below can still be added.
    bool named = false, priced = false;
    for (const auto& key : keys) {
        // at() cannot miss here, since the keys were collected from these same arguments.
        auto value = shownValue(key, action.arguments.at(key), context);
        if (!value) continue;
        named = named || among(kNameKeys, key);
        priced = priced || among(kMoneyKeys, key);
        summary.rows.emplace_back(label(key), std::move(*value));
    }
    if (action.destructive) {
        // What goes must be named on the card, whatever the arguments held.
        if (!named && !proposal.merchantOrCounterparty.empty())
            summary.rows.insert(summary.rows.begin(), {"Who", proposal.merchantOrCounterparty});
        // Added only when no money row was shown, so an amount from the arguments is not repeated;
        // zero or less adds nothing.
        if (!priced && proposal.amount > 0)
            summary.rows.emplace_back("Amount", ProposalSummary::dollars(proposal.amount, context.moneySign));
    }
    return summary;
}

}  // namespace

std::string ProposalSummary::signedDollars(double amount, std::string_view sign) {
    return moneytext::signedCents(amount, sign);
}

std::string ProposalSummary::dollars(double amount, std::string_view sign) { return moneytext::cents(amount, sign); }

// Tests the mutation for the two kinds with their own card. Any other kind falls through to the
// entry card at the end, so a newly added kind gets "Review entry" until it has a branch here.
ProposalSummary ProposalSummary::of(const LedgerMutationProposal& proposal, const Context& context) {
    const ProposedMutation& mutation = proposal.mutation;
    if (const auto* action = std::get_if<ProposedMutation::AgentAction>(&mutation.value))
        return agentSummary(proposal, *action, context);
    if (const auto* correction = std::get_if<ProposedMutation::CorrectCategory>(&mutation.value)) {
        // The title lookup is optional and may find nothing; in both cases the "Entry" row falls
        // back to the proposal's counterparty.
        std::optional<std::string> entry =
            context.entryTitle ? context.entryTitle(correction->transactionId) : std::nullopt;
        return ProposalSummary{.title = "Change category",
                               .confirm = "Save changes",
                               .rows = {{"Entry", entry.value_or(proposal.merchantOrCounterparty)},
                                        {"New category", correction->newCategory},
                                        {"Remember for this merchant", correction->remember ? "Yes" : "No"}},
                               .destructive = false,
                               .replacesText = false,
                               .done = "Category changed"};
    }
    // The change in safe to spend can go either way, so it uses the signed form while the amount
    // uses the plain one.
    return ProposalSummary{
        .title = "Review entry",
        .confirm = "Record it",
        .rows = {{"Amount", dollars(proposal.amount, context.moneySign)},
                 {"Who", proposal.merchantOrCounterparty},
                 {"Safe to spend", ProposalSummary::signedDollars(proposal.safeToSpendDelta, context.moneySign)}},
        .destructive = false,
        .replacesText = false,
        .done = "Recorded"};
}

// Joins up to three parts and leaves out an empty counterparty or an amount that is not positive,
// so no separator is left dangling. Without a done text the title opens the line: a "createBill"
// card for Acme with amount 0 and no done text reads "New bill · Acme".
std::string ProposalSummary::receipt(const ProposalSummary& summary, const LedgerMutationProposal& proposal,
                                     std::string_view sign) {
    std::string text = summary.done.empty() ? summary.title : summary.done;
    if (!proposal.merchantOrCounterparty.empty()) text += " \u00B7 " + proposal.merchantOrCounterparty;
    if (proposal.amount > 0) text += " \u00B7 " + dollars(proposal.amount, sign);
    return text;
}

}  // namespace vorstel
