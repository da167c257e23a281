// The records' indexes by month and date.
#include "model/RecordsByDate.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorstel {

namespace {

bool before(const RecordsByDate::Entry& a, const RecordsByDate::Entry& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.index < b.index;
}

std::uint32_t narrowed(std::size_t index) {
    if (index > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("RecordsByDate: too many records");
    return static_cast<std::uint32_t>(index);
}

}  // namespace

double RecordsByDate::sortKey(Date date) {
    const double seconds = date.secondsSinceReference;
    return std::isnan(seconds) ? -std::numeric_limits<double>::infinity() : seconds;
}

std::size_t RecordsByDate::firstFrom(const Group& group, double date) {
    return static_cast<std::size_t>(
        std::partition_point(group.begin(), group.end(), [date](const Entry& entry) { return entry.date < date; }) -
        group.begin());
}

std::size_t RecordsByDate::firstAfter(const Group& group, double date) {
    return static_cast<std::size_t>(
        std::partition_point(group.begin(), group.end(), [date](const Entry& entry) { return entry.date <= date; }) -
        group.begin());
}

void RecordsByDate::add(std::int32_t month, Date date, std::size_t index) {
    const Entry entry{sortKey(date), narrowed(index)};
    Group& group = groups_[month];
    // Most records come newest, dated at the end of their month.
    if (group.empty() || before(group.back(), entry)) group.push_back(entry);
    else group.insert(std::upper_bound(group.begin(), group.end(), entry, before), entry);
    ++size_;
}

void RecordsByDate::remove(std::int32_t month, Date date, std::size_t index) {
    const auto kept = groups_.find(month);
    if (kept == groups_.end()) throw std::out_of_range("RecordsByDate::remove: no such month");
    Group& group = kept->second;
    const Entry entry{sortKey(date), narrowed(index)};
    const auto at = std::lower_bound(group.begin(), group.end(), entry, before);
    if (at == group.end() || at->index != entry.index) throw std::out_of_range("RecordsByDate::remove: no such record");
    group.erase(at);
    --size_;
    if (group.empty()) groups_.erase(kept);
}

void RecordsByDate::renumber(const std::vector<std::size_t>& taken) {
    if (taken.empty()) return;
    // Within a group the entries keep their order: those of equal dates are in index order, and
    // taking a count of smaller indexes away keeps that order.
    for (auto& [month, group] : groups_)
        for (Entry& entry : group) {
            const auto below = std::lower_bound(taken.begin(), taken.end(), std::size_t{entry.index}) - taken.begin();
            entry.index -= static_cast<std::uint32_t>(below);
        }
}

void RecordsByDate::makeRoomAt(std::size_t index) {
    for (auto& [month, group] : groups_)
        for (Entry& entry : group)
            if (entry.index >= index) entry.index = narrowed(std::size_t{entry.index} + 1);
}

void RecordsByDate::append(std::int32_t month, Date date, std::size_t index) {
    groups_[month].push_back({sortKey(date), narrowed(index)});
    ++size_;
}

void RecordsByDate::sortEveryGroup() {
    for (auto& [month, group] : groups_)
        if (!std::is_sorted(group.begin(), group.end(), before)) std::sort(group.begin(), group.end(), before);
}

void RecordsByDate::append(const RecordsByDate& later, std::size_t offset) {
    for (const auto& [month, theirs] : later.groups_) {
        Group& group = groups_[month];
        const auto middle = static_cast<std::ptrdiff_t>(group.size());
        group.reserve(group.size() + theirs.size());
        for (const Entry& entry : theirs) group.push_back({entry.date, narrowed(std::size_t{entry.index} + offset)});
        std::inplace_merge(group.begin(), group.begin() + middle, group.end(), before);
    }
    size_ += later.size_;
}

bool operator==(const RecordsByDate& a, const RecordsByDate& b) {
    if (a.size_ != b.size_ || a.groups_.size() != b.groups_.size()) return false;
    return std::equal(a.groups_.begin(), a.groups_.end(), b.groups_.begin(), [](const auto& x, const auto& y) {
        return x.first == y.first && std::equal(x.second.begin(), x.second.end(), y.second.begin(), y.second.end(),
                                                [](const RecordsByDate::Entry& p, const RecordsByDate::Entry& q) {
                                                    return p.index == q.index && p.date == q.date;
                                                });
    });
}

}  // namespace vorstel
