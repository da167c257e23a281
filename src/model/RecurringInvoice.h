#pragma once
// Recurring invoices: a template from which the books raise a sales invoice at a fixed interval.
// The store's recurring run raises an invoice dated `nextDate` for each date that has come, moves
// `nextDate` on with `step`, and clears `isActive` once `nextDate` passes `endDate`.
//
// JSON form: keys are the field names; every non-optional key is required with no fallback.
// `clientPersonId`, `taxRate` and `endDate` may be missing or null and are left out when absent;
// `every` is its text value and `dueAfterDays` a JSON integer.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"
#include "model/Invoice.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

enum class RecurringInvoiceEvery { weekly, fortnightly, monthly, quarterly, yearly };

template <>
struct EnumRaw<RecurringInvoiceEvery> {
    static constexpr std::array<EnumCase<RecurringInvoiceEvery>, 5> cases{{
        {RecurringInvoiceEvery::weekly, "weekly"},
        {RecurringInvoiceEvery::fortnightly, "fortnightly"},
        {RecurringInvoiceEvery::monthly, "monthly"},
        {RecurringInvoiceEvery::quarterly, "quarterly"},
        {RecurringInvoiceEvery::yearly, "yearly"},
    }};
};

// Built with its fields in declaration order (aggregate initialisation; designated initialisers
// may leave out every field with a default: a fresh id, no lines, tax included, monthly, no end,
// due 14 days after issue, active).
struct RecurringInvoice {
    using Every = RecurringInvoiceEvery;
    static constexpr std::string_view codingName = "RecurringInvoice";

    // Seven days: the step taken when the calendar cannot give a date, whatever the interval.
    static constexpr double kFallbackStepSeconds = 604800;

    Uuid id = Uuid::random();
    std::string clientName{};
    std::optional<Uuid> clientPersonId{};
    std::string item{};
    std::vector<InvoiceLineItem> lineItems{};
    double total = 0;
    bool isTaxIncluded = true;
    std::optional<double> taxRate{};
    Every every = Every::monthly;
    Date nextDate{};                // issue date of the next invoice to raise
    std::optional<Date> endDate{};  // no invoice is raised for an issue date after it
    int dueAfterDays = 14;          // calendar days from issue to due date
    bool isActive = true;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("clientName", clientName);
        f.optional("clientPersonId", clientPersonId);
        f.required("item", item);
        f.required("lineItems", lineItems);
        f.required("total", total);
        f.required("isTaxIncluded", isTaxIncluded);
        f.optional("taxRate", taxRate);
        f.required("every", every);
        f.required("nextDate", nextDate);
        f.optional("endDate", endDate);
        f.required("dueAfterDays", dueAfterDays);
        f.required("isActive", isActive);
    }

    bool operator==(const RecurringInvoice&) const = default;

    // `date` one interval later in `calendar`: 7 or 14 calendar days (keeping the wall-clock time
    // across daylight-saving changes), or 1 month, 3 months or 1 year, keeping the day of the month
    // when the target month has it and otherwise taking its last day. Each step starts from the
    // date it is given, so 31 January steps to 28 February and then to 28 March. When the calendar
    // gives no later date, seven days on.
    Date step(Date date, const Calendar& calendar) const;
};

}  // namespace vorstel
