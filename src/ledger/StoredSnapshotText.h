#pragma once
// StoredSnapshotText: the snapshot document as its pieces are stored (app_state_pieces, in the
// order the state row lists them), read through the connection that read the list and through
// read connections of its own on the same file. A read starts where a piece does.
//
// Each other connection is taken only when it reads the state row exactly as the first one did:
// the pieces are found by their content, so the same list means the same bytes.
//
// Thread-safety: first() is the caller's connection, inside the caller's read transaction; each
// reading from another() is one thread's.

#include "ledger/SnapshotText.h"
#include "ledger/SqliteConnection.h"

#include <string>
#include <vector>

namespace vorstel {

class StoredSnapshotText final : public SnapshotText {
public:
    // `pieces` as listed, each checked to be stored at its length; `listed` the state row's bytes.
    StoredSnapshotText(SqliteConnection& db, std::vector<SqliteConnection::StoredValue> pieces, std::string listed);
    ~StoredSnapshotText() override;

    std::size_t length() const override { return starts_.back(); }
    std::size_t startBefore(std::size_t offset) const override;
    Reading& first() override;
    std::unique_ptr<Reading> another() override;

private:
    class PiecesReading;

    std::vector<SqliteConnection::StoredValue> pieces_;
    std::vector<std::size_t> starts_;  // of each piece, then the document's length
    std::string listed_;
    std::unique_ptr<PiecesReading> first_;
};

}  // namespace vorstel
