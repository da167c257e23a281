#pragma once
// KeyringSecretStore: the desktop keyring (the Secret Service on the session bus, through
// QtKeychain) as the application's SecretStore. A service and account become the keyring item's
// service and key; the bytes are stored as they are.
//
// The keyring library answers through the GUI thread's event loop (the bus may take a while, and
// the keyring may ask the person to unlock it): a call from another thread hands the job to the GUI
// thread and waits, up to `timeout`; a call on the GUI thread turns its event loop until the answer
// comes. A keyring that is missing, locked against us or too slow is
// kSecretStoreInteractionNotAllowed, never an empty account.
//
// Needs a QCoreApplication (or QGuiApplication) whose thread runs its event loop while others wait.
//
// Thread-safety: every member may be called from any thread.

#include "platform/SecretStore.h"

#include <chrono>
#include <memory>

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

private:
    struct Outcome;
    Outcome run(int kind, std::string_view service, std::string_view account, std::span<const std::uint8_t> bytes);

    std::chrono::milliseconds timeout_;
};

}  // namespace vorstel
