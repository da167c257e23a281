#pragma once
// KeyringSecretStore: the desktop keyring (the Secret Service on the session bus, through
// QtKeychain) as the application's SecretStore. A service and account become the keyring item's
// service and key; the bytes are stored as they are.
//
// The keyring library's jobs run on the process's one keyring thread ("com.vorstel.keyring"), whose
// event loop carries their answers; a caller waits for its answer, up to `timeout`, without turning
// any event loop, so no other event of the caller's thread is handled inside its call. The store
// keeps a copy of every item it has read or written, so an item read once (the startup reads the
// device's keys on its worker) answers again at once, from any thread. Handlers of the window ask
// for what may not be known yet from a worker: a call on the GUI thread that has to wait for the
// keyring is logged. A keyring that is missing, locked against us or too slow is
// kSecretStoreInteractionNotAllowed, never an empty account.
//
// Needs a QCoreApplication (or QGuiApplication) to exist while it is used.
//
// Thread-safety: every member may be called from any thread.

#include "platform/SecretStore.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class KeyringSecretStore final : public SecretStore {
public:
    explicit KeyringSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    ~KeyringSecretStore() override;
    KeyringSecretStore(const KeyringSecretStore&) = delete;
    KeyringSecretStore& operator=(const KeyringSecretStore&) = delete;

    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override;
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override;
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override;

    // True when a keyring answers a read (an item found or not found); false when there is none,
    // it refused or did not answer in time.
    bool isAvailable();

    // True when the item's value (or that it holds nothing) is known here without asking the keyring.
    bool knows(std::string_view service, std::string_view account) const;

private:
    struct Outcome;
    using Key = std::pair<std::string, std::string>;
    Outcome run(int kind, std::string_view service, std::string_view account, std::span<const std::uint8_t> bytes);

    std::chrono::milliseconds timeout_;
    mutable std::mutex mutex_;
    std::map<Key, std::optional<std::vector<std::uint8_t>>> known_;
};

}  // namespace vorstel
