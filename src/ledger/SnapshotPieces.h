#pragma once
// The state snapshot cut into pieces by its content, so that a save stores only the pieces that
// changed since the last one.
//
// A cut falls where the last 64 bytes hash to a chosen pattern (a rolling hash over a fixed table),
// not at fixed offsets: an insertion early in the document moves the cuts near it and no others,
// so every piece after it keeps its bytes and its digest. Pieces are 16 KiB to 256 KiB, about
// 100 KB on average in a snapshot's text. The cuts only decide what is stored together; the bytes
// read back are the document, whatever the cuts.
//
// The state row then holds a list of the pieces (SnapshotPieceList), and each piece is one row of
// app_state_pieces, found by its SHA-256 digest. Books written before pieces hold the document
// itself in the state row; the list starts with bytes no document starts with (kListMark).
// Lists saved with the ledger key end with the records' seal (SavedRecordsSeal.h) and carry
// version 2 in their mark; lists of earlier versions (version 1) have none.
//
// Thread-safety: the functions keep no state.

#include "ledger/SavedRecordsSeal.h"
#include "platform/Crypto.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct SnapshotPiece {
    std::string_view bytes;  // a view into the document cut
    crypto::Sha256Digest digest{};
};

class SnapshotPieces {
public:
    static constexpr std::size_t kSmallest = 16 * 1024;
    static constexpr std::size_t kLargest = 256 * 1024;

    // The document's pieces in order, each with its digest. Empty for an empty document. The
    // digests are taken on a few threads when the document is large.
    static std::vector<SnapshotPiece> cut(std::string_view document);
};

// What the state row holds once the snapshot is in pieces: the row id and length of each piece,
// in the document's order.
struct SnapshotPieceList {
    struct Entry {
        std::int64_t row = 0;
        std::uint32_t length = 0;
    };
    std::vector<Entry> entries;
    std::optional<SavedRecordsSeal> seal;  // none in lists saved without a key or by earlier versions

    // "\0" + "vorstel-pieces" + version 1: a snapshot document is text and starts with "{".
    static constexpr std::string_view kListMark{"\0vorstel-pieces\1", 16};
    // The same with version 2: the list ends with the seal.
    static constexpr std::string_view kSealedListMark{"\0vorstel-pieces\2", 16};

    std::uint64_t documentLength() const;
    // Version 2 with the seal when there is one, version 1 otherwise.
    std::string encode() const;
    // True when `bytes` start with "\0vorstel-pieces" and a version byte: a list, whole, damaged
    // or of a later version, never a document.
    static bool isList(std::string_view bytes) {
        return bytes.size() >= kListMark.size() && bytes.substr(0, kListMark.size() - 1) == kListMark.substr(0, 15);
    }
    // The list, or nothing when `bytes` are not a list of version 1 or 2 or do not add up (the
    // caller reports a list that does not add up as a damaged row).
    static std::optional<SnapshotPieceList> decode(std::string_view bytes);
};

}  // namespace vorstel
