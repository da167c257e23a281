#pragma once
// WidgetTimeline: what the tiles show and when to look again. Each call reads the snapshot afresh
// from its source (nothing is kept between calls) and dates its entry by the injected clock; a
// timeline is one entry made now and a reload 30 minutes later, in the injected calendar.

#include "kit/Calendar.h"
#include "platform/Clock.h"
#include "store/WidgetSnapshot.h"

#include <functional>
#include <vector>

namespace vorstel {

struct WidgetEntry {
    Date date;
    WidgetSnapshot snapshot;
    bool operator==(const WidgetEntry&) const = default;
};

struct WidgetTimelineResult {
    std::vector<WidgetEntry> entries;
    Date reloadAfter;
};

class WidgetTimeline {
public:
    // Reads the stored snapshot; `now` dates the empty snapshot it falls back to.
    using SnapshotSource = std::function<WidgetSnapshot(Date now)>;

    static constexpr int kReloadMinutes = 30;

    WidgetTimeline(SnapshotSource source, const Clock& clock, const Calendar& calendar);

    // Fixed figures for a tile still being laid out: 92, "$", personal use.
    static WidgetSnapshot placeholderSnapshot(Date now);
    WidgetEntry placeholder() const;
    // The stored snapshot, dated now.
    WidgetEntry snapshot() const;
    // One entry dated `now` with the stored snapshot, and a reload 30 minutes later (or at `now`
    // when the calendar cannot form that moment).
    WidgetTimelineResult timeline(Date now) const;

private:
    SnapshotSource source_;
    const Clock& clock_;
    Calendar calendar_;  // a copy: callers may hand a temporary
};

}  // namespace vorstel
