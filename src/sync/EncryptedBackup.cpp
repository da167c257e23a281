#include "sync/EncryptedBackup.h"

#include "kit/DateCoding.h"
#include "kit/Text.h"

#include <openssl/crypto.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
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

// How many rounds run between two looks at the stop request: about a millisecond of work.
constexpr std::uint32_t kRoundsBetweenStopChecks = 4096;

// PBKDF2-HMAC-SHA256 (RFC 8018) for a 32-byte key, which is one block: U1 = HMAC(P, S || 00000001),
// Un = HMAC(P, Un-1), key = U1 xor ... xor Uc. Written out, rather than asking the library, so a
// derivation of up to 5,000,000 rounds can stop part-way. Nothing when it stopped; `iterations` is
// at least 1.
std::optional<crypto::SymmetricKey> pbkdf2Key(crypto::ByteView password, crypto::ByteView salt,
                                              std::uint32_t iterations, const std::stop_token& stop) {
    crypto::HmacSha256 hmac(password);
    crypto::Bytes first(salt.begin(), salt.end());
    first.insert(first.end(), {0, 0, 0, 1});
    crypto::Sha256Digest round = hmac.mac(first);
    crypto::SymmetricKey key = round;
    for (std::uint32_t done = 1; done < iterations; ++done) {
        if (done % kRoundsBetweenStopChecks == 0 && stop.stop_requested()) {
            OPENSSL_cleanse(round.data(), round.size());
            OPENSSL_cleanse(key.data(), key.size());
            return std::nullopt;
        }
        round = hmac.mac(round);
        for (std::size_t i = 0; i < key.size(); ++i) key[i] ^= round[i];
    }
    OPENSSL_cleanse(round.data(), round.size());
    return key;
}

// The wrap key, or nothing when stopped part-way.
std::optional<crypto::SymmetricKey> wrapKeyUnlessStopped(std::string_view recoveryKey, crypto::ByteView salt,
                                                         std::uint32_t iterations, const std::stop_token& stop) {
    std::string normalised = normalisedRecoveryKey(recoveryKey);
    auto key = pbkdf2Key(crypto::bytesOf(normalised), salt, iterations, stop);
    OPENSSL_cleanse(normalised.data(), normalised.size());
    return key;
}

// The key sealed in a usable recovery wrap (see recoveryWrapProblem), or nothing when stopped.
std::optional<Result<crypto::SymmetricKey, EncryptedBackup::Failure>> openUsableRecoveryWrap(
    const EncryptedBackup::Wrap& wrap, std::string_view recoveryKey, std::string_view defaultKeyId,
    const std::stop_token& stop) {
    using Failure = EncryptedBackup::Failure;
    auto wrapKey = wrapKeyUnlessStopped(recoveryKey, *wrap.salt, static_cast<std::uint32_t>(*wrap.iterations), stop);
    if (!wrapKey) return std::nullopt;
    std::string_view keyId = wrap.keyId ? std::string_view(*wrap.keyId) : defaultKeyId;
    auto opened = crypto::aesGcmOpen(*wrapKey, crypto::SealedBox{wrap.nonce, wrap.ciphertext, wrap.tag},
                                     crypto::bytesOf(recoveryAssociatedData(keyId)));
    OPENSSL_cleanse(wrapKey->data(), wrapKey->size());
    if (!opened) {
        if (opened.error().kind == crypto::CryptoError::Kind::authenticationFailed)
            return makeFailure(Failure::wrongKey);
        return makeFailure(Failure::corrupt);
    }
    crypto::SymmetricKey key{};
    // recoveryWrapProblem has checked the sealed length, and GCM keeps lengths.
    std::copy(opened->begin(), opened->end(), key.begin());
    OPENSSL_cleanse(opened->data(), opened->size());
    return key;
}

// The header text that binds the container's fields into every seal made under it.
std::string headerText(std::string_view keyId, std::string_view created, std::string_view workspaceId) {
    std::string text(EncryptedBackup::formatId);
    text += '|';
    text += std::to_string(EncryptedBackup::version);
    text += '|';
    text += EncryptedBackup::algorithm;
    text += '|';
    text += keyId;
    text += '|';
    text += created;
    text += '|';
    text += workspaceId;
    return text;
}

// The first device wrap that `deviceKey` opens gives the data key. Only a box of 12 + 32 + 16
// bytes can hold one; any other is passed over before the cipher sees it.
std::optional<crypto::SymmetricKey> dataKey(const EncryptedBackup& container, const crypto::SymmetricKey& deviceKey,
                                            std::string_view header) {
    for (const auto& wrap : container.wraps) {
        if (wrap.kind != EncryptedBackup::deviceKind) continue;
        if (wrap.nonce.size() != crypto::kGcmNonceLength || wrap.ciphertext.size() != crypto::kKeyLength ||
            wrap.tag.size() != crypto::kGcmTagLength)
            continue;
        auto opened = crypto::aesGcmOpen(deviceKey, crypto::SealedBox{wrap.nonce, wrap.ciphertext, wrap.tag},
                                         crypto::bytesOf(header));
        if (!opened) continue;
        crypto::SymmetricKey key{};
        std::copy(opened->begin(), opened->end(), key.begin());
        OPENSSL_cleanse(opened->data(), opened->size());
        return key;
    }
    return std::nullopt;
}

// The file begins with this text, the sealed book's Base64 following straight after.
constexpr std::string_view kFileStart = R"({"algorithm":"AES-256-GCM","ciphertext":")";

// Appends `text` with every "/" written "\/". A "/" can only stand inside a string in JSON text
// the library wrote, so escaping each one keeps the JSON valid.
void appendWithEscapedSlashes(std::string& out, std::string_view text) {
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t slash = text.find('/', from);
        if (slash == std::string_view::npos) {
            out.append(text, from);
            break;
        }
        out.append(text, from, slash - from);
        out += "\\/";
        from = slash + 1;
    }
}

// Bytes of the sealed book encoded per piece: a multiple of 3, so only the last piece is padded.
constexpr std::size_t kBase64PieceBytes = 3 * 4096;

// The container's file text. The library writes every field but the sealed book, keys sorted at
// every level (a JSON value over std::map keeps them so); the sealed book, by far the largest
// value, is written into its place as Base64 piece by piece, straight into the file text, which
// is allocated once.
std::string fileText(EncryptedBackup container) {
    const crypto::Bytes sealedBook = std::move(container.ciphertext);
    container.ciphertext.clear();
    auto encoded = json::encode(container);
    assert(encoded.ok() && "a container holds only texts, whole numbers and bytes");
    const nlohmann::json sorted = *encoded;
    const std::string rest = sorted.dump();  // throws for text that is not UTF-8
    assert(rest.compare(0, kFileStart.size(), kFileStart) == 0 && "the algorithm is the first key");

    std::string text;
    // Room for the worst case, every Base64 character a slash; pages never written cost nothing.
    text.reserve(2 * rest.size() + 2 * ((sealedBook.size() + 2) / 3 * 4));
    appendWithEscapedSlashes(text, std::string_view(rest).substr(0, kFileStart.size()));
    std::array<char, kBase64PieceBytes / 3 * 4> piece{};
    for (std::size_t at = 0; at < sealedBook.size(); at += kBase64PieceBytes) {
        const std::size_t length = std::min(kBase64PieceBytes, sealedBook.size() - at);
        json::base64EncodeTo(sealedBook.data() + at, length, piece.data());
        appendWithEscapedSlashes(text, std::string_view(piece.data(), (length + 2) / 3 * 4));
    }
    appendWithEscapedSlashes(text, std::string_view(rest).substr(kFileStart.size()));
    return text;
}

// The bytes of the Base64 text inside a JSON string token, when it holds nothing but Base64
// characters and escaped slashes; nothing for anything else (the ordinary parse then reads it).
// Decoded piece by piece straight into the bytes, which are allocated once.
std::optional<crypto::Bytes> plainBase64Bytes(std::string_view token) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') return std::nullopt;
    const std::string_view inner = token.substr(1, token.size() - 2);
    crypto::Bytes bytes;
    bytes.reserve(inner.size() / 4 * 3);
    std::array<char, kBase64PieceBytes / 3 * 4> piece{};
    std::array<std::uint8_t, kBase64PieceBytes> decoded{};
    std::size_t filled = 0;
    bool padded = false;  // a piece ended in padding: only the last may
    const auto decodePiece = [&]() -> bool {
        if (padded) return false;
        auto written = json::base64DecodeTo(std::string_view(piece.data(), filled), decoded.data());
        if (!written) return false;
        padded = *written != filled / 4 * 3;
        bytes.insert(bytes.end(), decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(*written));
        filled = 0;
        return true;
    };
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c == '\\') {
            if (i + 1 == inner.size() || inner[i + 1] != '/') return std::nullopt;
            c = inner[++i];
        }
        piece[filled++] = c;  // base64DecodeTo refuses any character outside the alphabet
        if (filled == piece.size() && !decodePiece()) return std::nullopt;
    }
    if (filled > 0 && !decodePiece()) return std::nullopt;
    return bytes;
}

// The container read with its sealed book taken straight from the text and every other member
// parsed as usual: what decoding the whole text gives, without passing the largest value through
// the parser. Nothing when the quick walk cannot follow the text or anything in it does not decode.
std::optional<EncryptedBackup> decodeWithSealedBookAside(std::string_view file) {
    auto members = json::objectMembers(file);
    if (!members) return std::nullopt;
    // A repeated key keeps its last value, as when the text is parsed whole; the values it replaces
    // must still be JSON, or the whole text is none.
    const json::MemberText* sealedBook = nullptr;
    for (const auto& member : *members)
        if (member.key == "ciphertext") sealedBook = &member;
    if (!sealedBook) return std::nullopt;
    json::Json rest(json::Json::value_t::object);
    for (const auto& member : *members) {
        if (&member == sealedBook) continue;
        json::Json value = json::parseText(member.value);
        if (value.is_discarded()) return std::nullopt;
        rest[std::string(member.key)] = std::move(value);
    }
    auto bytes = plainBase64Bytes(sealedBook->value);
    if (!bytes) return std::nullopt;
    rest["ciphertext"] = "";
    auto decoded = json::decode<EncryptedBackup>(rest);
    if (!decoded) return std::nullopt;
    decoded->ciphertext = std::move(*bytes);
    return std::move(*decoded);
}

}  // namespace

Result<std::string, crypto::CryptoError> EncryptedBackup::seal(crypto::ByteView plaintext, std::string_view workspaceId,
                                                               const crypto::SymmetricKey& deviceKey,
                                                               std::string_view keyId,
                                                               std::optional<std::string_view> recoveryKey,
                                                               const std::optional<Wrap>& recoveryWrap, Date created) {
    EncryptedBackup container;
    container.formatText = std::string(formatId);
    container.versionNumber = version;
    container.algorithmText = std::string(algorithm);
    container.keyId = std::string(keyId);
    container.created = iso8601Text(created);
    container.workspaceId = std::string(workspaceId);
    const std::string header = headerText(container.keyId, container.created, container.workspaceId);

    auto key = crypto::randomKey();
    if (!key) return makeFailure(key.error());
    auto sealed = crypto::aesGcmSeal(*key, plaintext, crypto::bytesOf(header));
    auto deviceBox = crypto::aesGcmSeal(deviceKey, *key, crypto::bytesOf(header));
    OPENSSL_cleanse(key->data(), key->size());
    if (!sealed) return makeFailure(sealed.error());
    if (!deviceBox) return makeFailure(deviceBox.error());
    container.nonce = std::move(sealed->nonce);
    container.ciphertext = std::move(sealed->ciphertext);
    container.tag = std::move(sealed->tag);

    Wrap device;
    device.kind = std::string(deviceKind);
    device.keyId = container.keyId;
    device.nonce = std::move(deviceBox->nonce);
    device.ciphertext = std::move(deviceBox->ciphertext);
    device.tag = std::move(deviceBox->tag);
    device.keyCheck = keyCheck(deviceKey);
    container.wraps.push_back(std::move(device));
    if (recoveryWrap) {
        container.wraps.push_back(*recoveryWrap);
    } else if (recoveryKey) {
        auto made = makeRecoveryWrap(*recoveryKey, deviceKey, keyId);
        if (!made) return makeFailure(made.error());
        container.wraps.push_back(std::move(*made));
    }

    try {
        return fileText(std::move(container));
    } catch (const nlohmann::json::exception&) {
        return makeFailure(crypto::CryptoError{crypto::CryptoError::Kind::invalidInput,
                                               "the workspace id or a key id is not UTF-8 text"});
    }
}

Result<EncryptedBackup::Contents, EncryptedBackup::Failure> EncryptedBackup::open(
    std::string_view file, const std::optional<crypto::SymmetricKey>& deviceKey,
    std::optional<std::string_view> recoveryKey) {
    // A token nobody can stop: the opening always runs to its outcome.
    return *openUnlessStopped(file, deviceKey, recoveryKey, std::stop_token());
}

std::optional<Result<EncryptedBackup::Contents, EncryptedBackup::Failure>> EncryptedBackup::openUnlessStopped(
    std::string_view file, const std::optional<crypto::SymmetricKey>& deviceKey,
    std::optional<std::string_view> recoveryKey, std::stop_token stop) {
    auto parsed = parse(file);
    if (!parsed) return Result<Contents, Failure>(makeFailure(parsed.error()));
    EncryptedBackup& container = *parsed;
    const std::string header = headerText(container.keyId, container.created, container.workspaceId);

    std::optional<crypto::SymmetricKey> key;
    if (deviceKey) key = dataKey(container, *deviceKey, header);
    if (!key && recoveryKey) {
        int derived = 0;
        for (const auto& wrap : container.wraps) {
            if (derived == maxRecoveryWrapsTried) break;
            if (recoveryWrapProblem(wrap)) continue;
            if (stop.stop_requested()) return std::nullopt;
            ++derived;
            auto recovered = openUsableRecoveryWrap(wrap, *recoveryKey, container.keyId, stop);
            if (!recovered) return std::nullopt;
            if (!*recovered) continue;
            key = dataKey(container, recovered->value(), header);
            OPENSSL_cleanse(recovered->value().data(), recovered->value().size());
            if (key) break;
        }
    }
    if (!key) return Result<Contents, Failure>(makeFailure(Failure::wrongKey));

    auto plaintext = crypto::aesGcmOpen(
        *key, crypto::SealedBox{std::move(container.nonce), std::move(container.ciphertext), std::move(container.tag)},
        crypto::bytesOf(header));
    OPENSSL_cleanse(key->data(), key->size());
    if (!plaintext) return Result<Contents, Failure>(makeFailure(Failure::corrupt));
    return Result<Contents, Failure>(Contents{std::move(container.workspaceId), std::move(container.created),
                                              std::move(*plaintext), std::move(container.wraps)});
}

Result<EncryptedBackup, EncryptedBackup::Failure> EncryptedBackup::parse(std::string_view file) {
    std::optional<EncryptedBackup> decoded = decodeWithSealedBookAside(file);
    if (!decoded) {
        auto whole = json::decodeText<EncryptedBackup>(file);
        if (!whole) return makeFailure(Failure::notABackup);
        decoded = std::move(*whole);
    }
    if (decoded->formatText != formatId) return makeFailure(Failure::notABackup);
    // A version below the first this format had was never written by Vorstel: the file is damaged.
    if (decoded->versionNumber < version) return makeFailure(Failure::corrupt);
    if (decoded->versionNumber != version || decoded->algorithmText != algorithm)
        return makeFailure(Failure::unsupportedVersion);
    return std::move(*decoded);
}

bool EncryptedBackup::looksLikeContainer(std::string_view file) {
    const json::Json document = json::parseText(file);
    if (!document.is_object()) return false;
    const auto format = document.find("format");
    return format != document.end() && format->is_string() && format->get_ref<const std::string&>() == formatId;
}

crypto::Bytes EncryptedBackup::keyCheck(const crypto::SymmetricKey& deviceKey) {
    const crypto::Sha256Digest mac = crypto::hmacSha256(deviceKey, crypto::bytesOf(keyCheckLabel));
    return crypto::Bytes(mac.begin(), mac.begin() + static_cast<std::ptrdiff_t>(keyCheckLength));
}

bool EncryptedBackup::sealedWith(std::string_view file, const crypto::SymmetricKey& deviceKey) {
    auto parsed = parse(file);
    if (!parsed) return false;
    const crypto::Bytes check = keyCheck(deviceKey);
    return std::any_of(parsed->wraps.begin(), parsed->wraps.end(),
                       [&check](const Wrap& wrap) { return wrap.kind == deviceKind && wrap.keyCheck == check; });
}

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
    if (iterations == 0)
        return makeFailure(
            crypto::CryptoError{crypto::CryptoError::Kind::invalidInput, "PBKDF2 iteration count out of range"});
    // A token nobody can stop: the derivation always finishes.
    return *wrapKeyUnlessStopped(recoveryKey, salt, iterations, std::stop_token());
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
    return *openUsableRecoveryWrap(wrap, recoveryKey, defaultKeyId, std::stop_token());
}

}  // namespace vorstel
