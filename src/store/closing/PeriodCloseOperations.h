#pragma once
// Closing the books and opening them again. Each close or reopen appends one line to
// extras().closeLog ("2025-07-01T03:04:05Z Closed through 2025-06-30": the moment in UTC, whole
// seconds; the day in the book's calendar) and saves once. Refused only while the books are
// read-only (then nothing changes).

#include "store/AccountingStore.h"

#include <optional>

namespace vorstel {

class PeriodCloseOperations {
public:
    explicit PeriodCloseOperations(AccountingStore& store) : store_(store) {}

    // Closes the books through the day of `through` (kept as given). A date strictly later than
    // the current one, or the first close, logs "Closed through <day>"; the same or an earlier
    // one logs "Closing date moved back to <day> (reopened later days)".
    StoreResult lockBooks(Date through);
    // Opens the books completely; logs "Reopened (was closed through <day or none>)".
    StoreResult unlockBooks();

private:
    // The extras with "<UTC moment> <text>" appended to the close log.
    BookExtras loggedClose(const std::string& text) const;

    AccountingStore& store_;
};

// Whether `date` falls in the closed period the books would have with `lockedThrough` (the
// books' own: AccountingStore::isLocked): before the day after it, in the books' calendar.
bool isLocked(const AccountingStore& books, Date date, const std::optional<Date>& lockedThrough);
// When a correction's reversal is dated: now, or the first day after the closed period when
// the books are closed through today or later.
Date correctionDate(const AccountingStore& books);

}  // namespace vorstel
