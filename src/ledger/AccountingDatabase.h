#pragma once
// AccountingDatabase: the one object through which the books reach their SQLite file.
//
//   - the append-only journal (journal_entries + journal_lines); every append ends, inside its
//     own write transaction, with the extension of the keyed hash chain (journal_chain), which
//     asks the replaceable `ledgerKey` provider for its key and links nothing without one; the
//     fingerprint of the key that linked the chain and the chain's authenticated head are kept
//     beside it (JournalChainTables.h), a copy of the head is kept outside the file
//     (ChainHeadCopy.h), and the integrity check verifies the chain (AccountingDatabaseChain.cpp);
//   - the proposal audit log (proposal_audit_log), written even while the books are read-only;
//   - the single state-snapshot row (app_state, id 1), which lists the snapshot's pieces
//     (app_state_pieces, SnapshotPieces.h) or, in books saved before pieces, holds the snapshot
//     itself, and the quarantine of unreadable snapshots (app_state_corrupt);
//   - the schema and its migrations (LedgerSchema.h), the copy taken before an upgrade, the two
//     read-only states and the write gate, the reset that empties the books and the replacement
//     that puts restored books in their place.
//
// Where the books live: "vorstel_ledger.sqlite" in the application-support folder "Vorstel"
// (folder 0700, files 0600), write-ahead logging with synchronous=FULL (a commit reported as done
// survives a power loss), one writer connection and one reader connection. Under the test harness (environment variable VORSTEL_TEST_HARNESS set) and in the
// evaluation process "vorstel-eval" the books are a fresh in-memory database on one connection.
//
// Pre-upgrade copy: when the file already has some migrations applied but not all, a consistent
// copy "vorstel_ledger.pre-upgrade-<yyyy-MM-ddTHH-mm-ssZ>.sqlite" (UTC, from the injected Clock)
// is written beside it with VACUUM INTO before anything is migrated; a second copy in the same
// second gets "-2", "-3", ... after the time stamp. Only the three newest copies are kept. If the
// copy cannot be written the file is not migrated: the books open read-only with the upgrade
// problem text, so an upgrade never runs without a way back.
//
// Files this build cannot own are opened read-only and left byte for byte as they were: a file
// whose recorded migrations include one this build does not know, or whose user_version is above
// kUserVersion, was saved by a newer version (kNewerVersionProblem); a database that holds tables
// but no migration record of ours belongs to something else (kForeignFileProblem); an empty file
// where books were kept (the copy of the chain's head names it, or the folder holds other files
// earlier sessions left) lost its books (kDamagedFileProblem), while an empty file with no such
// trace is a first start cut short before anything was written. Such a file is only read: no
// connection writes it, and none folds a waiting write-ahead log into it when it closes.
//
// Append-only guards: opening a file that is this build's checks the 14 triggers that refuse
// UPDATE and DELETE on the journal, the chain and the chain's own tables (AppendOnlyGuards.h),
// puts back any that are missing or altered, and keeps their names: every chain check then
// reports guardsRemoved, and nothing is linked or written, until the books are replaced or reset.
//
// Write gate: journal appends and snapshot saves are refused with immutableLedger while a
// start-up problem (the file could not be opened or upgraded) or a read-only reason (set by the
// store when the chain check fails) holds a text; the start-up problem wins. Reads, the
// quarantine, proposal-audit writes and the reset do not pass the gate; the replacement passes it
// only for a start-up problem.
//
// Thread-safety: every operation may be called from any thread. Writes are serialised on the
// writer connection's mutex; reads use the reader connection under its own mutex and see the last
// committed state (in memory, reads share the writer). Each read runs in one read transaction. The
// chain checks read file books on a read connection of their own, so a long check holds up no read.

#include "kit/Date.h"
#include "kit/NewestFirst.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "kit/WorkerPool.h"
#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerMutationProposal.h"
#include "ledger/LedgerStorageError.h"
#include "ledger/OpenedJournal.h"
#include "ledger/ProposalAuditLog.h"
#include "ledger/SqliteConnection.h"
#include "model/JournalEntry.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace vorstel {

class ChainHeadCopy;
class LocalKeyStore;
class JournalRowWriter;
class LedgerSnapshotReader;
struct SnapshotPiece;
struct SnapshotPieceList;
struct SavedRecordsSeal;

using LedgerKey = std::array<std::uint8_t, 32>;
// Supplies the hash chain's key; nothing when no key is available (the chain then waits).
using LedgerKeyProvider = std::function<std::optional<LedgerKey>()>;

struct LedgerBalance {
    bool isBalanced = true;
    std::int64_t totalDebitsCents = 0;
    std::int64_t totalCreditsCents = 0;
    bool operator==(const LedgerBalance&) const = default;
};

// How this process runs, as far as the books care.
struct LedgerEnvironment {
    bool runningUnderTest = false;  // VORSTEL_TEST_HARNESS is set
    bool evalHarness = false;       // the process is named exactly "vorstel-eval"
    std::optional<AppPaths> paths;  // nothing when no folder can be placed

    static LedgerEnvironment fromProcess();

    bool usesInMemoryBooks() const { return runningUnderTest || evalHarness; }
    // Where other areas keep their own files beside the books: the application-support folder,
    // or under test the temporary folder + "vorstel-eval/Vorstel". Computes only; creates nothing.
    std::optional<std::filesystem::path> storageDirectory() const;
};

// Test seams for the file opener. Production code passes none.
struct LedgerFileOptions {
    // Asked before the pre-upgrade copy is written; returning a message makes the copy fail with it.
    std::function<std::optional<std::string>(const std::filesystem::path& copy)> copyFault;
    // synchronous=NORMAL instead of FULL: only the benchmark that measures what FULL costs uses it.
    bool normalSynchronous = false;
    // The key store the copy of the chain's head is kept in; null: the process-wide one.
    std::shared_ptr<LocalKeyStore> keys;
    // Called inside each chain check's read once the state it checks is fixed: a test holds the
    // check there to see what it keeps from other callers meanwhile.
    std::function<void()> duringChainCheck;
    // Called on a save's thread each time it is about to make its commits durable (without the
    // writer); an answer makes that sync fail with it: a test holds the save there, or fails it.
    std::function<std::optional<std::string>()> beforeSaveSync;
    // Called on the thread of the structure check aside (checkStructureAside) with what it found;
    // its answer is the verdict judged: a test holds the check there, or makes it find damage.
    std::function<std::optional<std::string>(std::optional<std::string> found)> structureCheckFound;
};

class AccountingDatabase {
public:
    static constexpr std::string_view kFolderName = "Vorstel";
    static constexpr std::string_view kFileName = "vorstel_ledger.sqlite";
    static constexpr std::string_view kCopyPrefix = "vorstel_ledger.pre-upgrade-";
    static constexpr std::size_t kCopiesKept = 3;
    static constexpr std::string_view kOpenProblem =
        "Your books could not be opened, so nothing is being saved. Quit and reopen Vorstel; if this stays, restore a "
        "backup.";
    static constexpr std::string_view kUpgradeProblem =
        "Your books could not be upgraded for this version, so nothing is being saved. Restore a backup or reinstall "
        "the previous version.";
    static constexpr std::string_view kNoFolderReason = "Application Support directory unavailable";
    static constexpr std::string_view kNewerVersionProblem =
        "Your books were saved by a newer version of Vorstel, so they are open read-only and nothing is being saved. "
        "Install the newer version to work in them.";
    static constexpr std::string_view kForeignFileProblem =
        "The books file is not a Vorstel books file, so nothing is being saved. Move it aside or restore a backup.";
    // An empty books file where books were kept (the copy of the chain's head names it, or the
    // folder holds what earlier sessions left), and books whose pages or rows do not read.
    static constexpr std::string_view kDamagedFileProblem =
        "Your books file is damaged, so nothing is being saved. Restore a backup.";
    // What stopped the file from opening, when it is known, and what to do about it.
    static constexpr std::string_view kNoPermissionProblem =
        "Your books could not be opened because this user may not read or write the books file or its folder, so "
        "nothing is being saved. Give this user access to them, then reopen Vorstel.";
    static constexpr std::string_view kNoSpaceProblem =
        "Your books could not be opened because the disk is full, so nothing is being saved. Free some disk space, "
        "then reopen Vorstel.";
    static constexpr std::string_view kDiskErrorProblem =
        "Your books could not be read from the disk (an input/output error), so nothing is being saved. Check the "
        "disk, then reopen Vorstel.";
    // The sentence for a failure to open the file: damage, no permission, no space, an I/O error,
    // or kOpenProblem when it is none of them. `createError` is the errno of creating the file
    // (0 when it was created or already there).
    static std::string_view openProblemFor(const LedgerStorageError& error, int createError = 0);
    // This build leaves PRAGMA user_version at 0; a later build that older ones must not write sets it higher.
    static constexpr std::int64_t kUserVersion = 0;

    // ---- Making one ---------------------------------------------------------------------------

    // The books file at `file` (created when missing, 0600). Never fails: a file that cannot be
    // opened gives an empty in-memory book with the open problem set.
    static std::shared_ptr<AccountingDatabase> openFile(const std::filesystem::path& file,
                                                        std::shared_ptr<const Clock> clock,
                                                        LedgerFileOptions options = {});
    // The books in paths->applicationSupport (created 0700). No paths: the open problem as above.
    static std::shared_ptr<AccountingDatabase> openDefault(const std::optional<AppPaths>& paths,
                                                           std::shared_ptr<const Clock> clock);
    // A fresh, empty, migrated in-memory book.
    static Result<std::shared_ptr<AccountingDatabase>, LedgerStorageError> makeInMemory(
        std::shared_ptr<const Clock> clock);

    // What a process in `environment` uses: in memory under a harness, the file otherwise. Under a
    // harness a failure to make the in-memory book is returned as is, never answered with the
    // person's real file. `inMemoryMaker` defaults to makeInMemory.
    using InMemoryMaker =
        std::function<Result<std::shared_ptr<AccountingDatabase>, LedgerStorageError>(std::shared_ptr<const Clock>)>;
    static Result<std::shared_ptr<AccountingDatabase>, LedgerStorageError> openForEnvironment(
        const LedgerEnvironment& environment, std::shared_ptr<const Clock> clock, InMemoryMaker inMemoryMaker = {});

    // The process-wide instance: the installed one, or on first use openForEnvironment with the
    // process's environment and the system clock (which stops the process with "Failed to
    // initialize AccountingDatabase: ..." if even that fails). installShared replaces it (the
    // application at start, tests).
    static std::shared_ptr<AccountingDatabase> shared();
    static void installShared(std::shared_ptr<AccountingDatabase> database);

    // The process's own environment, for callers that have no LedgerEnvironment at hand: the
    // folder other areas keep their files in, and how the process is being run.
    static std::optional<std::filesystem::path> storageDirectory();
    static bool isRunningUnderTest();
    static bool isEvalHarness();
    // How long this thread has waited, in all, for the writer to be free before its writes
    // (nanoseconds since the thread began): a recording's wait behind a save is the difference
    // across it.
    static std::uint64_t writerWaitNanosecondsOnThisThread();

    ~AccountingDatabase();
    AccountingDatabase(const AccountingDatabase&) = delete;
    AccountingDatabase& operator=(const AccountingDatabase&) = delete;

    // ---- State --------------------------------------------------------------------------------

    const std::optional<std::string>& startupProblem() const { return startupProblem_; }
    std::optional<std::string> readOnlyReason() const;
    void setReadOnlyReason(std::optional<std::string> reason);
    bool isInMemory() const;
    void setLedgerKey(LedgerKeyProvider provider);
    std::optional<LedgerKey> ledgerKey() const;
    // The copy of the chain head kept outside the file. Books opened from a file get one over the
    // process-wide key store; in-memory books have none. Replaceable (tests, other key stores).
    void setChainHeadCopy(std::shared_ptr<ChainHeadCopy> copy);
    std::shared_ptr<ChainHeadCopy> chainHeadCopy() const;
    // The chain's head as the file holds it now (nothing before the first link).
    Result<std::optional<LedgerIntegrity::ChainHead>, LedgerStorageError> chainHead() const;
    // A new chain started in this file outside the database's own operations (a replacing
    // restore): the copy of the old chain's head is forgotten.
    void noteChainRestarted();
    // While a whole check of a chain not yet found sound runs, the heads that writes make are kept
    // back from the copy outside the file: such a chain never moves the copy on, so a copy left
    // behind reads as books that grew since, never as books vouched for. releaseHeadCopies records
    // the newest head kept back when `record`, else drops it; a chain started afresh drops it too
    // and ends the hold.
    void holdHeadCopies();
    void releaseHeadCopies(bool record);
    // The append-only triggers that were missing or altered when the file was opened (put back
    // then), until the books are replaced or reset. Every chain check reports them (guardsRemoved).
    std::vector<std::string> removedGuards() const;
    Result<std::vector<std::string>, LedgerStorageError> appliedMigrations() const;

    // ---- Journal (AccountingDatabaseJournal.cpp) -----------------------------------------------

    // One entry, or a list in order, in one write transaction with the chain extension; any
    // failure stores nothing of the call.
    Result<void, LedgerStorageError> saveJournalEntry(const JournalEntry& entry);
    // With `decision`, the proposal's status is moved in the same transaction (as
    // updateProposalStatus does), and decision->outcome says what that did once it has committed.
    Result<void, LedgerStorageError> saveJournalEntries(const std::vector<JournalEntry>& entries,
                                                        ProposalDecision* decision = nullptr);
    // The same, with `original` stored ahead of them when the file does not hold it yet (an entry
    // made since the last save is only in memory). Both are decided under the writer, where a
    // snapshot write also decides which entries the file lacks, so neither misses it nor stores
    // it twice.
    Result<void, LedgerStorageError> saveJournalEntriesAfter(const JournalEntry& original,
                                                             const std::vector<JournalEntry>& entries);
    // Newest first by date; entries with equal dates newest-written first. Every posting carries
    // `currencyCode`, the currency of the books (the journal does not store one per line). A large
    // journal of file books is read on connections of its own straight into the list.
    Result<NewestFirst<JournalEntry>, LedgerStorageError> fetchJournal(std::string_view currencyCode) const;
    // The same, and where each entry lies in storing order (`order`, left empty when the journal
    // could not be read in that order), for the whole chain check that follows opening.
    Result<NewestFirst<JournalEntry>, LedgerStorageError> fetchJournal(std::string_view currencyCode,
                                                                       JournalOrder& order) const;
    // The same as a std::vector, newest first.
    Result<std::vector<JournalEntry>, LedgerStorageError> fetchAllJournalEntries(std::string_view currencyCode) const;
    Result<std::optional<JournalEntry>, LedgerStorageError> fetchJournalEntry(const Uuid& id,
                                                                              std::string_view currencyCode) const;
    Result<std::int64_t, LedgerStorageError> entryCount() const;
    Result<std::int64_t, LedgerStorageError> lineCount() const;
    Result<LedgerBalance, LedgerStorageError> verifyLedgerBalance() const;
    // Always refused: corrections are reversing entries.
    Result<void, LedgerStorageError> deleteJournalEntry(const Uuid& id);

    // ---- Hash chain (AccountingDatabaseChain.cpp) ----------------------------------------------

    static constexpr std::string_view kIntegrityReadOnlyReason =
        "The ledger failed its integrity check, so it is read-only. Restore from a backup.";

    // Links every stored entry that has no link yet, in storing order, in one write transaction,
    // and appends the new head. Gated. Commits nothing without a key, when the chain was linked
    // under another key, or when the chain does not end where its head says (tampering is left
    // for the check to report, never sealed by a new head). After the head only entries stored
    // while no key was available are linked.
    Result<void, LedgerStorageError> chainExistingEntries();
    // Verifies the stored chain in one read (LedgerIntegrity::verifyStoredChain, with the copy of
    // the head when one is kept): clean, the problems in chain order, or not checked (no key,
    // another key than the chain's, or the journal could not be read). Not gated.
    LedgerIntegrity::Check verifyChain() const;
    // The same check against a journal the caller has just read with fetchJournal, so opening the
    // books reads the journal once: only the links come from the file here.
    LedgerIntegrity::Check verifyChain(const NewestFirst<JournalEntry>& storedJournal) const;
    // The check opening makes before the window works: as verifyChain(storedJournal) (storedJournal
    // may be null), except that the links up to the last verified checkpoint are not recomputed;
    // `deferredLinks` says how many were left for verifyChainInFull, which the opener runs on a
    // worker. Every other finding (head, key, order, entries without a link, the links after the
    // checkpoint) is made here. Nothing is written: a clean check that left nothing out names the
    // links it verified (`verified`), for the opener to keep once it knows the books are writable.
    struct OpeningCheck {
        LedgerIntegrity::Check check;
        std::size_t deferredLinks = 0;
        std::optional<LedgerIntegrity::ChainHead> verified;
    };
    OpeningCheck verifyChainAtOpening(const NewestFirst<JournalEntry>* storedJournal);
    // verifyChain() over the whole chain; when it finds nothing and the books are writable, the
    // links it verified become the new checkpoint. Not gated otherwise; any thread.
    LedgerIntegrity::Check verifyChainInFull();
    // The same whole check over the journal opening read (`opened`, in its storing order): only the
    // chain's rows and the entries stored since are read from the file. Books not as the ledger
    // writes them, or a journal read without its order, are checked as verifyChainInFull() checks.
    LedgerIntegrity::Check verifyChainInFull(const OpenedJournal& opened);
    // Keeps `verified` (links a whole check found sound) as the last verified checkpoint. Gated:
    // read-only books are left as they are. A failure is only logged.
    void keepCheckpoint(const LedgerIntegrity::ChainHead& verified);
    // Entries stored while they could not be linked (no key, or a chain this key may not extend)
    // wait after the head, each with a mark in the file. A mark cannot vouch for its entry (it was
    // written without a key, so anyone could write one), so the chaining links on its own only the
    // entries this process stored; entries marked in an earlier run wait until the person confirms
    // them, their number and total shown. Entries stored with the key are linked past them. A
    // marked entry the ledger could not have written (unbalanced, or a line on an account outside
    // the chart) is never asked about or linked: it is an integrity problem. So is one the person
    // said they did not record, an answer kept in the file under the key.
    struct WaitingEntries {
        std::vector<std::string> ids;       // in storing order
        std::int64_t totalCents = 0;        // the debits of them all
        std::vector<std::string> unsound;   // marked, unlinked, and not as the ledger writes entries
        std::vector<std::string> disowned;  // marked, unlinked, and disowned by the person
        bool operator==(const WaitingEntries&) const = default;
    };
    // The marked entries that only the person's confirmation may link (empty when none, or when the
    // chain cannot be extended under this key: then nothing is asked), and those never linked.
    Result<WaitingEntries, LedgerStorageError> entriesAwaitingConfirmation() const;
    // Keeps in the file, sealed under the ledger key, that the person did not record `ids`. Gated;
    // refused without the key.
    Result<void, LedgerStorageError> disownWaitingEntries(const std::vector<std::string>& ids);
    // Links exactly the entries `shown` lists, the ones the person confirmed, and every entry this
    // process stored after them. Gated. Refused with a stale-confirmation error and nothing linked
    // when the waiting entries are no longer what was shown.
    Result<void, LedgerStorageError> confirmWaitingEntries(const WaitingEntries& shown);
    // Entries the legacy move or any other writer of this process stored without a link.
    void noteStoredWithoutLink(const std::vector<std::string>& ids);
    // Chains what is unchained (a refusal is only logged), verifies, then applies the outcome:
    // problems set kIntegrityReadOnlyReason; a clean check lifts that reason (and no other); a
    // check that did not run is logged and changes nothing.
    LedgerIntegrity::Check checkIntegrity();

    // The file's structure: PRAGMA quick_check on a connection of its own (so it runs beside the
    // opening's reads), nothing when every page and index reads as SQLite wrote it, what is wrong
    // otherwise. Any thread.
    std::optional<std::string> checkStructure() const;
    // Applies checkStructure's answer, before anything is written at opening: damage makes the
    // books read-only with kDamagedFileProblem and nothing more is written, a whole file gets the
    // guards noted missing at opening put back. Once per opening; later calls do nothing.
    void judgeStructure(const std::optional<std::string>& damage);
    // checkStructure on a worker of `pool`, on a read connection of its own, while the books are
    // in use, judged on that worker when it ends. Until a whole verdict, commits go into the
    // write-ahead log as usual but nothing moves the log into the file (neither the move after a
    // long commit, nor a save's, nor the one on closing), so the file the check reads never
    // changes under it and a damaged file is never written over: after damage, what was committed
    // meanwhile stays in the log. Books in memory are checked and judged at once. Nothing when the
    // structure is judged or being checked already.
    void checkStructureAside(WorkerPool& pool = WorkerPool::shared());
    // Returns once the structure is judged, running the check aside here when no worker has taken
    // it; at once when none runs. Lifts every hold below. Blocks: never on the window's thread
    // while a check is aside.
    void awaitStructureJudgment();
    // While a hold is kept (they count), the check aside waits between its steps, started or not:
    // opening's reads keep every core busy meanwhile, and large books are shown before the verdict
    // anyway. Small books, which wait for the verdict, lift the holds by awaiting it. Any thread.
    void holdStructureCheck();
    void releaseStructureCheck();
    // Calls `judged(damaged)` once the structure is judged: here when it is already (or no check
    // runs aside), else on the worker that judged it.
    void whenStructureJudged(std::function<void(bool damaged)> judged);
    // Whether the log is kept out of the file: a check aside runs, or found the file damaged.
    bool checkpointsHeld() const { return checkpointsHeld_.load(std::memory_order_acquire); }
    // The saved records held against their seal (SavedRecordsSeal.h), on a connection of its own
    // (so it runs beside the opening's reads) and without writing: records that do not match their
    // seal or were sealed beside another journal (recordsAltered), or older than the last sealed
    // save the copy of the chain's head names, or unsealed where sealed ones were saved
    // (recordsRolledBack). Unsealed records where none were sealed (books of an earlier version)
    // are accepted, with a log line; the next save seals them. Nothing is found without the key
    // or when the row does not read (the opening's own reads report that). The proposal audit log
    // is held against its own seal (ProposalAuditSeal.h) in the same read: rows that do not match
    // it, or fewer rows than the records' seal says were sealed, are auditAltered; a log without a
    // seal is accepted the same way. What it finds is kept and reported by every chain check until
    // the books are replaced or reset. Any thread.
    std::vector<LedgerIntegrity::Problem> checkSavedRecords();
    // Whether judgeStructure has run, and whether it found damage.
    bool structureJudged() const;
    bool structureDamaged() const;

    // ---- Proposal audit log (AccountingDatabaseAudit.cpp); none of these is gated -----------

    // Inserts the proposal's row with status "proposed". An id already recorded fails with the
    // database's constraint error and leaves that row as it was.
    Result<void, LedgerStorageError> recordProposalAudit(const LedgerMutationProposal& proposal);
    // Moves a "proposed" row to `status` with its decision time; a decided row and an unknown id
    // are left unchanged (the result says which).
    Result<ProposalStatusChange, LedgerStorageError> updateProposalStatus(const Uuid& proposalId, ProposalStatus status,
                                                                          Date decisionAt);
    // Every row, newest createdAt first.
    Result<std::vector<ProposalAuditRecord>, LedgerStorageError> fetchProposalAudits() const;
    Result<std::optional<ProposalAuditRecord>, LedgerStorageError> fetchProposalAudit(const Uuid& id) const;

    // ---- State row (AccountingDatabaseState.cpp) -----------------------------------------------

    // Stores the entries whose ids are not stored yet, extends the chain and lists the snapshot's
    // pieces in the snapshot row, in one write transaction. The snapshot is cut and its pieces'
    // digests taken before that, the new entries and the pieces already stored found
    // (entriesNotStored, piecesStored) on the calling thread, and the pieces not stored yet
    // stored about a megabyte at a time, each in a write of its own; the pieces no longer listed
    // are dropped after it the same way (books in memory do all of it in the one transaction). So
    // the writer is held only for a little of what changed at a time, and never through a sync:
    // each of these writes commits without waiting for the disk (CommitSync::bySave), and the save
    // then makes the log durable itself, on the calling thread and without the writer, after each
    // run of pieces and after the listing, before the chain's head or the records' seal is copied
    // outside the file and before it returns success. A recording made during a save, even one
    // that stores the whole document anew, waits for a write's own work at most, never for the
    // disk. Then, on the calling thread (the save's own) and without holding up other writes, the
    // write-ahead log is moved into the file (checkpointLog).
    //
    // The log is moved after every save, not inside whichever commit finds it long, as SQLite
    // would: a recording made just after a large save would otherwise copy the whole save into the
    // file before returning. A commit moves it itself only when kLongLogFrames pages have gathered
    // with no save, which bounds the log when nothing saves. Once all of a log of kLongLogFrames
    // pages or more is in the file it is cut back to nothing, so it does not keep the size of the
    // largest write; a shorter one keeps its room (cutting it back would hold up recordings).
    static constexpr int kLongLogFrames = 16384;
    // The log is kept in room written ahead (BatchedLogVfs::extendLog): after each save it is made
    // at least kLogRoomBytes long, on the save's thread, and whenever a commit leaves less than
    // kLogRoomAheadBytes of room past the log's end, a worker makes it kLogRoomBytes longer than
    // that end, beside the writer and without holding it. A recording's commit then overwrites
    // blocks the disk already holds, and its sync carries no change of the file's size. Past the
    // last valid frame the log's own checks make anything read as its end, so the zeros are never
    // taken for a commit.
    static constexpr std::int64_t kLogRoomBytes = 4 * 1024 * 1024;
    static constexpr std::int64_t kLogRoomAheadBytes = 2 * 1024 * 1024;
    Result<void, LedgerStorageError> persistState(std::string_view snapshot, const NewestFirst<JournalEntry>& entries);
    // Whether the file holds the books' state row. New books and books just reset hold none until
    // their first save; a journal entry committed before it would leave a journal beside no state,
    // which the next start cannot tell from a row that was lost.
    bool holdsStateRow() const;
    // The snapshot, put together from its pieces (or as an earlier book stored it whole). Nothing
    // when there is no row; a corruptRow error when the row lists pieces that are missing or of
    // another length.
    Result<std::optional<std::string>, LedgerStorageError> loadStateSnapshot() const;
    // The same snapshot handed over in pieces of at most `window` bytes, in one read transaction
    // (SqliteConnection::readValueInPieces): true when every byte was handed over; false when
    // there is no row, the payload is NULL or neither blob nor text, or `took` stopped the read;
    // the corruptRow error of loadStateSnapshot for missing pieces.
    Result<bool, LedgerStorageError> readStateSnapshotInPieces(std::size_t window,
                                                               const std::function<char*(std::size_t)>& room,
                                                               const std::function<bool(std::size_t)>& took) const;
    // The same snapshot taken by `reader`. In file books, the long transactions list of a snapshot
    // in pieces is read in slices (LedgerSnapshotReader::readInSlices) on read connections of
    // their own beside the reader connection, each in a read transaction that reads the same
    // state row; anything else is handed over as readStateSnapshotInPieces hands it, in windows of
    // `window` bytes. True when every byte was taken; otherwise as readStateSnapshotInPieces.
    Result<bool, LedgerStorageError> readStateSnapshotInto(LedgerSnapshotReader& reader, std::size_t window) const;
    // Keeps unreadable snapshot bytes aside. Never fails the caller; a failure is only logged. A file
    // this build does not own (saved by a newer version, or another program's) gets nothing.
    void quarantineCorruptSnapshot(std::string_view bytes, std::string_view reason);
    Result<std::int64_t, LedgerStorageError> quarantineCount() const;

    // Empties the books in one transaction: the state row deleted, the journal, chain, audit and
    // snapshot-piece tables dropped and re-created empty; schema_version and the quarantined
    // snapshots (kept for recovery) stay. Not gated.
    Result<void, LedgerStorageError> wipeAllDataForAccountReset();
    // Puts restored books in place of these in one write transaction: the state row, journal,
    // chain and audit log go as in the reset, then `entries` (in list order; an id named twice is
    // stored once) and the `snapshot` row come, so a failure part-way leaves the old books whole,
    // never a mix and never a doubled journal. Each entry passes the append's own checks, and one
    // that does not fails the whole replacement. The quarantined snapshots stay. The restored
    // entries are left unlinked for the next chaining pass, which links them into a new chain
    // under this device's key; the copy of the old chain's head is forgotten. Passes the gate
    // only for a start-up problem: replacing is how books that failed their integrity check or
    // were kept aside become writable again (the read-only reason itself is the caller's to lift).
    Result<void, LedgerStorageError> replaceBooks(std::string_view snapshot, const std::vector<JournalEntry>& entries);

    // Runs `work` on the writer connection outside any transaction, for the legacy move, the
    // restore and maintenance that needs raw SQL. A LedgerFailure thrown by `work` is returned.
    Result<void, LedgerStorageError> withWriter(const std::function<void(SqliteConnection&)>& work);

private:
    AccountingDatabase(std::unique_ptr<SqliteConnection> writer, std::unique_ptr<SqliteConnection> reader,
                       std::shared_ptr<const Clock> clock);

    static std::shared_ptr<AccountingDatabase> makeOverMemory(std::shared_ptr<const Clock> clock,
                                                              std::optional<std::string> startupProblem);
    void openFileBooks(const std::filesystem::path& file, const LedgerFileOptions& options);
    bool takePreUpgradeCopy(const LedgerFileOptions& options);
    void migrateAtStart();

    std::optional<LedgerStorageError> requireWritable() const;
    // The file was saved by a newer version or is another program's: opened read-only, never written.
    bool isLeftAsItIs() const;
    // One chain check: from the last verified checkpoint when asked (`skipped` links were taken as
    // sound), and the links it covered (`verified`: their number and the last hash).
    struct ChainCheckRun {
        LedgerIntegrity::Check check;
        std::size_t skipped = 0;
        std::optional<LedgerIntegrity::ChainHead> verified;
    };
    ChainCheckRun runChainCheck(const NewestFirst<JournalEntry>* storedJournal, bool fromCheckpoint) const;
    LedgerIntegrity::Check verifyChainAgainst(const NewestFirst<JournalEntry>* storedJournal) const;
    // Runs `work` inside one read transaction / one write transaction; LedgerFailure → error.
    // A write's commit is on the disk before it returns, unless it is one of a save's
    // (CommitSync::bySave): that commit returns once its log frames are written, without
    // waiting for the disk, so the writer is never held through a save's sync; the save makes
    // the log durable itself (syncSavedLog), without the writer, before it reports anything done.
    enum class CommitSync { durable, bySave };
    template <class T, class Work>
    Result<T, LedgerStorageError> read(Work&& work) const;
    template <class T, class Work>
    Result<T, LedgerStorageError> write(Work&& work, CommitSync sync = CommitSync::durable);
    // The writer's commits made as a save's for as long as it lives (file books synced on every
    // commit only): synchronous=NORMAL and the log's writes not gathered, so SQLite writes each
    // frame itself and reports a failed write. Every other write commits as before: durable.
    class CommitsBySave {
    public:
        CommitsBySave(AccountingDatabase& books, CommitSync sync);
        ~CommitsBySave();
        CommitsBySave(const CommitsBySave&) = delete;
        CommitsBySave& operator=(const CommitsBySave&) = delete;

    private:
        AccountingDatabase& books_;
        bool active_ = false;
    };
    // Makes every commit of a save durable: the write-ahead log synced, on the calling thread,
    // without the writer (recordings commit meanwhile). Nothing for books whose commits need none.
    std::optional<LedgerStorageError> syncSavedLog();
    // Set when the writer could not be put back to syncing every commit after a save's write: the
    // next write tries again, and is refused if it still cannot (never committed unsynced).
    bool commitsUnsynced_ = false;  // guarded by writerMutex_
    // Runs `work` inside one read transaction of a read connection of its own (file books), so a
    // long read holds no connection other callers read through; in memory, as read() does.
    Result<void, LedgerStorageError> readAlone(const std::function<void(SqliteConnection&)>& work) const;

    // An entry this transaction stored, as its rows read back (what the chain hashes), when that
    // could be told from the values written; nothing sends the chain to the rows themselves.
    struct WrittenEntry {
        std::string id;
        std::optional<JournalEntry> asStored;
    };
    // Validates one entry and inserts its rows (inside the caller's write transaction).
    WrittenEntry writeJournalEntry(JournalRowWriter& rows, const JournalEntry& entry) const;
    // The entries `entries` lists that the file does not hold yet, each once, in the list's order,
    // read through the save connection without holding the writer. Nothing for in-memory books or
    // when that read fails: the save then looks under the writer.
    std::optional<std::vector<const JournalEntry*>> entriesNotStored(const NewestFirst<JournalEntry>& entries);
    SqliteConnection& saveConnection();  // saveMutex_ held
    // Moves what it can of the write-ahead log into the file through the save connection,
    // waiting for no writer or reader, then cuts a long log back when all of it was moved (file
    // books only). A failure is only logged.
    void checkpointLog();
    // Makes the log at least `bytes` long with room written ahead (above), without the writer;
    // nothing for books in memory, read-only or closing. Failures are logged: the log then grows
    // as commits append.
    void keepLogRoom(std::int64_t bytes);
    // Hands the room past the log's end as the last commit left it to the worker, unless it is
    // already asked for (afterCommit, under writerMutex_).
    void askForLogRoom();
    // SQLite's call after each commit of the writer (installed in place of its own checkpoint).
    static int afterCommit(void* books, sqlite3* db, const char* schema, int frames);
    // Moves a "proposed" row to the decision, inside the caller's write transaction.
    ProposalStatusChange decide(SqliteConnection& db, const Uuid& proposalId, ProposalStatus status,
                                Date decisionAt) const;
    // Seals the proposal audit log as it stands, inside the caller's write transaction, and gives
    // the rows sealed; without the ledger key takes its seal away and gives 0 (ProposalAuditSeal.h).
    std::uint64_t resealAudit(SqliteConnection& db) const;
    // Makes the snapshot row list `pieces`, storing those not stored yet and dropping those no
    // longer listed (inside the caller's write transaction).
    // The pieces are sealed under the ledger key (none without one) as the row's next generation
    // at the chain's last link; the generation is returned (0: unsealed).
    std::uint64_t writeStateRow(SqliteConnection& db, const std::vector<SnapshotPiece>& pieces) const;
    // The parts of writeStateRow, for a save that holds the writer for each in a write of its own.
    // rowsOfPieces: the rows of pieces [begin, end), storing those not stored yet (a piece whose
    // entry in `known` is not 0 is taken as stored at that row). listPieces: the state row made to
    // list the pieces at `rows`, sealed as writeStateRow seals; returns the seal's generation.
    static std::vector<std::int64_t> rowsOfPieces(SqliteConnection& db, const std::vector<SnapshotPiece>& pieces,
                                                  std::size_t begin, std::size_t end,
                                                  const std::vector<std::int64_t>& known);
    std::uint64_t listPieces(SqliteConnection& db, const std::vector<SnapshotPiece>& pieces,
                             const std::vector<std::int64_t>& rows) const;
    // The rows the pieces are stored at now (0: not stored), read through the save's own
    // connection without the writer; nothing for books in memory or when the read failed.
    std::optional<std::vector<std::int64_t>> piecesStored(const std::vector<SnapshotPiece>& pieces);
    // After a save that listed its pieces: the pieces the state row no longer lists are deleted a
    // few at a time, each few in a write of its own, unless the books were replaced or reset since
    // `replacementsSeen` (whose rows are others). A failure is only logged: the next save drops
    // what is left.
    void dropPiecesNoLongerListed(std::uint64_t replacementsSeen);
    static void noteWriterWait(std::chrono::steady_clock::duration waited);
    std::optional<SavedRecordsSeal> sealFor(SqliteConnection& db, const std::vector<SnapshotPiece>& pieces) const;
    // What the saved records' seal says of `list` as stored (checkSavedRecords), and what the
    // proposal audit log's seal says of the log beside the records' `recordsSeal`.
    std::vector<LedgerIntegrity::Problem> recordsProblems(SqliteConnection& db,
                                                          const std::optional<SnapshotPieceList>& list,
                                                          const std::optional<LedgerKey>& key,
                                                          std::uint64_t copiedGeneration) const;
    std::optional<LedgerIntegrity::Problem> auditProblem(SqliteConnection& db, const std::optional<LedgerKey>& key,
                                                         const std::optional<SavedRecordsSeal>& recordsSeal) const;
    // After a commit that sealed the records as `generation`: the copy of the chain's head keeps it.
    void publishSealedRecords(std::uint64_t generation);
    // Deletes the state row and drops and re-creates the journal, chain and audit tables empty
    // (inside the caller's write transaction); the quarantined snapshots stay.
    static void recreateEmptyBooks(SqliteConnection& db);
    // The local key store's purpose key `ledger` under key id "mk1", looked up at each call (so a
    // store configured later is used); nothing when the key store fails for any reason.
    static LedgerKeyProvider defaultLedgerKeyProvider();
    // Extends the chain inside the caller's write transaction; errors roll the caller back.
    // `justWritten`: the entries this transaction stored; those left unlinked are marked keyless.
    // Returns the new head when links were added (to be copied once the transaction commits).
    // `confirmed`: marked entries the person confirmed, linked as if this process had stored them.
    std::optional<LedgerIntegrity::ChainHead> chainPending(SqliteConnection& db,
                                                           const std::vector<WrittenEntry>& justWritten,
                                                           const std::vector<std::string>& confirmed = {});
    // Where the chain ended after the last commit on the writer when that commit extended it: the
    // next extension starts there without reading the chain's end, its head and the key's
    // fingerprint again. It holds only while the file is as that commit left it: the commit was
    // the writer's last write (every write and every raw use of the writer counts, writes_), and no
    // other connection or process has committed since (PRAGMA data_version). Guarded by
    // writerMutex_.
    struct ChainTip {
        std::uint64_t afterWrite = 0;
        std::int64_t dataVersion = 0;
        LedgerKey key{};
        std::string entryId;  // the last link's entry, and its rowid
        std::int64_t entryRowid = 0;
        LedgerIntegrity::ChainHead head;
    };
    // The tip, taken (none is left behind), when it still holds for `key`.
    std::optional<ChainTip> takeChainTip(SqliteConnection& db, const LedgerKey& key);
    // Inside a write that changes none of the journal's and chain's tables (a snapshot row, the
    // log's room): the tip the last commit left holds after this write too, once it commits.
    void keepChainTip(SqliteConnection& db);
    // The marked entries after the head that neither this process stored nor `confirmed` lists.
    WaitingEntries waitingEntries(SqliteConnection& db) const;
    bool storedHere(const std::string& id) const;
    void publishHead(const std::optional<LedgerIntegrity::ChainHead>& head);
    // Whether the copy of the head outside the file names a chain (a read failure counts as no).
    bool headCopyKept() const;
    LedgerIntegrity::StoredChain readStoredChain(SqliteConnection& db) const;
    // The chain from its last verified checkpoint on (that link first), when the checkpoint holds
    // under the key and the chain still has its link; nothing otherwise.
    std::optional<LedgerIntegrity::StoredChain> readStoredChainFromCheckpoint(SqliteConnection& db,
                                                                              const LedgerIntegrity::Key& key) const;
    bool checkOwnership(const LedgerFileOptions& options);
    // Opens the file no further: every connection stays read-only and none folds the write-ahead
    // log into the file when it closes.
    void leaveFileAsItIs();
    // The guards missing or altered at opening, found without writing: the books are read-only
    // for integrity until they are put back (judgeStructure, once the file is found whole).
    void noteMissingGuards();
    // Marks the copy of the chain's head as being replaced (ChainHeadCopy::markReplacing), before
    // a reset or a replacing restore; the copy, for endReplacing, or null when none is kept.
    std::shared_ptr<ChainHeadCopy> markCopyReplacing();
    // Puts back the append-only triggers that are missing or altered, in one write, and keeps
    // their names for the integrity check; a file that had them all is not written.
    void restoreGuards();
    // The check as it stands, with the guards found missing at opening added to it.
    LedgerIntegrity::Check withRemovedGuards(LedgerIntegrity::Check check) const;
    // An entry as stored, built from its rows (postings carry `currencyCode`).
    // Every journal entry with its lines, newest first, inside a read already begun.
    // `order`, when given, gets where each entry lies in storing order.
    static NewestFirst<JournalEntry> readAllEntries(SqliteConnection& db, std::string_view currencyCode,
                                                    JournalOrder* order = nullptr);
    // What the chain hashes of every entry, in storing order, read as readAllEntries reads (the same
    // rows refused as damage) without making the entries.
    static LedgerIntegrity::StoredJournal readStoredJournal(SqliteConnection& db);
    static JournalEntry entryFromRecords(const JournalEntryRecord& row, const std::vector<JournalLineRecord>& lines,
                                         std::string_view currencyCode);
    static std::optional<JournalEntry> storedEntry(SqliteConnection& db, const std::string& id);
    std::string now() const;

    std::unique_ptr<SqliteConnection> writer_;
    std::unique_ptr<SqliteConnection> reader_;  // null in memory: reads share the writer
    bool structureJudged_ = false;              // under stateMutex_
    // Set while a check aside runs and kept after it found damage: no checkpoint moves the log.
    std::atomic<bool> checkpointsHeld_{false};
    bool structureCheckAside_ = false;                             // under stateMutex_: handed to a worker
    std::vector<std::function<void(bool)>> structureJudgedCalls_;  // under stateMutex_
    std::function<std::optional<std::string>(std::optional<std::string>)> structureCheckFound_;  // construction only
    // The connection the check aside reads on, while it does (interrupted when the books close).
    mutable std::mutex structureCheckMutex_;
    mutable sqlite3* structureCheckHandle_ = nullptr;  // under structureCheckMutex_
    int structureCheckHolds_ = 0;                      // under structureCheckMutex_
    bool structureCheckAwaited_ = false;               // under structureCheckMutex_: the holds are lifted
    mutable std::condition_variable structureCheckGoesOn_;
    // Called between the check's steps: returns once no hold keeps it (or the books close).
    void waitWhileStructureCheckHeld() const;
    std::atomic<bool> closing_{false};
    // Sets whether closing a connection of these books moves the log into the file.
    void setCheckpointOnClose(bool allowed);
    bool structureDamaged_ = false;             // under stateMutex_
    std::vector<std::string> guardsToPutBack_;  // under stateMutex_: noted at opening, put back once judged
    std::shared_ptr<const Clock> clock_;
    mutable std::mutex writerMutex_;
    std::uint64_t writes_ = 0;          // writes begun on the writer; guarded by writerMutex_
    std::uint64_t committedWrite_ = 0;  // the last of them that committed; guarded by writerMutex_
    std::optional<ChainTip> chainTip_;  // guarded by writerMutex_
    mutable std::mutex readerMutex_;
    mutable std::mutex stateMutex_;  // guards readOnlyReason_ and ledgerKey_
    std::optional<std::string> readOnlyReason_;
    std::optional<std::string> startupProblem_;  // written during construction only
    LedgerKeyProvider ledgerKey_;
    std::shared_ptr<ChainHeadCopy> headCopy_;                     // guarded by stateMutex_
    bool headsHeld_ = false;                                      // guarded by stateMutex_
    std::optional<LedgerIntegrity::ChainHead> heldHead_;          // guarded by stateMutex_: the newest kept back
    std::vector<std::string> removedGuards_;                      // guarded by stateMutex_
    std::vector<LedgerIntegrity::Problem> recordsProblems_;       // guarded by stateMutex_: checkSavedRecords
    std::unordered_set<std::string> storedUnlinked_;              // guarded by stateMutex_: ids stored without a link
    bool normalSynchronous_ = false;                              // written during construction only
    std::function<void()> duringChainCheck_;                      // written during construction only
    std::function<std::optional<std::string>()> beforeSaveSync_;  // written during construction only
    std::atomic<int> savesUnderWay_{0};                           // saves whose log is not yet moved into the file
    enum class StateRow { unknown, absent, present };
    mutable std::atomic<StateRow> stateRow_{StateRow::unknown};  // holdsStateRow, read from the file once
    std::atomic<std::uint64_t> replacements_{0};  // resets and replacements begun, which empty the journal
    std::mutex saveMutex_;
    // The saves' own connection (file books): it finds a save's new entries before the write and
    // moves the log after it. Guarded by saveMutex_; opened at the first use, again after a failure.
    std::unique_ptr<SqliteConnection> saveConnection_;
    // The log's room kept ahead (keepLogRoom): the size of a log frame (0: no room is kept, for
    // books in memory or not synced on every commit; set at opening), where the last commit left
    // the log's end, how long the log is known to be with durable room, and whether the worker was
    // asked for more. logRoomMutex_ orders the worker's room with a save's room and its cut of a
    // long log.
    static constexpr std::int64_t kLogHeaderBytes = 32;       // the log's own header
    static constexpr std::int64_t kLogFrameHeaderBytes = 24;  // each frame's, before its page
    std::int64_t logFrameBytes_ = 0;
    std::atomic<std::int64_t> logEnd_{0};
    std::atomic<std::int64_t> logRoomEnd_{0};
    std::atomic<bool> logRoomAsked_{false};
    std::mutex logRoomMutex_;
    // The worker's room, handed in under writerMutex_ and waited for by a save before it moves the
    // log; ended first when the books close, with the structure check.
    std::unique_ptr<WorkerPool::Group> logRoomWork_;
    // The structure check aside; ended first when the books close.
    std::unique_ptr<WorkerPool::Group> structureCheck_;
};

// ---- Access templates (private; defined here because several .cpp files use them) ------------

template <class T, class Work>
Result<T, LedgerStorageError> AccountingDatabase::read(Work&& work) const {
    std::unique_lock lock(reader_ ? readerMutex_ : writerMutex_);
    SqliteConnection& db = reader_ ? *reader_ : *writer_;
    try {
        // One read transaction, so every query of the access sees the same committed state.
        db.execute("BEGIN");
        struct EndRead {
            SqliteConnection& db;
            ~EndRead() {
                try {
                    db.execute("COMMIT");
                } catch (const LedgerFailure&) {
                    // Ending a read cannot lose anything.
                }
            }
        } endRead{db};
        if constexpr (std::is_void_v<T>) {
            work(db);
            return Result<void, LedgerStorageError>();
        } else {
            return T(work(db));
        }
    } catch (const LedgerFailure& failure) {
        return makeFailure(failure.error());
    }
}

template <class T, class Work>
Result<T, LedgerStorageError> AccountingDatabase::write(Work&& work, AccountingDatabase::CommitSync sync) {
    const auto asked = std::chrono::steady_clock::now();
    std::unique_lock lock(writerMutex_);
    noteWriterWait(std::chrono::steady_clock::now() - asked);
    const std::uint64_t thisWrite = ++writes_;
    try {
        const CommitsBySave commits(*this, sync);
        SqliteTransaction transaction(*writer_);
        if constexpr (std::is_void_v<T>) {
            work(*writer_);
            transaction.commit();
            committedWrite_ = thisWrite;
            return Result<void, LedgerStorageError>();
        } else {
            T value = work(*writer_);
            transaction.commit();
            committedWrite_ = thisWrite;
            return value;
        }
    } catch (const LedgerFailure& failure) {
        return makeFailure(failure.error());
    }
}

}  // namespace vorstel
