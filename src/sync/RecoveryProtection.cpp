/*
 * Keeps a sealed copy of the backup key as one item in the key store, set up in two steps. prepare
 * returns a new recovery key with its wrap, and commit checks a wrap and writes it, so a caller
 * can act between the two. Reads go through storedWrap, which tells an absent item from a failed
 * one; currentWrap folds both into nothing. isEnabled looks only at whether the item is there, so
 * it can be true while currentWrap is empty.
 */
#include "sync/RecoveryProtection.h"

#include "kit/Log.h"

#include <cassert>

namespace vorstel {
namespace {

constexpr std::string_view kRecoveryProtectionArea = "[LocalKeyStore]";

}  // namespace

RecoveryProtection::RecoveryProtection(std::shared_ptr<LocalKeyStore> keys) : keys_(std::move(keys)) {
    assert(keys_ && "recovery protection needs a key store");
}

Result<std::optional<EncryptedBackup::Wrap>, LocalKeyError> RecoveryProtection::storedWrap() const {
    auto read = keys_->readItem(wrapAccount);
    if (!read) return makeFailure(read.error());
    // Absence is a success holding an empty optional, so a caller can tell recovery that is off
    // from a store that failed.
    if (!read->has_value()) return std::optional<EncryptedBackup::Wrap>();
    const auto& bytes = **read;
    auto wrap = EncryptedBackup::Wrap::fromJsonText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!wrap) return makeFailure(LocalKeyError::invalidRecoveryWrap(wrap.error().description()));
    return std::optional<EncryptedBackup::Wrap>(std::move(*wrap));
}

std::optional<EncryptedBackup::Wrap> RecoveryProtection::currentWrap() const {
    auto stored = storedWrap();
    if (!stored) {
        // A failed store read passes without a log line here; callers that need to know about it
        // use storedWrap.
        if (stored.error().kind == LocalKeyError::Kind::invalidRecoveryWrap)
            log::warning(kRecoveryProtectionArea,
                         "the stored recovery wrap does not decode ({}); backups are written without it",
                         stored.error().reason);
        return std::nullopt;
    }
    return std::move(*stored);
}

bool RecoveryProtection::isEnabled() const {
    auto read = keys_->readItem(wrapAccount);
    return read.ok() && read->has_value();
}

Result<RecoveryProtection::Prepared, LocalKeyError> RecoveryProtection::prepare() const {
    // The recovery key leaves only through Prepared. commit takes the wrap alone, so a caller that
    // drops the key cannot get it back from this class.
    std::string recoveryKey = EncryptedBackup::newRecoveryKey();
    auto backupKey = keys_->derivedKey(LocalKeyStore::Purpose::backup, LocalKeyStore::currentKeyId);
    if (!backupKey) return makeFailure(backupKey.error());
    auto wrap = EncryptedBackup::makeRecoveryWrap(recoveryKey, *backupKey, LocalKeyStore::currentKeyId);
    if (!wrap) return makeFailure(LocalKeyError::cryptoFailure(wrap.error().description()));
    return Prepared{std::move(recoveryKey), std::move(*wrap)};
}

Result<void, LocalKeyError> RecoveryProtection::commit(const EncryptedBackup::Wrap& wrap) const {
    if (auto problem = EncryptedBackup::recoveryWrapProblem(wrap))
        return makeFailure(LocalKeyError::invalidRecoveryWrap(*problem));
    return keys_->writeItem(crypto::bytesOf(wrap.jsonText()), wrapAccount);
}

Result<void, LocalKeyError> RecoveryProtection::disable() const { return keys_->deleteItem(wrapAccount); }

}  // namespace vorstel
