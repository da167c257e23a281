#pragma once
// RecordsByDate: the records of a CompactTransactions by date. Each record's index is kept in the
// group of the month its date falls in and, within the group, in order of date and then of index
// (the order the records were added in). A span of dates is then the groups of a few months with
// a binary search in the first and the last, whatever the size of the book, and the newest records
// are the last ones of the newest group.
//
// Only the indexes are kept, four bytes a record: the dates are the records' own, read through the
// `keyOf` each call that compares dates is given (keyOf(index) is sortKey of the date of the record
// at that index). So a record's date must be as it was when it was added until it is removed.
//
// The month numbers are the owner's (CompactTransactions::MonthOf); dates that are not numbers and
// minus infinity are kept in the group kUndated, before every month, as the earliest dates; plus
// infinity in kEndless, after every month.
//
// Thread-safety: a plain value.

#include "kit/Date.h"
#include "kit/DateSpan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

namespace vorstel {

class RecordsByDate {
public:
    static constexpr std::int32_t kUndated = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kEndless = std::numeric_limits<std::int32_t>::max();

    using Group = std::vector<std::uint32_t>;  // the records' indexes

    // The date as it sorts: a NaN sorts as minus infinity.
    static double sortKey(Date date);

    // Kept in order, whatever the order they come in.
    template <class KeyOf>
    void add(std::int32_t month, std::size_t index, const KeyOf& keyOf) {
        const std::uint32_t added = narrowed(index);
        Group& group = groups_[month];
        const auto before = ordered(keyOf);
        // Most records come newest, dated at the end of their month.
        if (group.empty() || before(group.back(), added)) group.push_back(added);
        else group.insert(std::upper_bound(group.begin(), group.end(), added, before), added);
        ++size_;
    }
    // The record that was added with this month and index, its date unchanged since.
    template <class KeyOf>
    void remove(std::int32_t month, std::size_t index, const KeyOf& keyOf) {
        const auto kept = groups_.find(month);
        if (kept == groups_.end()) throw std::out_of_range("RecordsByDate::remove: no such month");
        Group& group = kept->second;
        const std::uint32_t removed = narrowed(index);
        const auto at = std::lower_bound(group.begin(), group.end(), removed, ordered(keyOf));
        if (at == group.end() || *at != removed) throw std::out_of_range("RecordsByDate::remove: no such record");
        group.erase(at);
        --size_;
        if (group.empty()) groups_.erase(kept);
    }
    // Once the records at the indexes `taken` (ascending) are gone from the records: every other
    // index less the number of those below it. None of `taken` may still be kept here.
    void renumber(const std::vector<std::size_t>& taken);
    // Once a record was put in at `index`, moving the later ones up: every index from it on grows
    // by one (the newcomer is added afterwards).
    void makeRoomAt(std::size_t index);
    // Appends without keeping the order, for sortEveryGroup to put right once every record is in
    // (records appended in index order, as a list is built).
    void append(std::int32_t month, std::size_t index);
    template <class KeyOf>
    void sortEveryGroup(const KeyOf& keyOf) {
        const auto before = ordered(keyOf);
        for (auto& [month, group] : groups_)
            if (!std::is_sorted(group.begin(), group.end(), before)) std::sort(group.begin(), group.end(), before);
    }
    // Another index's records, as records laid after this one's: every index grows by `offset`,
    // and each month's group is merged into this one's in order (keyOf reads the records of both,
    // by this one's indexes).
    template <class KeyOf>
    void append(const RecordsByDate& later, std::size_t offset, const KeyOf& keyOf) {
        const auto before = ordered(keyOf);
        for (const auto& [month, theirs] : later.groups_) {
            Group& group = groups_[month];
            const auto middle = static_cast<std::ptrdiff_t>(group.size());
            group.reserve(group.size() + theirs.size());
            for (const std::uint32_t index : theirs) group.push_back(narrowed(std::size_t{index} + offset));
            std::inplace_merge(group.begin(), group.begin() + middle, group.end(), before);
        }
        size_ += later.size_;
    }

    const std::map<std::int32_t, Group>& groups() const { return groups_; }
    std::size_t size() const { return size_; }

    // Where the span's dates lie in one group: entries [first, last).
    struct Part {
        const Group* group = nullptr;
        std::int32_t month = 0;
        std::size_t first = 0;
        std::size_t last = 0;
        bool whole() const { return first == 0 && last == group->size(); }
    };
    // Calls visit(part) for each group from month `from` through month `to` holding some of the
    // span's dates, oldest month first. `from` and `to` are the months of the span's ends.
    template <class KeyOf, class Visit>
    void forEachPart(const DateSpan& span, std::int32_t from, std::int32_t to, const KeyOf& keyOf,
                     Visit&& visit) const {
        const double start = sortKey(span.start);
        const double end = sortKey(span.end);
        auto firstFrom = [&](const Group& group, double date) {
            return static_cast<std::size_t>(
                std::partition_point(group.begin(), group.end(), [&](std::uint32_t i) { return keyOf(i) < date; }) -
                group.begin());
        };
        auto firstAfter = [&](const Group& group, double date) {
            return static_cast<std::size_t>(
                std::partition_point(group.begin(), group.end(), [&](std::uint32_t i) { return keyOf(i) <= date; }) -
                group.begin());
        };
        for (auto at = groups_.lower_bound(from); at != groups_.end() && at->first <= to; ++at) {
            const Group& group = at->second;
            Part part{&group, at->first, 0, group.size()};
            if (at->first == from) part.first = firstFrom(group, start);
            if (at->first == to) part.last = span.endIncluded ? firstAfter(group, end) : firstFrom(group, end);
            if (part.first < part.last) visit(part);
        }
    }

    // The same months, each with the same indexes in the same order.
    friend bool operator==(const RecordsByDate& a, const RecordsByDate& b) = default;

private:
    static std::uint32_t narrowed(std::size_t index) {
        if (index > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("RecordsByDate: too many records");
        return static_cast<std::uint32_t>(index);
    }
    // Records in order of date, then of index.
    template <class KeyOf>
    static auto ordered(const KeyOf& keyOf) {
        return [&keyOf](std::uint32_t a, std::uint32_t b) {
            const double x = keyOf(a);
            const double y = keyOf(b);
            if (x != y) return x < y;
            return a < b;
        };
    }

    std::map<std::int32_t, Group> groups_;  // none empty
    std::size_t size_ = 0;
};

}  // namespace vorstel
