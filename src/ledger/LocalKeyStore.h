#pragma once
// LocalKeyStore: the device's master key and the purpose keys derived from it.
//
// Secret-store items, all under the service "com.vorstel.local-security":
//   "master." + key id   the 32 raw bytes of that master key (the system only uses key id "mk1");
//                        written once, when a key is first needed, and never rotated or removed
//   "recovery.wrap"      the UTF-8 JSON text of one EncryptedBackup::Wrap (sync/RecoveryProtection.h)
//   "applock.pin"        the app lock's PIN record (kept by the app lock through readItem/writeItem)
//
// Purpose keys: HKDF-SHA256(input key = master key, empty salt, info = the purpose's raw value,
// 32 bytes). The raw values are part of the format: changing one changes every key of that purpose,
// so the journal chain no longer verifies and earlier backups no longer open.
//
// Thread-safety: every member may be called from any thread. Looking up a master key and creating it
// when the store holds none happen under one lock, so concurrent first uses agree on one key. The
// master and purpose keys are kept in memory once known; a failure is never kept, so a later call
// tries the store again.

#include "kit/EnumRaw.h"
#include "kit/Result.h"
#include "platform/Crypto.h"
#include "platform/SecretStore.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

// The errors of the key store and of its secret-store items.
struct LocalKeyError {
    enum class Kind {
        secretStore,          // the secret store failed; `status` is its status
        missing,              // no key is available (raised by callers that needed one, never by the store)
        invalidMasterKey,     // the stored master key is `length` bytes, not 32; it is left untouched
        invalidRecoveryWrap,  // a recovery wrap that cannot be stored or read; `reason` says why
        cryptoFailure,        // a key could not be made, derived or sealed; `reason` says why
    };

    Kind kind = Kind::missing;
    std::int32_t status = 0;
    std::size_t length = 0;
    std::string reason;

    static LocalKeyError secretStore(std::int32_t status) { return {Kind::secretStore, status, 0, {}}; }
    static LocalKeyError missing() { return {Kind::missing, 0, 0, {}}; }
    static LocalKeyError invalidMasterKey(std::size_t length) { return {Kind::invalidMasterKey, 0, length, {}}; }
    static LocalKeyError invalidRecoveryWrap(std::string reason) {
        return {Kind::invalidRecoveryWrap, 0, 0, std::move(reason)};
    }
    static LocalKeyError cryptoFailure(std::string reason) { return {Kind::cryptoFailure, 0, 0, std::move(reason)}; }
    static LocalKeyError from(const SecretStoreError& error) { return secretStore(error.status); }

    std::string description() const;

    friend bool operator==(const LocalKeyError&, const LocalKeyError&) = default;
};

std::ostream& operator<<(std::ostream& out, const LocalKeyError& error);

class LocalKeyStore {
public:
    enum class Purpose { database, backup, ledger };

    static constexpr std::string_view service = "com.vorstel.local-security";
    static constexpr std::string_view currentKeyId = "mk1";
    static constexpr std::string_view masterAccountPrefix = "master.";

    explicit LocalKeyStore(std::shared_ptr<SecretStore> store);

    // The process-wide key store. Until configureShared has been called it stands over a store that
    // refuses every call (interaction not allowed), so keys are unavailable rather than kept
    // somewhere the person did not choose.
    static std::shared_ptr<LocalKeyStore> shared();
    // Chooses the process-wide store; called once at start-up. Holders of the earlier instance keep it.
    // A null store puts back the one that refuses every call.
    static void configureShared(std::shared_ptr<SecretStore> store);

    // The master key of `keyId`, created from the secure random source and stored the first time it
    // is asked for. Fails with secretStore(status) when the store fails (a new key that could not be
    // stored is dropped), and with invalidMasterKey when the stored value is not 32 bytes: such a
    // value is never used and never overwritten, since it may be a real key someone can still recover.
    Result<crypto::SymmetricKey, LocalKeyError> masterKey(std::string_view keyId);

    // The purpose key of `keyId`; fails as masterKey does. Callers pass currentKeyId.
    Result<crypto::SymmetricKey, LocalKeyError> derivedKey(Purpose purpose, std::string_view keyId);

    // The items of the local-security service, with the store's failures as secretStore(status).
    // A missing account reads as nothing, and removing it succeeds.
    Result<std::optional<crypto::Bytes>, LocalKeyError> readItem(std::string_view account) const;
    Result<void, LocalKeyError> writeItem(crypto::ByteView bytes, std::string_view account) const;
    Result<void, LocalKeyError> deleteItem(std::string_view account) const;

    SecretStore& store() const { return *store_; }

private:
    Result<crypto::SymmetricKey, LocalKeyError> masterKeyLocked(std::string_view keyId);

    const std::shared_ptr<SecretStore> store_;
    std::mutex mutex_;
    std::map<std::string, crypto::SymmetricKey, std::less<>> masterKeys_;
    std::map<std::pair<Purpose, std::string>, crypto::SymmetricKey> derivedKeys_;
};

template <>
struct EnumRaw<LocalKeyStore::Purpose> {
    // The HKDF info texts, in the order of the cases.
    static constexpr std::array<EnumCase<LocalKeyStore::Purpose>, 3> cases{{
        {LocalKeyStore::Purpose::database, "vorstel.local-key.database.v1"},
        {LocalKeyStore::Purpose::backup, "vorstel.local-key.backup.v1"},
        {LocalKeyStore::Purpose::ledger, "vorstel.local-key.ledger.v1"},
    }};
};

}  // namespace vorstel
