/*
 * Seals and opens bytes with one key held in the secret store, and writes the JSON body that
 * carries a sealed box. The key methods build on loadKey: enrollKey makes a key when there is
 * none, while deviceKey and existingKeyId only look. seal and open fetch the key through deviceKey
 * and pass it to the static sealWith and openWith, which touch no store. Those two must agree on
 * the byte layout, since the box carries no lengths. The envelope does no sealing: its ciphertext
 * must be filled in before encode.
 */
#include "sync/SyncCrypto.h"

#include "kit/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorstel {

std::string SyncCryptoError::description() const {
    switch (kind) {
        case Kind::secretStoreFailure:
            return "Sync key could not be read from the keyring (status " + std::to_string(status) + ").";
        case Kind::sealFailed: return "Sync payload could not be encrypted.";
        case Kind::wrongKey:
            return "This backup was sealed with a different sync key and cannot be read on this computer.";
        case Kind::keyMissing:
            return "This computer doesn't have the sync key for these books. Cloud copies open only on the computer "
                   "that made them.";
    }
    // Reached only when kind holds a value outside the enum. With no default case, compilers that
    // check enum switches can point out a Kind that has no sentence.
    return {};
}

// Has three outcomes that callers must keep apart: a failure when the store cannot be read or the
// value has the wrong length, an empty optional when nothing is stored, and the key.
Result<std::optional<crypto::SymmetricKey>, SyncCryptoError> SyncCrypto::loadKey() const {
    auto read = secrets_.read(service, account);
    if (!read) return makeFailure(SyncCryptoError::failure(read.error().status));
    if (!read.value()) return std::optional<crypto::SymmetricKey>{};
    const auto& bytes = *read.value();
    // Must come before the copy: key has a fixed size, so a longer value would make std::copy
    // write past its end, and a shorter one would leave trailing zeros in the key.
    if (bytes.size() != crypto::kKeyLength) return makeFailure(SyncCryptoError::failure(kSecretStoreDecodeError));
    crypto::SymmetricKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return std::optional<crypto::SymmetricKey>(key);
}

Result<crypto::SymmetricKey, SyncCryptoError> SyncCrypto::enrollKey() const {
    auto loaded = loadKey();
    // Stop on a failed read instead of making a key: a new one written over a key that is merely
    // unreadable for now would leave earlier boxes impossible to open.
    if (!loaded) return makeFailure(loaded.error());
    if (*loaded) return **loaded;
    auto made = crypto::randomKey();
    if (!made) return makeFailure(SyncCryptoError::failure(kSecretStoreIoError));
    const crypto::SymmetricKey key = made.value();
    // The key is handed out only once it is stored. Otherwise a caller could seal with a key that
    // is gone after this call.
    if (auto written = secrets_.write(service, account, key); !written)
        return makeFailure(SyncCryptoError::failure(written.error().status));
    return key;
}

std::optional<std::string> SyncCrypto::existingKeyId() const {
    auto loaded = loadKey();
    if (!loaded || !*loaded) return std::nullopt;
    return fingerprint(**loaded);
}

Result<crypto::SymmetricKey, SyncCryptoError> SyncCrypto::deviceKey() const {
    auto loaded = loadKey();
    if (!loaded) return makeFailure(loaded.error());
    // Unlike enrollKey, this makes no key, so seal and open fail with keyMissing until enrolment
    // has happened.
    if (!*loaded) return makeFailure(SyncCryptoError::of(SyncCryptoError::Kind::keyMissing));
    return **loaded;
}

Result<crypto::Bytes, SyncCryptoError> SyncCrypto::seal(crypto::ByteView plaintext) const {
    auto key = deviceKey();
    if (!key) return makeFailure(key.error());
    return sealWith(key.value(), plaintext);
}

Result<crypto::Bytes, SyncCryptoError> SyncCrypto::open(crypto::ByteView sealed) const {
    auto key = deviceKey();
    if (!key) return makeFailure(key.error());
    return openWith(key.value(), sealed);
}

std::string SyncCrypto::fingerprint(const crypto::SymmetricKey& key) {
    // The label goes first and the raw key bytes follow, 22 + 32 = 54 bytes in all. Changing the
    // label or the order would give every existing key a different id.
    crypto::Bytes labelled(keyIdLabel.begin(), keyIdLabel.end());
    labelled.insert(labelled.end(), key.begin(), key.end());
    const auto digest = crypto::sha256(labelled);
    return crypto::hexText(digest);
}

Result<crypto::Bytes, SyncCryptoError> SyncCrypto::sealWith(const crypto::SymmetricKey& key,
                                                            crypto::ByteView plaintext) {
    auto box = crypto::aesGcmSeal(key, plaintext, {});
    // openWith cuts the box at fixed offsets, so a nonce or tag of another length would yield a
    // box that cannot be split correctly later.
    if (!box || box.value().nonce.size() != crypto::kGcmNonceLength || box.value().tag.size() != crypto::kGcmTagLength)
        return makeFailure(SyncCryptoError::of(SyncCryptoError::Kind::sealFailed));
    crypto::Bytes combined;
    combined.reserve(plaintext.size() + sealOverhead);
    combined.insert(combined.end(), box.value().nonce.begin(), box.value().nonce.end());
    combined.insert(combined.end(), box.value().ciphertext.begin(), box.value().ciphertext.end());
    combined.insert(combined.end(), box.value().tag.begin(), box.value().tag.end());
    return combined;
}

Result<crypto::Bytes, SyncCryptoError> SyncCrypto::openWith(const crypto::SymmetricKey& key, crypto::ByteView sealed) {
    const auto wrongKey = SyncCryptoError::of(SyncCryptoError::Kind::wrongKey);
    // Keeps the iterator arithmetic below in range. Exactly 28 bytes passes and gives an empty
    // ciphertext, the box of an empty plaintext; 40 bytes split into nonce 0 to 11, ciphertext 12
    // to 23 and tag 24 to 39.
    if (sealed.size() < sealOverhead) return makeFailure(wrongKey);
    crypto::SealedBox box;
    box.nonce.assign(sealed.begin(), sealed.begin() + crypto::kGcmNonceLength);
    box.ciphertext.assign(sealed.begin() + crypto::kGcmNonceLength, sealed.end() - crypto::kGcmTagLength);
    box.tag.assign(sealed.end() - crypto::kGcmTagLength, sealed.end());
    auto opened = crypto::aesGcmOpen(key, box, {});
    if (!opened) return makeFailure(wrongKey);
    return std::move(opened.value());
}

std::string EncryptedSyncEnvelope::encode() const {
    // Written by hand: the ciphertext is the whole book, and a JSON value of it would be one more
    // copy of it and a character-by-character escape check of text that needs none.
    const auto quoted = [](std::string_view text) { return nlohmann::json(std::string(text)).dump(); };
    std::string out;
    // Base64 turns each started group of 3 bytes into 4 characters: 100 bytes give 102 / 3 * 4 =
    // 136. The 512 is spare room for the other fields and only a capacity hint, so longer ones
    // still fit.
    out.reserve((ciphertext.size() + 2) / 3 * 4 + 512);
    out += "{\"businessId\":" + quoted(businessId.text());
    out += ",\"userId\":" + quoted(userId.text());
    out += ",\"ciphertext\":\"";
    // An offset, not a pointer, because resize may move the buffer. The resize must match the
    // encoder's padded output exactly, since the text is written in place and the closing quote is
    // appended right after it.
    const std::size_t at = out.size();
    out.resize(at + (ciphertext.size() + 2) / 3 * 4);
    json::base64EncodeTo(ciphertext.data(), ciphertext.size(), out.data() + at);
    out += "\",\"encryption\":" + quoted(encryption);
    // Dumped through the JSON library because std::to_string would cut a floating-point value to
    // six decimals.
    out += ",\"clientTimestamp\":" + nlohmann::json(clientTimestamp.secondsSinceReference).dump();
    out += ",\"appVersion\":" + quoted(appVersion);
    out += ",\"deviceId\":" + quoted(deviceId);
    out += ",\"knownVersion\":" + std::to_string(knownVersion);
    out += ",\"keyId\":" + quoted(keyId);
    out += "}";
    return out;
}

}  // namespace vorstel
