/*
 * Puts the same five rows, in one transaction, into a private copy of a books file and reports how
 * long that took apart from syncing. The constructor makes the copy, reads where its chain stands,
 * and leaves the log freshly emptied with room ahead, so it has to finish before a measurement
 * means anything. After that, each measurement runs one commit, which links its row to the hash
 * kept from the commit before and then moves the counters on. The destructor closes the connection
 * and deletes the copy.
 */
#include "books/EngineFloor.h"

#include "kit/Uuid.h"
#include "ledger/BatchedLogVfs.h"
#include "ledger/SqliteConnection.h"

#include <chrono>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace vorstel::bench {

namespace {

// As the books' writer keeps its log: room this long written ahead (AccountingDatabase).
constexpr std::int64_t kLogRoomBytes = 4 * 1024 * 1024;
constexpr int kWarmingCommits = 20;

// max() over an empty table still gives one row, holding NULL, so the null check is what makes
// empty books start from 0.
std::int64_t largest(SqliteConnection& db, const char* sql) {
    auto query = db.prepare(sql);
    return query.step() && !query.isNull(0) ? query.columnInt(0) : 0;
}

}  // namespace

EngineFloor::EngineFloor(const std::filesystem::path& books, const std::filesystem::path& scratch)
    : copy_(scratch / "engine-floor.sqlite") {
    // copy_file refuses to overwrite, and a log left from an earlier run would otherwise sit
    // beside a database it does not belong to.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy_.string() + suffix);
    std::filesystem::copy_file(books, copy_);
    // In WAL mode the newest commits may be in the log alone, so without it the copy could lack
    // them. The -shm file is only an index of the log, which SQLite rebuilds.
    if (const auto log = std::filesystem::path(books.string() + "-wal"); std::filesystem::exists(log))
        std::filesystem::copy_file(log, copy_.string() + "-wal");
    db_ = SqliteConnection::openFile(copy_);
    db_->execute("PRAGMA journal_mode = WAL");
    db_->execute("PRAGMA synchronous = FULL");
    if (!BatchedLogVfs::gatherLogWrites(db_->handle()))
        throw std::runtime_error("the engine floor's copy is not opened through the books' file layer");
    seq_ = largest(*db_, "SELECT max(seq) FROM journal_chain");
    heads_ = largest(*db_, "SELECT max(count) FROM journal_chain_head");
    lastHash_ = std::string(32, '\x5a');
    for (int i = 0; i < kWarmingCommits; ++i) commit();
    // The order matters: this moves the warming commits into the database and cuts the log to zero
    // bytes, which would also cut away room added earlier.
    db_->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    if (auto failed = BatchedLogVfs::extendLog(copy_.string() + "-wal", kLogRoomBytes))
        throw std::runtime_error("the engine floor's log was given no room: " + *failed);
}

EngineFloor::~EngineFloor() {
    // Closing comes first because SQLite may still checkpoint into these files as it closes. The
    // error code keeps a failed removal from throwing out of the destructor.
    db_.reset();
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy_.string() + suffix, ignored);
}

double EngineFloor::commitAboveSyncMs() {
    const std::uint64_t synced = BatchedLogVfs::syncNanosecondsOnThisThread();
    const auto started = std::chrono::steady_clock::now();
    commit();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // The sync counter is a running total for this thread, so only its growth is subtracted: a 5
    // ms commit with 4,200,000 ns of syncing gives 0.8.
    return ms - static_cast<double>(BatchedLogVfs::syncNanosecondsOnThisThread() - synced) / 1e6;
}

void EngineFloor::commit() {
    // The rows a recorded expense stores, valued as the store values them.
    const std::string entry = Uuid::random().text();
    const std::string transaction = Uuid::random().text();
    const std::string debit = Uuid::random().text();
    const std::string credit = Uuid::random().text();
    std::string hash = lastHash_;
    // Changes one byte of the previous hash and keeps its length of 32: with seq_ at 33, byte 1 is
    // XORed with 33.
    hash[static_cast<std::size_t>(seq_ % 32)] ^= static_cast<char>(seq_);
    constexpr std::string_view kDate = "2026-12-31 12:00:00.000";

    SqliteTransaction write(*db_);
    db_->prepare(
           "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, "
           "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) "
           "VALUES (?, ?, NULL, ?, ?, 1250, 1250, 1, ?, NULL, 0)")
        .bindText(1, entry)
        .bindText(2, transaction)
        .bindText(3, kDate)
        .bindText(4, "Measured")
        .bindText(5, kDate)
        .run();
    // Both lines carry 1250 cents, one debit and one credit, matching the totals on the entry.
    for (const auto& [line, account, name, direction] :
         {std::tuple{debit, "5200", "Supplies", "debit"}, std::tuple{credit, "1010", "Cash & Bank", "credit"}})
        db_->prepare(
               "INSERT INTO journal_lines (id, entryId, accountId, accountName, direction, amountCents) "
               "VALUES (?, ?, ?, ?, ?, 1250)")
            .bindText(1, line)
            .bindText(2, entry)
            .bindText(3, account)
            .bindText(4, name)
            .bindText(5, direction)
            .run();
    db_->prepare("INSERT INTO journal_chain (entryId, seq, prevHash, hash) VALUES (?, ?, ?, ?)")
        .bindText(1, entry)
        .bind(2, seq_ + 1)
        .bindBlob(3, lastHash_)
        .bindBlob(4, hash)
        .run();
    db_->prepare("INSERT INTO journal_chain_head (count, lastHash, mac) VALUES (?, ?, ?)")
        .bind(1, heads_ + 1)
        .bindBlob(2, hash)
        .bindBlob(3, lastHash_)
        .run();
    write.commit();
    // Moved on only after the commit, so an insert that throws leaves the counters and the last
    // hash as they were.
    ++seq_;
    ++heads_;
    lastHash_ = std::move(hash);
}

}  // namespace vorstel::bench
