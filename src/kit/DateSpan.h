#pragma once
// DateSpan: the dates from `start` up to `end`, `end` itself included only when `endIncluded`.
// A plain value; any thread.

#include "kit/Date.h"

namespace vorstel {

struct DateSpan {
    Date start;
    Date end;
    bool endIncluded = false;

    bool contains(Date date) const { return start <= date && (endIncluded ? date <= end : date < end); }
};

}  // namespace vorstel
