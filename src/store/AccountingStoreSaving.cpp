// The save pipeline: the debounced and the immediate snapshot write, their outcome, and the
// cloud push that follows a save.
//
// Life of one debounced save, all times on the MainQueue:
//   saveData()        numbers the save with the next generation, cancels the waiting timer and
//                     starts a new one
//   +0.3 s            the timer refreshes the widget figures, takes the book's lists (shared pointers, constant time) and hands
//                     them to the save queue; from here it can no longer be called off
//   save queue        writes the snapshot document from the shared lists (record by record, no
//                     copy of them) and stores it with the journal in one transaction, unless a
//                     newer generation was already written
//   main queue        the outcome goes to noteSave unless a newer save's outcome was already
//                     noted; the pending handle is dropped only when it still belongs to this save
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "kit/TextFieldWriter.h"

#include <future>
#include <utility>

namespace vorstel {

namespace {
constexpr std::string_view kAccountingStoreSavingArea = "AccountingStore";
}  // namespace

AccountingStore::SharedBook AccountingStore::sharedBook() const {
    return SharedBook{transactions_,      recurringItems_,      invoices_,        bills_,          people_,
                      financialAccounts_, reconciliationItems_, stockItems_,      stockMovements_, purchaseOrders_,
                      stocktakeRecords_,  appointments_,        currentBusiness_, extras_,         journalEntries_};
}

LedgerSnapshot SharedBook::snapshot() const {
    const SharedBook& state = *this;
    LedgerSnapshot snapshot;
    snapshot.transactions = *state.transactions;
    snapshot.recurringItems = *state.recurringItems;
    snapshot.invoices = *state.invoices;
    snapshot.bills = *state.bills;
    snapshot.people = *state.people;
    snapshot.financialAccounts = *state.financialAccounts;
    snapshot.reconciliationItems = *state.reconciliationItems;
    snapshot.stockItems = *state.stockItems;
    snapshot.stockMovements = *state.stockMovements;
    snapshot.purchaseOrders = *state.purchaseOrders;
    snapshot.stocktakeRecords = *state.stocktakeRecords;
    snapshot.appointments = *state.appointments;
    snapshot.currentBusiness = *state.currentBusiness;
    snapshot.extras = *state.extras;
    return snapshot;
}

LedgerSnapshot AccountingStore::currentSnapshot() const { return sharedBook().snapshot(); }

Result<std::string, json::CodingError> SharedBook::encode(std::size_t expectedBytes) const {
    return json::writeObject(
        LedgerSnapshot::codingName, [&](json::TextFieldWriter& f) { LedgerSnapshot::fields(*this, f); }, {},
        json::TextWriting{.reserve = expectedBytes == 0 ? 0 : expectedBytes + expectedBytes / 16 + 4096});
}

namespace {

// The book's document for the save queue, sized after the last one it made.
Result<std::string, json::CodingError> documentOf(const AccountingStore::SharedBook& book, std::size_t& lastBytes) {
    auto document = book.encode(lastBytes);
    if (document) lastBytes = document->size();
    return document;
}

}  // namespace

std::optional<std::string> AccountingStore::writeState(AccountingDatabase& database,
                                                       const Result<std::string, json::CodingError>& document,
                                                       const NewestFirst<JournalEntry>& entries) {
    auto fail = [&](const std::string& error) -> std::optional<std::string> {
        log::error(kAccountingStoreSavingArea, "Atomic persistence failed: {}", error);
        if (const auto& problem = database.startupProblem()) return *problem;
        // A refusal of read-only books is not a full disk: say why they are read-only.
        if (auto reason = database.readOnlyReason()) return *reason;
        return std::string(kSaveFailureMessage);
    };

    if (!document) return fail(document.error().description());
    std::optional<std::string> refusal = database.startupProblem();
    if (!refusal) refusal = database.readOnlyReason();
    if (refusal) return fail(LedgerStorageError::immutableLedger(*refusal).description());
    auto written = database.persistState(document.value(), entries);
    if (!written) return fail(written.error().description());
    return std::nullopt;
}

namespace {

// The save queue's side of one write: nothing when a newer generation was already stored (the
// write is skipped), else the outcome of writeState.
struct GenerationWrite {
    bool skipped = false;
    std::optional<std::string> message;
};

}  // namespace

struct AccountingStore::DeferredBook {
    bool fired = false;
    std::shared_ptr<const SharedBook> parked;  // set only when the store went away first
};

void AccountingStore::saveData() {
    // The books are emptied or replaced on the save queue: what memory holds now goes with them.
    if (wholeBookUnderWay()) return;
    if (holdSaveForChainCheck()) return;
    const std::uint64_t generation = nextGeneration_++;
    if (pendingSave_) pendingSave_->timer.cancel();

    // The book is taken when the timer fires, not now: while the timer waits the lists stay the
    // store's alone, so the changes of a burst edit them in place instead of copying them.
    auto deferred = std::make_shared<DeferredBook>();
    std::weak_ptr<Life> life = life_;
    auto database = services_.database;
    auto writer = writerState_;
    SerialQueue& saveQueue = services_.saveQueue;
    MainQueue& mainQueue = services_.mainQueue;
    TimerHandle timer = mainQueue.postAfter(kSaveDelay, [=, &saveQueue, &mainQueue] {
        deferred->fired = true;
        std::shared_ptr<const SharedBook> state = deferred->parked;
        if (auto alive = life.lock(); alive && alive->store) {
            // Once per burst: the figures walk the whole book, so not on every change.
            alive->store->updateWidgetSnapshot();
            state = std::make_shared<const SharedBook>(alive->store->sharedBook());
        }
        if (!state) return;
        saveQueue.async(
            [=]() -> GenerationWrite {
                if (generation < writer->lastWrittenGeneration) return GenerationWrite{true, std::nullopt};
                auto message =
                    writeState(*database, documentOf(*state, writer->lastDocumentBytes), *state->journalEntries);
                if (!message) writer->lastWrittenGeneration = generation;
                return GenerationWrite{false, std::move(message)};
            },
            mainQueue,
            [life, generation](GenerationWrite outcome) {
                auto alive = life.lock();
                if (!alive || !alive->store) return;
                AccountingStore& store = *alive->store;
                if (!outcome.skipped) store.noteSave(generation, outcome.message);
                if (store.pendingSave_ && store.pendingSave_->generation == generation) store.pendingSave_.reset();
                store.saveFinishedForChainCheck();
            });
    });
    pendingSave_ = PendingSave{timer, generation, deferred};

    triggerBackgroundCloudSync();
}

void AccountingStore::parkPendingSave() {
    if (pendingSave_ && !pendingSave_->deferred->fired) {
        updateWidgetSnapshot();
        pendingSave_->deferred->parked = std::make_shared<const SharedBook>(sharedBook());
    }
}

void AccountingStore::saveDataNow() {
    if (wholeBookUnderWay()) return;
    if (holdSaveForChainCheck()) return;
    if (pendingSave_) pendingSave_->timer.cancel();
    pendingSave_.reset();
    updateWidgetSnapshot();
    writeBooksNow();
}

void AccountingStore::writeBooksNow() {
    const SharedBook state = sharedBook();
    const std::uint64_t generation = nextGeneration_++;
    std::promise<GenerationWrite> promise;
    auto outcome = promise.get_future();
    // Queued behind any write already submitted, so the books on disk end as this call saw them.
    services_.saveQueue.async([&] {
        GenerationWrite result;
        if (generation < writerState_->lastWrittenGeneration) {
            result.skipped = true;
        } else {
            result.message = writeState(*services_.database, documentOf(state, writerState_->lastDocumentBytes),
                                        *state.journalEntries);
            if (!result.message) writerState_->lastWrittenGeneration = generation;
        }
        promise.set_value(std::move(result));
    });
    GenerationWrite result = outcome.get();
    if (!result.skipped) noteSave(generation, result.message);
    saveFinishedForChainCheck();
}

void AccountingStore::saveDataThen(std::function<void()> done) {
    MainQueue& mainQueue = services_.mainQueue;
    std::weak_ptr<Life> life = life_;
    if (wholeBookUnderWay() || holdSaveForChainCheck()) {
        return mainQueue.post([life, done = std::move(done)] {
            if (auto alive = life.lock(); alive && alive->store) done();
        });
    }
    if (pendingSave_) pendingSave_->timer.cancel();
    pendingSave_.reset();
    updateWidgetSnapshot();

    auto state = std::make_shared<const SharedBook>(sharedBook());
    const std::uint64_t generation = nextGeneration_++;
    auto database = services_.database;
    auto writer = writerState_;
    services_.saveQueue.async(
        [=]() -> GenerationWrite {
            if (generation < writer->lastWrittenGeneration) return GenerationWrite{true, std::nullopt};
            auto message = writeState(*database, documentOf(*state, writer->lastDocumentBytes), *state->journalEntries);
            if (!message) writer->lastWrittenGeneration = generation;
            return GenerationWrite{false, std::move(message)};
        },
        mainQueue,
        [life, generation, done = std::move(done)](GenerationWrite outcome) {
            auto alive = life.lock();
            if (!alive || !alive->store) return;
            AccountingStore& store = *alive->store;
            if (!outcome.skipped) store.noteSave(generation, outcome.message);
            store.saveFinishedForChainCheck();
            done();
        });
}

void AccountingStore::storeStateRowBeforeJournal() {
    // Once per new or reset books, and the first save of books this small is one short write. A
    // start that found an entry beside no state row could not tell it from books whose state was
    // lost, and would keep them read-only.
    // The change's own save still follows it, and the widgets are refreshed with that one.
    if (services_.database->holdsStateRow() || wholeBookUnderWay() || holdSaveForChainCheck()) return;
    writeBooksNow();
}

Result<void, LedgerStorageError> AccountingStore::storeAfter(const JournalEntry& original,
                                                             const std::vector<JournalEntry>& entries) {
    // A snapshot write on the save queue may be storing the original right now; the books' writer
    // decides for both, so this waits at most for one of the save's writes, never for the queue.
    return services_.database->saveJournalEntriesAfter(original, entries);
}

void AccountingStore::noteSave(std::uint64_t generation, const std::optional<std::string>& message) {
    // Outcomes reach the main queue after the writes they report, and an immediate save reports
    // at once: an older write's outcome arriving late says nothing about the books as they are.
    if (generation < lastNotedGeneration_) return;
    lastNotedGeneration_ = generation;
    if (message) {
        // Read-only books keep their own message (the integrity or the kept-aside sentence).
        if (isReadOnlyForIntegrity() || ownReadOnlyReason()) return;
        lastSaveFailure_ = message;
        if (persistenceError_ != message) setPersistenceError(*message);
        return;
    }
    // A success clears what a failed save said (the disk sentence, or a read-only reason that has
    // since been lifted), never a start-up or kept-aside message.
    if (persistenceError_ && (*persistenceError_ == kSaveFailureMessage || persistenceError_ == lastSaveFailure_))
        setPersistenceError(std::nullopt);
    lastSaveFailure_.reset();
}

bool AccountingStore::mayPush() const {
    // Books that are read-only, failed their check or were kept aside are never pushed: the cloud
    // copy would replace a good one with what could not be trusted or read.
    return !readOnlyReason().has_value();
}

void AccountingStore::triggerBackgroundCloudSync() {
    std::weak_ptr<Life> life = life_;
    services_.mainQueue.post([life] {
        auto alive = life.lock();
        if (!alive || !alive->store) return;
        AccountingStore& store = *alive->store;
        if (!store.services_.cloud || !store.services_.accounts) return;
        if (store.services_.database->startupProblem()) return;
        if (!store.mayPush()) return;
        auto user = store.services_.accounts->currentUser();
        if (!user) return;
        auto business = store.services_.accounts->currentBusiness();
        if (!business) return;
        store.setIsSyncing(true);
        store.services_.cloud->triggerDebouncedSync(store, business->id, user->id, kCloudPushDelaySeconds);
    });
}

void AccountingStore::syncWithCloud(std::function<void(CloudSyncStatus)> done) {
    using Kind = CloudSyncStatus::Kind;
    auto user = services_.accounts ? services_.accounts->currentUser() : std::nullopt;
    if (!user || !user->cloudUserId) return done(CloudSyncStatus{Kind::unauthenticated, {}});
    auto business = services_.accounts->currentBusiness();
    if (!business) return done(CloudSyncStatus{Kind::failed, std::string(kNoBusinessMessage)});
    if (auto reason = readOnlyReason()) return done(CloudSyncStatus{Kind::failed, *reason});
    if (!services_.cloud) return done(CloudSyncStatus{Kind::failed, std::string(kCloudFailureMessage)});

    setIsSyncing(true);
    CloudSync* cloud = services_.cloud;
    cloud->pushBackup(*this, business->id, user->id, [cloud, done = std::move(done)](bool accepted) {
        if (accepted) return done(CloudSyncStatus{Kind::success, {}});
        if (cloud->hasKeyMismatch()) return done(CloudSyncStatus{Kind::keyMismatch, {}});
        if (cloud->isKeyUnavailable()) return done(CloudSyncStatus{Kind::keyMissing, {}});
        done(CloudSyncStatus{Kind::failed, std::string(kCloudFailureMessage)});
    });
}

}  // namespace vorstel
