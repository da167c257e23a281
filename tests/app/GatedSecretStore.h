#pragma once
// GatedSecretStore: a secret store in memory that holds one account's calls back, as a keyring
// asking for its password does, until the test lets them go, and lets go by itself after two
// seconds, so a build that waits for it on the window's thread fails instead of hanging.

#include "platform/SecretStore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace vorstel::testing {

class GatedSecretStore final : public SecretStore {
public:
    void hold(std::string account) {
        std::lock_guard lock(mutex_);
        held_ = std::move(account);
        open_ = false;
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        pass(account);
        return inner.read(service, account);
    }
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override {
        pass(account);
        return inner.write(service, account, bytes);
    }
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        pass(account);
        return inner.remove(service, account);
    }

    InMemorySecretStore inner;

private:
    void pass(std::string_view account) {
        std::unique_lock lock(mutex_);
        if (account == held_) opened_.wait_for(lock, std::chrono::seconds(2), [this] { return open_; });
    }

    std::mutex mutex_;
    std::condition_variable opened_;
    std::string held_;
    bool open_ = true;
};

}  // namespace vorstel::testing
