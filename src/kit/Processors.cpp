/*
 * Takes the count from the calling thread's CPU affinity on Linux, else from the standard library.
 */
#include "kit/Processors.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vorstel {

std::size_t processorsAvailable() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may give 0 when unknown, hence the floor.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace vorstel
