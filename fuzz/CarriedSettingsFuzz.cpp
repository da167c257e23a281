// Fuzz target for the carried settings of a backup file: each value is a binary property list from
// the file. Any bytes must read as one setting value or as nothing, the same every time, and a
// value read must write back as a property list that reads as the same value.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "sync/BackupPreferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

VORSTEL_FUZZ_TARGET(CarriedSettingsFuzz) {
    using vorstel::BackupPreferences;
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto value = BackupPreferences::decode(bytes);
    auto again = BackupPreferences::decode(bytes);
    if (value.has_value() != again.has_value()) vorstel::fuzzing::fail("the same bytes read two ways");
    if (!value) return 0;
    if (*value != *again) vorstel::fuzzing::fail("the same bytes gave two values");
    // JSON null cannot come out of a property list, so every value read has a form to go back to.
    auto written = BackupPreferences::encode(*value);
    if (!written) vorstel::fuzzing::fail("a value read has no property-list form");
    auto reread = BackupPreferences::decode(*written);
    if (!reread || !(*reread == *value)) vorstel::fuzzing::fail("a value does not survive being written back");
    return 0;
}
