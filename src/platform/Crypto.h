#pragma once
// Crypto: the few primitives the books need, over OpenSSL 3.
//
//   sha256, hmacSha256     digests; they cannot fail for any input (Sha256Stream: in pieces)
//   hkdfSha256             RFC 5869 key derivation
//   pbkdf2HmacSha256       password-based derivation (recovery keys)
//   aesGcmSeal/aesGcmOpen  AES-256-GCM with a fresh random 12-byte nonce per seal and a 16-byte tag
//   randomBytes, randomKey the system's secure random source
//   constantTimeEquals     comparison of secrets that leaks nothing through timing
//
// Keys are 32 raw bytes. Nothing here logs, and no error text ever contains key or plaintext bytes.
//
// Thread-safe: every function may be called from any thread.

#include "kit/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::size_t kKeyLength = 32;  // AES-256, HMAC-SHA256 and every derived key
inline constexpr std::size_t kSha256Length = 32;
inline constexpr std::size_t kGcmNonceLength = 12;
inline constexpr std::size_t kGcmTagLength = 16;

using SymmetricKey = std::array<std::uint8_t, kKeyLength>;
using Sha256Digest = std::array<std::uint8_t, kSha256Length>;

struct CryptoError {
    enum class Kind {
        failed,                // the library refused or could not finish the operation
        invalidInput,          // a length or count outside what the operation accepts
        authenticationFailed,  // a sealed box did not authenticate: wrong key, wrong associated data or altered bytes
    };
    Kind kind = Kind::failed;
    std::string message;

    std::string description() const { return message; }
};

// The UTF-8 bytes of a text, without copying.
inline ByteView bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Lower-case hex digits, two per byte.
std::string hexText(ByteView bytes);

// These two only fail when memory runs out, and then throw std::bad_alloc like any allocation.
Sha256Digest sha256(ByteView data);
Sha256Digest hmacSha256(ByteView key, ByteView data);

// SHA-256 of data that comes in pieces (a file read a piece at a time): gives exactly what sha256()
// gives for the pieces joined. finish() ends it; no update may follow. Not for use on two threads at once.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void update(ByteView piece);
    Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// HMAC-SHA256 under one key for many messages: the key is set up once, so each message costs only
// its own hashing. Gives exactly what hmacSha256(key, data) gives. Not for use on two threads at once.
class HmacSha256 {
public:
    explicit HmacSha256(ByteView key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;
    Sha256Digest mac(ByteView data);

private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

// HKDF-SHA256 (extract and expand). An empty salt stands for 32 zero bytes, as RFC 5869 says.
// `length` is 1 to 8160 bytes.
Result<Bytes, CryptoError> hkdfSha256(ByteView inputKey, ByteView salt, ByteView info, std::size_t length);
// The common case: a 32-byte key.
Result<SymmetricKey, CryptoError> hkdfSha256Key(ByteView inputKey, ByteView salt, ByteView info);

// PBKDF2 with HMAC-SHA256. `iterations` is at least 1; `length` at least 1.
Result<Bytes, CryptoError> pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                            std::size_t length);

// Fails only when the system's generator cannot be seeded.
Result<Bytes, CryptoError> randomBytes(std::size_t count);
Result<SymmetricKey, CryptoError> randomKey();

// One AES-256-GCM seal: the nonce it was made with, the ciphertext (as long as the plaintext) and the tag.
struct SealedBox {
    Bytes nonce;
    Bytes ciphertext;
    Bytes tag;

    friend bool operator==(const SealedBox&, const SealedBox&) = default;
};

// Seals with a new random nonce; `associatedData` is authenticated, not encrypted.
Result<SealedBox, CryptoError> aesGcmSeal(const SymmetricKey& key, ByteView plaintext, ByteView associatedData);
// The plaintext, or `authenticationFailed` when the key, the associated data or any byte of the box differs
// from the seal; `invalidInput` for a nonce that is not 12 bytes or a tag that is not 16.
Result<Bytes, CryptoError> aesGcmOpen(const SymmetricKey& key, const SealedBox& box, ByteView associatedData);

// True when both hold the same bytes. Time depends only on the lengths.
bool constantTimeEquals(ByteView a, ByteView b);

}  // namespace vorstel::crypto
