#include "sync/EncryptedBackup.h"

#include "kit/Text.h"

#include <openssl/crypto.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

namespace vorstel {
namespace {

constexpr std::size_t kRecoveryGroups = 13;
constexpr std::size_t kRecoveryGroupLength = 4;

// Upper case, then only letters and numbers (any script, any number kind) stay.
std::string normalisedRecoveryKey(std::string_view typed) {
    std::string upper = text::uppercased(typed);
    std::string kept;
    kept.reserve(upper.size());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(upper.size(), INT32_MAX));
    std::int32_t index = 0;
    while (index < length) {
        std::int32_t start = index;
        UChar32 c;
        U8_NEXT(upper.data(), index, length, c);
        if (c < 0) continue;  // a byte that is not UTF-8 is no letter
        if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0) kept.append(upper, start, index - start);
    }
    return kept;
}

std::string recoveryAssociatedData(std::string_view keyId) {
    std::string text(EncryptedBackup::recoveryLabel);
    text += keyId;
    return text;
}

}  // namespace

std::string EncryptedBackup::Wrap::jsonText() const {
    // A wrap holds only texts, whole numbers and bytes, none of which the coding refuses.
    auto encoded = json::encode(*this);
    assert(encoded.ok() && "a wrap always encodes");
    return encoded->dump();
}

Result<EncryptedBackup::Wrap, json::CodingError> EncryptedBackup::Wrap::fromJsonText(std::string_view text) {
    return json::decodeText<Wrap>(text);
}

std::string EncryptedBackup::newRecoveryKey() {
    const std::size_t symbols = kRecoveryGroups * kRecoveryGroupLength;
    auto random = crypto::randomBytes(symbols);
    if (!random) throw std::runtime_error("random generator unavailable");
    std::string key;
    key.reserve(symbols + kRecoveryGroups - 1);
    for (std::size_t i = 0; i < symbols; ++i) {
        if (i > 0 && i % kRecoveryGroupLength == 0) key += '-';
        // The upper five bits of each byte pick one of the 32 symbols, all equally likely.
        key += recoveryAlphabet[(*random)[i] >> 3];
    }
    OPENSSL_cleanse(random->data(), random->size());
    return key;
}

Result<crypto::SymmetricKey, crypto::CryptoError> EncryptedBackup::recoveryWrapKey(std::string_view recoveryKey,
                                                                                   crypto::ByteView salt,
                                                                                   std::uint32_t iterations) {
    std::string normalised = normalisedRecoveryKey(recoveryKey);
    auto derived = crypto::pbkdf2HmacSha256(crypto::bytesOf(normalised), salt, iterations, crypto::kKeyLength);
    OPENSSL_cleanse(normalised.data(), normalised.size());
    if (!derived) return makeFailure(derived.error());
    crypto::SymmetricKey key{};
    std::copy(derived->begin(), derived->end(), key.begin());
    OPENSSL_cleanse(derived->data(), derived->size());
    return key;
}

Result<EncryptedBackup::Wrap, crypto::CryptoError> EncryptedBackup::makeRecoveryWrap(
    std::string_view recoveryKey, const crypto::SymmetricKey& backupKey, std::string_view keyId) {
    return makeRecoveryWrap(recoveryKey, backupKey, keyId, recoveryIterations);
}

Result<EncryptedBackup::Wrap, crypto::CryptoError> EncryptedBackup::makeRecoveryWrap(
    std::string_view recoveryKey, const crypto::SymmetricKey& backupKey, std::string_view keyId,
    std::uint32_t iterations) {
    auto salt = crypto::randomBytes(recoverySaltLength);
    if (!salt) return makeFailure(salt.error());
    auto wrapKey = recoveryWrapKey(recoveryKey, *salt, iterations);
    if (!wrapKey) return makeFailure(wrapKey.error());
    auto box = crypto::aesGcmSeal(*wrapKey, backupKey, crypto::bytesOf(recoveryAssociatedData(keyId)));
    OPENSSL_cleanse(wrapKey->data(), wrapKey->size());
    if (!box) return makeFailure(box.error());

    Wrap wrap;
    wrap.kind = std::string(recoveryKind);
    wrap.keyId = std::string(keyId);
    wrap.kdf = std::string(recoveryKdf);
    wrap.iterations = iterations;
    wrap.salt = std::move(*salt);
    wrap.nonce = std::move(box->nonce);
    wrap.ciphertext = std::move(box->ciphertext);
    wrap.tag = std::move(box->tag);
    return wrap;
}

std::optional<std::string> EncryptedBackup::recoveryWrapProblem(const Wrap& wrap) {
    if (wrap.kind != recoveryKind) return "the wrap is of kind \"" + wrap.kind + "\", not \"recovery\"";
    if (!wrap.salt || wrap.salt->empty()) return std::string("the recovery wrap has no salt");
    if (!wrap.iterations) return std::string("the recovery wrap has no iteration count");
    if (*wrap.iterations < 1 || *wrap.iterations > static_cast<std::int64_t>(maxRecoveryIterations))
        return "the recovery wrap's iteration count " + std::to_string(*wrap.iterations) + " is outside 1 to " +
               std::to_string(maxRecoveryIterations);
    if (wrap.nonce.size() != crypto::kGcmNonceLength)
        return "the recovery wrap's nonce is " + std::to_string(wrap.nonce.size()) + " bytes, not 12";
    if (wrap.tag.size() != crypto::kGcmTagLength)
        return "the recovery wrap's tag is " + std::to_string(wrap.tag.size()) + " bytes, not 16";
    if (wrap.ciphertext.size() != crypto::kKeyLength)
        return "the recovery wrap's sealed key is " + std::to_string(wrap.ciphertext.size()) + " bytes, not 32";
    return std::nullopt;
}

Result<crypto::SymmetricKey, EncryptedBackup::Failure> EncryptedBackup::openRecoveryWrap(
    const Wrap& wrap, std::string_view recoveryKey, std::string_view defaultKeyId) {
    if (recoveryWrapProblem(wrap)) return makeFailure(Failure::corrupt);
    auto wrapKey = recoveryWrapKey(recoveryKey, *wrap.salt, static_cast<std::uint32_t>(*wrap.iterations));
    if (!wrapKey) return makeFailure(Failure::corrupt);
    std::string_view keyId = wrap.keyId ? std::string_view(*wrap.keyId) : defaultKeyId;
    auto opened = crypto::aesGcmOpen(*wrapKey, crypto::SealedBox{wrap.nonce, wrap.ciphertext, wrap.tag},
                                     crypto::bytesOf(recoveryAssociatedData(keyId)));
    OPENSSL_cleanse(wrapKey->data(), wrapKey->size());
    if (!opened) {
        if (opened.error().kind == crypto::CryptoError::Kind::authenticationFailed) return makeFailure(Failure::wrongKey);
        return makeFailure(Failure::corrupt);
    }
    crypto::SymmetricKey key{};
    // recoveryWrapProblem has checked the sealed length, and GCM keeps lengths.
    std::copy(opened->begin(), opened->end(), key.begin());
    OPENSSL_cleanse(opened->data(), opened->size());
    return key;
}

}  // namespace vorstel
