// The locked-through date is kept exactly as given; isLocked treats the whole of its day, in the
// book's calendar, as closed. The log's time stamp is UTC, but the day a line names is the day the
// person closed through, so it is written in the book's calendar.
#include "store/closing/PeriodCloseOperations.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"
#include "store/BookInvariants.h"

namespace vorstel {

namespace {
constexpr std::string_view kPeriodCloseArea = "AccountingStore";
}  // namespace

BookExtras PeriodCloseOperations::loggedClose(const std::string& text) const {
    const AccountingStore& books = store_;
    BookExtras extras = books.extras();
    if (!extras.closeLog) extras.closeLog.emplace();
    extras.closeLog->push_back(iso8601Text(books.clock().now()) + " " + text);
    return extras;
}

StoreResult PeriodCloseOperations::lockBooks(Date through) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (auto refused = refuseRecordDate(books, through)) return makeFailure(*refused);
    const auto& current = books.extras().lockedThrough;
    const std::string day = books.calendar().dayText(through);
    // Closing again through the same moment is not a move back: nothing was reopened.
    const bool movesBack = current && through < *current;
    BookChange change;
    change.extras = loggedClose(movesBack ? "Closing date moved back to " + day + " (reopened later days)"
                                          : "Closed through " + day);
    change.extras->lockedThrough = through;
    if (auto made = store_.applyChange(std::move(change)); !made) return made;
    log::info(kPeriodCloseArea, "books closed through {}", day);
    return {};
}

StoreResult PeriodCloseOperations::unlockBooks() {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const auto& current = books.extras().lockedThrough;
    BookChange change;
    change.extras =
        loggedClose("Reopened (was closed through " + (current ? books.calendar().dayText(*current) : "none") + ")");
    change.extras->lockedThrough.reset();
    if (auto made = store_.applyChange(std::move(change)); !made) return made;
    log::info(kPeriodCloseArea, "books reopened");
    return {};
}

bool isLocked(const AccountingStore& books, Date date, const std::optional<Date>& lockedThrough) {
    if (!lockedThrough) return false;
    const Date dayAfter = books.calendar().addingDays(books.calendar().startOfDay(*lockedThrough), 1);
    return date < dayAfter;
}

Date correctionDate(const AccountingStore& books) {
    const Date now = books.clock().now();
    if (!books.isLocked(now)) return now;
    // Closed through today or later: the correction lands on the first open day.
    return books.calendar().addingDays(books.calendar().startOfDay(*books.extras().lockedThrough), 1);
}

}  // namespace vorstel
