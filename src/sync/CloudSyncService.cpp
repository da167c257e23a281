/*
 * Sets up and takes down the service, and keeps its device id and server version in the settings.
 * The constructors differ in what they enable: settings alone, backup files as well, or cloud
 * services with a worker queue. encodeLedger and decodeLedger name the same payload form, which
 * they must keep sharing for one to read what the other wrote.
 */
#include "sync/CloudSyncService.h"

#include "kit/Log.h"
#include "kit/Uuid.h"

namespace vorstel {

CloudSyncService::CloudSyncService(Settings& settings)
    : settings_(settings), self_(std::make_shared<CloudSyncService*>(this)) {}

CloudSyncService::CloudSyncService(Settings& settings, BackupFileServices files)
    : settings_(settings), files_(std::move(files)), self_(std::make_shared<CloudSyncService*>(this)) {}

CloudSyncService::CloudSyncService(Settings& settings, std::optional<BackupFileServices> files, CloudServices cloud)
    : settings_(settings),
      files_(std::move(files)),
      cloud_(cloud),
      self_(std::make_shared<CloudSyncService*>(this)),
      worker_(std::make_unique<SerialQueue>("com.vorstel.cloud-sync")) {}

// The order matters: the timer is stopped, then self_ is dropped, and only then is the worker
// waited for, so a completion posted during that wait no longer reaches the service.
CloudSyncService::~CloudSyncService() {
    debounceTimer_.cancel();
    self_.reset();
    worker_.reset();
}

std::string CloudSyncService::stableDeviceId() {
    // Empty text counts as no id and is replaced.
    if (auto stored = settings_.textValue(deviceIdKey); stored && !stored->empty()) return *stored;
    std::string made = Uuid::random().text();
    // Unstored, the id still names this device for this payload; the next read makes another.
    if (!settings_.setText(deviceIdKey, made))
        log::warning("[CloudSyncService]", "the device id could not be stored; it will be made again");
    return made;
}

std::int64_t CloudSyncService::storedServerVersion() const {
    return settings_.integerValue(serverVersionKey).value_or(0);
}

void CloudSyncService::setStoredServerVersion(std::int64_t version) {
    if (!settings_.setInteger(serverVersionKey, version))
        log::warning("[CloudSyncService]", "the server version {} could not be stored", version);
}

SyncDeviceState CloudSyncService::deviceState() { return SyncDeviceState{stableDeviceId(), storedServerVersion()}; }

Result<std::string, json::CodingError> CloudSyncService::encodeLedger(const AccountingSyncPayload& payload) {
    return payload.encode(SyncPayloadForm::sealedLedger);
}

Result<AccountingSyncPayload, json::CodingError> CloudSyncService::decodeLedger(std::string_view text, Date now) {
    return AccountingSyncPayload::decode(text, SyncPayloadForm::sealedLedger, now);
}

}  // namespace vorstel
