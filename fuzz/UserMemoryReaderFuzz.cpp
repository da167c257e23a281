// Fuzz target for the reader of "memory.json". It must not crash on any bytes, and whatever facts
// it keeps must write and read back whole to the same lists.

#include "FuzzTarget.h"
#include "memory/UserMemoryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

VORSTEL_FUZZ_TARGET(UserMemoryReaderFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reading = vorstel::readUserMemory(text);
    if (reading.whole != reading.problem.empty()) std::abort();
    if (!reading.whole && reading.kept > reading.found) std::abort();

    auto written = vorstel::userMemoryText(reading.lists);
    if (!written) std::abort();
    const auto again = vorstel::readUserMemory(written.value());
    if (!again.whole || !(again.lists == reading.lists)) std::abort();
    return 0;
}
