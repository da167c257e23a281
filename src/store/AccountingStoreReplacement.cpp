// Replacing or merging the whole book (backup file, sync payload, cloud restore), the reset to an
// empty book, and the receipt clean-up that goes with a restore.
//
// A replacement always writes a safety copy first (off the main thread; the books refuse changes
// until it is written) and stops when that fails. A replacing restore
// swaps the journal and the snapshot row of the books file in one transaction (replaceBooks),
// so the journal on disk is the restored one, not the old one followed by the restored one. That
// swap is a task of the save queue, behind the writes already handed to it, and the books in
// memory follow in its answer on the main queue. Incoming journal entries the
// journal could not hold (unbalanced, postings under a cent) are left out and logged; kept in
// memory they would make every later save fail.
#include "store/AccountingStore.h"

#include "kit/Log.h"

#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreReplacementArea = "AccountingStore";

std::vector<JournalEntry> storableEntries(std::vector<JournalEntry> entries) {
    std::erase_if(entries, [](const JournalEntry& entry) {
        auto valid = entry.validate();
        if (!valid)
            log::warning(kAccountingStoreReplacementArea, "Left out journal entry {} of the restored books: {}",
                         entry.id.text(), description(valid.error()));
        return !valid;
    });
    return entries;
}

std::string lastPathComponent(const std::string& reference) {
    const auto slash = reference.find_last_of('/');
    return slash == std::string::npos ? reference : reference.substr(slash + 1);
}

}  // namespace

std::vector<Transaction> AccountingStore::clearingMissingReceipts(std::vector<Transaction> transactions) const {
    bool unreadableLogged = false;
    for (auto& transaction : transactions) {
        if (!transaction.documentAttachmentUrl) continue;
        std::optional<bool> found;
        if (services_.receipts)
            found = services_.receipts->hasReceipt(lastPathComponent(*transaction.documentAttachmentUrl));
        if (!found) {
            // Nobody can tell which receipts are missing: keep every link rather than lose them all.
            if (!unreadableLogged)
                log::warning(kAccountingStoreReplacementArea,
                             "The receipts folder could not be read; receipt links kept");
            unreadableLogged = true;
            continue;
        }
        if (!*found) transaction.documentAttachmentUrl.reset();
    }
    return transactions;
}

void AccountingStore::answerLater(ReplaceDone done, StoreResult result) {
    std::weak_ptr<Life> life = life_;
    services_.mainQueue.post([life, done = std::move(done), result = std::move(result)] {
        if (auto alive = life.lock(); alive && alive->store) done(result);
    });
}

void AccountingStore::applyBackup(const AccountingSyncPayload& payload, bool pushAfterwards, bool merge,
                                  ReplaceDone done) {
    LedgerSnapshot snapshot = currentSnapshot();
    if (merge) {
        payload.merge(snapshot);
        std::vector<JournalEntry> entries = journalEntries();
        std::unordered_set<Uuid> known;
        for (const auto& entry : entries) known.insert(entry.id);
        for (const auto& entry : storableEntries(payload.journalEntries))
            if (known.insert(entry.id).second) entries.push_back(entry);
        return replaceBook(std::move(snapshot), std::move(entries), pushAfterwards, false, std::move(done));
    }
    payload.overlay(snapshot);
    // A backup is the whole book: its journal replaces this one, also when it is empty.
    replaceBook(std::move(snapshot), storableEntries(payload.journalEntries), pushAfterwards, true, std::move(done));
}

// A replacement of the books file on its way through the save queue.
struct AccountingStore::Replacement {
    LedgerSnapshot snapshot;
    std::optional<std::vector<JournalEntry>> entries;
    std::string bytes;                  // the snapshot as written
    std::vector<JournalEntry> journal;  // the journal as written
    bool pushAfterwards = false;
    bool hadPendingSave = false;
};

void AccountingStore::writeSafetyCopyThen(std::function<void(bool written)> done) {
    if (!services_.backups) return done(false);
    std::weak_ptr<Life> life = life_;
    services_.backups->safetySnapshotThen(*this, kSafetyCopyReason, [life, done = std::move(done)](bool written) {
        if (auto alive = life.lock(); alive && alive->store) done(written);
    });
}

void AccountingStore::replaceBook(LedgerSnapshot snapshot, std::optional<std::vector<JournalEntry>> entries,
                                  bool pushAfterwards, bool replacesLedger, ReplaceDone done) {
    // Merging keeps the current ledger, so it cannot happen while that ledger is read-only.
    if (!replacesLedger) {
        if (auto refused = refuseWhileReadOnly()) return answerLater(std::move(done), makeFailure(*refused));
    }
    if (replacesLedger && services_.database->startupProblem())
        return answerLater(std::move(done), makeFailure(StoreRefusal::readOnly));
    auto job = std::make_shared<Replacement>();
    job->snapshot = std::move(snapshot);
    job->entries = std::move(entries);
    job->pushAfterwards = pushAfterwards;
    // The safety copy is written off the window's thread. Until it is, and on through the
    // replacement, the books refuse changes and save nothing, so the copy holds the books replaced
    // and nothing queued lands after the replacement: a debounced write is called off (and made
    // again if the step is refused).
    job->hadPendingSave = pendingSave_.has_value();
    if (pendingSave_) pendingSave_->timer.cancel();
    pendingSave_.reset();
    ++replacementsUnderWay_;
    writeSafetyCopyThen([this, job, replacesLedger, done = std::move(done)](bool written) mutable {
        if (written) return replaceAfterCopy(std::move(job), replacesLedger, std::move(done));
        --replacementsUnderWay_;
        log::error(kAccountingStoreReplacementArea, "{}", kRestoreCancelledLine);
        if (job->hadPendingSave) saveData();
        answerLater(std::move(done), makeFailure(StoreRefusal::safetyCopyFailed));
    });
}

void AccountingStore::replaceAfterCopy(std::shared_ptr<Replacement> job, bool replacesLedger, ReplaceDone done) {
    job->snapshot.transactions = clearingMissingReceipts(std::move(job->snapshot.transactions));

    if (!replacesLedger) {
        --replacementsUnderWay_;
        apply(std::move(job->snapshot));
        if (job->entries) setJournalEntries(NewestFirst<JournalEntry>(std::move(*job->entries)));
        balanceJournalCash();  // a copy of older books takes its accounts' balances as an opening does
        if (job->pushAfterwards) {
            saveData();
            return answerLater(std::move(done), {});
        }
        return saveDataThen([done = std::move(done)] { done({}); });
    }

    auto bytes = job->snapshot.encode();
    if (!bytes) {
        log::error(kAccountingStoreReplacementArea, "The restored books cannot be written: {}",
                   bytes.error().description());
        --replacementsUnderWay_;
        if (job->hadPendingSave) saveData();
        return answerLater(std::move(done), makeFailure(StoreRefusal::notFinite));
    }
    job->journal = job->entries ? *job->entries : journalEntries();
    job->bytes = std::move(bytes.value());
    std::weak_ptr<Life> life = life_;
    auto database = services_.database;
    LedgerChainVerifier* chain = services_.chain;
    // Queued behind every write already handed over; the window's thread goes on meanwhile.
    services_.saveQueue.async(
        [database, chain, job] {
            auto replaced = database->replaceBooks(job->bytes, job->journal);
            if (replaced) {
                // The old books' read-only state went with them: the restored journal is linked now.
                database->setReadOnlyReason(std::nullopt);
                DatabaseChainVerifier databaseChain;
                (void)(chain ? *chain : databaseChain).chainExistingEntries(*database);
            }
            return replaced;
        },
        services_.mainQueue,
        [life, job, done = std::move(done)](Result<void, LedgerStorageError> replaced) {
            auto alive = life.lock();
            if (!alive || !alive->store) return;
            AccountingStore& store = *alive->store;
            --store.replacementsUnderWay_;
            done(store.finishReplacement(replaced, *job));
        });
}

StoreResult AccountingStore::finishReplacement(const Result<void, LedgerStorageError>& replaced,
                                               Replacement& replacement) {
    AccountingDatabase& db = *services_.database;
    if (!replaced) {
        log::error(kAccountingStoreReplacementArea, "The books file could not be replaced: {}",
                   replaced.error().description());
        // A check that ended meanwhile may have kept the replacement's refusal as the file's own.
        if (db.readOnlyReason() == std::optional<std::string>(kReplacingReason))
            db.setReadOnlyReason(ownReadOnlyReason());
        if (replacement.hadPendingSave) saveData();  // the cancelled save still owes the books a write
        return makeFailure(StoreRefusal::ledgerWipeFailed);
    }
    // The old books' read-only state went with them, and their check.
    dropChainCheck();
    quarantined_ = false;
    integrityProblems_.clear();
    waiting_.forget();
    notify(StoreProperty::integrityProblems);
    db.setReadOnlyReason(std::nullopt);
    if (persistenceError_ && (*persistenceError_ == kQuarantineMessage || *persistenceError_ == kSaveFailureMessage ||
                              persistenceError_ == damagedReason_))
        setPersistenceError(std::nullopt);
    damagedReason_.reset();
    contradictedRecords_.clear();

    apply(std::move(replacement.snapshot));
    if (replacement.entries) setJournalEntries(NewestFirst<JournalEntry>(std::move(*replacement.entries)));
    balanceJournalCash();  // a copy of older books takes its accounts' balances as an opening does

    if (replacement.pushAfterwards) {
        saveData();
    } else {
        saveDataThen([] {});
    }
    return {};
}

void AccountingStore::applyRestoredPayload(const AccountingRestoreResponse& reply, bool removalConfirmed,
                                           ReplaceDone done) {
    LedgerSnapshot snapshot = currentSnapshot();
    reply.overlay(snapshot);
    // A copy that lacks records these books hold (an older copy replayed, or one of other books)
    // never takes them away unasked: the safety copy is kept, and the person is asked first.
    recordsGoing_ = RecordsGoing::between(currentSnapshot(), snapshot);
    if (!recordsGoing_.empty() && !removalConfirmed) {
        setIsSyncing(false);
        return writeSafetyCopyThen([this, done = std::move(done)](bool written) mutable {
            if (!written) {
                log::error(kAccountingStoreReplacementArea, "{}", kRestoreCancelledLine);
                return answerLater(std::move(done), makeFailure(StoreRefusal::safetyCopyFailed));
            }
            log::warning(kAccountingStoreReplacementArea,
                         "The restore waits for the person: the copy lacks {} record(s)", recordsGoing_.count());
            answerLater(std::move(done), makeFailure(StoreRefusal::wouldRemoveRecords));
        });
    }
    std::optional<Business> business = reply.business ? reply.business : snapshot.currentBusiness;
    std::optional<std::vector<JournalEntry>> entries;
    if (reply.journalEntries) entries = storableEntries(*reply.journalEntries);
    // The reply is the whole book: its journal replaces the one on disk (or, when it carries none,
    // the one in memory is written back). The answer comes only while the store is there.
    replaceBook(std::move(snapshot), std::move(entries), false, true,
                [this, business, done = std::move(done)](StoreResult result) {
                    if (result && business) {
                        if (services_.accounts) services_.accounts->adoptBusiness(*business);
                        services_.settings.setText(kBusinessNameKey, business->name);
                        services_.settings.setText(kSelectedCountryKey, business->country);
                        services_.settings.setText(kBusinessTypeKey, business->businessType);
                    }
                    setIsSyncing(false);
                    done(result);
                });
}

void AccountingStore::restoreFromCloud(const Uuid& businessId, const Uuid& userId, std::function<void(bool)> done) {
    if (!services_.cloud) return done(false);
    setIsSyncing(true);
    std::weak_ptr<Life> life = life_;
    services_.cloud->pullRestore(
        businessId, userId, [life, done = std::move(done)](std::optional<AccountingRestoreResponse> reply) {
            auto alive = life.lock();
            if (!alive || !alive->store) return done(false);
            AccountingStore& store = *alive->store;
            if (!reply) {
                store.setIsSyncing(false);
                return done(false);
            }
            store.applyRestoredPayload(*reply, false, [done](StoreResult applied) { done(applied.ok()); });
        });
}

void AccountingStore::resetAllData(std::function<void(StoreResult)> done) {
    const bool hadPendingSave = pendingSave_.has_value();
    if (pendingSave_) pendingSave_->timer.cancel();
    pendingSave_.reset();
    ++resetsUnderWay_;
    std::weak_ptr<Life> life = life_;
    auto database = services_.database;
    // Queued behind every write already handed over, so none lands after the wipe.
    services_.saveQueue.async([database] { return database->wipeAllDataForAccountReset(); }, services_.mainQueue,
                              [life, hadPendingSave, done = std::move(done)](Result<void, LedgerStorageError> wiped) {
                                  auto alive = life.lock();
                                  if (!alive || !alive->store) return done(makeFailure(StoreRefusal::ledgerWipeFailed));
                                  AccountingStore& store = *alive->store;
                                  --store.resetsUnderWay_;
                                  done(store.finishReset(wiped, hadPendingSave));
                              });
}

StoreResult AccountingStore::finishReset(const Result<void, LedgerStorageError>& wiped, bool hadPendingSave) {
    if (!wiped) {
        log::error(kAccountingStoreReplacementArea, "The books could not be reset: {}", wiped.error().description());
        // A check that ended meanwhile may have kept the reset's refusal as the file's own.
        if (services_.database->readOnlyReason() == std::optional<std::string>(kResettingReason))
            services_.database->setReadOnlyReason(ownReadOnlyReason());
        if (hadPendingSave) saveData();  // the cancelled save still owes the books a write
        return makeFailure(StoreRefusal::ledgerWipeFailed);
    }

    setTransactions(NewestFirst<Transaction>{});
    setRecurringItems({});
    setExtras(BookExtras{});
    setInvoices({});
    setBills({});
    setPeople({});
    setJournalEntries({});
    setStockItems({});
    setStockMovements({});
    setPurchaseOrders({});
    setStocktakeRecords({});
    setFinancialAccounts({});
    setReconciliationItems({});
    setAppointments({});
    setCurrentBusiness(placeholderBusiness(services_.clock.now()));

    for (auto key : legacyKeys()) services_.settings.remove(key);
    if (services_.learning) services_.learning->resetMemory();

    // The old books' read-only state went with them, and their check.
    dropChainCheck();
    quarantined_ = false;
    damagedReason_.reset();
    contradictedRecords_.clear();
    integrityProblems_.clear();
    waiting_.forget();
    notify(StoreProperty::integrityProblems);
    services_.database->setReadOnlyReason(std::nullopt);
    if (persistenceError_ && *persistenceError_ != services_.database->startupProblem().value_or(std::string()))
        setPersistenceError(std::nullopt);
    return {};
}

}  // namespace vorstel
