/*
 * Sorts questions by looking for fixed phrases and whole words in text that has already been
 * lower-cased and cleaned. Phrases match as substrings, while short words that also occur inside
 * longer ones go through containsWord. Some tests call others to step aside for them: the sales
 * tax test refuses what the expense advice and typed entry tests accept, so a phrase added to
 * either one also narrows it. No state is kept between calls. The last function words the question
 * put again when a pending calculation still lacks its answer.
 */
#include "language/QuestionClassifiers.h"

#include "kit/Text.h"
#include "language/LanguageService.h"
#include "language/TextRuns.h"

#include <algorithm>
#include <initializer_list>

namespace vorstel {
namespace {

// Only the very start of the text counts. The word openings passed in end with a space, so "paid "
// takes "paid 40" but not "paidup"; "+" and "-" have none, so "+50" matches.
bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> openings) {
    return std::any_of(openings.begin(), openings.end(),
                       [&](std::string_view opening) { return text.starts_with(opening); });
}

}  // namespace

bool QuestionClassifiers::isCashTightnessQuery(std::string_view normalized) {
    return text::containsAny(normalized, {"broke", "tight", "made money but", "feel broke", "why am i broke",
                                          "where did the cash go", "where is my money", "where did my money go",
                                          "somehow i'm still broke", "somehow im still broke"});
}

bool QuestionClassifiers::isSafeToSpendQuery(std::string_view normalized) {
    return text::containsAny(normalized, {"safe to spend", "safely spend", "how much can i spend",
                                          "how much cash is safe", "safe spend", "spendable"});
}

namespace {

// The three short names must stand as whole words, because "private" contains "vat" and "basic"
// contains "bas". "sales tax" is two words, which containsWord can't match, so it is looked up as
// a substring.
bool classifiersNamesSalesTax(std::string_view normalized) {
    for (std::string_view word : {"gst", "vat", "bas"})
        if (QuestionClassifiers::containsWord(normalized, word)) return true;
    return normalized.find("sales tax") != std::string_view::npos;
}

}  // namespace

bool QuestionClassifiers::isRunwayQuery(std::string_view normalized) {
    if (containsWord(normalized, "runway")) return true;
    // Both halves are needed. "how long will my cash last" has "how long" and "cash last"; "what
    // was my cash last month" has only the second and is not about runway.
    const bool howLong = text::containsAny(normalized, {"how long", "how many months", "how many weeks"});
    return howLong && text::containsAny(normalized, {"cash last", "money last", "funds last", "savings last", "it last",
                                                     "last me", "keep going", "survive", "run out", "hold out",
                                                     "stay afloat", "keep the lights on"});
}

bool QuestionClassifiers::isCurrentCashQuery(std::string_view normalized) {
    // These phrases are tested before the check for digits below, so they hold even when the
    // question contains a figure. Only the looser bank and balance phrases after it are barred by
    // one.
    if (text::containsAny(normalized, {"my cash", "cash balance", "cash on hand", "cash do i have", "cash have i got",
                                       "bank balance", "money in the bank", "money do i have", "cash position"}))
        return true;
    // Other ways people ask what their accounts hold ("how much is in my bank accounts right now?").
    // A text with a figure in it is more likely an entry ("paid 50 from my bank account") and is
    // left to the rules after this one.
    if (std::any_of(normalized.begin(), normalized.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return text::containsAny(normalized, {"in my bank", "my bank account", "my account balance", "my balance",
                                          "money have i got", "in my accounts"});
}

bool QuestionClassifiers::isMoneyOwedQuery(std::string_view normalized) {
    // "how much tax do i owe" and "how much gst do i owe" ask about tax, not what customers owe.
    if (normalized.find("tax") != std::string_view::npos || classifiersNamesSalesTax(normalized)) return false;
    // Whole words here, substrings below: the longer phrases can stand as fragments, so "unpaid
    // invoice" also covers "unpaid invoices".
    for (std::string_view word : {"owe", "owes", "owed", "owing"})
        if (containsWord(normalized, word)) return true;
    return text::containsAny(normalized, {"unpaid invoice", "overdue invoice", "receivables", "outstanding invoice",
                                          "clients owe", "who owes", "not paid me", "paid me yet", "needs to pay me",
                                          "need to pay me", "yet to pay me", "still to pay me"});
}

// Needs a tax subject first, then no competing reading, then a word that asks for the position.
// "how much gst do i owe" passes as it names gst, "how much" keeps it from being a typed entry,
// and "owe" is in the word list.
bool QuestionClassifiers::isSalesTaxPositionQuery(std::string_view query, std::string_view normalized) {
    // "how much tax do i owe this qtr": tax owed for a quarter is the quarter's sales tax.
    const bool quarterTax = containsWord(normalized, "tax") &&
                            (containsWord(normalized, "quarter") || containsWord(normalized, "qtr")) &&
                            text::containsAny(normalized, {"owe", "owing", "pay", "due", "how much", "payable"});
    if (!quarterTax && !classifiersNamesSalesTax(normalized)) return false;
    // A question about money put aside belongs to isTaxReserveQuery, even when it names gst or
    // vat.
    if (text::containsAny(normalized, {"reserve", "set aside", "set-aside"})) return false;
    // Without this, "received 110 gst refund" would be taken as a question because of "refund",
    // although it opens like an entry and has an amount to record.
    if (isExpenseAdviceQuery(normalized) || isMutatingTransactionQuery(query, normalized)) return false;
    // The quarter form already required an asking phrase, so it skips the word list below.
    if (quarterTax) return true;
    // Matched as whole words, since "internet" contains "net" and "residue" contains "due". "bas"
    // is listed here as well as among the tax names, so that word alone both names the tax and
    // asks for its position.
    for (std::string_view word : {"owe", "owed", "owing", "refund", "due", "quarter", "qtr", "return", "pay", "payable",
                                  "net", "liability", "position", "collected", "bas"})
        if (containsWord(normalized, word)) return true;
    return text::containsAny(normalized, {"how much", "what do i", "what's my", "whats my", "what is my"});
}

bool QuestionClassifiers::isTransactionSearchQuery(std::string_view normalized) {
    return text::containsAny(normalized, {"did we already", "did we put through", "did i pay", "have we recorded",
                                          "did we record", "find transaction", "check if i paid", "search for"});
}

bool QuestionClassifiers::isMutatingTransactionQuery(std::string_view query, std::string_view normalized) {
    // Question phrases are ruled out first, so "paid 50 for fuel, why" stays a question although
    // it opens like an entry and holds a figure.
    if (text::containsAny(normalized,
                          {"feel broke", "what happened", "why", "what if", "how much", "compare", "did we"}))
        return false;
    if (!startsWithAny(normalized, {"add ", "record ", "dropped ", "spent ", "paid ", "received ", "+", "-"}))
        return false;
    // Only the presence of an amount is tested, not its size. The router's handler checks that it
    // is above zero and asks for clarification otherwise.
    return LanguageService::extractSpokenAmount(query).has_value();
}

bool QuestionClassifiers::isTransactionCorrectionQuery(std::string_view normalized) {
    // A correcting verb alone is not enough: "change the coffee to meals" passes because it also
    // says where the entry goes, while "move lunch" names no target and is refused.
    if (!text::containsAny(normalized, {"move ", "change ", "correct ", "reclassify ", "should be "})) return false;
    return text::containsAny(normalized,
                             {"category", "to ", "supplies", "software", "travel", "meals", "fuel", "equipment"});
}

bool QuestionClassifiers::isSpendingComparisonQuery(std::string_view normalized) {
    return text::containsAny(normalized, {"why did i spend more", "why did i make less", "compare", "vs last month",
                                          "what changed", "spending change", "difference this month"});
}

bool QuestionClassifiers::isUpcomingBillsQuery(std::string_view normalized) {
    return text::containsAny(
        normalized, {"upcoming bill", "bills coming", "bills this week", "what is due", "what bills", "due this month",
                     "due next", "coming up", "next week", "this week", "anything to pay", "what do i owe"});
}

// Takes the general tax questions that the sales tax and money owed tests turn down: "how much tax
// do i owe" names no quarter, so it isn't a sales tax question, and holds "tax", so it isn't about
// customers either.
bool QuestionClassifiers::isTaxReserveQuery(std::string_view normalized) {
    if (text::containsAny(normalized, {"tax reserve", "tax set aside", "how much tax", "pending tax", "tax liability",
                                       "tax owed", "gst reserve", "vat reserve"}))
        return true;
    // "How much should I put away for tax?", "... keep aside for the government?"
    return text::containsAny(normalized, {"aside", "away", "save", "keep"}) &&
           text::containsAny(normalized, {"for tax", "for the government", "taxman", "tax man"});
}

bool QuestionClassifiers::isPeriodFiguresQuery(std::string_view normalized) {
    // Checked first because the list below would accept these too: "income tax" contains "income",
    // and "profit last month" contains "profit" but asks about another period.
    if (text::containsAny(normalized,
                          {"last month", "last week", "last year", "previous", "last quarter", "income tax"}))
        return false;
    return text::containsAny(
        normalized, {"profit", "revenue", "turnover", "takings", "income", "earnings", "how much did i make",
                     "how much have i made", "how much did we make", "how much have we made", "how much did i earn",
                     "how much have i earned", "what did i make", "what did i earn"});
}

bool QuestionClassifiers::isMetaOrModelQuery(std::string_view normalized) {
    return text::containsAny(
        normalized, {"what model", "which model", "what ai", "who are u", "who are you", "are you ai", "what engine"});
}

// Used by the router and also by isSalesTaxPositionQuery, which refuses whatever this accepts:
// "can i claim the gst" is advice, not a tax position.
bool QuestionClassifiers::isExpenseAdviceQuery(std::string_view normalized) {
    return text::containsAny(normalized, {"where should i expense", "what should i expense", "what can i expense",
                                          "how to expense", "where to expense", "how do i expense", "tax deductible",
                                          "what can i claim", "can i claim", "can i write off"});
}

bool QuestionClassifiers::containsWord(std::string_view text, std::string_view word) {
    bool found = false;
    // The callback has no way to stop the walk, so the result is kept in a flag. `word` must be a
    // single run of letters itself: one with a space, digit or apostrophe can't equal a run and
    // would never be found.
    textruns::forEachRun(text, textruns::kLetters, [&](std::string_view run, std::size_t) {
        if (run == word) found = true;
    });
    return found;
}

std::string QuestionClassifiers::repairQuestion(const PendingToolCall& pending,
                                                const std::optional<std::string>& topic) {
    const std::string sorry = "Sorry, I didn't catch that.";
    // For a missing argument the awaited name is tested before the topic, so a wait for
    // "availableFunds" asks for the funds even when a topic is known. With another argument and
    // the topic "laptop" it asks "How much is the laptop?".
    switch (pending.kind) {
        case PendingQuestion::argument:
            if (pending.awaiting == "availableFunds") return sorry + " How much do you have available?";
            if (topic) return sorry + " How much is the " + *topic + "?";
            return sorry + " How much would you spend?";
        case PendingQuestion::outsideSavings: return sorry + " Does that figure include savings outside Vorstel?";
        case PendingQuestion::bufferChoice: return sorry + " How much would you want to keep untouched?";
        case PendingQuestion::amountMeaning: return sorry + " Is that what you have, or what it costs?";
    }
    // Reached by a kind that has no case above; it gives the bare apology, so the function still
    // returns a value.
    return sorry;
}

}  // namespace vorstel
