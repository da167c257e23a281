// The journal hash chain on the database: extending it inside every journal write, chaining what
// is still unchained, verifying the stored chain, and the integrity check that sets or lifts the
// integrity read-only reason. The rules themselves are LedgerIntegrity's; the tables beside the
// chain are JournalChainTables'.
//
// Extending never seals damage: a chain is extended only when its last link is the one its head
// names (or, for a chain from before heads, when the last link checks out under the key), and
// after the head only entries recorded as stored without a key are linked, and of those only the
// ones this process stored or the person confirmed (a mark is written without a key, so it proves
// nothing on its own). Anything else stays as it is for the check to report.

#include "ledger/AccountingDatabase.h"

#include "kit/Log.h"
#include "kit/WorkerPool.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/JournalChainScan.h"
#include "ledger/JournalChainTables.h"
#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerRecords.h"
#include "ledger/LocalKeyStore.h"
#include "model/ChartOfAccounts.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingDatabaseChainArea = "[AccountingDatabase]";

using LedgerIntegrity::Hash;

Hash hashOf(std::string_view blob) { return Hash(blob.begin(), blob.end()); }

std::string_view blobText(const Hash& hash) { return {reinterpret_cast<const char*>(hash.data()), hash.size()}; }

struct LastLink {
    std::string entryId;
    std::int64_t seq = 0;
    Hash prevHash;
    Hash hash;
};

// Moves whenever another connection, in this process or another, commits to the file.
std::int64_t dataVersion(SqliteConnection& db) {
    auto query = db.prepare("PRAGMA data_version");
    return query.step() ? query.columnInt(0) : -1;
}

std::optional<LastLink> lastLink(SqliteConnection& db) {
    auto query = db.prepare("SELECT entryId, seq, prevHash, hash FROM journal_chain ORDER BY seq DESC LIMIT 1");
    if (!query.step()) return std::nullopt;
    return LastLink{query.columnText(0), query.isNull(1) ? 0 : query.columnInt(1),
                    query.isNull(2) ? LedgerIntegrity::genesis() : hashOf(query.columnBlobView(2)),
                    query.isNull(3) ? LedgerIntegrity::genesis() : hashOf(query.columnBlobView(3))};
}

// Whether the file's chain runs through `head`: its link at that place has the head's hash (no
// links at all for a head of none).
bool holdsLink(SqliteConnection& db, const LedgerIntegrity::ChainHead& head) {
    if (head.count <= 0) return !lastLink(db);
    auto query = db.prepare("SELECT hash FROM journal_chain WHERE seq = ?");
    query.bind(1, head.count);
    return query.step() && !query.isNull(0) && hashOf(query.columnBlobView(0)) == head.lastHash;
}

}  // namespace

LedgerKeyProvider AccountingDatabase::defaultLedgerKeyProvider() {
    return []() -> std::optional<LedgerKey> {
        auto key = LocalKeyStore::shared()->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
        if (!key) return std::nullopt;
        return *key;
    };
}

std::optional<JournalEntry> AccountingDatabase::storedEntry(SqliteConnection& db, const std::string& id) {
    auto row = LedgerRecords::fetchEntry(db, id);
    if (!row) return std::nullopt;
    return entryFromRecords(*row, LedgerRecords::fetchLines(db, id), "");
}

void AccountingDatabase::noteStoredWithoutLink(const std::vector<std::string>& ids) {
    std::lock_guard lock(stateMutex_);
    storedUnlinked_.insert(ids.begin(), ids.end());
}

bool AccountingDatabase::storedHere(const std::string& id) const {
    std::lock_guard lock(stateMutex_);
    return storedUnlinked_.contains(id);
}

std::optional<LedgerIntegrity::ChainHead> AccountingDatabase::chainPending(SqliteConnection& db,
                                                                           const std::vector<WrittenEntry>& justWritten,
                                                                           const std::vector<std::string>& confirmed) {
    // Whatever is left unlinked of this transaction's entries is recorded as stored without a key,
    // so a later pass with the key may link it; nothing else after the head ever is. The mark alone
    // links nothing in a later run: only this process, or the person, vouches for the entry.
    std::unordered_map<std::string_view, const std::optional<JournalEntry>*> written;
    for (const auto& entry : justWritten) written.emplace(entry.id, &entry.asStored);
    const std::unordered_set<std::string> vouched(confirmed.begin(), confirmed.end());
    std::vector<std::string> linkedNow;
    auto leaveUnlinked = [&]() -> std::optional<LedgerIntegrity::ChainHead> {
        std::vector<std::string> waiting;
        const std::unordered_set<std::string> linked(linkedNow.begin(), linkedNow.end());
        for (const auto& entry : justWritten)
            if (!linked.contains(entry.id)) waiting.push_back(entry.id);
        JournalChainTables::markKeyless(db, waiting);
        noteStoredWithoutLink(waiting);
        return std::nullopt;
    };

    const auto key = ledgerKey();
    if (!key) return leaveUnlinked();

    std::optional<LastLink> last;
    bool headed = false;         // the chain ends at its authenticated head
    bool fingerprinted = false;  // the fingerprint of this key is stored beside the chain
    std::optional<std::int64_t> position;
    const auto tip = takeChainTip(db, *key);
    if (tip) {
        // As the last commit left it, which checked all of the below.
        last = LastLink{tip->entryId, tip->head.count, {}, tip->head.lastHash};
        headed = fingerprinted = true;
        position = tip->entryRowid;
    } else {
        last = lastLink(db);
        const auto head = JournalChainTables::latestHead(db);
        const Hash fingerprint = LedgerIntegrity::keyFingerprint(*key);
        const auto storedFingerprint = JournalChainTables::fingerprint(db);

        if (!last) {
            if (head && head->head.count > 0) {
                log::warning(kAccountingDatabaseChainArea,
                             "The journal chain is empty but its head names {} links; nothing is linked",
                             head->head.count);
                return leaveUnlinked();
            }
            // A chain starts here: whatever an earlier chain left beside it goes.
            JournalChainTables::drop(db);
        } else {
            if (storedFingerprint && *storedFingerprint != fingerprint) {
                // Linking on under this key would mix two keys in one chain; the entries wait.
                log::warning(kAccountingDatabaseChainArea,
                             "The journal chain was linked with another ledger key; new entries stay unlinked");
                return leaveUnlinked();
            }
            if (head) {
                const bool atHead = head->head.count == last->seq && head->head.lastHash == last->hash &&
                                    head->mac == LedgerIntegrity::headMac(head->head, *key);
                if (!atHead || !storedFingerprint) {
                    log::warning(kAccountingDatabaseChainArea,
                                 "The journal chain does not end at its head; nothing is linked until it is checked");
                    return leaveUnlinked();
                }
            } else {
                // A chain from before heads never had a fingerprint or a copy of its head: with either,
                // its head rows were deleted, and adopting the chain would seal whatever was done then.
                if (storedFingerprint || headCopyKept()) {
                    log::warning(kAccountingDatabaseChainArea,
                                 "The journal chain has lost its head; nothing is linked until it is checked");
                    return leaveUnlinked();
                }
                // A chain from before heads: adopt it when its last link checks out under this key.
                auto entry = storedEntry(db, last->entryId);
                if (!entry || LedgerIntegrity::hash(last->prevHash, *entry, *key) != last->hash) {
                    log::warning(kAccountingDatabaseChainArea,
                                 "The journal chain's last link does not check out; nothing is linked");
                    return leaveUnlinked();
                }
            }
        }

        if (last) {
            auto query = db.prepare("SELECT rowid FROM journal_entries WHERE id = ?");
            query.bindText(1, last->entryId);
            if (!query.step()) return leaveUnlinked();  // the head's entry is gone: the check reports it
            position = query.columnInt(0);
        }
        headed = head.has_value();
        fingerprinted = storedFingerprint.has_value();  // and this key's: another key's stops above
    }
    std::vector<std::string> candidates;
    std::vector<std::int64_t> candidateRowids;
    {
        // Entries confirmed after later ones were linked lie before the last link's entry in
        // storing order; those linked after such an entry are not linked again.
        auto query = db.prepare(
            "SELECT rowid, id FROM journal_entries e WHERE rowid > ? AND NOT EXISTS "
            "(SELECT 1 FROM journal_chain c WHERE c.entryId = e.id) ORDER BY rowid");
        query.bind(1, position.value_or(0));
        while (query.step()) {
            candidateRowids.push_back(query.columnInt(0));
            candidates.emplace_back(query.columnTextView(1));
        }
    }
    // After a head, an entry neither stored now nor recorded as stored without a key was not stored
    // by this application: linking stops before it. One recorded so in an earlier run waits for
    // the person's confirmation, and the entries stored after it are linked past it: they are not
    // held with the question. Once confirmed it is linked at the end of the chain.
    if (headed) {
        std::vector<std::string> usable;
        std::vector<std::int64_t> usableRowids;
        std::unordered_set<std::string_view> taken;
        for (std::size_t at = 0; at < candidates.size(); ++at) {
            const auto& id = candidates[at];
            if (!written.contains(id)) {
                if (!JournalChainTables::isKeyless(db, id)) {
                    log::warning(
                        kAccountingDatabaseChainArea,
                        "An unlinked journal entry after the chain's head was not stored by Vorstel; linking stops");
                    break;
                }
                if (!storedHere(id) && !vouched.contains(id)) continue;  // waits for the person
            }
            usable.push_back(id);
            usableRowids.push_back(candidateRowids[at]);
        }
        for (const auto& id : usable) taken.insert(id);
        // Confirmed entries stored before the last link's entry, linked first, in storing order.
        std::vector<std::string> earlier;
        std::vector<std::int64_t> earlierRowids;
        for (const auto& id : confirmed) {
            if (taken.contains(id)) continue;
            auto query = db.prepare(
                "SELECT e.rowid FROM journal_entries e WHERE e.id = ? AND NOT EXISTS "
                "(SELECT 1 FROM journal_chain c WHERE c.entryId = e.id)");
            query.bindText(1, id);
            if (!query.step()) continue;
            earlier.push_back(id);
            earlierRowids.push_back(query.columnInt(0));
        }
        earlier.insert(earlier.end(), usable.begin(), usable.end());
        earlierRowids.insert(earlierRowids.end(), usableRowids.begin(), usableRowids.end());
        candidates = std::move(earlier);
        candidateRowids = std::move(earlierRowids);
    }
    if (candidates.empty()) {
        if (last && !headed) {
            // A chain from before heads, adopted as it stands: its fingerprint and head are kept now.
            if (!fingerprinted) JournalChainTables::insertFingerprint(db, LedgerIntegrity::keyFingerprint(*key));
            LedgerIntegrity::ChainHead adopted{last->seq, last->hash};
            JournalChainTables::insertHead(db, adopted, *key);
            leaveUnlinked();
            return adopted;
        }
        return leaveUnlinked();
    }

    if (!fingerprinted || !last) JournalChainTables::insertFingerprint(db, LedgerIntegrity::keyFingerprint(*key));
    std::int64_t seq = last ? last->seq : 0;
    Hash previous = last ? last->hash : LedgerIntegrity::genesis();
    auto insert = db.prepare("INSERT INTO journal_chain (entryId, seq, prevHash, hash) VALUES (?, ?, ?, ?)");
    std::size_t lastLinked = 0;
    for (std::size_t at = 0; at < candidates.size(); ++at) {
        const std::string& id = candidates[at];
        // An entry stored just now is hashed as it was written, which is how its rows read.
        const auto writtenNow = written.find(id);
        auto entry = writtenNow != written.end() && *writtenNow->second ? *writtenNow->second : storedEntry(db, id);
        if (!entry) continue;
        Hash link = LedgerIntegrity::hash(previous, *entry, *key);
        ++seq;
        insert.reset();
        insert.bindText(1, id);
        insert.bind(2, seq);
        insert.bindBlob(3, blobText(previous));
        insert.bindBlob(4, blobText(link));
        insert.run();
        previous = std::move(link);
        linkedNow.push_back(id);
        lastLinked = at;
    }
    leaveUnlinked();
    LedgerIntegrity::ChainHead newHead{seq, previous};
    // From the last commit's tip the head's tables are as that commit's head left them.
    if (tip) JournalChainTables::appendHead(db, newHead, *key);
    else JournalChainTables::insertHead(db, newHead, *key);
    if (!linkedNow.empty()) {
        // The next pass starts after the furthest entry in storing order linked so far.
        std::int64_t furthest = position.value_or(0);
        for (std::size_t at = 0; at <= lastLinked; ++at) furthest = std::max(furthest, candidateRowids[at]);
        // A connection's own commits leave its data version as it was, and no other commits while
        // this one writes: the version the tip was taken at still holds.
        chainTip_ =
            ChainTip{writes_, tip ? tip->dataVersion : dataVersion(db), *key, linkedNow.back(), furthest, newHead};
    }
    return newHead;
}

std::optional<AccountingDatabase::ChainTip> AccountingDatabase::takeChainTip(SqliteConnection& db,
                                                                             const LedgerKey& key) {
    std::optional<ChainTip> tip = std::exchange(chainTip_, std::nullopt);
    // Left by the commit just before this write, which is the last one the writer began.
    if (!tip || tip->afterWrite != committedWrite_ || committedWrite_ + 1 != writes_ || tip->key != key)
        return std::nullopt;
    if (tip->dataVersion != dataVersion(db)) return std::nullopt;
    return tip;
}

void AccountingDatabase::keepChainTip(SqliteConnection& db) {
    // This write is writes_; the tip holds only if the commit before it left it, and nobody else
    // has committed since. Should this write roll back, the tip names a write that never
    // committed and is not taken.
    if (!chainTip_ || chainTip_->afterWrite != committedWrite_ || committedWrite_ + 1 != writes_ ||
        chainTip_->dataVersion != dataVersion(db)) {
        chainTip_.reset();
        return;
    }
    chainTip_->afterWrite = writes_;
}

bool AccountingDatabase::headCopyKept() const {
    auto copy = chainHeadCopy();
    if (!copy) return false;
    auto loaded = copy->load();
    return loaded && loaded->has_value();
}

void AccountingDatabase::publishHead(const std::optional<LedgerIntegrity::ChainHead>& head) {
    if (!head) return;
    std::shared_ptr<ChainHeadCopy> copy;
    {
        std::lock_guard lock(stateMutex_);
        if (headsHeld_) {
            if (!heldHead_ || heldHead_->count <= head->count) heldHead_ = head;
            return;
        }
        copy = headCopy_;
    }
    if (!copy) return;
    // Sealed under the key that made the head: a head is only ever made with one.
    if (const auto key = ledgerKey()) copy->record(*head, *key);
}

void AccountingDatabase::setChainHeadCopy(std::shared_ptr<ChainHeadCopy> copy) {
    std::lock_guard lock(stateMutex_);
    headCopy_ = std::move(copy);
}

std::shared_ptr<ChainHeadCopy> AccountingDatabase::chainHeadCopy() const {
    std::lock_guard lock(stateMutex_);
    return headCopy_;
}

void AccountingDatabase::holdHeadCopies() {
    std::lock_guard lock(stateMutex_);
    headsHeld_ = true;
}

void AccountingDatabase::releaseHeadCopies(bool record) {
    std::optional<LedgerIntegrity::ChainHead> held;
    {
        std::lock_guard lock(stateMutex_);
        if (!headsHeld_) return;
        headsHeld_ = false;
        held = std::exchange(heldHead_, std::nullopt);
    }
    if (record) publishHead(held);
}

void AccountingDatabase::noteChainRestarted() {
    if (auto copy = chainHeadCopy()) copy->forget();
    // The journal's tables were made afresh with their guards, and the records with them.
    std::lock_guard lock(stateMutex_);
    headsHeld_ = false;
    heldHead_.reset();
    removedGuards_.clear();
    recordsProblems_.clear();
}

Result<std::optional<LedgerIntegrity::ChainHead>, LedgerStorageError> AccountingDatabase::chainHead() const {
    return read<std::optional<LedgerIntegrity::ChainHead>>(
        [](SqliteConnection& db) -> std::optional<LedgerIntegrity::ChainHead> {
            auto head = JournalChainTables::latestHead(db);
            if (!head) return std::nullopt;
            return head->head;
        });
}

Result<void, LedgerStorageError> AccountingDatabase::chainExistingEntries() {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    std::optional<LedgerIntegrity::ChainHead> head;
    auto done = write<void>([&](SqliteConnection& db) { head = chainPending(db, {}); });
    if (done) publishHead(head);
    return done;
}

namespace {

// Whether a waiting entry is one the ledger could have written: lines on accounts of the chart,
// each of at least a cent, debits equal to credits. Its debits when so.
std::optional<std::int64_t> soundDebits(SqliteConnection& db, const std::string& id) {
    auto lines = db.prepare("SELECT accountId, direction, amountCents FROM journal_lines WHERE entryId = ?");
    lines.bindText(1, id);
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    constexpr std::int64_t kMostCents = std::int64_t{1} << 53;
    while (lines.step()) {
        if (lines.isNull(0) || lines.isNull(1) || lines.isNull(2)) return std::nullopt;
        if (!CanonicalCOA::account(lines.columnTextView(0))) return std::nullopt;
        const std::int64_t cents = lines.columnInt(2);
        if (cents <= 0 || cents > kMostCents) return std::nullopt;
        const std::string_view direction = lines.columnTextView(1);
        if (direction == "debit") debits += cents;
        else if (direction == "credit") credits += cents;
        else return std::nullopt;
    }
    if (debits == 0 || debits != credits) return std::nullopt;
    return debits;
}

}  // namespace

AccountingDatabase::WaitingEntries AccountingDatabase::waitingEntries(SqliteConnection& db) const {
    WaitingEntries waiting;
    const auto head = JournalChainTables::latestHead(db);
    const std::optional<LastLink> last = lastLink(db);
    // Without a head or a link the first key links everything; under another key nothing is.
    if (!head || !last) return waiting;
    const auto key = ledgerKey();
    const auto storedFingerprint = JournalChainTables::fingerprint(db);
    if (!key || !storedFingerprint || *storedFingerprint != LedgerIntegrity::keyFingerprint(*key)) return waiting;
    if (!JournalChainTables::exists(db, "journal_keyless_appends")) return waiting;
    const auto disownedIds = JournalChainTables::disownedIds(db, *key);
    const std::unordered_set<std::string> disowned(disownedIds.begin(), disownedIds.end());
    // Every marked entry still without a link, wherever it lies: entries stored with the key are
    // linked past the ones that wait. The few marks lead (CROSS JOIN keeps them the outer loop):
    // led by the journal, the query would walk every entry of large books at each opening.
    auto query = db.prepare(
        "SELECT e.id FROM journal_keyless_appends k CROSS JOIN journal_entries e ON e.id = k.entryId WHERE NOT EXISTS "
        "(SELECT 1 FROM journal_chain c WHERE c.entryId = e.id) ORDER BY e.rowid");
    while (query.step()) {
        std::string id(query.columnTextView(0));
        if (storedHere(id)) continue;
        if (disowned.contains(id)) {
            waiting.disowned.push_back(std::move(id));
            continue;
        }
        // The total is what the lines say, not the entry's own total column.
        const auto debits = soundDebits(db, id);
        if (!debits) {
            waiting.unsound.push_back(std::move(id));
            continue;
        }
        waiting.totalCents += *debits;
        waiting.ids.push_back(std::move(id));
    }
    return waiting;
}

Result<AccountingDatabase::WaitingEntries, LedgerStorageError> AccountingDatabase::entriesAwaitingConfirmation() const {
    return read<WaitingEntries>([&](SqliteConnection& db) { return waitingEntries(db); });
}

Result<void, LedgerStorageError> AccountingDatabase::confirmWaitingEntries(const WaitingEntries& shown) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    std::optional<LedgerIntegrity::ChainHead> head;
    bool stale = false;
    auto done = write<void>([&](SqliteConnection& db) {
        if (waitingEntries(db) != shown) {
            stale = true;
            return;
        }
        head = chainPending(db, {}, shown.ids);
    });
    if (!done) return done;
    if (stale)
        return makeFailure(LedgerStorageError::immutableLedger(
            "The entries waiting for your confirmation changed since they were shown; nothing was linked."));
    if (!head && !shown.ids.empty())
        return makeFailure(LedgerStorageError::immutableLedger(
            "The entries waiting for your confirmation could not be linked now; nothing was linked."));
    publishHead(head);
    return done;
}

Result<void, LedgerStorageError> AccountingDatabase::disownWaitingEntries(const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    if (auto refused = requireWritable()) return makeFailure(*refused);
    const auto key = ledgerKey();
    if (!key)
        return makeFailure(LedgerStorageError::immutableLedger(
            "The answer about the entries recorded without a ledger key needs this computer's ledger key."));
    return write<void>([&](SqliteConnection& db) { JournalChainTables::insertDisowned(db, ids, *key); });
}

LedgerIntegrity::Check AccountingDatabase::verifyChain() const { return verifyChainAgainst(nullptr); }

LedgerIntegrity::Check AccountingDatabase::verifyChain(const NewestFirst<JournalEntry>& storedJournal) const {
    return verifyChainAgainst(&storedJournal);
}

namespace {

// The links with seq from `firstSeq` on, in seq order. Read in place: a link costs its id text and
// its two hashes, nothing more.
std::vector<LedgerIntegrity::ChainLink> readLinks(SqliteConnection& db, std::int64_t firstSeq) {
    std::vector<LedgerIntegrity::ChainLink> links;
    auto query = firstSeq > 0 ? db.prepare(
                                    "SELECT entryId, seq, prevHash, hash FROM journal_chain WHERE seq >= ? "
                                    "ORDER BY seq")
                              : db.prepare("SELECT entryId, seq, prevHash, hash FROM journal_chain ORDER BY seq");
    if (firstSeq > 0) query.bind(1, firstSeq);
    while (query.step()) {
        const std::string_view prevHash = query.columnBlobView(2);
        const std::string_view hash = query.columnBlobView(3);
        links.push_back({std::string(query.columnTextView(0)), query.isNull(1) ? 0 : query.columnInt(1),
                         query.isNull(2) ? Hash() : Hash(prevHash.begin(), prevHash.end()),
                         query.isNull(3) ? Hash() : Hash(hash.begin(), hash.end())});
    }
    return links;
}

}  // namespace

std::optional<LedgerIntegrity::StoredChain> AccountingDatabase::readStoredChainFromCheckpoint(
    SqliteConnection& db, const LedgerIntegrity::Key& key) const {
    const auto checkpoint = JournalChainTables::latestCheckpoint(db);
    if (!checkpoint || checkpoint->head.count <= 0) return std::nullopt;
    if (!crypto::constantTimeEquals(checkpoint->mac, LedgerIntegrity::checkpointMac(checkpoint->head, key)))
        return std::nullopt;
    const auto head = JournalChainTables::latestHead(db);
    if (!head || head->head.count < checkpoint->head.count) return std::nullopt;
    LedgerIntegrity::StoredChain chain;
    chain.links = readLinks(db, checkpoint->head.count);
    // The chain must still hold the very link the checkpoint names, at its place.
    if (chain.links.empty() || chain.links.front().seq != checkpoint->head.count ||
        !crypto::constantTimeEquals(chain.links.front().hash, checkpoint->head.lastHash))
        return std::nullopt;
    {
        // Less the entries stored after it but linked before it (past an entry that waited for the
        // person's confirmation and was linked once given).
        auto query = db.prepare(
            "SELECT id FROM journal_entries e WHERE rowid >= (SELECT rowid FROM journal_entries WHERE id = ?) "
            "AND NOT EXISTS (SELECT 1 FROM journal_chain c WHERE c.entryId = e.id AND c.seq < ?) ORDER BY rowid");
        query.bindText(1, chain.links.front().entryId);
        query.bind(2, checkpoint->head.count);
        while (query.step()) chain.entryIds.emplace_back(query.columnTextView(0));
    }
    if (chain.entryIds.empty()) return std::nullopt;  // the checkpoint's entry is gone: the whole check says so
    chain.fingerprint = JournalChainTables::fingerprint(db);
    chain.head = head->head;
    chain.headMac = head->mac;
    chain.keylessIds = JournalChainTables::keylessIds(db);
    chain.linkOffset = static_cast<std::size_t>(checkpoint->head.count - 1);
    chain.verifiedLinks = 1;
    return chain;
}

namespace {

// Every stored entry's id in storing order, and those stored while no key was available.
struct EntryOrder {
    std::vector<std::string> entryIds;
    std::vector<std::string> keylessIds;
};

EntryOrder readEntryOrder(SqliteConnection& db) {
    EntryOrder order;
    auto query = db.prepare("SELECT id FROM journal_entries ORDER BY rowid");
    while (query.step()) order.entryIds.emplace_back(query.columnTextView(0));
    order.keylessIds = JournalChainTables::keylessIds(db);
    return order;
}

}  // namespace

// Without the entries' order (entryIds and keylessIds), which the check reads while the links are
// being checked.
LedgerIntegrity::StoredChain AccountingDatabase::readStoredChain(SqliteConnection& db) const {
    LedgerIntegrity::StoredChain chain;
    chain.links = readLinks(db, 0);
    chain.fingerprint = JournalChainTables::fingerprint(db);
    if (auto head = JournalChainTables::latestHead(db)) {
        chain.head = head->head;
        chain.headMac = head->mac;
    }
    return chain;
}

LedgerIntegrity::Check AccountingDatabase::verifyChainAgainst(const NewestFirst<JournalEntry>* storedJournal) const {
    return runChainCheck(storedJournal, false).check;
}

AccountingDatabase::OpeningCheck AccountingDatabase::verifyChainAtOpening(
    const NewestFirst<JournalEntry>* storedJournal) {
    ChainCheckRun run = runChainCheck(storedJournal, true);
    const bool whole = run.check.outcome == LedgerIntegrity::Check::Outcome::clean && run.skipped == 0;
    return {std::move(run.check), run.skipped, whole ? run.verified : std::nullopt};
}

namespace {

// The copy of the head outside the file, when one is kept and can be read, and whether `key` is
// the one that sealed it.
std::pair<std::optional<LedgerIntegrity::ChainHead>, bool> deviceCopyOf(const std::shared_ptr<ChainHeadCopy>& copy,
                                                                        const LedgerIntegrity::Key& key) {
    std::optional<LedgerIntegrity::ChainHead> deviceCopy;
    bool keyKeptByDevice = false;
    if (copy) {
        auto loaded = copy->loadCopy();
        if (loaded && loaded->has_value()) {
            // Books killed while being replaced are either the copy's or new ones: both are sound,
            // so the copy names no head the file must reach until it is settled.
            // A copy may name no head yet when the saved records were sealed before anything linked.
            if (!(*loaded)->replacing && (*loaded)->head.count > 0) deviceCopy = (*loaded)->head;
            keyKeptByDevice = (*loaded)->sealedWith(key);
        } else if (!loaded)
            log::warning(kAccountingDatabaseChainArea, "The copy of the journal chain's head could not be read: {}",
                         loaded.error().description());
    }
    return {deviceCopy, keyKeptByDevice};
}

}  // namespace

LedgerIntegrity::Check AccountingDatabase::verifyChainInFull(const OpenedJournal& opened) {
    const auto key = ledgerKey();
    if (key && !opened.order.places.empty()) {
        const auto deviceCopy = deviceCopyOf(chainHeadCopy(), *key).first;
        std::optional<LedgerIntegrity::ChainHead> head;
        auto verified = readAlone([&](SqliteConnection& db) {
            if (duringChainCheck_) duringChainCheck_();
            head = JournalChainScan::verifiedHeadFrom(
                db, *key, deviceCopy, opened,
                [](SqliteConnection& connection, const std::string& id) { return storedEntry(connection, id); });
        });
        if (verified && head) {
            LedgerIntegrity::Check check = withRemovedGuards(LedgerIntegrity::Check::clean());
            if (check.outcome == LedgerIntegrity::Check::Outcome::clean) keepCheckpoint(*head);
            return check;
        }
    }
    // Anything else is read from the file whole, which also names each problem.
    return verifyChainInFull();
}

LedgerIntegrity::Check AccountingDatabase::verifyChainInFull() {
    ChainCheckRun run = runChainCheck(nullptr, false);
    if (run.check.outcome == LedgerIntegrity::Check::Outcome::clean && run.verified) keepCheckpoint(*run.verified);
    return std::move(run.check);
}

void AccountingDatabase::keepCheckpoint(const LedgerIntegrity::ChainHead& verified) {
    if (requireWritable()) return;  // read-only books are left byte for byte as they are
    const auto key = ledgerKey();
    if (!key) return;
    bool sameChain = false;
    auto kept = write<void>([&](SqliteConnection& db) {
        // A check that read the books before they were replaced or reset verified another chain:
        // neither the file nor the copy outside it takes that chain's head.
        sameChain = holdsLink(db, verified);
        if (sameChain) JournalChainTables::insertCheckpoint(db, verified, *key);
    });
    if (!kept)
        log::warning(kAccountingDatabaseChainArea, "The verified checkpoint of the journal chain was not kept: {}",
                     kept.error().description());
    if (!sameChain) {
        if (kept)
            log::info(kAccountingDatabaseChainArea,
                      "The books were replaced after their chain was checked; the check's head of {} links is not kept",
                      verified.count);
        return;
    }
    // A copy outside the file written before copies were sealed (or never written) is sealed now,
    // over a chain just found sound under this key.
    if (auto copy = chainHeadCopy()) {
        auto loaded = copy->loadCopy();
        if (loaded && (!loaded->has_value() || !(*loaded)->sealedWith(*key) || (*loaded)->replacing))
            copy->record(verified, *key);
    }
}

AccountingDatabase::ChainCheckRun AccountingDatabase::runChainCheck(const NewestFirst<JournalEntry>* storedJournal,
                                                                    bool fromCheckpoint) const {
    const auto key = ledgerKey();
    if (!key)
        return {withRemovedGuards(LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::noKey)), 0,
                std::nullopt};

    const auto copyRead = deviceCopyOf(chainHeadCopy(), *key);
    const std::optional<LedgerIntegrity::ChainHead>& deviceCopy = copyRead.first;
    const bool keyKeptByDevice = copyRead.second;

    // On a read connection of its own: a whole check of large books takes a while, and the reads
    // the window makes meanwhile go through the books' reader.
    const auto check = [&](SqliteConnection& db) -> ChainCheckRun {
        if (duringChainCheck_) duringChainCheck_();
        // From the checkpoint on when one holds: the links and entries before it are not read.
        auto fromPoint = fromCheckpoint ? readStoredChainFromCheckpoint(db, *key) : std::nullopt;
        // The whole chain against the rows: books as the ledger writes them check out in one pass,
        // and anything else is read whole below, for the report.
        if (!fromPoint && !storedJournal)
            if (auto verified = JournalChainScan::verifiedHead(db, *key, deviceCopy))
                return {LedgerIntegrity::Check::clean(), 0, std::move(verified)};
        LedgerIntegrity::StoredChain chain = fromPoint ? std::move(*fromPoint) : readStoredChain(db);
        chain.keyKeptByDevice = keyKeptByDevice;
        if (chain.links.empty() && !chain.head && !deviceCopy)
            return {LedgerIntegrity::Check::clean(), 0, std::nullopt};
        ChainCheckRun run;
        run.skipped = chain.linkOffset + chain.verifiedLinks;
        if (!chain.links.empty())
            run.verified = LedgerIntegrity::ChainHead{static_cast<std::int64_t>(chain.linkOffset + chain.links.size()),
                                                      chain.links.back().hash};
        // Runs of a thousand links already outweigh starting a thread for them, so books of a
        // few thousand entries are shared out too.
        const LedgerIntegrity::LinkCheckSharing sharing{.threads = 0, .minimumLinksPerRun = 1024};
        // The caller's copy is looked up in place (the currency it carries is not part of the hashed
        // bytes); without one, only what the chain hashes is read here.
        std::optional<LedgerIntegrity::StoredJournal> readJournal;
        if (!storedJournal) readJournal = readStoredJournal(db);
        if (fromPoint) {
            run.check = storedJournal
                            ? LedgerIntegrity::verifyStoredChain(chain, *storedJournal, *key, deviceCopy, sharing)
                            : LedgerIntegrity::verifyStoredChain(chain, *readJournal, *key, deviceCopy, sharing);
            return run;
        }
        // The links are checked on workers while this thread reads the entries' order.
        const auto checkLinks = [&] {
            return storedJournal ? LedgerIntegrity::verifyStoredLinks(chain, *storedJournal, *key, sharing)
                                 : LedgerIntegrity::verifyStoredLinks(chain, *readJournal, *key, sharing);
        };
        std::vector<LedgerIntegrity::Problem> problems;
        EntryOrder order;
        {
            WorkerPool::Group linking;
            linking.run([&] { problems = checkLinks(); });
            if (!chain.links.empty() || chain.head) order = readEntryOrder(db);  // nothing linked: nothing to order
            linking.wait();
        }
        chain.entryIds = std::move(order.entryIds);
        chain.keylessIds = std::move(order.keylessIds);
        run.check = LedgerIntegrity::judgeStoredChain(chain, std::move(problems), *key, deviceCopy);
        return run;
    };
    ChainCheckRun run;
    auto checked = readAlone([&](SqliteConnection& db) { run = check(db); });
    if (!checked) {
        // Pages or rows that do not read are damage, whatever the check would have found.
        const auto reason = checked.error().isDamage() ? LedgerIntegrity::Check::Reason::damagedFile
                                                       : LedgerIntegrity::Check::Reason::databaseError;
        return {LedgerIntegrity::Check::notChecked(reason, checked.error().description()), 0, std::nullopt};
    }
    run.check = withRemovedGuards(std::move(run.check));
    return run;
}

Result<void, LedgerStorageError> AccountingDatabase::readAlone(
    const std::function<void(SqliteConnection&)>& work) const {
    if (!reader_) return read<void>(work);
    try {
        auto db = SqliteConnection::openReader(reader_->path());
        db->execute("BEGIN");
        // The first read fixes the state every later query of the transaction sees, whatever
        // commits meanwhile.
        db->execute("SELECT count(*) FROM sqlite_schema");
        work(*db);
        db->execute("COMMIT");
        return {};
    } catch (const LedgerFailure& failure) {
        return makeFailure(failure.error());
    }
}

LedgerIntegrity::Check AccountingDatabase::withRemovedGuards(LedgerIntegrity::Check check) const {
    std::vector<LedgerIntegrity::Problem> records;
    {
        std::lock_guard lock(stateMutex_);
        records = recordsProblems_;
    }
    if (removedGuards().empty() && records.empty()) return check;
    // Found at opening: reported even when the chain could not be checked.
    std::vector<LedgerIntegrity::Problem> problems = check.outcome == LedgerIntegrity::Check::Outcome::problems
                                                         ? std::move(check.problems)
                                                         : std::vector<LedgerIntegrity::Problem>{};
    if (!removedGuards().empty()) problems.push_back(LedgerIntegrity::Problem::guardsRemoved());
    for (const auto& problem : records)
        if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
    return LedgerIntegrity::Check::found(std::move(problems));
}

LedgerIntegrity::Check AccountingDatabase::checkIntegrity() {
    // The file is judged whole before the chaining below writes into it.
    awaitStructureJudgment();
    if (!structureJudged()) judgeStructure(checkStructure());
    if (structureDamaged())
        return LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::damagedFile,
                                                  "the books file's structure is damaged");
    // Read-only books refuse the chaining; what is already linked is still verified.
    if (auto chained = chainExistingEntries(); !chained)
        log::info(kAccountingDatabaseChainArea, "Unlinked journal entries were not chained: {}",
                  chained.error().description());
    auto check = verifyChain();
    switch (check.outcome) {
        case LedgerIntegrity::Check::Outcome::clean:
            if (readOnlyReason() == kIntegrityReadOnlyReason) setReadOnlyReason(std::nullopt);
            break;
        case LedgerIntegrity::Check::Outcome::problems:
            log::error(kAccountingDatabaseChainArea,
                       "The journal failed its integrity check: {} problem(s), first {} {}", check.problems.size(),
                       LedgerIntegrity::kindName(check.problems.front().kind), check.problems.front().entryId.text());
            setReadOnlyReason(std::string(kIntegrityReadOnlyReason));
            break;
        case LedgerIntegrity::Check::Outcome::notChecked:
            // Not a pass: an earlier refusal stays, and nothing is lifted on a check that never ran.
            log::warning(kAccountingDatabaseChainArea, "{}", LedgerIntegrity::description(check));
            // A file that does not read is damaged: nothing more is written into it.
            if (check.reason == LedgerIntegrity::Check::Reason::damagedFile && !readOnlyReason())
                setReadOnlyReason(std::string(kDamagedFileProblem));
            break;
    }
    return check;
}

}  // namespace vorstel
