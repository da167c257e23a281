#pragma once
// EncryptedBackup: the sealed backup format. This header holds its key wraps and recovery keys; the
// container that carries the sealed book builds on them.
//
// Recovery wrap. The device's 32-byte backup key sealed under a key derived from a recovery key that
// the person writes down, so a backup opens on another machine:
//
//   wrap key  = PBKDF2-HMAC-SHA256(normalised recovery key, salt, iterations, 32 bytes)
//   box       = AES-256-GCM(wrap key, random 12-byte nonce, the 32 key bytes,
//                           associated data = recoveryLabel followed by the key id)
//
// The normalised recovery key is the typed text upper-cased with every character that is neither a
// letter nor a number removed, so hyphens, spaces, line breaks and case do not matter.
//
// Wrap JSON: one object with the property names as keys, in this order:
//   kind        text     "recovery" (or "device" for the container's own wrap)
//   keyId       text     optional: id of the master key the sealed key was derived from
//   kdf         text     optional: "PBKDF2-HMAC-SHA256" for a recovery wrap
//   iterations  integer  optional: 600000 for every recovery wrap made here
//   salt        base64   optional: 16 random bytes for a recovery wrap
//   nonce       base64   12 bytes
//   ciphertext  base64   the 32 sealed key bytes
//   tag         base64   16 bytes
// Absent optional keys are left out (never null); reading accepts them missing or null.
//
// Recovery key text: 52 symbols of recoveryAlphabet (A-Z without I and O, then 2-9; 5 bits each,
// 260 bits in all) in 13 groups of 4 joined by "-": 64 characters.
// recoveryLabel is part of the format: changing it makes every stored recovery wrap unreadable.
//
// Thread-safe: no state; every function may run on any thread.

#include "kit/JsonCoding.h"
#include "platform/Crypto.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

struct EncryptedBackup {
    // Why a backup, or one of its wraps, could not be opened.
    enum class Failure {
        notABackup,
        unsupportedVersion,
        wrongKey,  // no key given opens it
        corrupt,   // the bytes are damaged or not of the required shape
    };

    struct Wrap {
        static constexpr std::string_view codingName = "EncryptedBackup.Wrap";

        std::string kind;
        std::optional<std::string> keyId;
        std::optional<std::string> kdf;
        std::optional<std::int64_t> iterations;
        std::optional<crypto::Bytes> salt;
        crypto::Bytes nonce;
        crypto::Bytes ciphertext;
        crypto::Bytes tag;

        template <class Fields>
        void coding(Fields& f) {
            f.required("kind", kind);
            f.optional("keyId", keyId);
            f.optional("kdf", kdf);
            f.optional("iterations", iterations);
            f.optional("salt", salt);
            f.required("nonce", nonce);
            f.required("ciphertext", ciphertext);
            f.required("tag", tag);
        }

        // The JSON text above, as UTF-8.
        std::string jsonText() const;
        // Reads the JSON text above; the error names the key that is missing or wrong.
        static Result<Wrap, json::CodingError> fromJsonText(std::string_view text);

        friend bool operator==(const Wrap&, const Wrap&) = default;
    };

    static constexpr std::string_view recoveryKind = "recovery";
    static constexpr std::string_view recoveryKdf = "PBKDF2-HMAC-SHA256";
    static constexpr std::uint32_t recoveryIterations = 600'000;
    // The most rounds a wrap read from outside may demand; bounds the work a hostile file can cause.
    static constexpr std::uint32_t maxRecoveryIterations = 5'000'000;
    static constexpr std::size_t recoverySaltLength = 16;
    static constexpr std::string_view recoveryAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Names the recovery wrap and its format version; sealing and opening must use the same text.
    static constexpr std::string_view recoveryLabel = "vorstel-recovery-wrap-v1|";

    // A new random recovery key. Throws std::runtime_error only when the system's random generator
    // is unavailable, when no key of any kind can be made.
    static std::string newRecoveryKey();

    // A recovery wrap of `backupKey` under `recoveryKey`, with a new salt and nonce and
    // recoveryIterations rounds.
    static Result<Wrap, crypto::CryptoError> makeRecoveryWrap(std::string_view recoveryKey,
                                                              const crypto::SymmetricKey& backupKey,
                                                              std::string_view keyId);
    // The same with another round count. Every wrap the system stores uses recoveryIterations; this
    // exists so tests can make many wraps without 600,000 rounds each.
    static Result<Wrap, crypto::CryptoError> makeRecoveryWrap(std::string_view recoveryKey,
                                                              const crypto::SymmetricKey& backupKey,
                                                              std::string_view keyId, std::uint32_t iterations);

    // The wrap key for a typed recovery key (normalised as above).
    static Result<crypto::SymmetricKey, crypto::CryptoError> recoveryWrapKey(std::string_view recoveryKey,
                                                                             crypto::ByteView salt,
                                                                             std::uint32_t iterations);

    // What makes `wrap` unusable as a recovery wrap (not of kind "recovery", no salt, a round count
    // outside 1...maxRecoveryIterations, a nonce, tag or sealed key of the wrong length), or nothing.
    // The kdf text is not looked at: there has only ever been one.
    static std::optional<std::string> recoveryWrapProblem(const Wrap& wrap);

    // The key sealed in a recovery wrap. The wrap's key id is bound into the seal; `defaultKeyId`
    // stands in when the wrap carries none. `corrupt` when the wrap is unusable (recoveryWrapProblem)
    // or holds something other than a 32-byte key, `wrongKey` when the recovery key does not open it.
    static Result<crypto::SymmetricKey, Failure> openRecoveryWrap(const Wrap& wrap, std::string_view recoveryKey,
                                                                  std::string_view defaultKeyId);
};

}  // namespace vorstel
