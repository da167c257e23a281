// Fuzz target for reading a backup file: any bytes handed to the application as a .vorstel file
// must give one of the five read failures or a payload, the same every time, without a crash. The
// device key is the one the container seeds were sealed with (see fuzz/seeds/backupcontainer/).
#include "BackupFuzzSupport.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "sync/CloudSyncService.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

using vorstel::fuzzing::fail;

VORSTEL_FUZZ_TARGET(BackupFileFuzz) {
    using vorstel::CloudSyncService;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto now = vorstel::Date::fromReferenceSeconds(800'000'000);
    // No recovery key: a recovery wrap is never derived here, so every input stays quick.
    auto first = CloudSyncService::readBackupBytes(bytes, vorstel::fuzzing::seedDeviceKey(), std::nullopt, now);
    auto again = CloudSyncService::readBackupBytes(bytes, vorstel::fuzzing::seedDeviceKey(), std::nullopt, now);
    if (first.ok() != again.ok()) fail("the same bytes read two ways");
    if (!first) {
        if (first.error() != again.error()) fail("the same bytes failed two ways");
        if (first.error().description().empty()) fail("a failure without a sentence");
        if (first.error().error == CloudSyncService::BackupReadError::unreadable) fail("bytes in memory are readable");
    }
    return 0;
}
