#pragma once
// CloudSyncService: the one service that keeps the books of the signed-in business with the cloud
// worker and in backup files. This part holds what every one of its operations builds on: the
// sync state the device keeps in its settings, and the ledger coders of the sealed cloud copies.
//
// Settings:
//   vorstel_device_id            text     this device's stable id: upper-case UUID text, made on
//                                         first use and never changed or removed
//   vorstel_sync_server_version  integer  the server version the cloud worker last reported; 0
//                                         when absent (log-out and disconnecting set it back to 0)
//
// Thread-safety: main thread only (the settings are read and written there). The ledger coders
// are plain functions and may run on any thread.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "platform/Settings.h"
#include "store/AccountingSyncPayload.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel {

class CloudSyncService {
public:
    static constexpr std::string_view deviceIdKey = "vorstel_device_id";
    static constexpr std::string_view serverVersionKey = "vorstel_sync_server_version";

    explicit CloudSyncService(Settings& settings);

    // The text under vorstel_device_id, as stored. When there is none, a new random UUID in
    // upper-case text is stored there and returned.
    std::string stableDeviceId();
    // The integer under vorstel_sync_server_version; 0 when absent or not an integer.
    std::int64_t storedServerVersion() const;
    void setStoredServerVersion(std::int64_t version);
    // Both of the above, for the payloads this device makes.
    SyncDeviceState deviceState();

    // The coders of the payload inside a sealed cloud copy (compact, dates as numbers of seconds
    // since 2001-01-01 UTC). `now` fills record defaults that take the current time.
    static Result<std::string, json::CodingError> encodeLedger(const AccountingSyncPayload& payload);
    static Result<AccountingSyncPayload, json::CodingError> decodeLedger(std::string_view text, Date now);

private:
    Settings& settings_;
};

}  // namespace vorstel
