// Closing and reopening the books, and the close log that records each change.
//
// The locked-through date is kept exactly as given; isLocked (AccountingStoreViews.cpp) treats the
// whole of its day, in the book's calendar, as closed. The log's time stamp is UTC, but the day a
// line names is the day the person closed through, so it is written in the book's calendar.
#include "store/AccountingStore.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStorePeriodCloseArea = "AccountingStore";

}  // namespace

void AccountingStore::logClose(const std::string& text) {
    BookExtras& extras = editable(extras_);
    if (!extras.closeLog) extras.closeLog.emplace();
    extras.closeLog->push_back(iso8601Text(services_.clock.now()) + " " + text);
}

StoreResult AccountingStore::lockBooks(Date through) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = refuseRecordDate(through)) return makeFailure(*refused);
    const auto& current = extras().lockedThrough;
    const std::string day = services_.calendar.dayText(through);
    // Closing again through the same moment is not a move back: nothing was reopened.
    const bool movesBack = current && through < *current;
    logClose(movesBack ? "Closing date moved back to " + day + " (reopened later days)" : "Closed through " + day);
    editable(extras_).lockedThrough = through;
    notify(StoreProperty::extras);
    log::info(kAccountingStorePeriodCloseArea, "books closed through {}", day);
    saveData();
    return {};
}

StoreResult AccountingStore::unlockBooks() {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto& current = extras().lockedThrough;
    logClose("Reopened (was closed through " + (current ? services_.calendar.dayText(*current) : "none") + ")");
    editable(extras_).lockedThrough.reset();
    notify(StoreProperty::extras);
    log::info(kAccountingStorePeriodCloseArea, "books reopened");
    saveData();
    return {};
}

}  // namespace vorstel
