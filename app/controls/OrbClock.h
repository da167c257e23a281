#pragma once
// The clock the thinking orbs read: seconds on a monotonic timer, so a system clock set back never
// runs an orb backwards. Tests freeze it at a chosen time and move it by hand.

#include <optional>

namespace vorstel {

class OrbClock {
public:
    static double now();
    // From now on `now()` reads `seconds` until `release()`.
    static void freezeAt(double seconds);
    static void release();

private:
    static std::optional<double>& frozen();
};

}  // namespace vorstel
