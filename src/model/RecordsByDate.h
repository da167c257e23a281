#pragma once
// RecordsByDate: the records of a CompactTransactions by date. Each record's index is kept in the
// group of the month its date falls in and, within the group, in order of date and then of index
// (the order the records were added in). A span of dates is then the groups of a few months with
// a binary search in the first and the last, whatever the size of the book, and the newest records
// are the last ones of the newest group.
//
// The month numbers are the owner's (CompactTransactions::MonthOf); dates that are not numbers and
// minus infinity are kept in the group kUndated, before every month, as the earliest dates; plus
// infinity in kEndless, after every month.
//
// Thread-safety: a plain value.

#include "kit/Date.h"
#include "kit/DateSpan.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace vorstel {

class RecordsByDate {
public:
    static constexpr std::int32_t kUndated = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kEndless = std::numeric_limits<std::int32_t>::max();

    // One record: its date as it sorts (never a NaN) and where it lies in the records.
    struct Entry {
        double date = 0;
        std::uint32_t index = 0;
    };
    using Group = std::vector<Entry>;

    // The date as it sorts: a NaN sorts as minus infinity.
    static double sortKey(Date date);

    // Kept in order, whatever the order they come in.
    void add(std::int32_t month, Date date, std::size_t index);
    // The record that was added with this month, date and index.
    void remove(std::int32_t month, Date date, std::size_t index);
    // Once the records at the indexes `taken` (ascending) are gone from the records: every other
    // index less the number of those below it. None of `taken` may still be kept here.
    void renumber(const std::vector<std::size_t>& taken);
    // Once a record was put in at `index`, moving the later ones up: every index from it on grows
    // by one (the newcomer is added afterwards).
    void makeRoomAt(std::size_t index);
    // Appends without keeping the order, for sortEveryGroup to put right once every record is in
    // (records appended in index order, as a list is built).
    void append(std::int32_t month, Date date, std::size_t index);
    void sortEveryGroup();
    // Another index's records, as records laid after this one's: every index grows by `offset`,
    // and each month's group is merged into this one's in order.
    void append(const RecordsByDate& later, std::size_t offset);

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
    template <class Visit>
    void forEachPart(const DateSpan& span, std::int32_t from, std::int32_t to, Visit&& visit) const {
        const double start = sortKey(span.start);
        const double end = sortKey(span.end);
        for (auto at = groups_.lower_bound(from); at != groups_.end() && at->first <= to; ++at) {
            const Group& group = at->second;
            Part part{&group, at->first, 0, group.size()};
            if (at->first == from) part.first = firstFrom(group, start);
            if (at->first == to) part.last = span.endIncluded ? firstAfter(group, end) : firstFrom(group, end);
            if (part.first < part.last) visit(part);
        }
    }

    friend bool operator==(const RecordsByDate& a, const RecordsByDate& b);

private:
    // The first entry dated on or after `date`, and strictly after it.
    static std::size_t firstFrom(const Group& group, double date);
    static std::size_t firstAfter(const Group& group, double date);

    std::map<std::int32_t, Group> groups_;  // none empty
    std::size_t size_ = 0;
};

}  // namespace vorstel
