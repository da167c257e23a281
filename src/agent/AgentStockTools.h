#pragma once
// AgentStockTools: the steps of the stock and bank-line tools (the first eight rows of the `more`
// group), with which the model lists stock items and open bank-statement lines, adds a product,
// changes how many are on hand, edits or deletes a product, and confirms or leaves out a line.
//
// Reads answer at once: at most 30 active stock items ("<name>: <count> on hand, price <price>"
// and " (low)" at or below the reorder point) and at most 20 open lines ("<description>, <amount>
// <expense|income> on <day>: <state>"). Writes pick the one record the person named (AgentPick:
// active products by name, lines by description) and propose; their commit steps read the record
// again by id and change the books through the store. A refused change is never reported as made:
// a record gone meanwhile fails with "That product could not be found." or "That bank line could
// not be found.", any other refusal with the store's own sentence.
//
// Counts (a product's quantity on hand, a quantity to add or remove, a reorder level) are taken
// only when the number, or for whole numbers up to twelve its word, stands in the person's own
// text ("remove 5 units of coffee"); prices and costs by the stated-amount rule of money. A removal
// is checked against what is on hand when proposed and again at commit. A count shown to people is
// the quantity without its fraction ("7" for 7.9), written whole however large.
//
// Thread-safety: main thread only, like the store.

#include "agent/AgentTools.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class AgentStockTools {
public:
    static constexpr std::size_t kStockListed = 30;
    static constexpr std::size_t kBankLinesListed = 20;
    static constexpr std::string_view kDefaultReason = "Chat adjustment";
    static constexpr std::string_view kProductNotFound = "That product could not be found.";
    static constexpr std::string_view kBankLineNotFound = "That bank line could not be found.";

    // The quantity argument when the person's text holds it (above 0 and finite); else nothing.
    static std::optional<double> statedCount(std::optional<std::string_view> text, const AgentToolContext& context);
    // The quantity without its fraction, as a whole number ("7" for 7.9, "-3" for -3.5).
    static std::string wholeCount(double quantity);

    // Attaches the eight run steps and the six commit steps.
    static void attach(AgentTools& tools);
};

}  // namespace vorstel
