#pragma once
// LedgerIntegrity: the pure rules of the journal's keyed hash chain. The database keeps the links
// in `journal_chain` (entryId, seq, prevHash, hash) and runs these rules over what it stores
// (AccountingDatabaseChain.cpp); nothing here touches a database, a clock or a key store.
//
// A link is HMAC-SHA256(ledger key, previous link hash (32 bytes) || canonical bytes of the entry).
// The first link's previous hash is `genesis`.
//
// Canonical bytes of an entry: the UTF-8 text of these fields joined by U+001E (record
// separator), nothing before the first or after the last:
//   1  id, upper-case hyphenated UUID text (36 characters)
//   2  transactionId as UUID text, or "-"
//   3  invoiceId as UUID text, or "-"
//   4  date as whole milliseconds since 1970-01-01 00:00:00 UTC, halves away from zero, plain
//      decimal ("-" sign before 1970). The date is first taken to whole microseconds: a Date is
//      seconds since 2001 in a double, which carries about 0.1 µs of noise, so an instant written
//      as 0.0005 s after 1970 is held as 0.00049998 s; to the microsecond it is 500 µs again and
//      rounds to 1 ms as written.
//   5  memo, unchanged
//   6  reversesEntryId as UUID text, or "-"
//   7  "1" when isReversal, else "0"
//   8… one field per posting, postings stably sorted by their id text; each posting is
//      id, accountId, accountName, "debit"/"credit", whole cents (halves away from zero)
//      joined by U+001F.
// Not hashed: currency codes, the entry's totals and balanced flag, and the hashes themselves.
// The two separators cannot occur inside a memo or an account name: the JournalEntry and
// JournalPosting constructors replace them with a space (and entries read back from the database
// are built through those constructors), so text cannot move from one field to the next.
//
// Key fingerprint: HMAC-SHA256(ledger key, "vorstel.journal-chain.key-fingerprint.v1"), stored
// beside the chain so that a lost or replaced device key is told apart from modified entries.
//
// Chain head: after every pass that links entries the database appends a head row: the number of
// linked entries and the last link's hash, authenticated as
//   HMAC-SHA256(ledger key, "vorstel.journal-chain.head.v1" || count as 8 bytes big-endian || last hash)
// Links can only be made with the key, but without a head a chain cut at its end, or emptied, would
// still read as a whole chain; the head says how long it must be. A copy of the latest head is kept
// outside the file (ChainHeadCopy.h), so a file rolled back as a whole shows too.
//
// Thread-safety: plain functions over values. verifyLinks may check runs of links on worker
// threads of its own; it returns only when they are done.

#include "kit/NewestFirst.h"
#include "model/JournalEntry.h"
#include "platform/Crypto.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel::LedgerIntegrity {

using Key = crypto::SymmetricKey;
using Hash = std::vector<std::uint8_t>;

inline constexpr char kFieldSeparator = '\x1E';
inline constexpr char kPostingSeparator = '\x1F';
inline constexpr std::string_view kFingerprintText = "vorstel.journal-chain.key-fingerprint.v1";

// One finding of a verification; equal when the same kind names the same entry.
struct Problem {
    enum class Kind {
        modified,           // the stored link does not match the entry as stored now
        missing,            // a link names an entry that is not in the journal
        brokenLink,         // a link's previous hash is not the hash of the link before it
        unlinked,           // an entry with no link where every entry must have one (stored before the head,
                            // or after it without having been stored while no key was available)
        outOfOrder,         // linked entries stored in another order than their links
        chainCut,           // the chain is shorter than its head says, or its head does not match it
        headInvalid,        // the head's authentication does not verify under the key
        keyFingerprint,     // the key fingerprint was altered or removed while the links are this key's
        behindDeviceCopy,   // the chain is behind the copy of its head kept outside the file
        headMissing,        // links without a head where the chain had one (its key fingerprint, or the copy
                            // of its head outside the file, says so): every head row was deleted
        guardsRemoved,      // append-only triggers were missing or altered when the books were opened
        recordsAltered,     // the saved records do not match their seal, or were sealed beside another journal
        recordsRolledBack,  // the saved records are older than the last ones sealed in this file, or lost their seal
        auditAltered,       // rows of the proposal audit log were changed, deleted or stripped of their seal
    };
    Kind kind = Kind::modified;
    Uuid entryId;

    static Problem modified(Uuid id) { return {Kind::modified, id}; }
    static Problem missing(Uuid id) { return {Kind::missing, id}; }
    static Problem brokenLink(Uuid id) { return {Kind::brokenLink, id}; }
    static Problem unlinked(Uuid id) { return {Kind::unlinked, id}; }
    static Problem outOfOrder(Uuid id) { return {Kind::outOfOrder, id}; }
    // Findings about the chain as a whole name no entry (the nil id).
    static Problem chainCut() { return {Kind::chainCut, Uuid()}; }
    static Problem headInvalid() { return {Kind::headInvalid, Uuid()}; }
    static Problem keyFingerprint() { return {Kind::keyFingerprint, Uuid()}; }
    static Problem behindDeviceCopy() { return {Kind::behindDeviceCopy, Uuid()}; }
    static Problem headMissing() { return {Kind::headMissing, Uuid()}; }
    static Problem guardsRemoved() { return {Kind::guardsRemoved, Uuid()}; }
    static Problem recordsAltered() { return {Kind::recordsAltered, Uuid()}; }
    static Problem recordsRolledBack() { return {Kind::recordsRolledBack, Uuid()}; }
    static Problem auditAltered() { return {Kind::auditAltered, Uuid()}; }

    bool operator==(const Problem&) const = default;
};

std::string_view kindName(Problem::Kind kind);  // "modified", "missing", "brokenLink", ...

// One stored row of the chain, as read (blobs may be any length when the file was altered).
struct ChainLink {
    std::string entryId;
    std::int64_t seq = 0;
    Hash prevHash;
    Hash hash;
    bool operator==(const ChainLink&) const = default;
};

// The fixed previous hash of the first link: 32 zero bytes.
const Hash& genesis();

// Milliseconds since 1970 of a date, as field 4 writes it. Nothing when the date is not finite or
// its milliseconds do not fit 64 bits.
std::optional<std::int64_t> unixMilliseconds(Date date);

// The canonical bytes above. An amount or date beyond 64-bit whole cents or milliseconds is
// written as "-" (no entry the journal accepts has one).
std::string canonical(const JournalEntry& entry);
// The same bytes appended to `out`, for a reader that reuses one buffer.
void appendCanonical(std::string& out, const JournalEntry& entry);

// The journal as the chain sees it, read straight from its rows without making JournalEntry
// values (the database's own check reads it this way): each entry's hashed fields, its postings a
// run of `postings`. Texts are as stored; canonical bytes clean them as the entry's constructors do.
struct StoredPosting {
    Uuid id;
    std::string accountId;
    std::string accountName;
    BalanceDirection direction = BalanceDirection::debit;
    std::int64_t cents = 0;
};
struct StoredEntry {
    Uuid id;
    std::optional<Uuid> transactionId;
    std::optional<Uuid> invoiceId;
    Date date;
    std::string memo;
    std::optional<Uuid> reversesEntryId;
    bool isReversal = false;
    std::size_t firstPosting = 0;
    std::size_t postingCount = 0;
};
struct StoredJournal {
    std::vector<StoredEntry> entries;  // in storing order
    std::vector<StoredPosting> postings;

    // Puts each entry's postings in id order, as the canonical bytes list them; once, after reading.
    void sortPostings();
    // Exactly what canonical() gives for the JournalEntry these rows make (sorted postings).
    void appendCanonical(std::string& out, const StoredEntry& entry) const;
};

// The canonical bytes in pieces, for a reader that builds them from column texts as it goes: the
// entry's fields 1 to 7, then one call per posting in id order (texts as stored, cleaned here).
// Together exactly what StoredJournal::appendCanonical gives for the same rows.
void appendEntryFields(std::string& out, const Uuid& id, const std::optional<Uuid>& transactionId,
                       const std::optional<Uuid>& invoiceId, Date date, std::string_view memo,
                       const std::optional<Uuid>& reversesEntryId, bool isReversal);
void appendStoredPosting(std::string& out, const Uuid& id, std::string_view accountId, std::string_view accountName,
                         BalanceDirection direction, std::int64_t cents);

// HMAC-SHA256(key, previous || canonical(entry)).
Hash hash(const Hash& previous, const JournalEntry& entry, const Key& key);

// In-memory chaining: entries that already carry a hash are kept and continue the chain from
// their hash; the others get prevHash and hash.
std::vector<JournalEntry> chain(std::vector<JournalEntry> entries, const Key& key);

// In-memory verification of entries that carry both hashes (others are skipped); never reports
// `missing`.
std::vector<Problem> verify(const std::vector<JournalEntry>& entries, const Key& key);

// How the stored links are shared out among threads. Each link is checked against the stored
// hash of the link before it, never against a recomputed one, so runs of links are checked on
// their own and their findings joined in chain order: the report is the same however the links
// are split.
struct LinkCheckSharing {
    std::size_t threads = 0;                // 0: one per processor the machine reports
    std::size_t minimumLinksPerRun = 4096;  // fewer links than this are not worth another thread
};

// Verification of stored links in `seq` order against the journal as stored (entries keyed by
// their id text). For each link: brokenLink when its prevHash is not the previous link's hash
// (genesis for the first); then modified when its hash is not recomputed from its own prevHash and
// the entry, or missing when the journal lacks the entry. A link whose id is not a UUID is
// reported under the nil UUID, so the same damage gives the same report each time.
std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links,
                                 const std::unordered_map<std::string, JournalEntry>& entriesById, const Key& key,
                                 const LinkCheckSharing& sharing = {});
// The same over a journal held elsewhere, looked up by id text without copying an entry.
std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links,
                                 const std::unordered_map<std::string_view, const JournalEntry*>& entriesById,
                                 const Key& key, const LinkCheckSharing& sharing = {});
// The same against the journal as a list: a link finds the entry whose id text is exactly its
// own (the first such entry when ids repeat), as through a map keyed by id text.
std::vector<Problem> verifyLinks(const std::vector<ChainLink>& links, const std::vector<JournalEntry>& journal,
                                 const Key& key, const LinkCheckSharing& sharing = {});

// HMAC-SHA256(key, kFingerprintText).
Hash keyFingerprint(const Key& key);

inline constexpr std::string_view kHeadText = "vorstel.journal-chain.head.v1";

// The chain's head: how many entries are linked and the last link's hash (empty for none).
struct ChainHead {
    std::int64_t count = 0;
    Hash lastHash;
    bool operator==(const ChainHead&) const = default;
};

// HMAC-SHA256(key, kHeadText || count (8 bytes, big-endian) || lastHash).
Hash headMac(const ChainHead& head, const Key& key);

// A verified checkpoint: how many links a whole check of the chain found sound, and the hash of the
// last of them. Opening the books recomputes only the links after it before the window works; the
// whole chain is checked again on a worker, which moves the checkpoint on when it finds nothing.
inline constexpr std::string_view kCheckpointText = "vorstel.journal-chain.verified.v1";
// HMAC-SHA256(key, kCheckpointText || count (8 bytes, big-endian) || lastHash).
Hash checkpointMac(const ChainHead& checkpoint, const Key& key);

// The seal of the copy of the head kept in the device's secret store (ChainHeadCopy.h): made with
// the key in that store when the copy is written, so a copy whose seal verifies under the key now
// in the store says the key has not changed since, whatever the file says about its key.
inline constexpr std::string_view kDeviceCopyText = "vorstel.journal-chain.device-copy.v1";
// HMAC-SHA256(key, kDeviceCopyText || count (8 bytes, big-endian) || lastHash).
Hash deviceCopyMac(const ChainHead& copy, const Key& key);

// The person's answer that they did not record an entry marked as stored without a key, kept in
// the books file beside the chain: a row whose seal does not verify under the key answers nothing.
inline constexpr std::string_view kDisownedText = "vorstel.journal-chain.disowned.v1";
// HMAC-SHA256(key, kDisownedText || entryId).
Hash disownedMac(std::string_view entryId, const Key& key);

// What verifyStoredChain needs besides the links: the rest of what the file holds about its chain.
struct StoredChain {
    std::vector<ChainLink> links;         // in seq order
    std::optional<Hash> fingerprint;      // the stored key fingerprint, when there is one
    std::optional<ChainHead> head;        // the latest head row, when there is one
    std::optional<Hash> headMac;          // its stored authentication
    std::vector<std::string> entryIds;    // every stored entry's id text, in storing order
    std::vector<std::string> keylessIds;  // entries stored while no key was available
    // Links 1..verifiedLinks were found sound by an earlier whole check (a checkpoint that holds
    // under the key and still matches the chain): their hashes are not recomputed. Everything else
    // about them (order, head, entries without a link) is still checked.
    std::size_t verifiedLinks = 0;
    // The links read start after this many (a chain read from its verified checkpoint on, whose
    // link is links[0]): links[i] is link linkOffset + i + 1, and entryIds start at that link's
    // entry. The head and the copy outside the file are held against the links read; a copy at or
    // before the offset is left for the whole check.
    std::size_t linkOffset = 0;
    // The copy of the head kept in the secret store is sealed under this key (deviceCopyMac): the
    // device's key is the one the chain was kept with, so links that do not verify under it were
    // altered, never made under another key.
    bool keyKeptByDevice = false;
};

// ---- The outcome of one integrity check ------------------------------------------------------

// A check either ran (clean or problems) or did not: a check that could not run is never clean.
struct Check {
    enum class Outcome { clean, problems, notChecked };
    enum class Reason {
        none,           // the check ran
        noKey,          // no ledger key is available on this device
        keyChanged,     // the chain was linked under another key than this device's
        databaseError,  // the journal or the chain could not be read
        damagedFile,    // the journal or the chain could not be read because the file is damaged
    };

    Outcome outcome = Outcome::notChecked;
    Reason reason = Reason::none;
    std::vector<Problem> problems;  // in chain order, when outcome is problems
    std::string detail;             // the underlying error text, for databaseError and damagedFile

    static Check clean() { return {Outcome::clean, Reason::none, {}, {}}; }
    static Check found(std::vector<Problem> problems);  // clean when the list is empty
    static Check notChecked(Reason reason, std::string detail = {}) {
        return {Outcome::notChecked, reason, {}, std::move(detail)};
    }

    bool operator==(const Check&) const = default;
};

// The person-facing sentence of a check, e.g. for a changed key "This computer's ledger key has
// changed, so your books' integrity cannot be checked and new entries are not protected by the
// chain. Restore a backup to protect them again."
std::string description(const Check& check);

// The whole check of a stored chain: the links as verifyLinks checks them, then the head, the key
// fingerprint, entries without a link, the storing order, and, when given, the copy of the head kept
// outside the file (`deviceCopy`). A fingerprint that is not this key's is checked link by link all
// the same: when no link verifies the key changed (not checked, keyChanged); when any does, the
// fingerprint was altered. A key change is only ever a fact of the key store: with the secret
// store's copy sealed under this key (keyKeptByDevice), or with a copy the stored hashes do not
// reach (a new key never rewrites them), links that do not verify are problems like any other.
Check verifyStoredChain(const StoredChain& chain, const NewestFirst<JournalEntry>& journal, const Key& key,
                        const std::optional<ChainHead>& deviceCopy, const LinkCheckSharing& sharing = {});
// The same against the journal as read straight from its rows.
Check verifyStoredChain(const StoredChain& chain, const StoredJournal& journal, const Key& key,
                        const std::optional<ChainHead>& deviceCopy, const LinkCheckSharing& sharing = {});

// verifyStoredChain in two steps, for a reader that reads the entries' order (entryIds and
// keylessIds) while the links are checked: the links' findings, which read only `links` and
// `verifiedLinks` of the chain, then the whole check over them. Together exactly verifyStoredChain.
std::vector<Problem> verifyStoredLinks(const StoredChain& chain, const NewestFirst<JournalEntry>& journal,
                                       const Key& key, const LinkCheckSharing& sharing = {});
std::vector<Problem> verifyStoredLinks(const StoredChain& chain, const StoredJournal& journal, const Key& key,
                                       const LinkCheckSharing& sharing = {});
Check judgeStoredChain(const StoredChain& chain, std::vector<Problem> linkProblems, const Key& key,
                       const std::optional<ChainHead>& deviceCopy);

}  // namespace vorstel::LedgerIntegrity
