#pragma once
// What one statement parse gives: the entries read from it, the lines that gave none (each with a
// sentence saying why), the columns, day order and calendar it read them with, and how its totals
// compare with those printed on the statement. The import screens keep a result and edit copies
// of its entries; nothing here touches the books.
//
// Plain values: they may be handed to any thread.

#include "capture/StatementColumnMap.h"
#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"
#include "model/Transaction.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

// How a numeric date with a day and a month is read.
enum class StatementDateOrder { dayFirst, monthFirst };

template <>
struct EnumRaw<StatementDateOrder> {
    static constexpr std::array<EnumCase<StatementDateOrder>, 2> cases{{
        {StatementDateOrder::dayFirst, "dayFirst"},
        {StatementDateOrder::monthFirst, "monthFirst"},
    }};
};

// The calendar a statement's dates are written in. Bikram Sambat dates (Nepal) are turned into
// Gregorian days as they are read.
enum class StatementCalendar { gregorian, bikramSambat };

template <>
struct EnumRaw<StatementCalendar> {
    static constexpr std::array<EnumCase<StatementCalendar>, 2> cases{{
        {StatementCalendar::gregorian, "gregorian"},
        {StatementCalendar::bikramSambat, "bikramSambat"},
    }};
};

// One statement line read as an entry. Everything but `id` may be edited by the review screens.
struct ParsedBankTransaction {
    Uuid id;  // new for every entry of every parse
    std::string title;
    double amount = 0;  // the size, to the cent; never negative
    TransactionType type = TransactionType::expense;
    // The flags sit together: a long statement holds hundreds of thousands of entries.
    bool isTaxDeductible = false;
    bool isDuplicate = false;  // an entry already in the books looks like this one
    bool needsReview = false;
    std::string category;
    Date date;                                // local midnight of the line's day
    std::string rawLine;                      // the statement line it came from, as the parse split it off
    std::optional<std::string> reviewReason;  // one sentence, when `needsReview`

    bool operator==(const ParsedBankTransaction&) const = default;
};

// A statement line that gave no entry.
struct SkippedRow {
    Uuid id;
    std::string line;
    std::string reason;

    bool operator==(const SkippedRow&) const = default;
};

// The parsed rows compared with the totals printed on the statement.
struct StatementCheck {
    bool matches = false;                    // every printed total found agrees with the parsed rows
    std::string message;                     // the sentence to show
    std::vector<std::size_t> rowsThatBreak;  // the entries (their places) whose balance does not follow
    // The balance before the oldest row, when the rows carry a running balance and everything agrees:
    // the opening balance printed, else the oldest row's balance less what that row moved.
    std::optional<double> openingBalance{};

    bool operator==(const StatementCheck&) const = default;
};

struct StatementParseResult {
    std::vector<ParsedBankTransaction> transactions;  // in statement order
    std::vector<SkippedRow> skipped;                  // in the order they were met
    StatementColumnMap columns;                       // the map that was used
    bool headerFound = false;                         // a header row was recognised by its words
    StatementDateOrder dateOrder = StatementDateOrder::dayFirst;
    bool dateOrderAmbiguous = false;  // the dates fit both orders
    StatementCalendar calendar = StatementCalendar::gregorian;
    std::vector<std::vector<std::string>> sampleRows;  // the first five data rows, split into fields
    std::vector<std::string> headerRow;                // the header row, split into fields
    std::optional<StatementCheck> check;               // absent when the statement prints no usable totals

    bool operator==(const StatementParseResult&) const = default;
};

}  // namespace vorstel
