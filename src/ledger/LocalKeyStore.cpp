/*
 * Hands out master keys and the purpose keys derived from them, going to the secret store only for
 * a key not yet in memory. A purpose key request looks in its own cache, then takes the master key
 * path, which reads the store and makes and writes a key if it finds none. One mutex per instance
 * covers both caches and that whole path, while a second one guards the process-wide instance. The
 * item methods pass straight to the store, with neither lock nor cache.
 */
#include "ledger/LocalKeyStore.h"

#include "kit/Log.h"

#include <fmt/format.h>
#include <openssl/crypto.h>

#include <ostream>

namespace vorstel {
namespace {

constexpr std::string_view kLocalKeyStoreArea = "[LocalKeyStore]";

std::string masterAccount(std::string_view keyId) {
    std::string account(LocalKeyStore::masterAccountPrefix);
    account += keyId;
    return account;
}

struct SharedKeyStore {
    std::mutex mutex;
    std::shared_ptr<LocalKeyStore> instance;
};

SharedKeyStore& sharedKeyStore() {
    // A function-local static is built on first use and its initialisation is thread-safe, so this
    // works however early it is called.
    static SharedKeyStore shared;
    return shared;
}

// Stands in until start-up chooses a store: every call fails, so no key is ever made in a place
// that was not chosen.
std::shared_ptr<SecretStore> unavailableStore() {
    auto store = std::make_shared<InMemorySecretStore>();
    store->setFailing(kSecretStoreInteractionNotAllowed);
    return store;
}

}  // namespace

// MARK: LocalKeyError

std::string LocalKeyError::description() const {
    switch (kind) {
        case Kind::secretStore: return fmt::format("The secret store could not be used (status {}).", status);
        case Kind::missing: return "No key is available.";
        case Kind::invalidMasterKey:
            return fmt::format(
                "The stored master key is {} bytes long instead of 32, so it cannot be used. It was left "
                "as it is.",
                length);
        case Kind::invalidRecoveryWrap: return "The recovery wrap cannot be used: " + reason + ".";
        case Kind::cryptoFailure: return "A key could not be made: " + reason + ".";
    }
    // Reached only when kind holds a value outside the enum.
    return "Unknown key store error.";
}

std::ostream& operator<<(std::ostream& out, const LocalKeyError& error) { return out << error.description(); }

// MARK: LocalKeyStore

LocalKeyStore::LocalKeyStore(std::shared_ptr<SecretStore> store) : store_(std::move(store)) {
    assert(store_ && "a key store needs a secret store");
}

std::shared_ptr<LocalKeyStore> LocalKeyStore::shared() {
    auto& shared = sharedKeyStore();
    std::lock_guard lock(shared.mutex);
    // The placeholder is kept once made, so early callers share one instance. They have to ask
    // again after configureShared to get the chosen store.
    if (!shared.instance) shared.instance = std::make_shared<LocalKeyStore>(unavailableStore());
    return shared.instance;
}

void LocalKeyStore::configureShared(std::shared_ptr<SecretStore> store) {
    auto& shared = sharedKeyStore();
    std::lock_guard lock(shared.mutex);
    // The new instance starts with empty caches, so no key from the earlier store carries over.
    shared.instance = std::make_shared<LocalKeyStore>(store ? std::move(store) : unavailableStore());
}

Result<crypto::SymmetricKey, LocalKeyError> LocalKeyStore::masterKey(std::string_view keyId) {
    std::lock_guard lock(mutex_);
    return masterKeyLocked(keyId);
}

// Expects mutex_ to be held. derivedKey already owns it when it needs the master key, and a
// std::mutex must not be locked twice by one thread, so both public methods lock first and then
// come here.
Result<crypto::SymmetricKey, LocalKeyError> LocalKeyStore::masterKeyLocked(std::string_view keyId) {
    if (auto known = masterKeys_.find(keyId); known != masterKeys_.end()) return known->second;

    const std::string account = masterAccount(keyId);
    auto stored = store_->read(service, account);
    // A failed read must not pass for an empty account: going on would write a fresh key where one
    // may already be stored.
    if (!stored) return makeFailure(LocalKeyError::from(stored.error()));

    if (stored->has_value()) {
        auto& bytes = **stored;
        if (bytes.size() != crypto::kKeyLength) {
            // Whatever this is, replacing it could destroy the only copy of a real key.
            log::error(kLocalKeyStoreArea,
                       "the stored master key {} is {} bytes, not 32; it is left as it is and no key is derived", keyId,
                       bytes.size());
            const auto length = bytes.size();
            OPENSSL_cleanse(bytes.data(), bytes.size());
            return makeFailure(LocalKeyError::invalidMasterKey(length));
        }
        crypto::SymmetricKey key{};
        std::copy(bytes.begin(), bytes.end(), key.begin());
        OPENSSL_cleanse(bytes.data(), bytes.size());
        masterKeys_.emplace(std::string(keyId), key);
        return key;
    }

    // Nothing stored: make the key. The lock is held from the read above to the write below, so
    // two first uses in this process cannot each make one.
    auto made = crypto::randomKey();
    if (!made) return makeFailure(LocalKeyError::cryptoFailure(made.error().description()));
    auto written = store_->write(service, account, *made);
    // A key is cached and handed out only after the store has taken it. One that was used but not
    // stored would be gone at the next start, and so would the keys derived from it.
    if (!written) {
        OPENSSL_cleanse(made->data(), made->size());
        return makeFailure(LocalKeyError::from(written.error()));
    }
    masterKeys_.emplace(std::string(keyId), *made);
    return *made;
}

Result<crypto::SymmetricKey, LocalKeyError> LocalKeyStore::derivedKey(Purpose purpose, std::string_view keyId) {
    std::lock_guard lock(mutex_);
    // Purpose and key id are looked up together: backup and ledger under "mk1" are two entries
    // derived from one master key.
    auto cacheKey = std::make_pair(purpose, std::string(keyId));
    if (auto known = derivedKeys_.find(cacheKey); known != derivedKeys_.end()) return known->second;

    auto master = masterKeyLocked(keyId);
    if (!master) return makeFailure(master.error());
    // The purpose text is the only input that differs between purposes of one key id, so it alone
    // keeps their keys apart.
    auto derived = crypto::hkdfSha256Key(*master, {}, crypto::bytesOf(rawValue(purpose)));
    if (!derived) return makeFailure(LocalKeyError::cryptoFailure(derived.error().description()));
    derivedKeys_.emplace(std::move(cacheKey), *derived);
    return *derived;
}

Result<std::optional<crypto::Bytes>, LocalKeyError> LocalKeyStore::readItem(std::string_view account) const {
    auto read = store_->read(service, account);
    if (!read) return makeFailure(LocalKeyError::from(read.error()));
    return std::move(*read);
}

// Goes past the key caches: a master key replaced this way would not be noticed by an instance
// that already holds the old one.
Result<void, LocalKeyError> LocalKeyStore::writeItem(crypto::ByteView bytes, std::string_view account) const {
    auto written = store_->write(service, account, bytes);
    if (!written) return makeFailure(LocalKeyError::from(written.error()));
    return {};
}

Result<void, LocalKeyError> LocalKeyStore::deleteItem(std::string_view account) const {
    auto removed = store_->remove(service, account);
    if (!removed) return makeFailure(LocalKeyError::from(removed.error()));
    return {};
}

}  // namespace vorstel
