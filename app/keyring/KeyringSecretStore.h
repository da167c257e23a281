#pragma once
// KeyringSecretStore: the desktop keyring (the Secret Service on the session bus, through
// QtKeychain) as the application's SecretStore. A service and account become the keyring item's
// service and key; the bytes are stored as they are.
//
// The keyring library's jobs run on the process's one keyring thread ("com.vorstel.keyring"), whose
// event loop carries their answers. Two forms ask it:
//   - the requests (SecretRequests): the job is started and the call returns; its answer is handed
//     to `done` on the thread that made the request, through that thread's event loop, as a queued
//     call. This is the form for the window's thread, which never waits for the keyring.
//   - the calls (SecretStore): the caller waits for its answer, up to `timeout`, without turning any
//     event loop. This form is for worker threads; a call on the GUI thread that has to wait for
//     the keyring is logged as a fault.
// The store keeps a copy of every item it has read or written, so an item read once (the startup
// reads the device's keys on its worker) answers again at once, from any thread. A keyring that is
// missing, locked against us or too slow is kSecretStoreInteractionNotAllowed, never an empty
// account.
//
// Needs a QCoreApplication (or QGuiApplication) to exist while it is used.
//
// Thread-safety: every member may be called from any thread.

#include "platform/SecretRequests.h"
#include "platform/SecretStore.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class KeyringSecretStore final : public SecretStore, public SecretRequests {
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

    // The copy's answer, when the item was read or written before.
    std::optional<ReadAnswer> knownRead(std::string_view service, std::string_view account) override;
    // The thread that asks must have an event loop that runs until the answer comes (the GUI thread).
    void requestRead(std::string_view service, std::string_view account, ReadDone done) override;
    void requestWrite(std::string_view service, std::string_view account, std::vector<std::uint8_t> bytes,
                      ChangeDone done) override;
    void requestRemove(std::string_view service, std::string_view account, ChangeDone done) override;

    // True when a keyring answers a read (an item found or not found); false when there is none,
    // it refused or did not answer in time.
    bool isAvailable();
    // The same without waiting: `answered` hears it once, on the keyring thread (or within the call
    // when the bus has no keyring).
    void probe(std::function<void(bool answers)> answered);

    // True when the item's value (or that it holds nothing) is known here without asking the keyring.
    bool knows(std::string_view service, std::string_view account) const;

private:
    struct Outcome;
    static bool busHasKeyring();
    static bool probeAnswers(const Outcome& probe);
    using Key = std::pair<std::string, std::string>;
    // Starts the job on the keyring thread; `answered` runs there, once, with its outcome or with
    // none after `timeout_`.
    void start(int kind, std::string_view service, std::string_view account, std::span<const std::uint8_t> bytes,
               std::function<void(Outcome)> answered);
    // Starts the job and waits for its outcome on the calling thread.
    Outcome run(int kind, std::string_view service, std::string_view account, std::span<const std::uint8_t> bytes);
    // The copy of what the keyring holds; shared with the answers still on their way, which may
    // come after the store is gone.
    struct Memory {
        std::mutex mutex;
        std::map<Key, std::optional<std::vector<std::uint8_t>>> known;
    };
    // An outcome as the store's answer, keeping what it tells in the copy.
    static ReadAnswer readAnswer(Memory& memory, const Key& key, const Outcome& outcome);
    static ChangeAnswer writeAnswer(Memory& memory, const Key& key, std::span<const std::uint8_t> bytes,
                                    const Outcome& outcome);
    static ChangeAnswer removeAnswer(Memory& memory, const Key& key, const Outcome& outcome);

    std::chrono::milliseconds timeout_;
    const std::shared_ptr<Memory> memory_ = std::make_shared<Memory>();
};

}  // namespace vorstel
