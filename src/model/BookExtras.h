#pragma once
// The receivables records the books keep beside their main lists: every credit note and quote,
// every recurring-invoice template, the date through which the books are closed, and the log of
// closing and reopening them. The store holds one value for the open books, starting from
// `BookExtras{}`, and changes it by changing the fields of its copy.
//
// JSON form: "creditNotes", "quotes" and "recurringInvoices" are required and always written (also
// when empty); "lockedThrough" and "closeLog" may be missing or null and are left out when absent.
// One unreadable record in a list fails the whole value; nothing is skipped.

#include "kit/Date.h"
#include "model/CreditNote.h"
#include "model/Quote.h"
#include "model/RecurringInvoice.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct BookExtras {
    static constexpr std::string_view codingName = "BookExtras";

    std::vector<CreditNote> creditNotes{};
    std::vector<Quote> quotes{};
    std::vector<RecurringInvoice> recurringInvoices{};
    // The last day of the closed period: every moment up to the end of that day, in the user's
    // calendar, is locked against postings. Absent: nothing is locked.
    std::optional<Date> lockedThrough{};
    // One line per close or reopen (a UTC time stamp in whole seconds, a space, then what was
    // done), oldest first: lines are only appended. Absent until the first event. Only the store's
    // period-close operations write it.
    std::optional<std::vector<std::string>> closeLog{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("creditNotes", creditNotes);
        f.required("quotes", quotes);
        f.required("recurringInvoices", recurringInvoices);
        f.optional("lockedThrough", lockedThrough);
        f.optional("closeLog", closeLog);
    }

    bool operator==(const BookExtras&) const = default;
};

}  // namespace vorstel
