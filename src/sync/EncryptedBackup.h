#pragma once
// EncryptedBackup: the sealed backup container (a `.vorstel` file), its key wraps and recovery
// keys. The container carries one opaque plaintext (the book as a backup-file payload) sealed with
// AES-256-GCM under a new random data key; the data key travels inside the file in wraps:
//
//   device wrap    the 32 data-key bytes sealed under the device's backup key
//   recovery wrap  the device's 32-byte backup key sealed under a key derived from a recovery key
//                  the person writes down; it opens the device wrap on another machine, and one
//                  stored recovery wrap serves every container sealed with that backup key
//
// Container file: UTF-8 JSON on one line, keys sorted at every level, no spaces, "/" inside strings
// written "\/" (readers take either form), bytes as standard Base64 with "=" padding:
//
//   algorithm    text     "AES-256-GCM"
//   ciphertext   base64   the sealed plaintext, as long as the plaintext
//   created      text     sealing time, UTC, whole seconds: "2025-03-04T05:06:07Z"
//   format       text     "vorstel-backup"
//   keyId        text     the id of the device master key the backup key came from ("mk1")
//   nonce        base64   12 bytes
//   tag          base64   16 bytes
//   version      integer  1
//   workspaceId  text     the caller's workspace (the business id, upper-case UUID text)
//   wraps        array    the device wrap first, then at most one recovery wrap (Wrap JSON below)
//
// so every file starts with {"algorithm":"AES-256-GCM". Every key is required when reading.
//
// Header text (associated data of the sealed plaintext and of every device wrap), as UTF-8:
//   format "|" version "|" algorithm "|" keyId "|" created "|" workspaceId
//   e.g. "vorstel-backup|1|AES-256-GCM|mk1|2025-03-04T05:06:07Z|E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
// taken from the container's own fields, so changing any of them fails every device wrap.
//
// Recovery wrap:
//   wrap key  = PBKDF2-HMAC-SHA256(normalised recovery key, salt, iterations, 32 bytes)
//   box       = AES-256-GCM(wrap key, random 12-byte nonce, the 32 key bytes,
//                           associated data = recoveryLabel followed by the wrap's key id)
// The normalised recovery key is the typed text upper-cased with every character that is neither a
// letter nor a number removed, so hyphens, spaces, line breaks and case do not matter. A look-alike
// of another script (a full-width letter, a Cyrillic one) is a different letter and does not open.
//
// Wrap JSON: one object with the property names as keys (sorted inside a container; in this order
// when stored alone):
//   kind        text     "device" or "recovery"
//   keyId       text     optional: id of the master key the sealed key was derived from
//   kdf         text     optional: "PBKDF2-HMAC-SHA256" for a recovery wrap; absent on device wraps
//   iterations  integer  optional: 600000 for every recovery wrap made here; absent on device wraps
//   salt        base64   optional: 16 random bytes for a recovery wrap; absent on device wraps
//   nonce       base64   12 bytes
//   ciphertext  base64   the 32 sealed key bytes
//   tag         base64   16 bytes
//   keyCheck    base64   optional, device wraps only: the first 16 bytes of
//                        HMAC-SHA256(device key, keyCheckLabel). It names the key, not the file,
//                        and reveals nothing of it: a reader holding that key knows that a wrap
//                        which no longer opens was damaged, not sealed on another machine. Files
//                        sealed before it existed have none.
// Absent optional keys are left out (never null); reading accepts them missing or null.
//
// Opening: the device wraps are tried in order with the device key; a wrap whose box is not 12 +
// 32 + 16 bytes, or that does not authenticate, is passed over. Failing that, recovery wraps are
// tried in order with the recovery key: one without a salt, with an iteration count outside 1 to
// 5,000,000 or with a box of the wrong shape is passed over without any derivation, and at most
// maxRecoveryWrapsTried of them are derived, so a crafted file cannot demand more than two
// derivations of at most 5,000,000 rounds. The kdf text is not looked at: there has only ever
// been one.
//
// Recovery key text: 52 symbols of recoveryAlphabet (A-Z without I and O, then 2-9; 5 bits each,
// 260 bits in all) in 13 groups of 4 joined by "-": 64 characters.
// recoveryLabel is part of the format: changing it makes every stored recovery wrap unreadable.
//
// Thread-safe: no state; every function may run on any thread. Opening with a recovery key costs
// up to two long derivations: run it on a worker (BackupOpener), never on the main thread.

#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "platform/Crypto.h"

#include "kit/Date.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct EncryptedBackup {
    static constexpr std::string_view codingName = "EncryptedBackup";

    // Why a backup, or one of its wraps, could not be opened.
    enum class Failure {
        notABackup,          // not JSON, a key missing or of the wrong type, or another format
        unsupportedVersion,  // a later version or another algorithm
        wrongKey,            // no key given opens it (also: a header field changed after sealing)
        corrupt,             // the bytes are damaged or not of the required shape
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
        std::optional<crypto::Bytes> keyCheck;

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
            f.optional("keyCheck", keyCheck);
        }

        // The JSON text above, as UTF-8.
        std::string jsonText() const;
        // Reads the JSON text above; the error names the key that is missing or wrong.
        static Result<Wrap, json::CodingError> fromJsonText(std::string_view text);

        friend bool operator==(const Wrap&, const Wrap&) = default;
    };

    // What an opened container holds.
    struct Contents {
        std::string workspaceId;
        std::string created;  // as stored, not parsed
        crypto::Bytes plaintext;
        std::vector<Wrap> wraps;  // as the file holds them, whichever opened it
    };

    static constexpr std::string_view formatId = "vorstel-backup";
    static constexpr std::int64_t version = 1;
    static constexpr std::string_view algorithm = "AES-256-GCM";
    static constexpr std::string_view deviceKind = "device";
    static constexpr std::string_view recoveryKind = "recovery";
    static constexpr std::string_view recoveryKdf = "PBKDF2-HMAC-SHA256";
    static constexpr std::uint32_t recoveryIterations = 600'000;
    // The most rounds a wrap read from outside may demand; bounds the work a hostile file can cause.
    static constexpr std::uint32_t maxRecoveryIterations = 5'000'000;
    // The most recovery wraps one opening derives keys for. A file written here carries one.
    static constexpr int maxRecoveryWrapsTried = 2;
    static constexpr std::size_t recoverySaltLength = 16;
    static constexpr std::string_view recoveryAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Names the recovery wrap and its format version; sealing and opening must use the same text.
    static constexpr std::string_view recoveryLabel = "vorstel-recovery-wrap-v1|";
    // Names the device wraps' key check; part of the format like recoveryLabel.
    static constexpr std::string_view keyCheckLabel = "vorstel-backup-key-check-v1";
    static constexpr std::size_t keyCheckLength = 16;

    // ---- The container's fields (see the file format above) ----
    std::string formatText;
    std::int64_t versionNumber = 0;
    std::string algorithmText;
    std::string keyId;
    std::string created;
    std::string workspaceId;
    std::vector<Wrap> wraps;
    crypto::Bytes nonce;
    crypto::Bytes ciphertext;
    crypto::Bytes tag;

    template <class Fields>
    void coding(Fields& f) {
        f.required("format", formatText);
        f.required("version", versionNumber);
        f.required("algorithm", algorithmText);
        f.required("keyId", keyId);
        f.required("created", created);
        f.required("workspaceId", workspaceId);
        f.required("wraps", wraps);
        f.required("nonce", nonce);
        f.required("ciphertext", ciphertext);
        f.required("tag", tag);
    }

    // ---- Sealing and opening ----

    // The container file of `plaintext`: a new data key sealed under `deviceKey` in the device
    // wrap, then `recoveryWrap` as given, or else a new recovery wrap of `deviceKey` under
    // `recoveryKey` (600,000 rounds), or else nothing more. `created` is written in whole seconds.
    // Fails only when the random generator or the cipher fails, or a text is not UTF-8.
    static Result<std::string, crypto::CryptoError> seal(crypto::ByteView plaintext, std::string_view workspaceId,
                                                         const crypto::SymmetricKey& deviceKey, std::string_view keyId,
                                                         std::optional<std::string_view> recoveryKey,
                                                         const std::optional<Wrap>& recoveryWrap, Date created);

    // The contents of a container file, opened with the device key or, failing that, the recovery
    // key (either may be missing).
    static Result<Contents, Failure> open(std::string_view file, const std::optional<crypto::SymmetricKey>& deviceKey,
                                          std::optional<std::string_view> recoveryKey);
    // The same, stopping early once `stop` is requested (checked through every derivation, every
    // few thousand rounds): nothing when it stopped before it had an outcome.
    static std::optional<Result<Contents, Failure>> openUnlessStopped(
        std::string_view file, const std::optional<crypto::SymmetricKey>& deviceKey,
        std::optional<std::string_view> recoveryKey, std::stop_token stop);

    // The container read and checked: `notABackup` for bytes that are not one (not JSON, a key
    // missing or of the wrong type, another format), `unsupportedVersion` for a version other than
    // 1 or an algorithm other than AES-256-GCM.
    static Result<EncryptedBackup, Failure> parse(std::string_view file);
    // True when the bytes are a JSON object whose "format" is the text "vorstel-backup".
    static bool looksLikeContainer(std::string_view file);

    // The key check a device wrap sealed under `deviceKey` carries.
    static crypto::Bytes keyCheck(const crypto::SymmetricKey& deviceKey);
    // True when a device wrap of the container carries the key check of `deviceKey`: it was sealed
    // with that key, whether or not it still opens.
    static bool sealedWith(std::string_view file, const crypto::SymmetricKey& deviceKey);

    // ---- Recovery keys and wraps ----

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
