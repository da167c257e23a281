#pragma once
// SavedRecordsSeal: the authentication of the saved records (the state snapshot, everything of the
// books but the journal), kept at the end of the snapshot's piece list (SnapshotPieces.h).
//
// The journal is held by its chain; the records beside it are held by this seal, made under a
// purpose key of the ledger key at each save:
//
//   records key  HKDF-SHA256(ledger key, empty salt, info = kKeyText), 32 bytes
//   seal         HMAC-SHA256(records key, kSealText || generation (8 bytes, big-endian)
//                || head count (8, big-endian) || head hash (32; zeros when nothing is linked)
//                || sealed audit rows (8, big-endian)
//                || document length (8, big-endian) || piece count (4, big-endian)
//                || for each piece in order: its length (4, big-endian) || SHA-256 of its bytes)
//
// `generation` counts the sealed saves of the file (1 for the first); `head` is the chain's last
// link when the save committed (count 0 when nothing was linked yet). The journal runs ahead of the
// records between a recording and the next save, so a seal whose head is any link of the chain now
// is sound; one naming a link the chain does not have, or another hash at that link, was made for
// other books. The copy of the chain's head outside the file keeps the generation last sealed, so
// records put back from an older save of the same file show too (AccountingDatabase).
// `auditRows` is how many rows of the proposal audit log its own seal covered at the save
// (ProposalAuditSeal.h); 0 from versions before that seal.
//
// Stored form (88 bytes): generation, head count, head hash, audit rows, seal, in that order and
// width.
//
// Thread-safety: plain values and functions.

#include "ledger/LedgerIntegrity.h"
#include "platform/Crypto.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct SavedRecordsSeal {
    static constexpr std::string_view kKeyText = "vorstel.saved-records.key.v1";
    static constexpr std::string_view kSealText = "vorstel.saved-records.seal.v1";
    static constexpr std::size_t kLength = 8 + 8 + 32 + 8 + 32;

    // One piece as the seal covers it.
    struct Piece {
        std::uint32_t length = 0;
        crypto::Sha256Digest digest{};
    };

    std::uint64_t generation = 0;
    LedgerIntegrity::ChainHead head;
    std::uint64_t auditRows = 0;
    LedgerIntegrity::Hash mac;

    // The records key of a ledger key.
    static std::optional<crypto::SymmetricKey> recordsKey(const LedgerIntegrity::Key& ledgerKey);
    // The seal of `pieces` saved as generation `generation` at `head`.
    static SavedRecordsSeal make(const crypto::SymmetricKey& recordsKey, std::uint64_t generation,
                                 const LedgerIntegrity::ChainHead& head, std::uint64_t auditRows,
                                 const std::vector<Piece>& pieces);
    // Whether this seal is the one `pieces` would get under `recordsKey` (compared in constant time).
    bool holdsFor(const crypto::SymmetricKey& recordsKey, const std::vector<Piece>& pieces) const;

    std::string encode() const;
    // Nothing unless exactly kLength bytes.
    static std::optional<SavedRecordsSeal> decode(std::string_view bytes);

    bool operator==(const SavedRecordsSeal&) const = default;
};

}  // namespace vorstel
