// Fuzz target for the carried settings of a backup file: each value is a binary property list from
// the file. Any bytes must read as one setting value or as nothing, the same every time, and a
// value read must write back as a property list that reads as the same value.
#include "sync/BackupPreferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vorstel::BackupPreferences;
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto value = BackupPreferences::decode(bytes);
    auto again = BackupPreferences::decode(bytes);
    if (value.has_value() != again.has_value()) fail("the same bytes read two ways");
    if (!value) return 0;
    if (*value != *again) fail("the same bytes gave two values");
    // JSON null cannot come out of a property list, so every value read has a form to go back to.
    auto written = BackupPreferences::encode(*value);
    if (!written) fail("a value read has no property-list form");
    auto reread = BackupPreferences::decode(*written);
    if (!reread || !(*reread == *value)) fail("a value does not survive being written back");
    return 0;
}
