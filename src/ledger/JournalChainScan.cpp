#include "ledger/JournalChainScan.h"

#include "kit/DateCoding.h"
#include "ledger/JournalChainTables.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace vorstel::JournalChainScan {

namespace {

using LedgerIntegrity::ChainHead;
using Digest = crypto::Sha256Digest;

constexpr std::size_t kLinksPerBatch = 256;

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

// Hashes the batches handed in on worker threads while the reader fills the next ones. With no
// worker thread to be had, each batch is hashed where it is handed in.
class BatchHasher {
public:
    BatchHasher(const LedgerIntegrity::Key& key, std::size_t workers) : key_(key), here_(key) {
        batches_.resize(2 * workers + 1);
        for (auto& batch : batches_) free_.push_back(&batch);
        for (std::size_t i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    ~BatchHasher() { stop(); }
    BatchHasher(const BatchHasher&) = delete;
    BatchHasher& operator=(const BatchHasher&) = delete;

    // An empty batch to fill.
    Batch& take() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return !free_.empty(); });
        Batch* batch = free_.back();
        free_.pop_back();
        return *batch;
    }

    // Hands a filled batch (from take) over to be hashed.
    void hand(Batch& batch) {
        if (threads_.empty()) {
            if (!batchHolds(here_, batch)) failed_ = true;
            batch.clear();
            std::lock_guard lock(mutex_);
            free_.push_back(&batch);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(&batch);
        }
        filled_.notify_one();
    }

    // Whether a hash handed in so far did not match (it may not have been worked out yet).
    bool failed() {
        std::lock_guard lock(mutex_);
        return failed_;
    }

    // Waits for every batch handed in: true when each message gave its hash.
    bool finish() {
        stop();
        return !failed_;
    }

private:
    void work() {
        crypto::HmacSha256 mac(key_);
        std::unique_lock lock(mutex_);
        for (;;) {
            filled_.wait(lock, [this] { return !ready_.empty() || stopping_; });
            if (ready_.empty()) return;
            Batch* batch = ready_.front();
            ready_.pop_front();
            if (failed_) {
                batch->clear();
                free_.push_back(batch);
                freed_.notify_one();
                continue;
            }
            lock.unlock();
            const bool holds = batchHolds(mac, *batch);
            batch->clear();
            lock.lock();
            if (!holds) failed_ = true;
            free_.push_back(batch);
            freed_.notify_one();
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        filled_.notify_all();
        for (auto& thread : threads_) thread.join();
        threads_.clear();
    }

    const LedgerIntegrity::Key& key_;
    crypto::HmacSha256 here_;
    std::deque<Batch> batches_;
    std::vector<Batch*> free_;
    std::deque<Batch*> ready_;
    std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable freed_;
    bool stopping_ = false;
    bool failed_ = false;
    std::vector<std::thread> threads_;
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

// The reading side of one pass; every member function answers false where the rows are not as
// the ledger writes them.
class Pass {
public:
    Pass(SqliteConnection& db, BatchHasher& hasher)
        : links_(db.prepare("SELECT entryId, seq, prevHash, hash FROM journal_chain ORDER BY rowid")),
          entries_(
              db.prepare("SELECT id, transactionId, invoiceId, date, memo, totalDebitsCents, totalCreditsCents, "
                         "isBalanced, createdAt, reversesEntryId, isReversal FROM journal_entries ORDER BY rowid")),
          lines_(db.prepare(
              "SELECT id, entryId, accountId, accountName, direction, amountCents FROM journal_lines ORDER BY rowid")),
          hasher_(hasher) {}

    // Reads every link with its entry; `hashAt(n)` is called with each link's count and hash.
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
                if (hasher_.failed()) return false;
                batch_ = &hasher_.take();
            }
        }
        if (entries_.step() || lineWaiting_) return false;  // an entry without a link, or a line out of step
        hasher_.hand(*batch_);
        batch_ = nullptr;
        return true;
    }

    std::int64_t count() const { return count_; }
    const Digest& lastHash() const { return previous_; }

private:
    // The link's place and hashes; its message starts with the previous hash.
    bool readLink() {
        if (anyNull(links_, {0, 1}) || links_.columnInt(1) != count_) return false;
        const std::string_view prevHash = links_.columnBlobView(2);
        const std::string_view hash = links_.columnBlobView(3);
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
        if (links_.columnTextView(0) != *idText || idText->find_first_of("abcdef") != std::string_view::npos)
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
        std::stable_sort(postings_.begin(), postings_.end(),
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
    Batch* batch_ = nullptr;
    bool lineWaiting_ = false;
    std::int64_t count_ = 0;
    Digest previous_{};  // the chain starts from 32 zero bytes
    std::vector<Posting> postings_;
    std::string texts_;
};

}  // namespace

std::optional<ChainHead> verifiedHead(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                      const std::optional<ChainHead>& deviceCopy, std::size_t workers) {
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
    const std::int64_t headCount = head->head.count;
    const std::int64_t copyCount = deviceCopy ? deviceCopy->count : 0;

    if (workers == 0) workers = std::max(2u, std::thread::hardware_concurrency()) - 1;
    BatchHasher hasher(key, workers);
    try {
        Pass pass(db, hasher);
        bool headHolds = false;
        bool copyHolds = copyCount <= 0;
        const bool read = pass.readAll([&](std::int64_t count, const Digest& hash) {
            if (count == headCount) headHolds = sameBytes(hash, head->head.lastHash);
            if (count == copyCount) copyHolds = sameBytes(hash, deviceCopy->lastHash);
        });
        if (!hasher.finish() || !read || !headHolds || !copyHolds) return std::nullopt;
        return ChainHead{pass.count(), LedgerIntegrity::Hash(pass.lastHash().begin(), pass.lastHash().end())};
    } catch (const LedgerFailure&) {
        return std::nullopt;  // a table or row SQLite cannot read: the full check says which
    }
}

}  // namespace vorstel::JournalChainScan
