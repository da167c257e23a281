#include "ledger/JournalChainScan.h"

#include "kit/DateCoding.h"
#include "kit/Processors.h"
#include "kit/StableSortFew.h"
#include "kit/Uuid.h"
#include "kit/WorkerPool.h"
#include "ledger/JournalChainTables.h"
#include "ledger/JournalRanges.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorstel::JournalChainScan {

namespace {

using LedgerIntegrity::ChainHead;
using Digest = crypto::Sha256Digest;

constexpr std::size_t kLinksPerBatch = 256;
constexpr std::size_t kRangesPerThread = 4;

// Links' messages (previous hash || canonical bytes) back to back, and the hash each must give.
struct Batch {
    std::string bytes;
    std::vector<std::size_t> ends;
    std::vector<Digest> expected;

    void clear() {
        bytes.clear();
        ends.clear();
        expected.clear();
    }
};

bool batchHolds(crypto::HmacSha256& mac, const Batch& batch) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(batch.bytes.data());
    std::size_t begin = 0;
    bool holds = true;
    for (std::size_t i = 0; i < batch.ends.size(); ++i) {
        const Digest digest = mac.mac(crypto::ByteView(data + begin, batch.ends[i] - begin));
        holds = crypto::constantTimeEquals(digest, batch.expected[i]) && holds;
        begin = batch.ends[i];
    }
    return holds;
}

// Hashes the batches handed in on the worker pool while the reader fills the next ones, each
// batch a task of its own. With no workers asked for, each batch is hashed where it is handed in.
// A reader waiting for an empty batch hashes a batch no worker has taken yet.
class BatchHasher {
public:
    BatchHasher(const LedgerIntegrity::Key& key, std::size_t workers) : key_(key), here_(key), shared_(workers > 0) {
        batches_.resize(2 * workers + 1);
        for (auto& batch : batches_) free_.push_back(&batch);
    }
    ~BatchHasher() { hashing_.reset(); }
    BatchHasher(const BatchHasher&) = delete;
    BatchHasher& operator=(const BatchHasher&) = delete;

    // An empty batch to fill.
    Batch& take() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (Batch* batch = takeFree()) return *batch;
            }
            if (hashing_ && hashing_->runOne()) continue;
            // Every batch not free is being hashed on a worker, which hands it back.
            std::unique_lock lock(mutex_);
            freed_.wait(lock, [this] { return !free_.empty(); });
            return *takeFree();
        }
    }

    // Hands a filled batch (from take) over to be hashed.
    void hand(Batch& batch) {
        if (!shared_) {
            if (!batchHolds(here_, batch)) failed_ = true;
            batch.clear();
            std::lock_guard lock(mutex_);
            free_.push_back(&batch);
            return;
        }
        if (!hashing_) hashing_.emplace();
        hashing_->run([this, &batch] { hash(batch); });
    }

    // Whether a hash handed in so far did not match (it may not have been worked out yet).
    bool failed() {
        std::lock_guard lock(mutex_);
        return failed_;
    }

    // Waits for every batch handed in: true when each message gave its hash.
    bool finish() {
        if (hashing_) hashing_->wait();
        std::lock_guard lock(mutex_);
        return !failed_;
    }

private:
    Batch* takeFree() {
        if (free_.empty()) return nullptr;
        Batch* batch = free_.back();
        free_.pop_back();
        return batch;
    }

    void hash(Batch& batch) {
        bool holds = true;
        if (!failed()) {
            crypto::HmacSha256 mac(key_);
            holds = batchHolds(mac, batch);
        }
        batch.clear();
        {
            std::lock_guard lock(mutex_);
            if (!holds) failed_ = true;
            free_.push_back(&batch);
        }
        freed_.notify_one();
    }

    const LedgerIntegrity::Key& key_;
    crypto::HmacSha256 here_;
    const bool shared_;
    std::deque<Batch> batches_;
    std::vector<Batch*> free_;
    std::mutex mutex_;
    std::condition_variable freed_;
    bool failed_ = false;
    std::optional<WorkerPool::Group> hashing_;  // last: its tasks are waited for before the rest goes
};

// A line of the entry being read; its two texts are kept in one buffer beside it.
struct Posting {
    Uuid id;
    std::size_t accountIdAt = 0;
    std::size_t accountIdSize = 0;
    std::size_t accountNameAt = 0;
    std::size_t accountNameSize = 0;
    BalanceDirection direction = BalanceDirection::debit;
    std::int64_t cents = 0;
};

// False when the column holds something that is not an id.
bool readOptionalId(const SqliteStatement& row, int column, std::optional<Uuid>& id) {
    const auto text = row.columnTextIfPresent(column);
    if (!text) {
        id.reset();
        return true;
    }
    id = Uuid::parse(*text);
    return id.has_value();
}

bool anyNull(const SqliteStatement& row, std::initializer_list<int> columns) {
    return std::any_of(columns.begin(), columns.end(), [&](int column) { return row.isNull(column); });
}

bool sameBytes(std::string_view blob, const Digest& digest) {
    return blob.size() == digest.size() && std::memcmp(blob.data(), digest.data(), digest.size()) == 0;
}

bool sameBytes(const Digest& digest, const LedgerIntegrity::Hash& hash) {
    return crypto::constantTimeEquals(digest, hash);
}

// Where a range of the check lies in each table, by rowid (both ends included), and the count of
// its first link.
struct Bounds {
    std::int64_t linksFrom = std::numeric_limits<std::int64_t>::min();
    std::int64_t linksTo = std::numeric_limits<std::int64_t>::max();
    JournalRange rows;
    std::int64_t firstCount = 1;
};

SqliteStatement rowsWithin(SqliteConnection& db, std::string_view sql, std::int64_t from, std::int64_t to) {
    auto statement = db.prepare(sql);
    statement.bind(1, from);
    statement.bind(2, to);
    return statement;
}

// The reading side of one range; every member function answers false where the rows are not as
// the ledger writes them. The first range starts from the chain's start (32 zero bytes); a later
// one from its first link's previous hash, which the caller matches to the range before.
class Pass {
public:
    Pass(SqliteConnection& db, BatchHasher& hasher, const Bounds& bounds, const std::atomic<bool>& abandoned)
        : links_(rowsWithin(db,
                            "SELECT entryId, seq, prevHash, hash FROM journal_chain WHERE rowid BETWEEN ?1 AND ?2 "
                            "ORDER BY rowid",
                            bounds.linksFrom, bounds.linksTo)),
          entries_(rowsWithin(db,
                              "SELECT id, transactionId, invoiceId, date, memo, totalDebitsCents, totalCreditsCents, "
                              "isBalanced, createdAt, reversesEntryId, isReversal FROM journal_entries "
                              "WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid",
                              bounds.rows.entriesFrom, bounds.rows.entriesTo)),
          lines_(rowsWithin(db,
                            "SELECT id, entryId, accountId, accountName, direction, amountCents FROM journal_lines "
                            "WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid",
                            bounds.rows.linesFrom, bounds.rows.linesTo)),
          hasher_(hasher),
          abandoned_(abandoned),
          firstCount_(bounds.firstCount),
          count_(bounds.firstCount - 1) {}

    // Reads every link of the range with its entry; `hashAt(n)` is called with each link's count
    // and hash.
    template <class Seen>
    bool readAll(const Seen& hashAt) {
        lineWaiting_ = lines_.step();
        batch_ = &hasher_.take();
        while (links_.step()) {
            if (!entries_.step()) return false;  // a link past the last entry
            ++count_;
            if (!readLink() || !readEntry()) return false;
            hashAt(count_, previous_);
            if (batch_->ends.size() == kLinksPerBatch) {
                hasher_.hand(*batch_);
                batch_ = nullptr;
                if (hasher_.failed() || abandoned_.load(std::memory_order_relaxed)) return false;
                batch_ = &hasher_.take();
            }
        }
        if (entries_.step() || lineWaiting_) return false;  // an entry without a link, or a line out of step
        hasher_.hand(*batch_);
        batch_ = nullptr;
        return true;
    }

    std::int64_t count() const { return count_; }
    const Digest& firstPrevious() const { return firstPrevious_; }
    const Digest& lastHash() const { return previous_; }

private:
    // The link's place and hashes; its message starts with the previous hash.
    bool readLink() {
        if (anyNull(links_, {0, 1}) || links_.columnInt(1) != count_) return false;
        const std::string_view prevHash = links_.columnBlobView(2);
        const std::string_view hash = links_.columnBlobView(3);
        if (count_ == firstCount_ && firstCount_ > 1 && prevHash.size() == previous_.size()) {
            std::memcpy(previous_.data(), prevHash.data(), previous_.size());
            firstPrevious_ = previous_;
        }
        if (!sameBytes(prevHash, previous_) || hash.size() != previous_.size()) return false;
        std::memcpy(previous_.data(), hash.data(), previous_.size());
        batch_->expected.push_back(previous_);
        batch_->bytes.append(prevHash);
        return true;
    }

    // The entry the link names, in storing order, then its lines: its canonical bytes.
    bool readEntry() {
        const auto idText = entries_.columnTextIfPresent(0);
        const auto dateText = entries_.columnTextIfPresent(3);
        const auto memo = entries_.columnTextIfPresent(4);
        const auto createdAt = entries_.columnTextIfPresent(8);
        if (!idText || !dateText || !memo || !createdAt || anyNull(entries_, {5, 6, 7, 10})) return false;
        // The link names this very entry, by its id as the ledger writes ids (upper-case).
        if (links_.columnTextView(0) != *idText ||
            std::any_of(idText->begin(), idText->end(), [](char c) { return c >= 'a' && c <= 'f'; }))
            return false;
        const auto id = Uuid::parse(*idText);
        std::optional<Uuid> transactionId;
        std::optional<Uuid> invoiceId;
        std::optional<Uuid> reversesEntryId;
        if (!id || !readOptionalId(entries_, 1, transactionId) || !readOptionalId(entries_, 2, invoiceId) ||
            !readOptionalId(entries_, 9, reversesEntryId))
            return false;
        const auto date = parseDatabaseText(*dateText);
        if (!date || !parseDatabaseText(*createdAt)) return false;
        std::string& out = batch_->bytes;
        LedgerIntegrity::appendEntryFields(out, *id, transactionId, invoiceId, *date, *memo, reversesEntryId,
                                           entries_.columnInt(10) != 0);

        postings_.clear();
        texts_.clear();
        while (lineWaiting_) {
            const auto entryId = lines_.columnTextIfPresent(1);
            if (!entryId || *entryId != *idText) break;
            if (!readLine()) return false;
            lineWaiting_ = lines_.step();
        }
        stableSortFew(postings_.begin(), postings_.end(),
                      [](const Posting& a, const Posting& b) { return a.id < b.id; });
        const std::string_view texts = texts_;
        for (const Posting& posting : postings_)
            LedgerIntegrity::appendStoredPosting(
                out, posting.id, texts.substr(posting.accountIdAt, posting.accountIdSize),
                texts.substr(posting.accountNameAt, posting.accountNameSize), posting.direction, posting.cents);
        batch_->ends.push_back(out.size());
        return true;
    }

    bool readLine() {
        const auto idText = lines_.columnTextIfPresent(0);
        const auto accountId = lines_.columnTextIfPresent(2);
        const auto accountName = lines_.columnTextIfPresent(3);
        const auto direction = lines_.columnTextIfPresent(4);
        if (!idText || !accountId || !accountName || !direction || lines_.isNull(5)) return false;
        const auto id = Uuid::parse(*idText);
        if (!id) return false;
        Posting& posting = postings_.emplace_back();
        posting.id = *id;
        if (*direction == "debit") posting.direction = BalanceDirection::debit;
        else if (*direction == "credit") posting.direction = BalanceDirection::credit;
        else return false;
        posting.accountIdAt = texts_.size();
        posting.accountIdSize = accountId->size();
        texts_ += *accountId;
        posting.accountNameAt = texts_.size();
        posting.accountNameSize = accountName->size();
        texts_ += *accountName;
        posting.cents = lines_.columnInt(5);
        return true;
    }

    SqliteStatement links_;
    SqliteStatement entries_;
    SqliteStatement lines_;
    BatchHasher& hasher_;
    const std::atomic<bool>& abandoned_;
    Batch* batch_ = nullptr;
    bool lineWaiting_ = false;
    std::int64_t firstCount_;
    std::int64_t count_;
    Digest firstPrevious_{};
    Digest previous_{};  // the chain starts from 32 zero bytes
    std::vector<Posting> postings_;
    std::string texts_;
};

// What one range found: whether its rows read as the ledger writes them and its hashes held, where
// it starts and ends, and whether the head and the copy outside the file fell in it and held.
struct RangeOutcome {
    bool sound = false;
    std::int64_t firstCount = 0;
    std::int64_t lastCount = 0;
    Digest firstPrevious{};
    Digest lastHash{};
    bool headHolds = false;
    bool copyHolds = false;
};

struct Targets {
    const ChainHead& head;
    const std::optional<ChainHead>& deviceCopy;
};

RangeOutcome checkRange(SqliteConnection& db, const LedgerIntegrity::Key& key, std::size_t workers,
                        const Bounds& bounds, const Targets& targets, const std::atomic<bool>& abandoned) {
    RangeOutcome outcome;
    outcome.firstCount = bounds.firstCount;
    BatchHasher hasher(key, workers);
    Pass pass(db, hasher, bounds, abandoned);
    const std::int64_t copyCount = targets.deviceCopy ? targets.deviceCopy->count : 0;
    const bool read = pass.readAll([&](std::int64_t count, const Digest& hash) {
        if (count == targets.head.count) outcome.headHolds = sameBytes(hash, targets.head.lastHash);
        if (count == copyCount) outcome.copyHolds = sameBytes(hash, targets.deviceCopy->lastHash);
    });
    outcome.sound = hasher.finish() && read;
    outcome.lastCount = pass.count();
    outcome.firstPrevious = pass.firstPrevious();
    outcome.lastHash = pass.lastHash();
    return outcome;
}

std::int64_t schemaVersion(SqliteConnection& db) {
    auto query = db.prepare("PRAGMA schema_version");
    if (!query.step()) throw LedgerFailure(LedgerStorageError::database("no schema version", 0));
    return query.columnInt(0);
}

// Splits links 1..count into `ranges` ranges of storing order, each starting at a link whose entry
// has lines, the three tables' rowids rising from one range to the next. Fewer than two ranges (one
// pass over everything) when the rows do not split that way.
std::vector<Bounds> splitRanges(SqliteConnection& db, std::int64_t count, std::int64_t ranges) {
    std::vector<Bounds> split(1);
    if (ranges < 2) return split;
    auto link = db.prepare("SELECT rowid, entryId FROM journal_chain WHERE seq = ?");
    JournalRanges journal(db);
    for (std::int64_t k = 1; k < ranges; ++k) {
        Bounds next;
        next.firstCount = 1 + k * count / ranges;
        link.reset();
        link.bind(1, next.firstCount);
        if (!link.step() || link.isNull(1)) return {Bounds{}};
        next.linksFrom = link.columnInt(0);
        Bounds& before = split.back();
        if (next.linksFrom <= before.linksFrom || next.firstCount <= before.firstCount ||
            !journal.cutBeforeEntry(link.columnTextView(1)))
            return {Bounds{}};
        before.linksTo = next.linksFrom - 1;
        split.push_back(next);
    }
    for (std::size_t k = 0; k < split.size(); ++k) split[k].rows = journal.ranges()[k];
    return split;
}

// A read connection of its own in a read transaction of its own that sees the same tables as the
// caller's (the rows within a range are then the same: the journal and the chain are only ever
// appended to); nothing when there is none to be had.
std::unique_ptr<SqliteConnection> readerApart(const std::filesystem::path& file, std::int64_t schema) {
    try {
        auto reader = SqliteConnection::openReader(file);
        reader->execute("BEGIN");
        if (schemaVersion(*reader) == schema) return reader;
    } catch (const LedgerFailure&) {}
    return nullptr;  // the tables were made again since, or the file cannot be read apart
}

// The ranges before the last are taken one after the other by whichever reader is free: pool
// workers, each on a read connection of its own, and the caller's thread on the caller's
// connection once it has read the last range, which reaches the end of the caller's rows. A busy
// processor then holds up one small range rather than a share of the books.
template <class Range, class Check>
std::vector<RangeOutcome> inRanges(SqliteConnection& db, const std::vector<Range>& ranges, std::size_t threads,
                                   const Check& check) {
    const std::int64_t schema = schemaVersion(db);
    const std::size_t last = ranges.size() - 1;
    std::vector<RangeOutcome> outcomes(ranges.size());
    std::atomic<bool> abandoned = false;
    std::atomic<std::size_t> next = 0;
    const auto takeRanges = [&](SqliteConnection& reader) {
        for (std::size_t k = next++; k < last && !abandoned; k = next++) {
            try {
                outcomes[k] = check(reader, ranges[k], abandoned);
            } catch (const LedgerFailure&) {
                outcomes[k] = {};
            }
            if (!outcomes[k].sound) abandoned = true;
        }
    };
    {
        WorkerPool::Group readers;
        for (std::size_t i = 0; i + 1 < threads && i < last; ++i)
            readers.run([&] {
                if (auto reader = readerApart(db.path(), schema)) takeRanges(*reader);
            });
        try {
            outcomes.back() = check(db, ranges.back(), abandoned);
        } catch (const LedgerFailure&) {
            abandoned = true;
            throw;
        }
        if (!outcomes.back().sound) abandoned = true;
        takeRanges(db);
        readers.wait();
    }
    return outcomes;
}

std::vector<RangeOutcome> checkInRanges(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                        const std::vector<Bounds>& ranges, const Targets& targets,
                                        std::size_t threads) {
    return inRanges(db, ranges, threads,
                    [&](SqliteConnection& reader, const Bounds& bounds, const std::atomic<bool>& abandoned) {
                        return checkRange(reader, key, 0, bounds, targets, abandoned);
                    });
}

// Whether the ranges, each sound, meet end to end from the first link on and verify the head and
// the copy outside the file.
bool rangesHold(const std::vector<RangeOutcome>& outcomes, const std::optional<ChainHead>& deviceCopy) {
    bool headHolds = false;
    bool copyHolds = !deviceCopy || deviceCopy->count <= 0;
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        const RangeOutcome& range = outcomes[k];
        if (!range.sound) return false;
        if (k > 0) {
            const RangeOutcome& before = outcomes[k - 1];
            // A later range must hold links, and start right after the one before, on its last hash.
            if (range.lastCount < range.firstCount || range.firstCount != before.lastCount + 1 ||
                !crypto::constantTimeEquals(range.firstPrevious, before.lastHash))
                return false;
        }
        headHolds = headHolds || range.headHolds;
        copyHolds = copyHolds || range.copyHolds;
    }
    return headHolds && copyHolds;
}

// The chain's head as the file stores it, when the file's key fingerprint and the head's MAC are
// this key's; nothing when either is missing or another key's, or the tables cannot be read.
std::optional<JournalChainTables::StoredHead> keyedHead(SqliteConnection& db, const LedgerIntegrity::Key& key) {
    std::optional<JournalChainTables::StoredHead> head;
    std::optional<LedgerIntegrity::Hash> fingerprint;
    try {
        fingerprint = JournalChainTables::fingerprint(db);
        head = JournalChainTables::latestHead(db);
    } catch (const LedgerFailure&) {
        return std::nullopt;
    }
    if (!fingerprint || !head || head->head.count <= 0 ||
        !crypto::constantTimeEquals(*fingerprint, LedgerIntegrity::keyFingerprint(key)) ||
        !crypto::constantTimeEquals(head->mac, LedgerIntegrity::headMac(head->head, key)))
        return std::nullopt;
    return head;
}

// Past eight readers the file's pages come no faster, and each reader is a connection and a heap.
std::size_t readerThreads(Sharing sharing) {
    constexpr std::size_t kMostThreads = 8;
    return sharing.threads > 0 ? sharing.threads : std::clamp<std::size_t>(processorsAvailable(), 1, kMostThreads);
}

}  // namespace

std::optional<ChainHead> verifiedHead(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                      const std::optional<ChainHead>& deviceCopy, Sharing sharing) {
    const auto head = keyedHead(db, key);
    if (!head) return std::nullopt;

    const std::size_t threads = readerThreads(sharing);
    const Targets targets{head->head, deviceCopy};
    std::vector<RangeOutcome> outcomes;
    try {
        // A few ranges per thread, so that a thread held up elsewhere leaves its share to the others.
        const std::int64_t wanted =
            db.isInMemory() ? 1
                            : std::min(static_cast<std::int64_t>(threads * kRangesPerThread),
                                       head->head.count / std::max<std::int64_t>(1, sharing.minimumLinksPerRange));
        const std::vector<Bounds> ranges = splitRanges(db, head->head.count, wanted);
        if (ranges.size() > 1) {
            outcomes = checkInRanges(db, key, ranges, targets, threads);
        } else {
            // One pass: this thread reads, the others hash.
            const std::atomic<bool> abandoned = false;
            outcomes.push_back(checkRange(db, key, threads - 1, Bounds{}, targets, abandoned));
        }
    } catch (const LedgerFailure&) {
        return std::nullopt;  // a table or row SQLite cannot read: the full check says which
    }
    if (!rangesHold(outcomes, deviceCopy)) return std::nullopt;
    const Digest& last = outcomes.back().lastHash;
    return ChainHead{outcomes.back().lastCount, LedgerIntegrity::Hash(last.begin(), last.end())};
}

namespace {

// Links of one range of the chain checked against the opened journal, by rowid (both ends
// included), and the count of its first link.
struct LinkBounds {
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
    std::int64_t firstCount = 1;
};

// Checks one link after `previous` against `entry`: its place, the entry it names (by the id text
// the ledger writes), its previous hash and its own. `previous` becomes its hash.
class LinkCheck {
public:
    explicit LinkCheck(const LedgerIntegrity::Key& key) : mac_(key) {}

    bool holds(const SqliteStatement& link, std::int64_t count, const JournalEntry& entry, Digest& previous) {
        if (anyNull(link, {0, 1}) || link.columnInt(1) != count) return false;
        idText_.clear();
        entry.id.appendText(idText_);
        if (link.columnTextView(0) != idText_) return false;
        const std::string_view prevHash = link.columnBlobView(2);
        const std::string_view hash = link.columnBlobView(3);
        if (!sameBytes(prevHash, previous) || hash.size() != previous.size()) return false;
        message_.assign(prevHash);
        LedgerIntegrity::appendCanonical(message_, entry);
        if (!sameBytes(hash, mac_.mac(crypto::bytesOf(message_)))) return false;
        std::memcpy(previous.data(), hash.data(), previous.size());
        return true;
    }

private:
    crypto::HmacSha256 mac_;
    std::string idText_;
    std::string message_;
};

void noteTargets(RangeOutcome& outcome, const Targets& targets, std::int64_t count, const Digest& hash) {
    if (count == targets.head.count) outcome.headHolds = sameBytes(hash, targets.head.lastHash);
    if (targets.deviceCopy && count == targets.deviceCopy->count)
        outcome.copyHolds = sameBytes(hash, targets.deviceCopy->lastHash);
}

RangeOutcome checkOpenedRange(SqliteConnection& db, const LedgerIntegrity::Key& key, const LinkBounds& bounds,
                              const OpenedJournal& opened, const Targets& targets, const std::atomic<bool>& abandoned) {
    RangeOutcome outcome;
    outcome.firstCount = bounds.firstCount;
    auto links = rowsWithin(db,
                            "SELECT entryId, seq, prevHash, hash FROM journal_chain WHERE rowid BETWEEN ?1 AND ?2 "
                            "ORDER BY rowid",
                            bounds.from, bounds.to);
    LinkCheck check(key);
    const auto& places = opened.order.places;
    Digest previous{};  // the chain starts from 32 zero bytes
    std::int64_t count = bounds.firstCount - 1;
    while (links.step()) {
        ++count;
        if (static_cast<std::uint64_t>(count) > places.size()) return outcome;
        if (count == bounds.firstCount && bounds.firstCount > 1) {
            // A later range starts from its first link's previous hash, matched to the range before.
            const std::string_view prevHash = links.columnBlobView(2);
            if (prevHash.size() != previous.size()) return outcome;
            std::memcpy(previous.data(), prevHash.data(), previous.size());
            outcome.firstPrevious = previous;
        }
        if (!check.holds(links, count, opened.entries[places[static_cast<std::size_t>(count - 1)]], previous))
            return outcome;
        noteTargets(outcome, targets, count, previous);
        if (count % kLinksPerBatch == 0 && abandoned.load(std::memory_order_relaxed)) return outcome;
    }
    outcome.sound = true;
    outcome.lastCount = count;
    outcome.lastHash = previous;
    return outcome;
}

// The links of counts 1..last in `ranges` ranges of storing order; nothing when they do not split
// so (a count without exactly one link, or links of rising counts at falling rowids).
std::optional<std::vector<LinkBounds>> splitLinks(SqliteConnection& db, std::int64_t last, std::int64_t ranges) {
    auto link = db.prepare("SELECT rowid FROM journal_chain WHERE seq = ?");
    const auto rowidOf = [&](std::int64_t count) -> std::optional<std::int64_t> {
        link.reset();
        link.bind(1, count);
        if (!link.step()) return std::nullopt;
        const std::int64_t rowid = link.columnInt(0);
        if (link.step()) return std::nullopt;
        return rowid;
    };
    const auto end = rowidOf(last);
    if (!end) return std::nullopt;
    std::vector<LinkBounds> split;
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t k = 0; k < ranges; ++k) {
        LinkBounds bounds;
        bounds.from = from;
        bounds.firstCount = 1 + k * last / ranges;
        if (k + 1 < ranges) {
            const auto next = rowidOf(1 + (k + 1) * last / ranges);
            if (!next || *next <= from || *next > *end) return std::nullopt;
            bounds.to = *next - 1;
            from = *next;
        } else {
            bounds.to = *end;
        }
        split.push_back(bounds);
    }
    return split;
}

// The links after the opened journal's last (`afterRowid`), each naming the next entry stored
// after the opened ones, read from their rows; then no entry is left without a link.
bool tailHolds(SqliteConnection& db, const LedgerIntegrity::Key& key, std::int64_t afterRowid,
               const OpenedJournal& opened, const StoredEntryReader& storedEntry, const Targets& targets,
               RangeOutcome& outcome) {
    auto links = db.prepare("SELECT entryId, seq, prevHash, hash FROM journal_chain WHERE rowid > ? ORDER BY rowid");
    links.bind(1, afterRowid);
    auto entries = db.prepare("SELECT id FROM journal_entries WHERE rowid > ? ORDER BY rowid");
    entries.bind(1, opened.order.lastRowid);
    LinkCheck check(key);
    std::int64_t count = outcome.lastCount;
    Digest previous = outcome.lastHash;
    while (links.step()) {
        if (!entries.step()) return false;  // a link past the last entry
        const std::string id(entries.columnTextView(0));
        const auto entry = storedEntry(db, id);
        if (!entry || !check.holds(links, ++count, *entry, previous)) return false;
        noteTargets(outcome, targets, count, previous);
    }
    if (entries.step()) return false;  // an entry without a link
    outcome.lastCount = count;
    outcome.lastHash = previous;
    return true;
}

}  // namespace

std::optional<ChainHead> verifiedHeadFrom(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                          const std::optional<ChainHead>& deviceCopy, const OpenedJournal& opened,
                                          const StoredEntryReader& storedEntry, Sharing sharing) {
    const auto& places = opened.order.places;
    if (places.empty() || places.size() != opened.entries.size()) return std::nullopt;
    const auto head = keyedHead(db, key);
    if (!head) return std::nullopt;

    const std::size_t threads = readerThreads(sharing);
    const Targets targets{head->head, deviceCopy};
    const auto linked = static_cast<std::int64_t>(places.size());
    std::vector<RangeOutcome> outcomes;
    try {
        const std::int64_t wanted =
            db.isInMemory() ? 1
                            : std::clamp<std::int64_t>(linked / std::max<std::int64_t>(1, sharing.minimumLinksPerRange),
                                                       1, static_cast<std::int64_t>(threads * kRangesPerThread));
        const auto ranges = splitLinks(db, linked, wanted);
        if (!ranges) return std::nullopt;
        outcomes =
            inRanges(db, *ranges, threads,
                     [&](SqliteConnection& reader, const LinkBounds& bounds, const std::atomic<bool>& abandoned) {
                         return checkOpenedRange(reader, key, bounds, opened, targets, abandoned);
                     });
        if (outcomes.back().sound && outcomes.back().lastCount == linked &&
            !tailHolds(db, key, ranges->back().to, opened, storedEntry, targets, outcomes.back()))
            return std::nullopt;
    } catch (const LedgerFailure&) {
        return std::nullopt;  // a table or row SQLite cannot read: the full check says which
    }
    if (outcomes.empty() || outcomes.back().lastCount < linked || !rangesHold(outcomes, deviceCopy))
        return std::nullopt;
    const Digest& last = outcomes.back().lastHash;
    return ChainHead{outcomes.back().lastCount, LedgerIntegrity::Hash(last.begin(), last.end())};
}

}  // namespace vorstel::JournalChainScan
