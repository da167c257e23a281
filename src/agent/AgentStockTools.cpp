/*
 * Lists stock items and bank lines for the assistant and changes them in two stages. A run step
 * finds the record from the person's wording, checks counts against the person's own text and
 * returns a proposal whose text arguments hold the record's id and figures. The commit step of the
 * same tool reads those arguments back and calls the store's operations. The stages share nothing
 * but these arguments and the store, so the keys written by one must be the keys read by the
 * other. Because the store may have changed in between, records are found again by id, and a
 * vanished one ends in a not-found sentence.
 */
#include "agent/AgentStockTools.h"

#include "agent/AgentPick.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/banking/BankingOperations.h"
#include "store/stock/StockOperations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace vorstel {

namespace {

using Outcome = AgentToolOutcome;

Outcome stockFailure(std::string_view message) { return makeFailure(AgentToolFailure{std::string(message)}); }

// A refused store change: the tool's not-found sentence for a record gone, else the store's own.
Outcome stockRefused(StoreRefusal refusal, std::string_view notFound) {
    return stockFailure(refusal == StoreRefusal::unknownId ? notFound : description(refusal));
}

// Callers with no single amount to show, such as a stock adjustment, pass 0.
AgentToolResult proposeChange(std::string summary, std::string counterparty, double amount,
                              AgentToolArguments arguments) {
    return {AgentToolResult::Propose{std::move(summary), std::move(counterparty), amount, std::move(arguments)}};
}

// Inactive items are left out, so they can be neither listed nor picked by name. The result holds
// copies in the store's order.
std::vector<StockItem> activeItems(const AccountingStore& store) {
    std::vector<StockItem> items;
    for (const auto& item : store.stockItems())
        if (item.isActive) items.push_back(item);
    return items;
}

// Searches the inactive items too, as the id comes from a proposal and not from a name. A missing,
// unreadable or unknown id gives nullopt alike. The result is a copy, so a caller can edit it
// without touching the store until it hands the item back.
std::optional<StockItem> itemById(const AccountingStore& store, const AgentToolArguments& arguments) {
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "id")));
    if (!id) return std::nullopt;
    const auto& items = store.stockItems();
    auto found = std::find_if(items.begin(), items.end(), [&](const StockItem& item) { return item.id == *id; });
    if (found == items.end()) return std::nullopt;
    return *found;
}

// Callers must test stopped() before they read `one`; when it is true, `stop` is the result to
// return as it stands.
Pick<StockItem> pickItem(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto name = [](const StockItem& item) { return item.name; };
    return AgentPick::pick<StockItem>(
        activeItems(context.store), AgentTools::clean(AgentTools::argument(arguments, "item")), "product", name, name);
}

// Offers only lines still waiting for a decision, so one already confirmed or excluded is not
// picked again. With suggestedOnly, unmatched lines drop out as well, since confirming needs a
// suggestion to confirm. The wording given to pick changes with it.
Pick<ReconciliationItem> pickLine(const AgentToolArguments& arguments, const AgentToolContext& context,
                                  bool suggestedOnly) {
    std::vector<ReconciliationItem> lines;
    for (const auto& line : context.store.reconciliationItems()) {
        const bool open =
            line.state == ReconciliationState::unmatched || line.state == ReconciliationState::suggestedMatch;
        if (suggestedOnly ? line.state == ReconciliationState::suggestedMatch : open) lines.push_back(line);
    }
    const auto description = [](const ReconciliationItem& line) { return line.descriptionText; };
    return AgentPick::pick<ReconciliationItem>(lines, AgentTools::clean(AgentTools::argument(arguments, "match")),
                                               suggestedOnly ? "bank line with a suggested match" : "bank line",
                                               description, description);
}

// Shared by the run and commit steps of adjustStock, so a shortage reads the same whether it is
// found before or after the card.
std::string onHandSentence(double onHand, const std::string& name) {
    return "Only " + AgentStockTools::wholeCount(onHand) + " of " + name + " are on hand.";
}

// ---- Stock ------------------------------------------------------------------------------------

AgentToolResult listStock(const AgentToolArguments&, const AgentToolContext& context) {
    const auto items = activeItems(context.store);
    if (items.empty()) return AgentToolResult::text("There are no stock items.");
    std::string lines;
    // Items past the cap are left out without a note in the text.
    for (std::size_t i = 0; i < items.size() && i < AgentStockTools::kStockListed; ++i) {
        const StockItem& item = items[i];
        if (i) lines += "\n";
        // An item exactly at its reorder point counts as low: 5 on hand with a reorder point of 5
        // is marked. The comparison uses the full quantity, not the truncated count shown beside
        // it.
        lines += item.name + ": " + AgentStockTools::wholeCount(item.quantityOnHand) + " on hand, price " +
                 AgentTools::money(item.salesPrice) + (item.quantityOnHand <= item.reorderPoint ? " (low)" : "");
    }
    return AgentToolResult::text(lines);
}

AgentToolResult createStockItem(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::string name = AgentTools::clean(AgentTools::argument(arguments, "name"));
    if (name.empty()) return AgentToolResult::ask("What is the product called?");
    AgentToolArguments proposed{{"name", name}};
    // Price, cost and quantity are optional. A blank one is skipped and later committed as 0,
    // while one that is given but cannot be confirmed as stated leads to a question instead of a
    // guess.
    for (const char* key : {"price", "cost", "quantity"}) {
        const auto given = AgentTools::argument(arguments, key);
        if (AgentTools::clean(given).empty()) continue;
        const bool count = std::string_view(key) == "quantity";
        // A quantity goes through statedCount, which can also take it as a count; money goes
        // through the context's own check.
        const auto amount = count ? AgentStockTools::statedCount(given, context) : context.stated(given);
        if (!amount) return AgentToolResult::ask("What is the " + std::string(key) + " of " + name + "?");
        // Arguments are text, so the figure is written out here and parsed again by the commit
        // step.
        proposed[key] = numbertext::shortest(*amount);
    }
    std::string summary = "Add " + name + " to stock";
    if (auto quantity = proposed.find("quantity"); quantity != proposed.end())
        summary += " with " + quantity->second + " on hand";
    // The price must be read before the next statement, which moves `proposed` into the proposal.
    const double price = proposed.contains("price") ? AgentTools::number(proposed.at("price")).value_or(0) : 0;
    return proposeChange(summary + ".", name, price, std::move(proposed));
}

// Rounds to two decimals, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double cents(double amount) { return std::round(amount * 100) / 100; }

// Figures left out of the proposal become 0 here. The item's id is made at this point, so the
// proposal carries none.
Outcome commitCreateStockItem(const AgentToolArguments& arguments, AccountingStore& store) {
    const std::string name(AgentTools::argument(arguments, "name").value_or(""));
    const auto number = [&](const char* key) { return AgentTools::number(AgentTools::argument(arguments, key)); };
    // The clock is read once, so the two dates that end the item are equal.
    const Date now = store.clock().now();
    const StockItem item(Uuid::random(), name, "", "Products", cents(number("price").value_or(0)),
                         cents(number("cost").value_or(0)), number("quantity").value_or(0), 5, 20, "Units",
                         std::nullopt, std::nullopt, true, now, now);
    // A new item has no record that could be missing, so the store's own sentence is used for any
    // refusal.
    if (auto added = StockOperations(store).addStockItem(item); !added) return stockFailure(description(added.error()));
    return name + " added to stock.";
}

AgentToolResult adjustStock(const AgentToolArguments& arguments, const AgentToolContext& context) {
    auto picked = pickItem(arguments, context);
    if (picked.stopped()) return picked.stop;
    const StockItem& item = *picked.one;
    // The quantity is above 0 whenever it is present, so the sign of the change comes from the
    // direction alone.
    const auto quantity = AgentStockTools::statedCount(AgentTools::argument(arguments, "quantity"), context);
    if (!quantity) return AgentToolResult::ask("How many?");
    // The removal words are looked for anywhere in the lower-cased direction, so "Removed" and
    // "sold today" both count. Any other direction, an empty one included, adds stock.
    const std::string direction = text::lowercased(AgentTools::clean(AgentTools::argument(arguments, "direction")));
    static constexpr std::array<std::string_view, 5> kRemovalWords{"remove", "sold", "less", "reduce", "minus"};
    const bool removal = std::any_of(kRemovalWords.begin(), kRemovalWords.end(),
                                     [&](std::string_view word) { return direction.find(word) != std::string::npos; });
    // Removing exactly what is on hand is allowed. The commit step repeats this check against the
    // quantity of that moment.
    if (removal && *quantity > item.quantityOnHand)
        return AgentToolResult::failed(onHandSentence(item.quantityOnHand, item.name));
    const std::string count = AgentStockTools::wholeCount(*quantity);
    const std::string summary = removal ? "Remove " + count + " " + item.name + " from stock."
                                        : "Add " + count + " " + item.name + " to stock.";
    // The direction is folded into a signed delta, so the commit step needs only an addition:
    // removing 3 is passed on as "-3".
    return proposeChange(summary, item.name, 0,
                         {{"id", item.id.text()},
                          {"delta", numbertext::shortest(removal ? -*quantity : *quantity)},
                          {"reason", AgentTools::clean(AgentTools::argument(arguments, "reason"))}});
}

Outcome commitAdjustStock(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto item = itemById(store, arguments);
    const auto delta = AgentTools::number(AgentTools::argument(arguments, "delta"));
    // A missing item and an unreadable delta share one sentence.
    if (!item || !delta) return stockFailure(AgentStockTools::kProductNotFound);
    // What was on hand when the card was made may have gone since.
    if (item->quantityOnHand + *delta < 0) return stockFailure(onHandSentence(item->quantityOnHand, item->name));
    // A blank reason is replaced, so the movement always carries one.
    std::string reason = AgentTools::clean(AgentTools::argument(arguments, "reason"));
    if (reason.empty()) reason = AgentStockTools::kDefaultReason;
    const StockMovement movement(Uuid::random(), item->id, item->name, StockMovementType::manualAdjustment, *delta,
                                 cents(item->purchaseCost), store.clock().now(), std::nullopt, reason, std::nullopt);
    if (auto recorded = StockOperations(store).recordStockMovement(movement, false); !recorded)
        return stockRefused(recorded.error(), AgentStockTools::kProductNotFound);
    // `item` is a copy taken before the movement was recorded, so the new count is worked out
    // here: 8 on hand with a delta of -3 reads "5".
    return item->name + " is now " + AgentStockTools::wholeCount(item->quantityOnHand + *delta) + " on hand.";
}

AgentToolResult editStockItem(const AgentToolArguments& arguments, const AgentToolContext& context) {
    auto picked = pickItem(arguments, context);
    if (picked.stopped()) return picked.stop;
    const StockItem& item = *picked.one;
    // Holds only the fields to change; the commit step takes an absent key to mean that the field
    // stays as it is.
    AgentToolArguments changes;
    if (auto name = AgentTools::clean(AgentTools::argument(arguments, "name")); !name.empty()) changes["name"] = name;
    for (const char* key : {"price", "cost", "reorder"}) {
        const auto given = AgentTools::argument(arguments, key);
        // A blank field is skipped without a question, as the person need not mention each one.
        if (AgentTools::clean(given).empty()) continue;
        const bool count = std::string_view(key) == "reorder";
        const auto amount = count ? AgentStockTools::statedCount(given, context) : context.stated(given);
        if (!amount) return AgentToolResult::ask("What should the " + std::string(key) + " be?");
        changes[key] = numbertext::shortest(*amount);
    }
    if (changes.empty()) return AgentToolResult::ask("What should change on " + item.name + "?");
    std::string listed;  // the map keeps its keys in alphabetical order: cost, name, price, reorder
    for (const auto& [key, value] : changes) listed += (listed.empty() ? "" : ", ") + key + " to " + value;
    // The id is added only after the check for emptiness and the listing; earlier, it would make
    // an empty request look like a change and would appear in the sentence shown to the person.
    changes["id"] = item.id.text();
    return proposeChange("Change " + item.name + ": " + listed + ".", item.name, 0, std::move(changes));
}

Outcome commitEditStockItem(const AgentToolArguments& arguments, AccountingStore& store) {
    // Works on a copy of the item as the store holds it now. Only fields with an argument are
    // overwritten, and the whole item then goes back in one update.
    auto item = itemById(store, arguments);
    if (!item) return stockFailure(AgentStockTools::kProductNotFound);
    if (auto name = AgentTools::argument(arguments, "name")) item->name = std::string(*name);
    const auto number = [&](const char* key) { return AgentTools::number(AgentTools::argument(arguments, key)); };
    if (auto price = number("price")) item->salesPrice = *price;
    if (auto cost = number("cost")) item->purchaseCost = *cost;
    if (auto reorder = number("reorder")) item->reorderPoint = *reorder;
    if (auto updated = StockOperations(store).updateStockItem(*item); !updated)
        return stockRefused(updated.error(), AgentStockTools::kProductNotFound);
    return "Updated " + item->name + ".";
}

AgentToolResult deleteStockItem(const AgentToolArguments& arguments, const AgentToolContext& context) {
    auto picked = pickItem(arguments, context);
    if (picked.stopped()) return picked.stop;
    return proposeChange("Delete " + picked.one->name + " from stock.", picked.one->name, 0,
                         {{"id", picked.one->id.text()}});
}

// Does not look the item up first: if it has gone, the store refuses with unknownId, and
// stockRefused turns that into the product sentence.
Outcome commitDeleteStockItem(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "id")));
    if (!id) return stockFailure(AgentStockTools::kProductNotFound);
    if (auto deleted = StockOperations(store).deleteStockItem(*id); !deleted)
        return stockRefused(deleted.error(), AgentStockTools::kProductNotFound);
    return std::string("Deleted.");
}

// ---- Bank lines -------------------------------------------------------------------------------

std::string describeLine(const ReconciliationItem& line) {
    return line.descriptionText + ", " + AgentTools::money(line.amount);
}

AgentToolResult listBankLines(const AgentToolArguments&, const AgentToolContext& context) {
    std::string lines;
    // Counts the lines written, not those visited, because lines in other states are skipped and
    // must not use up the cap.
    std::size_t listed = 0;
    for (const auto& line : context.store.reconciliationItems()) {
        if (line.state != ReconciliationState::unmatched && line.state != ReconciliationState::suggestedMatch) continue;
        if (listed == AgentStockTools::kBankLinesListed) break;
        // The old value is tested, so the first line gets no line break before it and each later
        // one does.
        if (listed++) lines += "\n";
        lines += describeLine(line) + " " + (line.direction == TransactionType::expense ? "expense" : "income") +
                 " on " + AgentTools::day(line.date, context.store.calendar(), context.store.localeId()) + ": " +
                 text::lowercased(rawValue(line.state));
    }
    // Also reached when the store has no bank lines at all.
    if (listed == 0) return AgentToolResult::text("Every bank line is matched.");
    return AgentToolResult::text(lines);
}

AgentToolResult confirmBankLine(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // Only lines with a suggested match are offered, because the commit step confirms the
    // transaction already noted on the line.
    auto picked = pickLine(arguments, context, true);
    if (picked.stopped()) return picked.stop;
    const ReconciliationItem& line = *picked.one;
    return proposeChange("Confirm the match for " + describeLine(line) + ".", line.descriptionText, line.amount,
                         {{"id", line.id.text()}});
}

Outcome commitConfirmBankLine(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "id")));
    const auto& lines = store.reconciliationItems();
    // Without a readable id the search is skipped and end() stands in, so the single check below
    // covers a bad id and an unknown one.
    auto line = id ? std::find_if(lines.begin(), lines.end(), [&](const ReconciliationItem& l) { return l.id == *id; })
                   : lines.end();
    if (line == lines.end()) return stockFailure(AgentStockTools::kBankLineNotFound);
    // The transaction is taken from the line at commit time, as the proposal carries only the
    // line's id. It is copied out before the call that changes the line.
    const std::optional<Uuid> suggested = line->matchedTransactionId;
    if (auto done = BankingOperations(store).reconcileItem(*id, ReconciliationState::manuallyConfirmed, suggested);
        !done)
        return stockRefused(done.error(), AgentStockTools::kBankLineNotFound);
    return std::string("Matched.");
}

AgentToolResult excludeBankLine(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // Any open line may be left out, whether or not it has a suggested match.
    auto picked = pickLine(arguments, context, false);
    if (picked.stopped()) return picked.stop;
    const ReconciliationItem& line = *picked.one;
    return proposeChange("Leave out " + describeLine(line) + ".", line.descriptionText, line.amount,
                         {{"id", line.id.text()}});
}

Outcome commitExcludeBankLine(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "id")));
    if (!id) return stockFailure(AgentStockTools::kBankLineNotFound);
    // No transaction is passed, since an excluded line is not tied to one. As with deleting an
    // item, a vanished line is noticed by the store's refusal.
    if (auto done = BankingOperations(store).reconcileItem(*id, ReconciliationState::excluded, std::nullopt); !done)
        return stockRefused(done.error(), AgentStockTools::kBankLineNotFound);
    return std::string("Left out.");
}

}  // namespace

// Returns the figure only if the person's text bears it out, so that a number of the model's own
// making is not proposed. Whole quantities below 9.0e15, which a double holds exactly and a 64-bit
// integer can take, are left to countStated. Others, such as 2.5, are searched for as written.
std::optional<double> AgentStockTools::statedCount(std::optional<std::string_view> text,
                                                   const AgentToolContext& context) {
    const auto quantity = AgentTools::number(text);
    // Zero, negative and non-finite figures count as not stated, and the callers then ask the
    // person. Infinity must be gone before the conversion to an integer further down.
    if (!quantity || !std::isfinite(*quantity) || *quantity <= 0) return std::nullopt;
    // Whole numbers in reach of a 64-bit count: the digits or the word, as invoice counts are read.
    if (*quantity == std::trunc(*quantity) && *quantity < 9.0e15)
        return AgentTools::countStated(static_cast<std::int64_t>(*quantity), context) ? quantity : std::nullopt;
    // Otherwise the figure as the model wrote it must stand in the text, not inside a longer one.
    std::string written;
    // Commas and dollar signs are removed from the model's figure only; the person's text is
    // searched as it stands.
    for (char c : AgentTools::clean(text))
        if (c != ',' && c != '$') written += c;
    const std::string& said = context.userText;
    // An empty figure would be found at every position, so it is ruled out in the condition. After
    // a rejected hit the search goes on one character later, as the figure may stand alone further
    // along.
    for (auto at = said.find(written); !written.empty() && at != std::string::npos; at = said.find(written, at + 1)) {
        const auto figure = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ','; };
        // For "2.5", the text "12.5" fails here because a digit stands before the hit, and "2.55"
        // fails the test after it. A full stop behind the figure is accepted, so "add 2.5." at the
        // end of a sentence still counts.
        const bool before = at == 0 || !figure(said[at - 1]);
        const std::size_t end = at + written.size();
        const bool after = end == said.size() || !std::isdigit(static_cast<unsigned char>(said[end]));
        if (before && after) return quantity;
    }
    return std::nullopt;
}

// Cuts towards zero and does not round: 2.9 gives "2". Adding 0.0 turns the negative zero left by
// a value such as -0.4 into plain zero, which keeps a minus sign out of the text.
std::string AgentStockTools::wholeCount(double quantity) {
    if (!std::isfinite(quantity)) return "0";
    return numbertext::fixed(std::trunc(quantity) + 0.0, 0);
}

// Each tool that proposes a change needs both its run and its commit step under the same name; the
// two listing tools propose nothing and have only a run step. The attach call comes before && each
// time, so one failure does not keep the later steps from being attached.
void AgentStockTools::attach(AgentTools& tools) {
    [[maybe_unused]] bool attached = tools.attachRun("listStock", listStock);
    attached = tools.attachRun("createStockItem", createStockItem) && attached;
    attached = tools.attachCommit("createStockItem", commitCreateStockItem) && attached;
    attached = tools.attachRun("adjustStock", adjustStock) && attached;
    attached = tools.attachCommit("adjustStock", commitAdjustStock) && attached;
    attached = tools.attachRun("editStockItem", editStockItem) && attached;
    attached = tools.attachCommit("editStockItem", commitEditStockItem) && attached;
    attached = tools.attachRun("deleteStockItem", deleteStockItem) && attached;
    attached = tools.attachCommit("deleteStockItem", commitDeleteStockItem) && attached;
    attached = tools.attachRun("listBankLines", listBankLines) && attached;
    attached = tools.attachRun("confirmBankLine", confirmBankLine) && attached;
    attached = tools.attachCommit("confirmBankLine", commitConfirmBankLine) && attached;
    attached = tools.attachRun("excludeBankLine", excludeBankLine) && attached;
    attached = tools.attachCommit("excludeBankLine", commitExcludeBankLine) && attached;
}

}  // namespace vorstel
