#pragma once
// SyncCrypto: the sync key that seals every cloud copy of the books on this computer before it
// leaves, and the envelope a push carries to the cloud worker.
//
// The key: 32 random bytes in the secret store under service "com.vorstel.sync", account
// "com.vorstel.sync-key", nothing stored beside them. It is made once (enrollKey, when a local
// workspace is made) and never deleted; it does not travel to other computers, so a cloud copy
// opens only on the computer that sealed it (elsewhere the books move as a `.vorstel` file and its
// recovery key). The key is read from the store on every call; nothing is cached.
//
// Key id: 64 lower-case hex digits, the SHA-256 of the ASCII label "vorstel.sync-key-id.v1"
// followed by the 32 key bytes. It names the key to the worker in clear and proves nothing.
//
// Sealed box: AES-256-GCM with a fresh random 12-byte nonce and no associated data, written as
// nonce (12 bytes), ciphertext (as long as the plaintext), tag (16 bytes): 28 bytes longer than
// what was sealed. Any box that does not open (too short, one byte changed, another key) is
// `wrongKey`.
//
// A stored value that is not 32 bytes is not a key this system made: it is a secret-store failure
// (status kSecretStoreDecodeError), reported before anything reaches the cipher, and enrollKey
// does not replace it.
//
// EncryptedSyncEnvelope: the JSON body of one push, exactly nine keys:
//   businessId, userId   upper-case UUID text
//   ciphertext           the sealed box, base64 with padding
//   encryption           "AES-GCM-256"
//   clientTimestamp      seconds since 2001-01-01 00:00:00 UTC (JSON number, fraction kept)
//   appVersion           "1.0.0"
//   deviceId             this computer's stable device id
//   knownVersion         the server version last stored here, 0 for none
//   keyId                the sync key's id
//
// Thread-safety: no state of its own; calls may come from any thread (the secret store serialises
// its own calls).

#include "kit/Date.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "platform/Crypto.h"
#include "platform/SecretStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

struct SyncCryptoError {
    enum class Kind { secretStoreFailure, sealFailed, wrongKey, keyMissing };
    Kind kind = Kind::wrongKey;
    int status = 0;  // for secretStoreFailure

    static SyncCryptoError failure(int status) { return {Kind::secretStoreFailure, status}; }
    static SyncCryptoError of(Kind kind) { return {kind, 0}; }

    // The sentence for the person.
    std::string description() const;
    friend bool operator==(const SyncCryptoError&, const SyncCryptoError&) = default;
};

class SyncCrypto {
public:
    static constexpr std::string_view service = "com.vorstel.sync";
    static constexpr std::string_view account = "com.vorstel.sync-key";
    static constexpr std::string_view algorithm = "AES-GCM-256";
    static constexpr std::string_view keyIdLabel = "vorstel.sync-key-id.v1";
    static constexpr std::size_t sealOverhead = crypto::kGcmNonceLength + crypto::kGcmTagLength;

    explicit SyncCrypto(SecretStore& secrets) : secrets_(secrets) {}

    // The stored key, or a new one made and stored when none is there.
    Result<crypto::SymmetricKey, SyncCryptoError> enrollKey() const;
    // The stored key's id; nothing when there is no key or it cannot be read.
    std::optional<std::string> existingKeyId() const;
    Result<crypto::Bytes, SyncCryptoError> seal(crypto::ByteView plaintext) const;
    Result<crypto::Bytes, SyncCryptoError> open(crypto::ByteView sealed) const;
    // The stored key; keyMissing when there is none.
    Result<crypto::SymmetricKey, SyncCryptoError> deviceKey() const;

    static std::string fingerprint(const crypto::SymmetricKey& key);
    // The same over a key already read (a worker holding the key seals without the store).
    static Result<crypto::Bytes, SyncCryptoError> sealWith(const crypto::SymmetricKey& key, crypto::ByteView plaintext);
    static Result<crypto::Bytes, SyncCryptoError> openWith(const crypto::SymmetricKey& key, crypto::ByteView sealed);

private:
    Result<std::optional<crypto::SymmetricKey>, SyncCryptoError> loadKey() const;

    SecretStore& secrets_;
};

struct EncryptedSyncEnvelope {
    Uuid businessId{};
    Uuid userId{};
    crypto::Bytes ciphertext;
    std::string encryption{SyncCrypto::algorithm};
    Date clientTimestamp{};
    std::string appVersion{"1.0.0"};
    std::string deviceId;
    std::int64_t knownVersion = 0;
    std::string keyId;

    // The JSON body, keys in the order above.
    std::string encode() const;
};

}  // namespace vorstel
