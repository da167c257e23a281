/*
 * Finds recorded transactions for a question and writes them as a short read-only answer. A
 * loosely worded question is cut into keywords that are tried one by one through FinancialTools,
 * with the store's own titles as the fallback; a question about a known merchant goes straight
 * through the store's active entries. Both paths collect the matches first, answer at once when
 * there are none, and otherwise count all of them while listing only a few.
 */
#include "finance/ToolAnswerText.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/QuestionRouter.h"
#include "language/RouterAnswerText.h"
#include "language/TextRuns.h"

#include <algorithm>
#include <array>

namespace vorstel {
namespace {

// Compared with whole runs, so "the" does not drop "theatre". Entries must be in lower case like
// the question, and the array size must follow the number of words, since spare places would hold
// empty views.
constexpr std::array<std::string_view, 11> kSearchStopWords = {"did",     "we",  "already", "put",  "through", "that",
                                                               "earlier", "the", "week",    "from", "for"};

// The pieces of the question worth searching for: runs of letters and digits longer than two
// characters that are no stop word, in the order they stand.
std::vector<std::string> searchKeywords(std::string_view normalized) {
    std::vector<std::string> keywords;
    // "did we put the timber from yard 12 through" leaves "timber" and "yard": "we" and "12" are
    // too short and the others are stop words.
    textruns::forEachRun(normalized, textruns::kLetters | U_GC_ND_MASK, [&](std::string_view run, std::size_t) {
        // Counts characters as a reader sees them, not bytes, so a two-letter word with accents is
        // still too short. The return skips this run only, not the rest of the question.
        if (text::graphemeCount(run) <= 2) return;
        if (std::find(kSearchStopWords.begin(), kSearchStopWords.end(), run) != kSearchStopWords.end()) return;
        keywords.emplace_back(run);
    });
    return keywords;
}

}  // namespace

AgentExecutionResult QuestionRouter::handleTransactionSearch(std::string_view normalized, const FinancialTools& tools,
                                                             const AccountingStore& store) const {
    std::vector<Transaction> matches;
    // The first keyword that finds anything decides, and later ones are not tried: if "timber" has
    // matches, "yard" is never searched. A question with no keyword left skips the loop and goes
    // on to the titles.
    for (const std::string& keyword : searchKeywords(normalized)) {
        TransactionFilterQuery query;
        query.keyword = keyword;
        matches = tools.findTransactions(query);
        if (!matches.empty()) break;
    }
    if (matches.empty()) {
        // Nothing found by a word: an entry whose whole title the question names (a blank title
        // names nothing).
        for (const Transaction& t : store.activeTransactions()) {
            const std::string title = text::lowercased(t.title);
            // This can find titles the keywords can't, such as "A4", which is too short to be a
            // keyword. The title is put in lower case to compare with the normalized question, and
            // a blank one is refused because an empty string is found in any text.
            if (!text::isBlank(title) && normalized.find(title) != std::string_view::npos) matches.push_back(t);
        }
    }
    if (matches.empty()) {
        return routeranswer::withButton(
            routeranswer::readOnly("No matching transactions found in your records.", 0.9, {"findTransactions"}),
            "View Activity", "activity");
    }

    std::string lines;
    // The heading gives the full number of matches while at most three are listed, in the order
    // they were found.
    const std::size_t shown = std::min<std::size_t>(matches.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
        const Transaction& t = matches[i];
        if (i > 0) lines += "\n";
        lines += "• **" + t.title.str() + "**: " + moneytext::cents(t.amount) + " on " + formatDate(t.date) + " (" +
                 t.category.str() + ")";
    }
    return routeranswer::withButton(
        routeranswer::readOnly(
            "✦ **Found " + routeranswer::counted(static_cast<std::int64_t>(matches.size()), "matching transaction") +
                "**:\n\n" + lines,
            0.95, {"findTransactions"}),
        "View Activity", "activity");
}

AgentExecutionResult QuestionRouter::handleMerchantHistoryQuery(const std::string& merchant,
                                                                const AccountingStore& store) const {
    // Holds addresses, not copies, so the entries given by activeTransactions must stay in place
    // until the last line is written.
    std::vector<const Transaction*> matches;
    for (const Transaction& t : store.activeTransactions())
        if (text::containsIgnoringCase(t.title, merchant)) matches.push_back(&t);
    if (matches.empty())
        return routeranswer::readOnly("No transactions found for '" + merchant + "'.", 0.95, {"findTransactions"});

    // What was spent there, net: every listed entry counts, money back from the merchant (a refund)
    // taking its amount off, so the lines shown add up to the total when all are shown.
    const std::string sign = store.moneySign();
    double spent = 0;
    // Each type other than expense counts as money back: purchases of 100 and 40 with a refund of
    // 30 make 110. The sum is rounded once, when it is written.
    for (const Transaction* t : matches) spent += t->type == TransactionType::expense ? t->amount : -t->amount;
    std::string lines;
    const std::size_t shown = std::min<std::size_t>(matches.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) lines += "\n";
        const Transaction& t = *matches[i];
        const bool back = t.type != TransactionType::expense;
        lines += "• " + formatDate(t.date) + ": " + moneytext::cents(back ? -t.amount : t.amount, sign) + " (" +
                 t.category.str() + (back ? ", money back" : "") + ")";
    }
    const std::string count = routeranswer::counted(static_cast<std::int64_t>(matches.size()), "transaction");
    // With 6 matches this reads "The latest 4 of 6 transactions:"; with 4 or fewer it is left out,
    // as the list is complete. Nothing is sorted here, so "latest" relies on the store giving its
    // newest entries first.
    const std::string latest =
        shown < matches.size() ? "\n\nThe latest " + std::to_string(shown) + " of " + count + ":" : "";
    return routeranswer::withButton(
        routeranswer::readOnly("✦ **" + text::capitalised(merchant) +
                                   " History**:\n\n• **Total Spent**: " + moneytext::cents(roundMoney(spent), sign) +
                                   " across " + count + latest + "\n\n" + lines,
                               0.95, {"findTransactions"}),
        "View Activity", "activity");
}

}  // namespace vorstel
