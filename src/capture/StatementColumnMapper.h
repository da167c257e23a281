#pragma once
// StatementColumnMapper: asks the on-device language model which columns of a statement hold the
// date, the description and the money, when the statement reader could not tell. The model sees a
// numbered rendering of the header and the first five rows and answers with one JSON object of
// column positions; the proposal is taken only when the rows themselves bear it out. The model never
// reads an amount or a date for the books: the statement is parsed again with the accepted map.
//
// Nothing here reports an error. No model, a late reply, a reply without a JSON object, JSON that
// does not decode and a proposal the rows refute all lead to the next tier and finally to nothing;
// the import then keeps the reader's own result. Nothing is logged.
//
// The model names five columns only; a "direction" key in its answer is ignored.
//
// Thread-safety: `suggest` runs on the main thread (it awaits the language service's replies);
// the parser handed in must not be used elsewhere meanwhile, and it and the service must outlive
// the task. The other functions are pure, apart from the parser's own state.

#include "capture/BankStatementParser.h"
#include "capture/StatementColumnMap.h"
#include "language/LanguageService.h"
#include "platform/Task.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::StatementColumnMapper {

using Rows = std::vector<std::vector<std::string>>;

// How many rows the model is shown.
inline constexpr std::size_t kRowsShown = 5;

inline constexpr std::string_view kSystemPrompt =
    "You map bank statement columns. Reply with one JSON object and nothing else:\n"
    "{\"date\":i,\"description\":i,\"amount\":i,\"debit\":i,\"credit\":i}\n"
    "i is the 0-based column index, or -1 when that column does not exist.\n"
    "\"amount\" is a single signed column; \"debit\"/\"credit\" are separate money-out/money-in columns. Never use "
    "both styles.\n"
    "Ignore running balance columns.";

// "Columns are numbered from 0.", a "Header: " line when the header has cells, and one "Row n: "
// line for each of the first five rows; cells written "[i] text", joined by two blanks.
std::string userPrompt(const std::vector<std::string>& header, const Rows& rows);

// Whether the rows bear the map out: every index from -1 to below `width`; a date column and a
// money column; the columns in use all different; not both an amount and a debit or credit column;
// at least 60 % of all rows with a date at the date column; and in each money column in use at
// least one non-empty cell, every non-empty cell an amount that is not also a date.
bool validate(const StatementColumnMap& map, const Rows& rows, int width, BankStatementParser& parser);

// The map in a model's reply: its first JSON object, decoded and validated against all the rows.
std::optional<StatementColumnMap> readReply(std::string_view reply, const Rows& rows, int width,
                                            BankStatementParser& parser);

// The widest row's number of cells.
int widthOf(const Rows& rows);

// Walks the language service's tier order, asking each tier under its deadline, and gives the first
// map that `readReply` accepts. No rows, a width below 2 or no tier to ask: nothing, at once.
Task<std::optional<StatementColumnMap>> suggest(LanguageService& language, BankStatementParser& parser,
                                                std::vector<std::string> header, Rows rows, std::stop_token stop = {});

}  // namespace vorstel::StatementColumnMapper
