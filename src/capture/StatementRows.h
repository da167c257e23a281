#pragma once
// StatementRows: the lines of a statement split into fields, a row split when it is first asked
// for. The rows read by index (the header and the first rows, to find the columns) are kept once
// split; a pass over all the rows of a long statement splits each into a scratch row instead
// (`row`), so the whole statement is never held split at once.
//
// Thread-safety: none; the rows belong to one parse. Rows are kept as they are asked for even
// through a const reference, and a kept row's reference stays valid while the rows live.

#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class StatementRows {
public:
    using Row = std::vector<std::string>;
    // Splits the row at an index below the count into `fields` (whatever they held before).
    using Splitter = std::function<void(std::size_t index, Row& fields)>;

    StatementRows() = default;
    StatementRows(std::size_t count, Splitter split) : count_(count), split_(std::move(split)) {}
    // Rows split already (implicit: a table of fields stands for its rows).
    StatementRows(std::vector<Row> rows);  // NOLINT(google-explicit-constructor)

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The row, split and kept.
    const Row& operator[](std::size_t index) const;
    // The row: the kept one, or else split into `scratch` without keeping it.
    const Row& row(std::size_t index, Row& scratch) const;

private:
    std::size_t count_ = 0;
    Splitter split_;
    mutable std::deque<Row> kept_;  // the rows from the first, as far as any was asked for
};

}  // namespace vorstel
