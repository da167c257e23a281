#pragma once
// SecretStore: small secrets (keys, tokens) kept outside the books, by service and account.
//
// Failures carry an OS-style status. A missing account is not a failure: it reads as nothing and
// removing it succeeds. Implementations never log secret bytes.
//
//   InMemorySecretStore  for tests; can be switched to fail every call while keeping its contents.
//   FileSecretStore      one 0600 JSON file per service in a 0700 folder, for machines without a
//                        desktop keyring whose owner opted in. Writes replace the whole file
//                        atomically, so a failed write leaves the old secret readable.
//
// Thread-safety: both implementations may be called from any thread; calls on one store run one
// at a time.

#include "kit/Result.h"
#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

struct SecretStoreError {
    int status = 0;
    std::string message;
};

// The statuses this system gives out.
inline constexpr int kSecretStoreItemNotFound = -25300;           // never returned: a missing item is no error
inline constexpr int kSecretStoreInteractionNotAllowed = -25308;  // the store is locked or unavailable
inline constexpr int kSecretStoreBadParameter = -50;              // a service or account it cannot hold
inline constexpr int kSecretStoreIoError = -36;                   // the file could not be read or written
inline constexpr int kSecretStoreDecodeError = -26275;            // the stored file is not a secrets file

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The bytes, or nothing when the account holds nothing.
    virtual Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                                    std::string_view account) = 0;
    // Replaces whatever the account held.
    virtual Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                                 std::span<const std::uint8_t> bytes) = 0;
    // Succeeds when the account holds nothing afterwards, including when it held nothing before.
    virtual Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) = 0;
};

class InMemorySecretStore final : public SecretStore {
public:
    using Key = std::pair<std::string, std::string>;  // service, account

    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override;
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override;
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override;

    // While set, every call fails with this status and changes nothing; setFailing(std::nullopt) ends it.
    void setFailing(std::optional<int> status = kSecretStoreInteractionNotAllowed);
    std::map<Key, std::vector<std::uint8_t>> allValues() const;

private:
    std::optional<SecretStoreError> failure() const;

    mutable std::mutex mutex_;
    std::optional<int> failingStatus_;
    std::map<Key, std::vector<std::uint8_t>> values_;
};

class FileSecretStore final : public SecretStore {
public:
    // `folder` is AppPaths::secrets; it is created (0700) with the first write.
    explicit FileSecretStore(std::filesystem::path folder, std::shared_ptr<const AtomicFileWriter> writer = nullptr);

    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override;
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override;
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override;

    // The file that holds a service's secrets, or nothing for a service it cannot hold.
    std::optional<std::filesystem::path> fileFor(std::string_view service) const;

private:
    const std::filesystem::path folder_;
    const std::shared_ptr<const AtomicFileWriter> writer_;
    std::mutex mutex_;
};

}  // namespace vorstel
