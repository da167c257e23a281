#pragma once
// RecoveryProtection: the recovery of encrypted backups on another machine. The backup key sealed
// under a recovery key that the person writes down is kept as the device key store's
// "recovery.wrap" item (see LocalKeyStore.h); recovery is on while that item exists.
//
// Thread-safety: as the key store, any thread.

#include "kit/Result.h"
#include "ledger/LocalKeyStore.h"
#include "sync/EncryptedBackup.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class RecoveryProtection {
public:
    static constexpr std::string_view wrapAccount = "recovery.wrap";

    struct Prepared {
        std::string recoveryKey;
        EncryptedBackup::Wrap wrap;
    };

    explicit RecoveryProtection(std::shared_ptr<LocalKeyStore> keys);

    // The stored wrap, or nothing when there is none, it cannot be read or it does not decode
    // (the last is logged, since recovery then reads as on while backups get no wrap).
    std::optional<EncryptedBackup::Wrap> currentWrap() const;
    // The same with the reason: secretStore(status), or invalidRecoveryWrap naming what does not decode.
    Result<std::optional<EncryptedBackup::Wrap>, LocalKeyError> storedWrap() const;
    // True when the item can be read, whatever it holds.
    bool isEnabled() const;

    // A new recovery key and the wrap of the backup key (key id "mk1") under it. Stores nothing
    // (deriving the backup key may create the master key).
    Result<Prepared, LocalKeyError> prepare() const;
    // Stores the wrap, replacing any earlier one. A wrap that is not a usable recovery wrap is
    // refused with invalidRecoveryWrap and the stored one stays.
    Result<void, LocalKeyError> commit(const EncryptedBackup::Wrap& wrap) const;
    // Removes the stored wrap; succeeds when there was none.
    Result<void, LocalKeyError> disable() const;

private:
    std::shared_ptr<LocalKeyStore> keys_;
};

}  // namespace vorstel
