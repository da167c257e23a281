#pragma once
// StatementColumnMap: where the fields of a statement row stand. Each member is a zero-based field
// index, or -1 when the statement has no such column.
//
// JSON form (the column mapper reads the model's proposal with it): one object with the whole-number
// keys "date", "description", "amount", "debit", "credit" and "direction". Encoding writes every
// key; decoding takes -1 for each key that is missing.
//
// `direction` is a column that says "Debit" or "Credit" (or "Dr"/"Cr") on each row beside an
// unsigned amount: a header such as "Debit/Credit" over words, not figures. It plays no part in
// `hasMoney` or `isUsable`.
//
// Plain value; thread-safe to copy.

#include "kit/JsonCoding.h"

#include <algorithm>
#include <string_view>

namespace vorstel {

struct StatementColumnMap {
    static constexpr std::string_view codingName = "StatementColumnMap";

    int date = -1;
    int description = -1;
    int amount = -1;  // one signed amount column
    int debit = -1;   // money out
    int credit = -1;  // money in
    int direction = -1;

    // `amount`, `debit` or `credit` is a column.
    bool hasMoney() const { return amount >= 0 || debit >= 0 || credit >= 0; }
    // A date column and a money column: enough to read entries.
    bool isUsable() const { return date >= 0 && hasMoney(); }
    // The largest index of the map; a row must have more cells than this to be read.
    int maxIndex() const { return std::max({date, description, amount, debit, credit, direction}); }

    template <class Fields>
    void coding(Fields& f) {
        f.fallback("date", date, -1);
        f.fallback("description", description, -1);
        f.fallback("amount", amount, -1);
        f.fallback("debit", debit, -1);
        f.fallback("credit", credit, -1);
        f.fallback("direction", direction, -1);
    }

    bool operator==(const StatementColumnMap&) const = default;
};

}  // namespace vorstel
