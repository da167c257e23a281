// Making the store, loading the books at start, the integrity check and the read-only state.
#include "store/AccountingStore.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "kit/ThreadParts.h"
#include "kit/WorkerPool.h"
#include "ledger/LegacyJournalMigrator.h"
#include "platform/FreeHeap.h"
#include "store/ActiveRecords.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreLoadingArea = "AccountingStore";
// How much of the snapshot row is read, and its text held, at a time.
constexpr std::size_t kSnapshotWindow = std::size_t{32} << 20;
// Journals of at least this many entries have their index and totals made while the row is read.
constexpr std::size_t kJournalMadeWhileReading = 4096;
// Journals of at least this many entries are shown before the file's structure is judged.
constexpr std::size_t kShownBeforeTheStructureCheck = 4096;
// Lists of at least this many transactions are settled in up to this many parts at once.
constexpr std::size_t kTransactionsWorthSharing = 65'536;
constexpr std::size_t kMostParts = 8;

// One legacy document: the data stored under `key`, decoded; nothing when absent or unreadable.
template <class T>
std::optional<T> readLegacy(const Settings& settings, std::string_view key, Date now) {
    const auto blob = settings.dataValue(key);
    if (!blob) return std::nullopt;
    json::CodingOptions options;
    options.now = now;
    auto decoded =
        json::decodeText<T>(std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()), options);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

template <class T>
std::vector<T> readLegacyList(const Settings& settings, std::string_view key, Date now) {
    return readLegacy<std::vector<T>>(settings, key, now).value_or(std::vector<T>{});
}

// The check of the file's structure held (AccountingDatabase::holdStructureCheck) while it lives.
class HeldStructureCheck {
public:
    explicit HeldStructureCheck(AccountingDatabase& db) : db_(db) { db_.holdStructureCheck(); }
    ~HeldStructureCheck() { db_.releaseStructureCheck(); }
    HeldStructureCheck(const HeldStructureCheck&) = delete;
    HeldStructureCheck& operator=(const HeldStructureCheck&) = delete;

private:
    AccountingDatabase& db_;
};

// Whether the opening check left links to the whole check on a worker.
bool leavesCheckToWorker(const AccountingStore::StoredBooks& books) {
    return books.deferredLinks > 0 && books.check.outcome != LedgerIntegrity::Check::Outcome::notChecked;
}

}  // namespace

AccountingStore::AccountingStore(Services services, bool loadPersistedData)
    : BooksView(placeholderBusiness(services.clock.now())),
      services_(std::move(services)),
      life_(std::make_shared<Life>(Life{this})),
      writerState_(std::make_shared<WriterState>()) {
    booksRevision_ = services_.settings.integerValue(kBooksRevisionKey).value_or(0);
    const double lastSynced = services_.settings.doubleValue(kLastSyncedAtKey).value_or(0);
    setLastSyncedAt(lastSynced > 0 ? std::optional<Date>(Date::fromUnixSeconds(lastSynced)) : std::nullopt);
    if (!loadPersistedData) return;
    loadData(readStoredBooks(*services_.database, services_.settings, services_.clock, services_.chain, currencyCode(),
                             services_.calendar));
    if (const auto& problem = services_.database->startupProblem()) setPersistenceError(*problem);
}

AccountingStore::AccountingStore(Services services, StoredBooks books) : AccountingStore(std::move(services), false) {
    loadData(std::move(books));
    if (const auto& problem = services_.database->startupProblem()) setPersistenceError(*problem);
}

AccountingStore::StoredBooks AccountingStore::readStoredBooks(AccountingDatabase& db, const Settings& settings,
                                                              const Clock& clock, LedgerChainVerifier* chain,
                                                              const std::string& currencyCode) {
    return readBooks(db, settings, clock, chain, currencyCode, nullptr);
}

AccountingStore::StoredBooks AccountingStore::readStoredBooks(AccountingDatabase& db, const Settings& settings,
                                                              const Clock& clock, LedgerChainVerifier* chain,
                                                              const std::string& currencyCode,
                                                              const Calendar& calendar) {
    return readBooks(db, settings, clock, chain, currencyCode, &calendar);
}

namespace {

// What the store makes of a long list taken as it was read: its index by id, and the slots and
// records of the transactions not deleted, counting the usage modes they carry meanwhile.
void prepare(PreparedTransactions& prepared, std::string timeZoneId,
             const std::function<CompactTransactions::MonthOf()>& monthNumbers) {
    const NewestFirst<Transaction>& list = prepared.list;
    WorkerPool::Group indexing;
    indexing.run([&prepared] { prepared.index = SlotIndex::of(prepared.list); });
    // One tally a part, each on a cache line of its own: the parts count at once.
    struct alignas(64) Tally {
        unsigned modes = 0;
        std::size_t withoutMode = 0;
    };
    const std::size_t parts = partsFor(list.size(), kTransactionsWorthSharing, kMostParts);
    std::vector<Tally> tallies(parts);
    prepared.timeZoneId = std::move(timeZoneId);
    prepared.notDeleted = ActiveRecords::of(
        list, parts,
        [&tallies](std::size_t part, const Transaction& transaction) {
            Tally& tally = tallies[part];
            if (!transaction.usageMode) ++tally.withoutMode;
            if (transaction.isDeleted) return false;
            if (transaction.usageMode) tally.modes |= 1u << static_cast<unsigned>(*transaction.usageMode);
            return true;
        },
        monthNumbers);
    std::size_t withoutMode = 0;
    for (const Tally& tally : tallies) {
        prepared.modes |= tally.modes;
        withoutMode += tally.withoutMode;
    }
    prepared.withoutMode = withoutMode;
    indexing.wait();
}

}  // namespace

AccountingStore::StoredBooks AccountingStore::readBooks(AccountingDatabase& db, const Settings& settings,
                                                        const Clock& clock, LedgerChainVerifier* chain,
                                                        const std::string& currencyCode, const Calendar* calendar) {
    // The file's structure is checked on a worker while this thread and the decoding worker
    // read. Small books wait for its verdict before anything is written; large ones are shown
    // before it (the database keeps what is committed meanwhile out of the file until then).
    bool structureChecking = !db.structureJudged();
    if (structureChecking) db.checkStructureAside();
    auto judgeStructure = [&] {
        if (std::exchange(structureChecking, false)) db.awaitStructureJudgment();
    };
    // The check gives way to the reads below, which keep every core busy: large books are shown
    // before its verdict, and small ones lift the hold by waiting for it.
    const HeldStructureCheck heldCheck(db);
    // The saved records are held against their seal on a thread of their own as well; what it
    // finds is reported by the chain check below.
    std::future<std::vector<LedgerIntegrity::Problem>> records;
    try {
        records = std::async(std::launch::async, [&db] { return db.checkSavedRecords(); });
    } catch (const std::system_error&) {
        records = std::async(std::launch::deferred, [&db] { return db.checkSavedRecords(); });
    }
    // Books moved long ago skip the mover: its report, which totals every journal line, is not
    // used here.
    if (!LegacyJournalMigrator::isMigrationComplete(db)) {
        judgeStructure();
        if (!db.structureDamaged()) (void)LegacyJournalMigrator::migrate(db, settings, clock);
    }

    StoredBooks books;
    // The snapshot row is read and decoded on a worker thread while this thread reads and checks
    // the journal (on connections of its own when the journal is large): on large books the two
    // take about as long as each other. Decoding is a pure function of the bytes.
    //
    // The row is read in windows, each decoded as it comes and let go, so the whole text is never
    // held beside the journal. Whatever that read cannot follow is read whole and decoded as the
    // whole text, which gives every result and error, and keeps the bytes an unreadable row is
    // kept aside with.
    struct RowRead {
        std::optional<LedgerStorageError> error;
        bool present = false;
    };
    using Decoded = Result<LedgerSnapshotReader::Read, json::CodingError>;
    std::promise<RowRead> rowRead;
    std::string bytes;
    // A read of the row that failed after the thread waiting for the row was told it was read.
    std::optional<LedgerStorageError> lateError;
    // A long transactions list is handed over as soon as it is read: while the rest of the row is
    // read and decoded (on one thread, mostly), workers make of it what the store would make of it
    // once it has the books.
    std::optional<PreparedTransactions> prepared;
    WorkerPool::Group preparing;
    auto decode = [&db, &rowRead, &bytes, &lateError, &prepared, &preparing, calendar, now = clock.now()] {
        std::optional<Decoded> decoded;
        bool told = false;
        try {
            std::optional<LedgerSnapshotReader::Read> read;
            {
                LedgerSnapshotReader reader(now);
                if (calendar)
                    reader.whenListRead([&prepared, &preparing, calendar](NewestFirst<Transaction> list) {
                        prepared.emplace();
                        prepared->list = std::move(list);
                        preparing.run([&prepared, calendar] {
                            prepare(*prepared, calendar->timeZoneId(),
                                    [calendar] { return monthNumbersIn(*calendar); });
                        });
                    });
                auto whole = db.readStateSnapshotInto(reader, kSnapshotWindow);
                if (whole && *whole) {
                    // Every byte came: the waiting thread goes on while the rest is decoded.
                    rowRead.set_value(RowRead{std::nullopt, true});
                    told = true;
                    read = reader.finish();
                }
            }
            if (read) {
                decoded = std::move(*read);
                return decoded;
            }
        } catch (...) {
            // The thread waiting for the row hears of it too.
            if (!told) rowRead.set_exception(std::current_exception());
            throw;
        }

        bool present = false;
        try {
            auto row = db.loadStateSnapshot();
            present = row && row->has_value();
            if (present) bytes = std::move(**row);
            const std::optional<LedgerStorageError> error = row ? std::nullopt : std::optional(row.error());
            if (!told) rowRead.set_value(RowRead{error, present});
            else if (!present) lateError = error ? *error : LedgerStorageError::corruptRow("app_state row 1 went away");
        } catch (...) {
            if (!told) rowRead.set_exception(std::current_exception());
            throw;
        }
        if (!present) return decoded;
        auto snapshot = LedgerSnapshot::decode(bytes, now);
        if (!snapshot) {
            decoded = makeFailure(snapshot.error());
            return decoded;
        }
        // Read, the text is let go at once, not after the journal: both are large.
        std::string().swap(bytes);
        LedgerSnapshotReader::Read read{std::move(snapshot).value(), {}};
        read.transactionRuns.push_back(std::move(read.snapshot.transactions));
        read.snapshot.transactions = {};
        decoded = std::move(read);
        return decoded;
    };
    std::optional<Decoded> decodedRow;
    auto rowReadNow = rowRead.get_future();
    WorkerPool::Group decoding;
    decoding.run([&decodedRow, &decode] { decodedRow = decode(); });

    JournalOrder order;
    // Made of the journal once it is read; waited for before the books are handed on.
    WorkerPool::Group indexing;
    auto stored = db.fetchJournal(currencyCode, order);
    if (stored) {
        books.journal = std::move(stored).value();
        // A copy that shares the list's chunks: the whole check reads it on a worker.
        if (!order.places.empty())
            books.openedJournal = std::make_shared<const OpenedJournal>(OpenedJournal{books.journal, std::move(order)});
        // While the snapshot row is still being read on large books: what the store makes of the
        // journal when it takes it, side by side on workers, while this thread waits for the row
        // and checks the chain's newest links against the journal (each only reads it).
        if (books.journal.size() >= kJournalMadeWhileReading) {
            indexing.run([&books] { books.journalSlots = SlotIndex::of(books.journal); });
            indexing.run([&books] { books.journalTotals = JournalTotals::of(books.journal); });
        }
    } else {
        books.journalError = stored.error();
    }

    {
        // Read here when no worker has taken it yet (every one busy): nothing else would.
        (void)decoding.runOne();
        RowRead row = rowReadNow.get();
        books.snapshotError = std::move(row.error);
        books.hasSnapshotRow = row.present;
    }

    // Chained first (refused while read-only, and never into a file that did not read back whole),
    // then checked against the journal just read.
    DatabaseChainVerifier databaseChain;
    LedgerChainVerifier& verifier = chain ? *chain : databaseChain;
    if (!stored || books.journal.size() < kShownBeforeTheStructureCheck) judgeStructure();
    books.structureDamaged = db.structureDamaged();
    if (stored && !books.snapshotError && !books.structureDamaged) (void)verifier.chainExistingEntries(db);
    (void)records.get();
    auto opening = verifier.verifyChainAtOpening(db, stored && !books.journal.empty() ? &books.journal : nullptr);
    books.check = std::move(opening.check);
    if (auto waiting = db.entriesAwaitingConfirmation()) books.waitingEntries = std::move(waiting).value();
    books.deferredLinks = opening.deferredLinks;
    books.verifiedChain = opening.verified;

    indexing.wait();
    decoding.wait();
    preparing.wait();
    std::optional<Decoded> decoded = std::move(decodedRow);
    // The row came whole once but not when read again to learn why it did not decode.
    if (lateError) books.snapshotError = std::move(lateError);
    if (decoded) {
        if (*decoded) {
            books.snapshot = std::move(*decoded).value();
            // What was made of a list handed over stands only when the read that handed it over gave
            // the books: a row decoded again whole brings a list of its own.
            if (books.snapshot->listHandedOver) books.prepared = std::move(prepared);
        } else {
            books.undecodableReason = decoded->error().description();
            books.undecodableBytes = std::move(bytes);
        }
    }
    return books;
}

void AccountingStore::loadData() {
    loadData(
        readStoredBooks(*services_.database, services_.settings, services_.clock, services_.chain, currencyCode()));
}

void AccountingStore::loadData(StoredBooks books) {
    // The changes of one read count as one, and the first read, at start-up, as none.
    struct HoldRevision {
        AccountingStore& store;
        explicit HoldRevision(AccountingStore& held) : store(held) { ++store.booksRevisionHeld_; }
        ~HoldRevision() {
            if (--store.booksRevisionHeld_ == 0 && std::exchange(store.booksReadOnce_, true))
                store.advanceBooksRevision();
        }
    } hold(*this);
    {
        // Applying large books keeps every core busy a while longer: the check waits meanwhile.
        const HeldStructureCheck heldCheck(*services_.database);
        applyStoredBooks(books);
    }
    // What the reading threads decoded into is the lists' now; the rest of their heaps goes back.
    FreeHeap::giveBack();
    followUpChainCheck(books);
    // Books shown before the check of the file's structure ended turn read-only as damaged when
    // its verdict says so (commits made meanwhile stay in the log, out of the file).
    if (!books.structureDamaged) {
        std::weak_ptr<Life> life = life_;
        services_.database->whenStructureJudged([life, &mainQueue = services_.mainQueue](bool damaged) {
            if (!damaged || life.expired()) return;
            mainQueue.post([life] {
                auto alive = life.lock();
                if (!alive || !alive->store || alive->store->damagedReason_ == kDamagedFileMessage) return;
                alive->store->markDamaged(true, "the file's structure does not check out", "file");
            });
        });
    }
}

void AccountingStore::applyStoredBooks(StoredBooks& books) {
    AccountingDatabase& db = *services_.database;
    // A read that failed before is judged afresh by this one.
    if (damagedReason_) {
        if (db.readOnlyReason() == damagedReason_) db.setReadOnlyReason(std::nullopt);
        if (persistenceError_ == damagedReason_) setPersistenceError(std::nullopt);
        damagedReason_.reset();
    }
    contradictedRecords_.clear();

    // 0. A file whose pages or indexes do not read as SQLite wrote them is damaged whatever reads
    //    from it: nothing is written into it (no repair, no quarantine, no save).
    if (books.structureDamaged) markDamaged(true, "the file's structure does not check out", "file");

    // 1. Journal: the database's, or the legacy document while the database holds none. One that
    //    cannot be read is never taken for an empty journal. Entries recorded without the key in
    //    an earlier run count for nothing until the person confirms them.
    const bool journalStored = !books.journalError && !books.journal.empty();
    waiting_.takeRead(std::move(books.waitingEntries), db);
    if (journalStored && waiting_.holdsAnyBack()) {
        for (std::size_t at = books.journal.size(); at-- > 0;)
            if (waiting_.holdsBack(books.journal.stored(at).id.text())) books.journal.eraseStored(at);
        // Made of the journal as read: not this one's.
        books.journalSlots.reset();
        books.journalTotals.reset();
    }
    if (books.journalError) {
        markDamaged(*books.journalError, "journal");
        setJournalEntries({});
    } else if (journalStored) {
        setJournalEntries(std::move(books.journal), std::move(books.journalSlots), std::move(books.journalTotals));
    } else {
        setJournalEntries(NewestFirst<JournalEntry>(loadLegacyJournal()));
    }

    // 2. The chain check made while reading; what it left out is checked on a worker once the
    //    read is applied, by loadData (whether the books are writable is known only then).
    applyCheck(books.check);
    dropChainCheck();

    // 3. The snapshot row.
    if (books.snapshotError) {
        // Not a first start: nothing is shown as if it were the books, and nothing is saved.
        markDamaged(*books.snapshotError, "state");
        return;
    }
    if (!books.hasSnapshotRow) {
        const bool legacyData = std::any_of(legacyKeys().begin(), legacyKeys().end(), [&](std::string_view key) {
            return services_.settings.dataValue(key).has_value();
        });
        if (journalStored && !legacyData) {
            // A journal without its state row was not left by a first start: the row is gone.
            markDamaged(LedgerStorageError::corruptRow("app_state row 1 is missing beside a journal"), "state");
            return;
        }
        if (damagedReason_) return;
        // Nothing stored yet: the legacy documents (an empty book on a new installation), handed to
        // the save queue at once; nothing here needs the write done.
        apply(loadLegacySettingsSnapshot());
        saveDataThen([] {});
        return;
    }
    if (books.snapshot) {
        if (books.prepared) apply(std::move(books.snapshot->snapshot), std::move(*books.prepared));
        else apply(std::move(books.snapshot->snapshot), books.snapshot->takeTransactions());
        // The first screen reads the active transactions' records, and the first trial balance the
        // entries of transactions in other currencies: both made now, side by side, as part of
        // opening, so the first figures cost what later ones do. Each only reads the lists.
        {
            std::optional<ForeignCurrencyEntries> foreign;
            WorkerPool::Group figures;
            figures.run([&foreign, &transactions = transactions(), &journal = journalEntries(), code = currencyCode()] {
                foreign = ForeignCurrencyEntries::of(transactions, journal, code);
            });
            (void)activeRecords();
            figures.wait();
            foreignEntries_ = std::move(foreign);
        }
        // Writes, so only into books the whole check has passed: after the worker's, when it runs.
        if (leavesCheckToWorker(books)) chainCheck_.repairWaiting = true;
        else if (!readOnlyReason()) repairJournalAgreement();
        return;
    }
    // Unreadable: keep the bytes aside, leave the lists as they are, and save nothing over them.
    log::error(kAccountingStoreLoadingArea, "The saved books could not be read ({}); keeping them aside",
               books.undecodableReason);
    if (books.structureDamaged) return;  // nothing is written into a damaged file, not even the copy aside
    db.quarantineCorruptSnapshot(books.undecodableBytes, books.undecodableReason);
    lockBooksAfterQuarantine();
    setPersistenceError(std::string(kQuarantineMessage));
}

void AccountingStore::followUpChainCheck(const StoredBooks& books) {
    if (leavesCheckToWorker(books)) {
        startChainCheck(books.openedJournal);
    } else if (books.verifiedChain && !readOnlyReason()) {
        services_.saveQueue.async(
            [database = services_.database, verified = *books.verifiedChain] { database->keepCheckpoint(verified); });
    }
}

void AccountingStore::startChainCheck(std::shared_ptr<const OpenedJournal> opened) {
    runChainCheckOnWorker([opened = std::move(opened)](LedgerChainVerifier& verifier, AccountingDatabase& database) {
        return ChainCheckWorker::Found{
            opened ? verifier.verifyOpenedChainInFull(database, *opened) : verifier.verifyChainInFull(database),
            std::nullopt};
    });
}

void AccountingStore::verifyLedgerIntegrityOnWorker() {
    // A check already running was made without the keys, or with them before: this one follows it.
    if (chainCheck_.running) {
        chainCheck_.keysWaiting = true;
        return;
    }
    runChainCheckOnWorker([](LedgerChainVerifier& verifier, AccountingDatabase& database) {
        // Refused by the write gate while the books are read-only; the verification still runs.
        (void)verifier.chainExistingEntries(database);
        auto waiting = database.entriesAwaitingConfirmation();
        ChainCheckWorker::Found found{verifier.verifyChain(database, nullptr), std::nullopt};
        if (waiting) found.waiting = std::move(waiting).value();
        return found;
    });
}

void AccountingStore::runChainCheckOnWorker(ChainCheckWork work) {
    // A check still running (of books read again since, whose outcome is dropped) finishes on its
    // own: the window's thread never waits for it here.
    std::erase_if(chainCheck_.retired, [](const auto& group) { return group->done(); });
    if (chainCheck_.task) chainCheck_.retired.push_back(std::move(chainCheck_.task));
    chainCheck_.running = true;
    chainCheck_.changedMeanwhile = false;
    chainCheck_.finishAfterSave = false;
    chainCheck_.outcome = std::make_shared<ChainCheckWorker::Outcome>();
    // Changes go on while the check runs; until it passes, their heads do not reach the copy
    // outside the file, which must not vouch for a chain whose older links may have been altered.
    services_.database->holdHeadCopies();
    const std::uint64_t generation = chainCheck_.generation;
    std::weak_ptr<Life> life = life_;
    chainCheck_.task = std::make_unique<WorkerPool::Group>();
    chainCheck_.task->run([life, generation, work = std::move(work), outcome = chainCheck_.outcome,
                           database = services_.database, chain = services_.chain, &mainQueue = services_.mainQueue] {
        DatabaseChainVerifier databaseChain;
        ChainCheckWorker::Found found = work(chain ? *chain : databaseChain, *database);
        {
            std::lock_guard lock(outcome->mutex);
            outcome->found = std::move(found);
        }
        mainQueue.post([life, generation] {
            auto alive = life.lock();
            if (!alive || !alive->store) return;
            AccountingStore& store = *alive->store;
            if (store.chainCheck_.generation != generation) return;  // the books were read again since
            store.finishChainCheck();
        });
    });
}

void AccountingStore::finishChainCheck() {
    if (!chainCheck_.running || !chainCheck_.outcome) return;
    // Changes made while the check ran are on disk before its outcome can make the books read-only
    // (the write gate would refuse their save); the save's answer finishes the check.
    if (chainCheck_.changedMeanwhile && pendingSave_) {
        chainCheck_.finishAfterSave = true;
        return;
    }
    ChainCheckWorker::Found found;
    {
        std::lock_guard lock(chainCheck_.outcome->mutex);
        if (!chainCheck_.outcome->found) return;
        found = std::move(*chainCheck_.outcome->found);
        chainCheck_.outcome->found.reset();
    }
    chainCheck_.running = false;
    chainCheck_.finishAfterSave = false;
    if (found.waiting) waiting_.take(std::move(*found.waiting));
    applyCheck(found.check);
    // Only a chain found sound moves the copy of its head on.
    services_.database->releaseHeadCopies(found.check.outcome == LedgerIntegrity::Check::Outcome::clean &&
                                          !readOnlyReason());
    const bool repair = std::exchange(chainCheck_.repairWaiting, false);
    const bool save = std::exchange(chainCheck_.saveWaiting, false);
    if (std::exchange(chainCheck_.keysWaiting, false)) {
        // What waited for the check with the keys waits on for it.
        verifyLedgerIntegrityOnWorker();
        chainCheck_.repairWaiting = repair;
        chainCheck_.saveWaiting = save;
        return;
    }
    if (readOnlyReason()) return;  // books that failed take nothing that waited
    if (repair) {
        repairJournalAgreement();
        FreeHeap::giveBack();  // the check's arrays, on a large book some tens of megabytes
    }
    if (save) saveData();
}

void AccountingStore::dropChainCheck() {
    ++chainCheck_.generation;
    if (std::exchange(chainCheck_.running, false)) services_.database->releaseHeadCopies(false);
    chainCheck_.outcome.reset();
    chainCheck_.repairWaiting = false;
    chainCheck_.saveWaiting = false;
    chainCheck_.changedMeanwhile = false;
    chainCheck_.finishAfterSave = false;
    chainCheck_.keysWaiting = false;
}

void AccountingStore::saveFinishedForChainCheck() {
    if (pendingSave_ || !std::exchange(chainCheck_.finishAfterSave, false)) return;
    finishChainCheck();
}

bool AccountingStore::chainCheckOutcomeKnown() const {
    if (!chainCheck_.running || !chainCheck_.outcome) return false;
    std::lock_guard lock(chainCheck_.outcome->mutex);
    return chainCheck_.outcome->found.has_value();
}

bool AccountingStore::holdSaveForChainCheck() {
    // Once a change was written meanwhile, its state is saved with it, and every save after it.
    if (!chainCheck_.running || chainCheck_.changedMeanwhile) return false;
    chainCheck_.saveWaiting = true;
    return true;
}

void AccountingStore::joinChainCheck() {
    // Waits for the checks, running them here when no worker has taken them.
    chainCheck_.retired.clear();
    chainCheck_.task.reset();
}

void AccountingStore::markDamaged(const LedgerStorageError& error, std::string_view what) {
    markDamaged(error.isDamage(), error.description(), what);
}

void AccountingStore::markDamaged(bool damage, std::string_view description, std::string_view what) {
    log::error(kAccountingStoreLoadingArea, "The books' {} could not be read ({}): {}", what,
               damage ? "damaged" : "read failed", description);
    // Damage outranks a read that may pass: once anything is known damaged, that is what is said.
    if (!damagedReason_ || damage) damagedReason_ = std::string(damage ? kDamagedFileMessage : kUnreadableFileMessage);
    if (!isReadOnlyForIntegrity()) services_.database->setReadOnlyReason(*damagedReason_);
    if (!services_.database->startupProblem()) setPersistenceError(*damagedReason_);
}

void AccountingStore::holdContradictedBooks(std::vector<Uuid> transactionIds) {
    // The journal is the chained, authenticated record; the state snapshot beside it is not. A
    // record that says otherwise than its own entry was changed outside Vorstel (or damaged), so
    // the books open read-only and say so, rather than being rebuilt from the journal with a notice:
    // the journal does not hold a record's other fields (notes, receipts, splits, edit history),
    // which may have been changed along with it and could not be put back; the person keeps the
    // file as it was for a restore; and a rebuild would write over the evidence. Nothing is written
    // (the repair that called this stops before its own writes), and a restore or a reset lifts it.
    log::error(kAccountingStoreLoadingArea,
               "{} record(s) contradict their journal entries (first {}): the books are read-only",
               transactionIds.size(), transactionIds.front().text());
    contradictedRecords_ = std::move(transactionIds);
    damagedReason_ = std::string(kRecordsContradictJournalMessage);
    if (!isReadOnlyForIntegrity()) services_.database->setReadOnlyReason(*damagedReason_);
    if (!services_.database->startupProblem()) setPersistenceError(*damagedReason_);
}

void AccountingStore::lockBooksAfterQuarantine() {
    // Until the person restores a backup or starts fresh, anything saved now would be a near-empty
    // book written over the one that could not be read.
    quarantined_ = true;
    if (!isReadOnlyForIntegrity()) services_.database->setReadOnlyReason(std::string(kQuarantineReadOnlyReason));
}

std::vector<LedgerIntegrity::Problem> AccountingStore::verifyLedgerIntegrity() { return checkChain(nullptr); }

std::vector<LedgerIntegrity::Problem> AccountingStore::verifyLedgerIntegrity(
    const NewestFirst<JournalEntry>& storedJournal) {
    return checkChain(&storedJournal);
}

std::vector<LedgerIntegrity::Problem> AccountingStore::checkChain(const NewestFirst<JournalEntry>* storedJournal) {
    AccountingDatabase& db = *services_.database;
    DatabaseChainVerifier databaseChain;
    LedgerChainVerifier& chain = services_.chain ? *services_.chain : databaseChain;
    // Refused by the write gate while the books are read-only; the verification still runs.
    (void)chain.chainExistingEntries(db);
    if (auto waiting = db.entriesAwaitingConfirmation()) waiting_.take(std::move(waiting).value());
    return applyCheck(chain.verifyChain(db, storedJournal));
}

std::vector<LedgerIntegrity::Problem> AccountingStore::applyCheck(const LedgerIntegrity::Check& check) {
    AccountingDatabase& db = *services_.database;
    lastCheck_ = check;
    if (check.outcome == LedgerIntegrity::Check::Outcome::notChecked) {
        // A chain whose pages or rows do not read is damage, as a journal or state row that does
        // not read is: the books stay read-only from here on.
        if (check.reason == LedgerIntegrity::Check::Reason::damagedFile) markDamaged(true, check.detail, "chain");
        // A check that could not run proves nothing either way: whatever read-only state the books
        // are in stays as it is, and so do the problems found last time. The person is told
        // (integrityNotice), not only the log.
        log::warning(kAccountingStoreLoadingArea, "{}", LedgerIntegrity::description(check));
        notify(StoreProperty::integrityProblems);
        return integrityProblems_;
    }
    std::vector<LedgerIntegrity::Problem> problems = check.problems;
    // Entries the person said they did not record stay reported whatever a later check finds.
    for (const auto& problem : waiting_.disowned())
        if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
    integrityProblems_ = problems;
    notify(StoreProperty::integrityProblems);
    if (!problems.empty()) {
        log::error(kAccountingStoreLoadingArea, "The journal failed its integrity check: {} problem(s), first {} {}",
                   problems.size(), LedgerIntegrity::kindName(problems.front().kind), problems.front().entryId.text());
        db.setReadOnlyReason(std::string(kIntegrityReadOnlyReason));
    } else if (auto own = ownReadOnlyReason()) {
        db.setReadOnlyReason(*own);
    } else if (db.readOnlyReason() == std::optional<std::string>(kIntegrityReadOnlyReason)) {
        // A clean check lifts only the integrity refusal, never a reason someone else set.
        db.setReadOnlyReason(std::nullopt);
    }
    return problems;
}

std::optional<std::string> AccountingStore::ownReadOnlyReason() const {
    if (resetsUnderWay_ > 0) return std::string(kResettingReason);
    if (replacementsUnderWay_ > 0) return std::string(kReplacingReason);
    if (readsUnderWay_ > 0) return std::string(kOpeningReason);
    if (damagedReason_) return damagedReason_;
    if (quarantined_) return std::string(kQuarantineReadOnlyReason);
    return std::nullopt;
}

std::optional<std::string> AccountingStore::integrityNotice() const {
    if (lastCheck_.outcome != LedgerIntegrity::Check::Outcome::notChecked) return waiting_.notice(*this);
    if (lastCheck_.reason == LedgerIntegrity::Check::Reason::noKey) return std::string(kNoKeyNotice);
    return LedgerIntegrity::description(lastCheck_);
}

std::optional<std::string> AccountingStore::readOnlyReason() const {
    if (const auto& problem = services_.database->startupProblem()) return *problem;
    if (isReadOnlyForIntegrity()) return std::string(kIntegrityReadOnlyReason);
    if (auto own = ownReadOnlyReason()) return own;
    return services_.database->readOnlyReason();
}

std::optional<StoreRefusal> AccountingStore::refuseWhileReadOnly() {
    if (readOnlyReason()) return StoreRefusal::readOnly;
    // Made while the whole check runs: written now, and its saves with it (holdSaveForChainCheck).
    if (chainCheck_.running) chainCheck_.changedMeanwhile = true;
    return std::nullopt;
}

void AccountingStore::apply(LedgerSnapshot snapshot) {
    NewestFirst<Transaction> transactions(std::move(snapshot.transactions));
    apply(std::move(snapshot), std::move(transactions));
}

void AccountingStore::apply(LedgerSnapshot snapshot, NewestFirst<Transaction> transactions) {
    PreparedTransactions prepared;
    prepared.list = std::move(transactions);
    apply(std::move(snapshot), std::move(prepared));
}

void AccountingStore::apply(LedgerSnapshot snapshot, PreparedTransactions prepared) {
    std::optional<Business> business = std::move(snapshot.currentBusiness);
    if (!business && services_.accounts) business = services_.accounts->currentBusiness();

    // Older books have transactions without a usage mode: they take the book's. The list is
    // settled, and learnt from, before the store takes it, so neither copies it. Settling writes
    // only the modes and the index by id reads only the ids: on a large list both go on at once,
    // the settling in parts. A list counted as it was read is settled only when it needs it.
    const AppUsageMode mode = business ? business->usageMode : currentBusiness().usageMode;
    NewestFirst<Transaction>& transactions = prepared.list;
    {
        WorkerPool::Group indexing;
        const std::size_t parts = partsFor(transactions.size(), kTransactionsWorthSharing, kMostParts);
        if (parts > 1 && !prepared.index) indexing.run([&prepared] { prepared.index = SlotIndex::of(prepared.list); });
        if (prepared.withoutMode != std::size_t{0})
            forEachInParts(transactions.size(), parts, [&transactions, mode](std::size_t, std::size_t slot) {
                Transaction& transaction = transactions.stored(slot);
                if (!transaction.usageMode) transaction.usageMode = mode;
            });
        indexing.wait();
    }
    if (services_.learning) services_.learning->learnIfMemoryEmpty(transactions);

    if (prepared.index) setTransactions(std::move(transactions), std::move(*prepared.index));
    else setTransactions(std::move(transactions));
    setRecurringItems(std::move(snapshot.recurringItems));
    setInvoices(std::move(snapshot.invoices));
    setBills(std::move(snapshot.bills));
    setPeople(std::move(snapshot.people));
    setFinancialAccounts(std::move(snapshot.financialAccounts));
    setReconciliationItems(std::move(snapshot.reconciliationItems));
    setStockItems(std::move(snapshot.stockItems));
    setStockMovements(std::move(snapshot.stockMovements));
    setPurchaseOrders(std::move(snapshot.purchaseOrders));
    setStocktakeRecords(std::move(snapshot.stocktakeRecords));
    setAppointments(std::move(snapshot.appointments));
    setExtras(std::move(snapshot.extras));
    if (business) setCurrentBusiness(std::move(*business));
    // The records of the transactions not deleted are the active ones' when none of them carries
    // another use than the book's, dated as this store dates them.
    const unsigned ownUse = 1u << static_cast<unsigned>(currentBusiness().usageMode);
    if (prepared.notDeleted && (prepared.modes & ~ownUse) == 0 &&
        prepared.timeZoneId == services_.calendar.timeZoneId()) {
        activeSlots_ = std::move(prepared.notDeleted->places);
        activeRecords_ = std::move(prepared.notDeleted->records);
    }
}

LedgerSnapshot AccountingStore::loadLegacySettingsSnapshot() const {
    const Settings& settings = services_.settings;
    const Date now = services_.clock.now();
    LedgerSnapshot snapshot;
    snapshot.transactions = readLegacyList<Transaction>(settings, txKey, now);
    snapshot.recurringItems = readLegacyList<RecurringItem>(settings, recKey, now);
    snapshot.invoices = readLegacyList<Invoice>(settings, invKey, now);
    snapshot.people = readLegacyList<Person>(settings, peopleKey, now);
    snapshot.financialAccounts = readLegacyList<FinancialAccount>(settings, finAccountsKey, now);
    snapshot.reconciliationItems = readLegacyList<ReconciliationItem>(settings, reconcilesKey, now);
    snapshot.stockItems = readLegacyList<StockItem>(settings, stockItemsKey, now);
    snapshot.stockMovements = readLegacyList<StockMovement>(settings, stockMovementsKey, now);
    snapshot.purchaseOrders = readLegacyList<PurchaseOrder>(settings, poKey, now);
    snapshot.stocktakeRecords = readLegacyList<StocktakeRecord>(settings, stocktakeKey, now);
    snapshot.appointments = readLegacyList<Appointment>(settings, appointmentsKey, now);
    snapshot.currentBusiness = readLegacy<Business>(settings, businessKey, now);
    return snapshot;
}

std::vector<JournalEntry> AccountingStore::loadLegacyJournal() const {
    // Screened as the legacy move screens it: an entry the journal could not hold (unbalanced, a
    // posting under a cent) would make every later save fail.
    auto entries = readLegacyList<JournalEntry>(services_.settings, journalKey, services_.clock.now());
    std::erase_if(entries, [](const JournalEntry& entry) {
        auto valid = entry.validate();
        if (!valid)
            log::warning(kAccountingStoreLoadingArea, "Left out legacy journal entry {}: {}", entry.id.text(),
                         description(valid.error()));
        return !valid;
    });
    return entries;
}

}  // namespace vorstel
