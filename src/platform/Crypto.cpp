/*
 * Turns OpenSSL calls into functions over byte views, fixed-size arrays and Result values. The
 * digest and HMAC code throws std::bad_alloc when the library refuses, while key derivation,
 * random bytes and AES-GCM return a CryptoError; either way this thread's OpenSSL error queue is
 * emptied. Sha256Stream runs from its constructor through updates to a single finish, whereas
 * HmacSha256 keeps two keyed states and a scratch one, so mac can be called again and again.
 * aesGcmOpen reads the nonce and tag that aesGcmSeal put in the box and needs the same key and
 * associated data.
 */
#include "platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <new>

namespace vorstel::crypto {
namespace {

// OpenSSL wants a non-null pointer even for zero bytes in a few places.
const std::uint8_t kNoBytes[1] = {0};

// An empty view may hold a null pointer. The substitute byte is never read, because callers pass
// the view's own size, zero, beside it.
const std::uint8_t* dataOf(ByteView bytes) { return bytes.empty() ? kNoBytes : bytes.data(); }

// The library's first queued reason, then the queue is cleared so it cannot leak into a later call.
std::string libraryReason() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return {};
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Call this right after the library call that refused, before another OpenSSL call can change the
// queue. A queued reason is added in brackets; without one the message is `what` alone.
CryptoError failed(std::string_view what) {
    std::string message(what);
    auto reason = libraryReason();
    if (!reason.empty()) message += " (" + reason + ")";
    return CryptoError{CryptoError::Kind::failed, std::move(message)};
}

// For input turned down before the library is called, so there is no queued reason to fetch.
CryptoError invalid(std::string message) { return CryptoError{CryptoError::Kind::invalidInput, std::move(message)}; }

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct KdfContextFree {
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};
using KdfContext = std::unique_ptr<EVP_KDF_CTX, KdfContextFree>;

// Fetched once; a fetched algorithm is immutable and may be shared by every thread.
EVP_KDF* hkdfAlgorithm() {
    // The initialiser runs once even when several threads arrive together. A failed fetch stays
    // null for the life of the process, and hkdfSha256 reports it on each call.
    static EVP_KDF* const algorithm = EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr);
    return algorithm;
}

// Several OpenSSL calls take lengths as int, where a larger size_t would not survive the cast, so
// callers' lengths are checked here first.
bool fitsInt(std::size_t length) { return length <= static_cast<std::size_t>(INT_MAX); }

}  // namespace

std::string hexText(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // The high four bits come first: 0xA7 gives 'a' (10), then '7'.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

Sha256Digest sha256(ByteView data) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(dataOf(data), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        // The exception carries no reason, and entries left in the queue would turn up in the
        // message of a later failed().
        ERR_clear_error();
        throw std::bad_alloc();
    }
    return digest;
}

struct Sha256Stream::Context {
    EVP_MD_CTX* state = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(state); }
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {
    // If this throws, context_ is already built and is destroyed with its state, although
    // ~Sha256Stream never runs.
    if (!context_->state || EVP_DigestInit_ex(context_->state, EVP_sha256(), nullptr) != 1) {
        ERR_clear_error();
        throw std::bad_alloc();
    }
}

// Defaulted here because unique_ptr can only delete Context where its definition is visible.
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(ByteView piece) {
    if (EVP_DigestUpdate(context_->state, dataOf(piece), piece.size()) != 1) {
        ERR_clear_error();
        throw std::bad_alloc();
    }
}

Sha256Digest Sha256Stream::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->state, digest.data(), &length) != 1 || length != digest.size()) {
        ERR_clear_error();
        throw std::bad_alloc();
    }
    return digest;
}

Sha256Digest hmacSha256(ByteView key, ByteView data) {
    Sha256Digest mac{};
    unsigned int length = 0;
    // HMAC takes the key length as int but the data length as size_t, so only the key needs the
    // range check, and it must come before the cast.
    if (!fitsInt(key.size()) ||
        HMAC(EVP_sha256(), dataOf(key), static_cast<int>(key.size()), dataOf(data), data.size(), mac.data(), &length) ==
            nullptr ||
        length != mac.size()) {
        ERR_clear_error();
        throw std::bad_alloc();
    }
    return mac;
}

// HMAC as RFC 2104 defines it, over two SHA-256 states keyed once: each message copies the states
// instead of deriving them from the key again.
struct HmacSha256::Contexts {
    // inner and outer stay as the constructor left them; work is overwritten by each mac call,
    // which is why two threads cannot share an object.
    EVP_MD_CTX* inner = EVP_MD_CTX_new();
    EVP_MD_CTX* outer = EVP_MD_CTX_new();
    EVP_MD_CTX* work = EVP_MD_CTX_new();
    ~Contexts() {
        EVP_MD_CTX_free(inner);
        EVP_MD_CTX_free(outer);
        EVP_MD_CTX_free(work);
    }
};

HmacSha256::HmacSha256(ByteView key) : contexts_(std::make_unique<Contexts>()) {
    // HMAC needs a key of exactly one SHA-256 block. A 20-byte key is followed by 44 zero bytes; a
    // 100-byte key becomes its 32-byte digest and 32 zero bytes.
    constexpr std::size_t kBlock = 64;
    std::array<std::uint8_t, kBlock> block{};
    if (key.size() > kBlock) {
        const auto digest = sha256(key);
        std::copy(digest.begin(), digest.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<std::uint8_t, kBlock> innerPad{};
    std::array<std::uint8_t, kBlock> outerPad{};
    for (std::size_t i = 0; i < kBlock; ++i) {
        // The two constants make the inner and outer hashes start from different states: key byte
        // 0x01 gives 0x37 and 0x5d.
        innerPad[i] = static_cast<std::uint8_t>(block[i] ^ 0x36);
        outerPad[i] = static_cast<std::uint8_t>(block[i] ^ 0x5c);
    }
    auto& c = *contexts_;
    if (!c.inner || !c.outer || !c.work || EVP_DigestInit_ex(c.inner, EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(c.inner, innerPad.data(), kBlock) != 1 ||
        EVP_DigestInit_ex(c.outer, EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(c.outer, outerPad.data(), kBlock) != 1) {
        ERR_clear_error();
        throw std::bad_alloc();
    }
    // A pad turns back into the key with one XOR, so the pads are wiped too. The compiler may drop
    // a plain memset of dying memory, but not this call.
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(innerPad.data(), innerPad.size());
    OPENSSL_cleanse(outerPad.data(), outerPad.size());
}

HmacSha256::~HmacSha256() = default;

Sha256Digest HmacSha256::mac(ByteView data) {
    auto& c = *contexts_;
    Sha256Digest innerDigest{};
    Sha256Digest result{};
    unsigned int length = 0;
    // The first pass hashes the inner pad and the data, the second the outer pad and the first
    // digest. Each copy replaces whatever work held, so finishing it leaves the keyed states ready
    // for the next message.
    if (EVP_MD_CTX_copy_ex(c.work, c.inner) != 1 || EVP_DigestUpdate(c.work, dataOf(data), data.size()) != 1 ||
        EVP_DigestFinal_ex(c.work, innerDigest.data(), &length) != 1 || length != innerDigest.size() ||
        EVP_MD_CTX_copy_ex(c.work, c.outer) != 1 ||
        EVP_DigestUpdate(c.work, innerDigest.data(), innerDigest.size()) != 1 ||
        EVP_DigestFinal_ex(c.work, result.data(), &length) != 1 || length != result.size()) {
        ERR_clear_error();
        throw std::bad_alloc();
    }
    return result;
}

Result<Bytes, CryptoError> hkdfSha256(ByteView inputKey, ByteView salt, ByteView info, std::size_t length) {
    // The expand step numbers its 32-byte blocks with one byte, counting from 1, so 255 blocks are
    // the most it can give.
    if (length == 0 || length > 255 * kSha256Length) return makeFailure(invalid("HKDF output length out of range"));
    if (inputKey.empty()) return makeFailure(invalid("HKDF needs input key material"));
    EVP_KDF* algorithm = hkdfAlgorithm();
    if (algorithm == nullptr) return makeFailure(failed("HKDF is not available"));
    KdfContext context(EVP_KDF_CTX_new(algorithm));
    if (!context) return makeFailure(failed("HKDF context could not be made"));

    // The parameter API takes non-const pointers but only reads through them.
    char digestName[] = "SHA256";
    // Room for the fullest case: digest, key, salt, info and the end marker. The entries only
    // point at digestName and the caller's bytes, which must stay alive until the derivation is
    // done.
    OSSL_PARAM params[5];
    OSSL_PARAM* next = params;
    *next++ = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digestName, 0);
    *next++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(inputKey.data()),
                                                inputKey.size());
    // Leaving the salt out makes the library use HashLen zero bytes, the RFC's rule for "no salt".
    if (!salt.empty())
        *next++ =
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt.data()), salt.size());
    if (!info.empty())
        *next++ =
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<std::uint8_t*>(info.data()), info.size());
    *next = OSSL_PARAM_construct_end();

    // No mode is set in the parameters, so the library runs its default, extract and then expand.
    Bytes output(length);
    if (EVP_KDF_derive(context.get(), output.data(), output.size(), params) != 1)
        return makeFailure(failed("HKDF derivation failed"));
    return output;
}

Result<SymmetricKey, CryptoError> hkdfSha256Key(ByteView inputKey, ByteView salt, ByteView info) {
    auto derived = hkdfSha256(inputKey, salt, info, kKeyLength);
    if (!derived) return makeFailure(derived.error());
    SymmetricKey key{};
    std::copy(derived->begin(), derived->end(), key.begin());
    // Wipes the vector's copy before its memory returns to the heap, where the key bytes could
    // otherwise linger.
    OPENSSL_cleanse(derived->data(), derived->size());
    return key;
}

Result<Bytes, CryptoError> pbkdf2HmacSha256(ByteView password, ByteView salt, std::uint32_t iterations,
                                            std::size_t length) {
    if (iterations == 0 || iterations > static_cast<std::uint32_t>(INT_MAX))
        return makeFailure(invalid("PBKDF2 iteration count out of range"));
    // An empty password or salt is accepted; only the output must have a length.
    if (length == 0 || !fitsInt(length) || !fitsInt(password.size()) || !fitsInt(salt.size()))
        return makeFailure(invalid("PBKDF2 length out of range"));
    Bytes output(length);
    // PKCS5_PBKDF2_HMAC runs in plain PKCS #5 mode, without the minimum salt and iteration checks the
    // library's KDF object adds, so every count from 1 up is honoured.
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(dataOf(password)), static_cast<int>(password.size()),
                          dataOf(salt), static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                          static_cast<int>(length), output.data()) != 1)
        return makeFailure(failed("PBKDF2 derivation failed"));
    return output;
}

Result<Bytes, CryptoError> randomBytes(std::size_t count) {
    Bytes bytes(count);
    // Asking for nothing succeeds without touching the generator.
    if (count == 0) return bytes;
    if (!fitsInt(count)) return makeFailure(invalid("too many random bytes asked for"));
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        return makeFailure(failed("the secure random generator is unavailable"));
    return bytes;
}

Result<SymmetricKey, CryptoError> randomKey() {
    SymmetricKey key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return makeFailure(failed("the secure random generator is unavailable"));
    return key;
}

Result<SealedBox, CryptoError> aesGcmSeal(const SymmetricKey& key, ByteView plaintext, ByteView associatedData) {
    if (!fitsInt(plaintext.size()) || !fitsInt(associatedData.size()))
        return makeFailure(invalid("AES-GCM input too long"));
    // GCM loses both secrecy and authentication when a nonce repeats under one key, so the nonce
    // is drawn here for each seal and not taken from the caller. The box carries it to aesGcmOpen.
    auto nonce = randomBytes(kGcmNonceLength);
    if (!nonce) return makeFailure(nonce.error());

    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return makeFailure(failed("AES-GCM context could not be made"));
    // GCM does not pad: 100 bytes of plaintext give 100 of ciphertext, with the 16 tag bytes kept
    // apart.
    SealedBox box{std::move(*nonce), Bytes(plaintext.size()), Bytes(kGcmTagLength)};
    int written = 0;
    // The default nonce length of GCM in the library is 12 bytes, the length used here.
    bool ok = EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), box.nonce.data()) == 1;
    // A null output pointer marks the bytes as authenticated only. They must go in before any
    // plaintext.
    if (ok && !associatedData.empty())
        ok = EVP_EncryptUpdate(context.get(), nullptr, &written, associatedData.data(),
                               static_cast<int>(associatedData.size())) == 1;
    if (ok && !plaintext.empty())
        ok = EVP_EncryptUpdate(context.get(), box.ciphertext.data(), &written, plaintext.data(),
                               static_cast<int>(plaintext.size())) == 1 &&
             static_cast<std::size_t>(written) == plaintext.size();
    std::uint8_t tail[16];
    // GCM has no bytes left to write at this point, so tail stays unused. The call completes the
    // tag, which can be read only afterwards.
    ok = ok && EVP_EncryptFinal_ex(context.get(), tail, &written) == 1 && written == 0;
    ok = ok &&
         EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagLength), box.tag.data()) == 1;
    if (!ok) return makeFailure(failed("AES-GCM sealing failed"));
    return box;
}

Result<Bytes, CryptoError> aesGcmOpen(const SymmetricKey& key, const SealedBox& box, ByteView associatedData) {
    // The library gets a bare pointer and reads 12 bytes from it, so a shorter nonce would be read
    // past its end.
    if (box.nonce.size() != kGcmNonceLength) return makeFailure(invalid("AES-GCM nonce is not 12 bytes"));
    // GCM itself also allows shorter tags, which are easier to match by chance.
    if (box.tag.size() != kGcmTagLength) return makeFailure(invalid("AES-GCM tag is not 16 bytes"));
    if (!fitsInt(box.ciphertext.size()) || !fitsInt(associatedData.size()))
        return makeFailure(invalid("AES-GCM input too long"));

    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return makeFailure(failed("AES-GCM context could not be made"));
    Bytes plaintext(box.ciphertext.size());
    int written = 0;
    bool ok = EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), box.nonce.data()) == 1;
    if (ok && !associatedData.empty())
        ok = EVP_DecryptUpdate(context.get(), nullptr, &written, associatedData.data(),
                               static_cast<int>(associatedData.size())) == 1;
    // This decrypts before anything is verified, so the plaintext must not be used until the final
    // call has accepted the tag.
    if (ok && !box.ciphertext.empty())
        ok = EVP_DecryptUpdate(context.get(), plaintext.data(), &written, box.ciphertext.data(),
                               static_cast<int>(box.ciphertext.size())) == 1;
    // The library reads the expected tag through a non-const pointer without changing it.
    Bytes tag = box.tag;
    // Must precede the final call, which compares this tag with the computed one.
    ok = ok && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
    if (!ok) return makeFailure(failed("AES-GCM opening failed"));
    std::uint8_t tail[16];
    if (EVP_DecryptFinal_ex(context.get(), tail, &written) != 1) {
        // A mismatch is an expected outcome with a kind of its own, so the library's queued
        // entries are dropped and not put in the message.
        ERR_clear_error();
        // Nothing of an unauthenticated plaintext may leave this function.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return makeFailure(
            CryptoError{CryptoError::Kind::authenticationFailed, "the sealed data did not authenticate"});
    }
    return plaintext;
}

bool constantTimeEquals(ByteView a, ByteView b) {
    // Lengths are not treated as secret, so unequal ones return at once.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    // Unlike memcmp, this does not stop at the first difference.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vorstel::crypto
