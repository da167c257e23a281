/*
 * Makes, checks and serialises a keyed seal over the lengths and digests of a save's pieces, bound
 * to the save's generation, the journal chain's head and the audit row count. make and holdsFor
 * share sealOf, so checking means computing the MAC again from the seal's own fields and the given
 * pieces. decode checks form only: its result proves nothing until holdsFor accepts it.
 */
#include "ledger/SavedRecordsSeal.h"

#include <cstdint>

namespace vorstel {

namespace {

void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The caller ensures that at + bytes lies within the text. The unsigned cast stops a byte such as
// 0x80 from being sign-extended over the higher bits.
std::uint64_t bigEndianAt(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
    return value;
}

// The head hash as the seal writes it: 32 bytes, zeros when nothing is linked.
std::string headHashBytes(const LedgerIntegrity::ChainHead& head) {
    std::string bytes(crypto::kSha256Length, '\0');
    for (std::size_t i = 0; i < head.lastHash.size() && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(head.lastHash[i]);
    return bytes;
}

// Field order and widths are part of the sealed format: after any change here, seals already
// stored no longer hold.
LedgerIntegrity::Hash sealOf(const crypto::SymmetricKey& recordsKey, std::uint64_t generation,
                             const LedgerIntegrity::ChainHead& head, std::uint64_t auditRows,
                             const std::vector<SavedRecordsSeal::Piece>& pieces) {
    std::string message(SavedRecordsSeal::kSealText);
    message.reserve(message.size() + 8 + 8 + 32 + 8 + 4 + pieces.size() * 36);
    putBigEndian(message, generation, 8);
    putBigEndian(message, static_cast<std::uint64_t>(head.count), 8);
    message += headHashBytes(head);
    putBigEndian(message, auditRows, 8);
    // Summed in 64 bits, since 32-bit piece lengths can add up to more than 32 bits hold.
    std::uint64_t length = 0;
    for (const auto& piece : pieces) length += piece.length;
    putBigEndian(message, length, 8);
    putBigEndian(message, pieces.size(), 4);
    for (const auto& piece : pieces) {
        putBigEndian(message, piece.length, 4);
        // Only the digest enters the MAC, so whoever checks a seal must compute the digests from
        // the bytes actually read.
        message.append(reinterpret_cast<const char*>(piece.digest.data()), piece.digest.size());
    }
    const auto mac = crypto::hmacSha256(recordsKey, crypto::bytesOf(message));
    return LedgerIntegrity::Hash(mac.begin(), mac.end());
}

}  // namespace

std::optional<crypto::SymmetricKey> SavedRecordsSeal::recordsKey(const LedgerIntegrity::Key& ledgerKey) {
    auto key = crypto::hkdfSha256Key(ledgerKey, {}, crypto::bytesOf(kKeyText));
    if (!key) return std::nullopt;
    return *key;
}

SavedRecordsSeal SavedRecordsSeal::make(const crypto::SymmetricKey& recordsKey, std::uint64_t generation,
                                        const LedgerIntegrity::ChainHead& head, std::uint64_t auditRows,
                                        const std::vector<Piece>& pieces) {
    SavedRecordsSeal seal;
    seal.generation = generation;
    seal.head = head;
    // decode leaves the hash empty at count 0, so clearing it here keeps a seal equal to itself
    // after encode and decode.
    if (seal.head.count == 0) seal.head.lastHash.clear();
    seal.auditRows = auditRows;
    seal.mac = sealOf(recordsKey, generation, seal.head, auditRows, pieces);
    return seal;
}

bool SavedRecordsSeal::holdsFor(const crypto::SymmetricKey& recordsKey, const std::vector<Piece>& pieces) const {
    // True means these pieces were sealed with this generation, head and row count; whether those
    // are current is for the caller to compare.
    return crypto::constantTimeEquals(mac, sealOf(recordsKey, generation, head, auditRows, pieces));
}

std::string SavedRecordsSeal::encode() const {
    std::string out;
    out.reserve(kLength);
    putBigEndian(out, generation, 8);
    putBigEndian(out, static_cast<std::uint64_t>(head.count), 8);
    out += headHashBytes(head);
    putBigEndian(out, auditRows, 8);
    std::string macBytes(crypto::kSha256Length, '\0');
    for (std::size_t i = 0; i < mac.size() && i < macBytes.size(); ++i) macBytes[i] = static_cast<char>(mac[i]);
    out += macBytes;
    return out;
}

std::optional<SavedRecordsSeal> SavedRecordsSeal::decode(std::string_view bytes) {
    // The exact length keeps every fixed offset below within the text.
    if (bytes.size() != kLength) return std::nullopt;
    SavedRecordsSeal seal;
    seal.generation = bigEndianAt(bytes, 0, 8);
    const std::uint64_t count = bigEndianAt(bytes, 8, 8);
    // A larger count would turn negative in the signed head.count.
    if (count > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    seal.head.count = static_cast<std::int64_t>(count);
    // Offsets follow encode: generation at 0, count at 8, hash at 16 to 47, audit rows at 48, MAC
    // at 56 to 87. At count 0 the hash bytes are ignored.
    if (seal.head.count > 0) seal.head.lastHash.assign(bytes.begin() + 16, bytes.begin() + 48);
    seal.auditRows = bigEndianAt(bytes, 48, 8);
    seal.mac.assign(bytes.begin() + 56, bytes.end());
    return seal;
}

}  // namespace vorstel
