/*
 * Rows are split on demand: indexing fills the kept rows from the front without gaps, while a
 * scratch read keeps nothing.
 */
#include "capture/StatementRows.h"

namespace vorstel {

StatementRows::StatementRows(std::vector<Row> rows)
    : count_(rows.size()), kept_(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())) {}

const StatementRows::Row& StatementRows::operator[](std::size_t index) const {
    while (kept_.size() <= index) {
        // With two rows kept, asking for row 4 splits 2, 3 and 4.
        const std::size_t next = kept_.size();
        split_(next, kept_.emplace_back());
    }
    return kept_[index];
}

const StatementRows::Row& StatementRows::row(std::size_t index, Row& scratch) const {
    if (index < kept_.size()) return kept_[index];
    split_(index, scratch);
    return scratch;
}

}  // namespace vorstel
