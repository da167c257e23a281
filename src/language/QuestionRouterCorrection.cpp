/*
 * Turns a sentence such as "move the 45.50 to travel" into a proposed change of category. It reads
 * an amount and a category from the sentence, gathers the entries that fit, and then branches on
 * how many there are: none points to Activity, several are asked back, and exactly one becomes a
 * proposal that waits for confirmation. Entries are matched by amount or by title, not by both.
 */
#include "finance/ToolAnswerText.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

// Used when the sentence names no category the interpreter recognises. The question and the
// proposal both print the category, so the person sees this choice before confirming it.
constexpr std::string_view kDefaultCategory = "Supplies";

// Whether two amounts differ by less than a cent. Compared in cents with a margin for the
// representation error, so 45.51 against 45.5 (a double gap of 0.00999…) is a cent apart.
bool withinACent(double a, double b) { return std::fabs(a - b) * 100 < 1 - 1e-6; }

}  // namespace

AgentExecutionResult QuestionRouter::handleTransactionCorrection(std::string_view query, std::string_view normalized,
                                                                 FinancialTools& tools,
                                                                 const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    const std::optional<double> amount = LanguageService::extractAmountFromSpokenText(query).amount;
    const std::string category =
        deps_.interpreter.detectCategoryInQuery(normalized).value_or(std::string(kDefaultCategory));

    // With an amount the entries of that amount; without one the entries whose title the sentence
    // names (a merchant it recognises, or a whole title it holds), never an arbitrary entry.
    std::vector<const Transaction*> candidates;
    // An amount settles the matching alone: a title in the same sentence does not narrow the list.
    // The candidates are pointers to the store's entries, so that list must stay in place until
    // the chosen entry has been read for the last time, which is after the proposal is made.
    if (amount) {
        for (const Transaction& t : store.activeTransactions())
            if (withinACent(t.amount, *amount)) candidates.push_back(&t);
    } else {
        const std::optional<std::string> merchant = deps_.interpreter.detectMerchantInQuery(normalized);
        for (const Transaction& t : store.activeTransactions()) {
            const std::string title = text::lowercased(t.title);
            // A search for an empty string succeeds at position 0, so without this skip an entry
            // with an empty title would match every sentence.
            if (text::isBlank(title)) continue;
            // The two tests run in opposite directions: the merchant is looked for inside the
            // title, the whole title inside the sentence. "Fuel Stop", lower-cased, is found in
            // "move fuel stop to travel", but not in "move fuel to travel" unless the interpreter
            // names a merchant that the title holds.
            if ((merchant && text::containsIgnoringCase(t.title, *merchant)) ||
                normalized.find(title) != std::string_view::npos)
                candidates.push_back(&t);
        }
    }

    if (candidates.empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly("I couldn't find a matching transaction to reclassify. You can review and edit "
                                   "any transaction directly in Activity.",
                                   0.8),
            "Open Activity", "activity");
    }
    // Asks rather than picks, since any choice among several would be a guess. Three at most are
    // listed, with date and category to tell equal amounts apart.
    if (candidates.size() > 1) {
        std::string lines;
        const std::size_t shown = std::min<std::size_t>(candidates.size(), 3);
        for (std::size_t i = 0; i < shown; ++i) {
            const Transaction& t = *candidates[i];
            if (i > 0) lines += "\n";
            lines += "• **" + t.title.str() + "** on " + formatDate(t.date) + ": " + moneytext::cents(t.amount, sign) +
                     " (" + t.category.str() + ")";
        }
        return routeranswer::make("✦ **Multiple matching transactions found**" +
                                      (amount ? " for " + moneytext::cents(*amount, sign) : std::string()) + ":\n\n" +
                                      lines + "\n\nWhich merchant would you like to reclassify to **" + category +
                                      "**?",
                                  AgentOperationKind::clarificationNeeded, 0.9);
    }

    const Transaction& chosen = *candidates.front();
    std::optional<LedgerMutationProposal> proposal =
        tools.proposeCorrectCategory(chosen.id, category, true, ProposalOrigin::conversationalAI, std::string(query));
    // The tools may decline to make a proposal; the checks below dereference it, so this return
    // has to come first.
    if (!proposal) return routeranswer::readOnly("Could not generate reclassification proposal.", 0.5);

    AgentExecutionResult result = routeranswer::make(
        "✦ **Proposed Category Correction** (Awaiting Confirmation):\n\n• **Transaction**: '" + chosen.title.str() +
            "' (" + moneytext::whole(chosen.amount, sign) + ")\n• **Current Category**: " + chosen.category.str() +
            "\n• **Proposed Category**: " + category + "\n• **Accounts**: " + proposal->sourceAccount + " → " +
            proposal->destinationAccount + "\n• **Runway Impact**: $0.00\n\n*Click below to review and confirm.*",
        AgentOperationKind::mutatingProposal, 0.95, {"proposeCorrectCategory"});
    result.actionLabel = "Confirm Reclassification";
    // The id is read before the proposal is moved into the result on the next line; in the other
    // order the target would be built from a moved-from proposal.
    result.actionTarget = "proposal:" + proposal->id.text();
    result.proposal = std::move(proposal);
    return result;
}

}  // namespace vorstel
