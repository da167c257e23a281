/*
 * Holds one process-wide set of clock, calendar and locale. The three readers go through
 * current(), which fills in the defaults on first use if install() has not run.
 */
#include "controls/ControlsEnvironment.h"

#include <optional>
#include <utility>

namespace vorstel {
namespace {

struct Installed {
    std::shared_ptr<const Clock> clock;
    Calendar calendar;
    std::string localeId;
};

std::optional<Installed>& installed() {
    static std::optional<Installed> value;
    return value;
}

const Installed& current() {
    auto& value = installed();
    if (!value) value = Installed{std::make_shared<SystemClock>(), Calendar::systemCurrent(), "en_US"};
    return *value;
}

}  // namespace

void ControlsEnvironment::install(std::shared_ptr<const Clock> clock, Calendar calendar, std::string localeId) {
    // Replaces all three together and lets go of the former clock, so do not keep a reference from
    // clock() across this call.
    installed() = Installed{std::move(clock), std::move(calendar), std::move(localeId)};
}

const Clock& ControlsEnvironment::clock() { return *current().clock; }
const Calendar& ControlsEnvironment::calendar() { return current().calendar; }
const std::string& ControlsEnvironment::localeId() { return current().localeId; }

}  // namespace vorstel
