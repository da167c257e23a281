/*
 * Pairs snapshots with the moment they were asked for, passing that same moment to the source.
 */
#include "WidgetTimeline.h"

#include <utility>

namespace vorstel {

WidgetTimeline::WidgetTimeline(SnapshotSource source, const Clock& clock, const Calendar& calendar)
    : source_(std::move(source)), clock_(clock), calendar_(calendar) {}

WidgetSnapshot WidgetTimeline::placeholderSnapshot(Date now) {
    WidgetSnapshot snapshot;
    snapshot.safeToSpend = 92;
    snapshot.dailyPocketMoney = 45;
    snapshot.thisMonthIncome = 100;
    snapshot.upcomingBillsCount = 1;
    snapshot.isPersonalMode = true;
    snapshot.currencySymbol = "$";
    snapshot.lastUpdated = now;
    return snapshot;
}

WidgetEntry WidgetTimeline::placeholder() const {
    const Date now = clock_.now();
    return WidgetEntry{now, placeholderSnapshot(now)};
}

WidgetEntry WidgetTimeline::snapshot() const {
    // The clock is read once, so the entry and an empty fallback snapshot carry the same date.
    const Date now = clock_.now();
    return WidgetEntry{now, source_(now)};
}

// Uses the caller's now instead of clock_: a call for 10:00 gives one entry dated 10:00 and a
// reload at 10:30.
WidgetTimelineResult WidgetTimeline::timeline(Date now) const {
    return WidgetTimelineResult{{WidgetEntry{now, source_(now)}}, calendar_.addingMinutes(now, kReloadMinutes)};
}

}  // namespace vorstel
