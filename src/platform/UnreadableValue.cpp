/*
 * Picks a free key beside the unreadable one, moves the value there and logs how that went.
 */
#include "platform/UnreadableValue.h"

#include "kit/Log.h"

#include <cmath>

namespace vorstel {

std::optional<std::string> setAsideUnreadable(Settings& settings, std::string_view key, Date now, std::string_view area,
                                              std::string_view reason) {
    // floor rounds down before the reference date too: -0.5 gives -1, where a bare cast would give
    // 0.
    const auto stamp = static_cast<long long>(std::floor(now.secondsSinceReference));
    const std::string base = fmt::format("{}.unreadable.{}", key, stamp);
    std::string aside = base;
    // Each try starts from base, so a third clash gives "-4", not "-2-3-4".
    for (int n = 2; settings.contains(aside); ++n) aside = fmt::format("{}-{}", base, n);
    if (!settings.moveValue(key, aside)) {
        log::error(area, "The stored value of {} cannot be read ({}) nor kept aside; it is left where it is", key,
                   reason);
        return std::nullopt;
    }
    log::warning(area, "The stored value of {} cannot be read ({}); kept it under {} and started without it", key,
                 reason, aside);
    return aside;
}

}  // namespace vorstel
