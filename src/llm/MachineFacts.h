#pragma once
// MachineFacts: what the model back ends read of the machine they run on: its physical memory (a
// model that does not fit is not offered) and the process environment (VORSTEL_QWEN_MODEL chooses
// the smaller Qwen file, VORSTEL_TRACE_QWEN turns on the timing line of each generation). Both are
// readers so tests can set them; nothing else in the back ends reads either.
//
// Thread-safety: the readers of ofThisProcess() may be called from any thread (the environment is
// not changed while the application runs).

#include "platform/Paths.h"

#include <cstdint>
#include <functional>

namespace vorstel {

struct MachineFacts {
    // Bytes of physical memory.
    std::function<std::uint64_t()> physicalMemory;
    // One environment variable; nothing when it is not set (an empty value is set).
    AppPaths::Environment environment;

    static MachineFacts ofThisProcess();
};

}  // namespace vorstel
