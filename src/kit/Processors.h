#pragma once
// Processors: how many processors this process may run on (its CPU affinity, which a launcher or
// a container may narrow below the machine's hardware threads), at least 1. Where the affinity
// cannot be read, the machine's hardware threads.
//
// Thread-safety: may be called on any thread; reads the affinity afresh on each call.

#include <cstddef>

namespace vorstel {

std::size_t processorsAvailable();

}  // namespace vorstel
