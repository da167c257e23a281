#include "platform/Clock.h"

#include <chrono>

namespace vorstel {

Date SystemClock::now() const {
    using namespace std::chrono;
    // system_clock counts from the Unix epoch; keep the sub-second part.
    auto sinceEpoch = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
    return Date::fromUnixSeconds(sinceEpoch.count());
}

}  // namespace vorstel
