#include "ledger/SnapshotPieces.h"

#include "kit/JsonCoding.h"
#include "kit/Processors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

namespace vorstel {

namespace {

// 256 fixed pseudo-random words (splitmix64 from a fixed seed). Changing them moves every cut: the
// next save then stores every piece anew, and nothing read back changes.
constexpr std::array<std::uint64_t, 256> makeGear() {
    std::array<std::uint64_t, 256> gear{};
    std::uint64_t state = 0x766f727374656c31ULL;
    for (auto& word : gear) {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        word = z ^ (z >> 31);
    }
    return gear;
}
constexpr auto kGear = makeGear();

// Sixteen top bits: each byte shifts the hash one bit up, so the top bits cover the last 64 bytes,
// and a cut falls on average once in 64 KiB past the smallest piece.
constexpr std::uint64_t kCutMask = 0xffffULL << 48;

std::size_t pieceEnd(std::string_view document, std::size_t start) {
    const std::size_t left = document.size() - start;
    if (left <= SnapshotPieces::kSmallest) return document.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(document.data());
    const std::size_t last = start + std::min(left, SnapshotPieces::kLargest);
    std::uint64_t hash = 0;
    for (std::size_t i = start + SnapshotPieces::kSmallest - 64; i < last; ++i) {
        hash = (hash << 1) + kGear[bytes[i]];
        if ((hash & kCutMask) == 0 && i + 1 >= start + SnapshotPieces::kSmallest) return i + 1;
    }
    return last;
}

void digestAll(std::vector<SnapshotPiece>& pieces) {
    constexpr std::size_t kPiecesPerThread = 64;
    // One processor is left to the main thread: a save's digests must not slow what the person does.
    const std::size_t processors = std::max<std::size_t>(2, processorsAvailable()) - 1;
    json::runInParallel(pieces.size(), processors, kPiecesPerThread, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) pieces[i].digest = crypto::sha256(crypto::bytesOf(pieces[i].bytes));
        return true;
    });
}

void putWord(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint64_t wordAt(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

constexpr std::size_t kHeaderLength = SnapshotPieceList::kListMark.size() + 8 + 4;
constexpr std::size_t kEntryLength = 8 + 4;

}  // namespace

std::vector<SnapshotPiece> SnapshotPieces::cut(std::string_view document) {
    std::vector<SnapshotPiece> pieces;
    pieces.reserve(document.size() / (80 * 1024) + 1);
    for (std::size_t start = 0; start < document.size();) {
        const std::size_t end = pieceEnd(document, start);
        pieces.push_back(SnapshotPiece{document.substr(start, end - start), {}});
        start = end;
    }
    digestAll(pieces);
    return pieces;
}

std::uint64_t SnapshotPieceList::documentLength() const {
    std::uint64_t total = 0;
    for (const auto& entry : entries) total += entry.length;
    return total;
}

// Little-endian: the mark, the document's length (8 bytes), the count (4), then per piece its row
// id (8) and length (4); then, in version 2, the seal (SavedRecordsSeal::kLength bytes).
std::string SnapshotPieceList::encode() const {
    std::string out(seal ? kSealedListMark : kListMark);
    out.reserve(kHeaderLength + entries.size() * kEntryLength + SavedRecordsSeal::kLength);
    putWord(out, documentLength(), 8);
    putWord(out, entries.size(), 4);
    for (const auto& entry : entries) {
        putWord(out, static_cast<std::uint64_t>(entry.row), 8);
        putWord(out, entry.length, 4);
    }
    if (seal) out += seal->encode();
    return out;
}

std::optional<SnapshotPieceList> SnapshotPieceList::decode(std::string_view bytes) {
    if (bytes.size() < kHeaderLength) return std::nullopt;
    const bool sealed = bytes.substr(0, kSealedListMark.size()) == kSealedListMark;
    if (!sealed && bytes.substr(0, kListMark.size()) != kListMark) return std::nullopt;
    const std::uint64_t length = wordAt(bytes, kListMark.size(), 8);
    const std::uint64_t count = wordAt(bytes, kListMark.size() + 8, 4);
    const std::size_t sealLength = sealed ? SavedRecordsSeal::kLength : 0;
    if (bytes.size() != kHeaderLength + count * kEntryLength + sealLength) return std::nullopt;
    SnapshotPieceList list;
    list.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeaderLength + i * kEntryLength;
        list.entries.push_back(Entry{static_cast<std::int64_t>(wordAt(bytes, at, 8)),
                                     static_cast<std::uint32_t>(wordAt(bytes, at + 8, 4))});
        if (list.entries.back().length == 0) return std::nullopt;
    }
    if (list.documentLength() != length) return std::nullopt;
    if (sealed) {
        list.seal = SavedRecordsSeal::decode(bytes.substr(bytes.size() - sealLength));
        if (!list.seal) return std::nullopt;
    }
    return list;
}

}  // namespace vorstel
