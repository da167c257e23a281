// The records' indexes by month and date.
#include "model/RecordsByDate.h"

#include <cmath>

namespace vorstel {

double RecordsByDate::sortKey(Date date) {
    const double seconds = date.secondsSinceReference;
    return std::isnan(seconds) ? -std::numeric_limits<double>::infinity() : seconds;
}

void RecordsByDate::renumber(const std::vector<std::size_t>& taken) {
    if (taken.empty()) return;
    // Within a group the entries keep their order: those of equal dates are in index order, and
    // taking a count of smaller indexes away keeps that order.
    for (auto& [month, group] : groups_)
        for (std::uint32_t& index : group) {
            const auto below = std::lower_bound(taken.begin(), taken.end(), std::size_t{index}) - taken.begin();
            index -= static_cast<std::uint32_t>(below);
        }
}

void RecordsByDate::makeRoomAt(std::size_t index) {
    for (auto& [month, group] : groups_)
        for (std::uint32_t& kept : group)
            if (kept >= index) kept = narrowed(std::size_t{kept} + 1);
}

void RecordsByDate::append(std::int32_t month, std::size_t index) {
    groups_[month].push_back(narrowed(index));
    ++size_;
}

}  // namespace vorstel
