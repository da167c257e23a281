/*
 * Reads the kernel's processor-time clocks through one helper that joins seconds and nanoseconds
 * into a double, so time spent asleep or blocked adds nothing.
 */
#include "books/ProcessorTime.h"

#include <ctime>

namespace vorstel::bench::ProcessorTime {
namespace {

double clockSeconds(clockid_t clock) {
    timespec at{};
    clock_gettime(clock, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
}

}  // namespace

double processSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

double threadSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace vorstel::bench::ProcessorTime
