#pragma once
// What the shared desktop controls need of the outside world: the clock (for "today"), the
// user's calendar (time zone) and locale. The application installs them once at start, before
// the first window loads; tests install a fake clock and fixed zone and locale. Until something is
// installed the controls use the system clock, the host's zone and "en_US".
//
// Main thread only, like the controls that read it.

#include <memory>
#include <string>

#include "kit/Calendar.h"
#include "platform/Clock.h"

namespace vorstel {

class ControlsEnvironment {
public:
    ControlsEnvironment() = delete;

    static void install(std::shared_ptr<const Clock> clock, Calendar calendar, std::string localeId);

    static const Clock& clock();
    static const Calendar& calendar();
    static const std::string& localeId();
};

}  // namespace vorstel
