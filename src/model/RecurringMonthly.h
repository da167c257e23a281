#pragma once
// What a recurring item comes to in an average month, the one figure every monthly total, row and
// net of the recurring screens is made of: by the frequency as read (RecurringItem::
// repeatFrequency), weekly × 52 ÷ 12, fortnightly × 26 ÷ 12, monthly as it is, yearly ÷ 12,
// unrounded. A one-time item has none: it counts in no monthly figure.
//
// Thread-safety: a plain function, any thread.

#include "model/RecurringItem.h"

#include <optional>

namespace vorstel {

inline std::optional<double> monthlyAmount(const RecurringItem& item) {
    switch (item.repeatFrequency()) {
        case RepeatFrequency::oneTime: return std::nullopt;
        case RepeatFrequency::weekly: return item.amount * 52 / 12;
        case RepeatFrequency::fortnightly: return item.amount * 26 / 12;
        case RepeatFrequency::monthly: return item.amount;
        case RepeatFrequency::yearly: return item.amount / 12;
    }
    return item.amount;
}

}  // namespace vorstel
