#pragma once
// QuestionClassifiers: the keyword tests with which the question router decides what a question
// asks. Each takes the normalised text of a question (lower case, cleaned as SemanticQueryCleaning.h
// does, punctuation kept) and answers yes or no; "contains" is a plain, case-sensitive substring
// test and the router's order, not theirs, decides between two that both hold.
//
//   cash tightness    "broke", "tight", "made money but", "where did the cash go", ...
//   safe to spend     "safe to spend", "safely spend", "how much can i spend", "spendable", ...
//   runway            the word "runway", or "how long" / "how many months" with "cash last", "keep going",
//                     "run out", "survive", ... ("how long will my cash last"); asked before the cash
//   cash              "my cash", "cash balance", "cash on hand", "cash do i have", "bank balance",
//                     "money in the bank", "money do i have", ...
//   money owed        the whole words "owe", "owes", "owed", "owing", or "unpaid invoice",
//                     "receivables", "who owes", ...; never a question holding "tax" or the word
//                     "gst", "vat" or "bas" (what is owed in tax is a tax question, not what
//                     customers owe)
//   sales tax owed    the word "gst", "vat" or "bas", or "sales tax", with a word asking for the
//                     position ("owe", "owing", "refund", "how much", "due", "quarter", "return",
//                     "pay", "net", ...), or the word "tax" with "quarter" or "qtr" and what is owed
//                     ("how much tax do i owe this qtr"); never about a reserve or set-aside (the tax reserve's),
//                     never a typed entry ("paid 110 incl gst") nor advice on what can be claimed
//   search            "did we already", "did i pay", "find transaction", "search for", ...
//   typed entry       no question words ("why", "how much", "what if", "did we", ...), an entry
//                     opening ("add ", "record ", "dropped ", "spent ", "paid ", "received ", "+",
//                     "-") and an amount read from the sentence as typed
//   correction        a correcting verb ("move ", "change ", "correct ", "reclassify ",
//                     "should be ") and a category word or "to "
//   comparison, upcoming bills, tax reserve, the assistant itself, expense advice: phrase lists.
//
// repairQuestion is the sentence asked again when a calculation waiting for a figure got a reply
// with none; the ask engine uses it too.
//
// Thread-safety: pure functions; any thread.

#include "finance/PendingToolCall.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

struct QuestionClassifiers {
    static bool isCashTightnessQuery(std::string_view normalized);
    static bool isSafeToSpendQuery(std::string_view normalized);
    static bool isRunwayQuery(std::string_view normalized);
    static bool isCurrentCashQuery(std::string_view normalized);
    static bool isMoneyOwedQuery(std::string_view normalized);
    // `query` is the question as typed, for the typed-entry test.
    static bool isSalesTaxPositionQuery(std::string_view query, std::string_view normalized);
    static bool isTransactionSearchQuery(std::string_view normalized);
    // `query` is the trimmed question as typed; its amount is read from it, not from the cleaned text.
    static bool isMutatingTransactionQuery(std::string_view query, std::string_view normalized);
    static bool isTransactionCorrectionQuery(std::string_view normalized);
    static bool isSpendingComparisonQuery(std::string_view normalized);
    static bool isUpcomingBillsQuery(std::string_view normalized);
    static bool isTaxReserveQuery(std::string_view normalized);
    // Profit or revenue of this window ("what's my profit this month", "how much did I make this
    // week"); not one about last month or a previous period, which the window figures do not hold.
    static bool isPeriodFiguresQuery(std::string_view normalized);
    static bool isMetaOrModelQuery(std::string_view normalized);
    static bool isExpenseAdviceQuery(std::string_view normalized);

    // Whether `word` is one of the maximal runs of Unicode letters in `text` (case-sensitive), so
    // "owner" does not hold the word "owe".
    static bool containsWord(std::string_view text, std::string_view word);

    static std::string repairQuestion(const PendingToolCall& pending, const std::optional<std::string>& topic);
};

}  // namespace vorstel
