#include "ledger/StoredSnapshotText.h"

#include "ledger/LedgerStorageError.h"

#include <algorithm>

namespace vorstel {

class StoredSnapshotText::PiecesReading final : public SnapshotText::Reading {
public:
    PiecesReading(const StoredSnapshotText& text, SqliteConnection& db) : text_(text), db_(db) {}
    PiecesReading(const StoredSnapshotText& text, std::unique_ptr<SqliteConnection> own)
        : text_(text), db_(*own), own_(std::move(own)) {}

    bool read(std::size_t start, std::size_t window, const Room& room, const Took& took) override {
        const auto& starts = text_.starts_;
        const auto first = std::lower_bound(starts.begin(), starts.end() - 1, start);
        if (first == starts.end() - 1) return true;  // at the end: nothing to hand over
        const std::vector<SqliteConnection::StoredValue> pieces(text_.pieces_.begin() + (first - starts.begin()),
                                                                text_.pieces_.end());
        return db_.readValuesInPieces("app_state_pieces", "bytes", pieces, window, room, took);
    }

    const std::filesystem::path& path() const { return db_.path(); }

private:
    const StoredSnapshotText& text_;
    SqliteConnection& db_;
    std::unique_ptr<SqliteConnection> own_;  // ended, and its read with it, when the reading goes
};

StoredSnapshotText::StoredSnapshotText(SqliteConnection& db, std::vector<SqliteConnection::StoredValue> pieces,
                                       std::string listed)
    : pieces_(std::move(pieces)), listed_(std::move(listed)), first_(std::make_unique<PiecesReading>(*this, db)) {
    starts_.reserve(pieces_.size() + 1);
    std::size_t at = 0;
    for (const auto& piece : pieces_) {
        starts_.push_back(at);
        at += piece.length;
    }
    starts_.push_back(at);
}

StoredSnapshotText::~StoredSnapshotText() = default;

std::size_t StoredSnapshotText::startBefore(std::size_t offset) const {
    // The last piece starting at or before `offset`; the end itself past the last piece.
    if (offset >= length()) return length();
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return *(after - 1);
}

SnapshotText::Reading& StoredSnapshotText::first() { return *first_; }

std::unique_ptr<SnapshotText::Reading> StoredSnapshotText::another() {
    try {
        auto db = SqliteConnection::openReader(first_->path());
        // One read transaction, fixed by its first read: the state row, which must be the one the
        // first connection read, or this one would read the pieces of another save.
        // Each piece is read once, straight through: a small cache will do.
        db->execute("PRAGMA cache_size = -256");
        db->execute("BEGIN");
        if (db->readValue("app_state", "payload", 1) != std::optional<std::string>(listed_)) return nullptr;
        return std::make_unique<PiecesReading>(*this, std::move(db));
    } catch (const LedgerFailure&) {
        return nullptr;
    }
}

}  // namespace vorstel
