// The journal hash chain on the database: extending it inside every journal write, chaining what
// is still unchained, verifying the stored chain, and the integrity check that sets or lifts the
// integrity read-only reason. The rules themselves are LedgerIntegrity's.
//
// Beside `journal_chain` the database keeps the fingerprint of the key that linked the chain, in
// a one-row table of its own, made the first time a key links an entry:
//   journal_chain_key (id INTEGER PRIMARY KEY CHECK (id = 1), fingerprint BLOB NOT NULL)
// A chain whose fingerprint is not this device key's is neither extended nor verified: the
// check then says the key changed instead of reporting every entry as modified. The fingerprint
// is written again whenever a key starts an empty chain (after the reset, for instance), so a row
// left from an earlier chain never decides anything.

#include "ledger/AccountingDatabase.h"

#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerRecords.h"
#include "ledger/LocalKeyStore.h"
#include "platform/Log.h"

#include <unordered_map>

namespace vorstel {

namespace {

constexpr std::string_view kArea = "[AccountingDatabase]";

using LedgerIntegrity::Hash;

Hash hashOf(const std::string& blob) { return Hash(blob.begin(), blob.end()); }

std::string_view blobText(const Hash& hash) {
    return {reinterpret_cast<const char*>(hash.data()), hash.size()};
}

bool keyTableExists(SqliteConnection& db) {
    auto query = db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'journal_chain_key'");
    return query.step() && query.columnInt(0) > 0;
}

std::optional<Hash> storedFingerprint(SqliteConnection& db) {
    if (!keyTableExists(db)) return std::nullopt;
    auto query = db.prepare("SELECT fingerprint FROM journal_chain_key WHERE id = 1");
    if (!query.step() || query.isNull(0)) return std::nullopt;
    return hashOf(query.columnBlob(0));
}

void storeFingerprint(SqliteConnection& db, const Hash& fingerprint) {
    db.execute(
        "CREATE TABLE IF NOT EXISTS journal_chain_key (id INTEGER PRIMARY KEY CHECK (id = 1), fingerprint BLOB NOT "
        "NULL)");
    auto upsert = db.prepare(
        "INSERT INTO journal_chain_key (id, fingerprint) VALUES (1, ?) "
        "ON CONFLICT(id) DO UPDATE SET fingerprint = excluded.fingerprint");
    upsert.bindBlob(1, blobText(fingerprint));
    upsert.run();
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

void AccountingDatabase::chainPending(SqliteConnection& db) {
    const auto key = ledgerKey();
    if (!key) return;  // stored unchained; the next pass with a key links it, in storing order

    struct LastLink {
        std::string entryId;
        std::int64_t seq = 0;
        Hash prevHash;
        Hash hash;
    };
    std::optional<LastLink> last;
    {
        auto query = db.prepare("SELECT entryId, seq, prevHash, hash FROM journal_chain ORDER BY seq DESC LIMIT 1");
        if (query.step())
            last = LastLink{query.columnText(0), query.isNull(1) ? 0 : query.columnInt(1),
                            query.isNull(2) ? LedgerIntegrity::genesis() : hashOf(query.columnBlob(2)),
                            query.isNull(3) ? LedgerIntegrity::genesis() : hashOf(query.columnBlob(3))};
    }

    const Hash fingerprint = LedgerIntegrity::keyFingerprint(*key);
    if (last) {
        const auto stored = storedFingerprint(db);
        if (stored && *stored != fingerprint) {
            // Linking on under this key would mix two keys in one chain; the entries wait.
            log::warning(kArea, "The journal chain was linked with another ledger key; new entries stay unlinked");
            return;
        }
        if (!stored) {
            // A chain from before fingerprints: adopt this key when the last link checks out under it.
            auto entry = storedEntry(db, last->entryId);
            if (entry && LedgerIntegrity::hash(last->prevHash, *entry, *key) == last->hash)
                storeFingerprint(db, fingerprint);
        }
    }

    std::int64_t seq = last ? last->seq : 0;
    Hash previous = last ? last->hash : LedgerIntegrity::genesis();

    std::optional<std::int64_t> position;
    if (last) {
        auto query = db.prepare("SELECT rowid FROM journal_entries WHERE id = ?");
        query.bindText(1, last->entryId);
        if (query.step()) position = query.columnInt(0);
    }
    std::vector<std::string> candidates;
    if (last && !position) {
        // The last link's entry is gone: every entry without a link, in storing order.
        auto query = db.prepare(
            "SELECT id FROM journal_entries WHERE id NOT IN (SELECT entryId FROM journal_chain) ORDER BY rowid");
        while (query.step()) candidates.push_back(query.columnText(0));
    } else {
        auto query = db.prepare("SELECT id FROM journal_entries WHERE rowid > ? ORDER BY rowid");
        query.bind(1, position.value_or(0));
        while (query.step()) candidates.push_back(query.columnText(0));
    }
    if (candidates.empty()) return;
    if (!last) storeFingerprint(db, fingerprint);  // this key starts the chain

    auto insert = db.prepare("INSERT INTO journal_chain (entryId, seq, prevHash, hash) VALUES (?, ?, ?, ?)");
    for (const auto& id : candidates) {
        auto entry = storedEntry(db, id);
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
    }
}

Result<void, LedgerStorageError> AccountingDatabase::chainExistingEntries() {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    return write<void>([&](SqliteConnection& db) { chainPending(db); });
}

LedgerIntegrity::Check AccountingDatabase::verifyChain() const { return verifyChainAgainst(nullptr); }

LedgerIntegrity::Check AccountingDatabase::verifyChain(const std::vector<JournalEntry>& storedJournal) const {
    return verifyChainAgainst(&storedJournal);
}

LedgerIntegrity::Check AccountingDatabase::verifyChainAgainst(const std::vector<JournalEntry>* storedJournal) const {
    const auto key = ledgerKey();
    if (!key) return LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::noKey);
    auto checked = read<LedgerIntegrity::Check>([&](SqliteConnection& db) {
        std::vector<LedgerIntegrity::ChainLink> links;
        {
            // Read in place: a link costs its id text and its two hashes, nothing more.
            auto query = db.prepare("SELECT entryId, seq, prevHash, hash FROM journal_chain ORDER BY seq");
            while (query.step()) {
                const std::string_view prevHash = query.columnBlobView(2);
                const std::string_view hash = query.columnBlobView(3);
                links.push_back({std::string(query.columnTextView(0)), query.isNull(1) ? 0 : query.columnInt(1),
                                 query.isNull(2) ? Hash() : Hash(prevHash.begin(), prevHash.end()),
                                 query.isNull(3) ? Hash() : Hash(hash.begin(), hash.end())});
            }
        }
        if (links.empty()) return LedgerIntegrity::Check::clean();
        if (auto stored = storedFingerprint(db); stored && *stored != LedgerIntegrity::keyFingerprint(*key))
            return LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::keyChanged);

        // The caller's copy is looked up in place (the currency it carries is not part of the hashed
        // bytes); without one, the journal is read here.
        std::vector<JournalEntry> readHere;
        const std::vector<JournalEntry>& journal =
            storedJournal ? *storedJournal : (readHere = readAllEntries(db, ""));
        // Runs of a thousand links already outweigh starting a thread for them, so books of a
        // few thousand entries are shared out too.
        return LedgerIntegrity::Check::found(
            LedgerIntegrity::verifyLinks(links, journal, *key, {.threads = 0, .minimumLinksPerRun = 1024}));
    });
    if (!checked)
        return LedgerIntegrity::Check::notChecked(LedgerIntegrity::Check::Reason::databaseError,
                                                  checked.error().description());
    return std::move(checked).value();
}

LedgerIntegrity::Check AccountingDatabase::checkIntegrity() {
    // Read-only books refuse the chaining; what is already linked is still verified.
    if (auto chained = chainExistingEntries(); !chained)
        log::info(kArea, "Unlinked journal entries were not chained: {}", chained.error().description());
    auto check = verifyChain();
    switch (check.outcome) {
        case LedgerIntegrity::Check::Outcome::clean:
            if (readOnlyReason() == kIntegrityReadOnlyReason) setReadOnlyReason(std::nullopt);
            break;
        case LedgerIntegrity::Check::Outcome::problems:
            log::error(kArea, "The journal failed its integrity check: {} problem(s), first {} {}",
                       check.problems.size(), LedgerIntegrity::kindName(check.problems.front().kind),
                       check.problems.front().entryId.text());
            setReadOnlyReason(std::string(kIntegrityReadOnlyReason));
            break;
        case LedgerIntegrity::Check::Outcome::notChecked:
            // Not a pass: an earlier refusal stays, and nothing is lifted on a check that never ran.
            log::warning(kArea, "{}", LedgerIntegrity::description(check));
            break;
    }
    return check;
}

}  // namespace vorstel
