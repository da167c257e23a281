// Reading the books again with the window kept alive: the read runs on the save queue, behind the
// writes already handed to it, and the books are applied on the main queue once read. Meanwhile
// the books refuse changes and save nothing, so nothing made in between is lost under the books
// read. A read that fails keeps the books that were open.
#include "store/AccountingStore.h"

#include "kit/Log.h"

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreReopeningArea = "AccountingStore";

// Why books read on the worker cannot stand in for the open ones; nothing when they can. A file
// whose structure does not check out is read all the same: its books turn read-only as damaged.
std::optional<std::string> unreadPart(const StoredBooks& books) {
    if (books.journalError) return "the journal: " + books.journalError->description();
    if (books.snapshotError) return "the saved records: " + books.snapshotError->description();
    if (!books.undecodableReason.empty()) return "the saved records: " + books.undecodableReason;
    return std::nullopt;
}

}  // namespace

void AccountingStore::loadDataOnWorker(LoadDone done) {
    std::weak_ptr<Life> life = life_;
    MainQueue& mainQueue = services_.mainQueue;
    const auto refuse = [&](std::string why) {
        log::warning(kAccountingStoreReopeningArea, "The books are not read again: {}", why);
        mainQueue.post([life, done = std::move(done), why = std::move(why)] {
            if (auto alive = life.lock(); alive && alive->store) done(why);
        });
    };
    if (wholeBookUnderWay()) return refuse(ownReadOnlyReason().value_or(std::string(kOpeningReason)));
    // A save held until the running check ends is written only then (a waiting debounced write
    // among them): read now, its change would be lost.
    if (chainCheck_.running && !chainCheck_.changedMeanwhile && (chainCheck_.saveWaiting || pendingSave_))
        return refuse(std::string(kCheckingChainReason));

    // A change still waiting for its debounced write is handed to the save queue first: the read
    // behind it finds it on disk. From here on nothing else is saved until the books are read.
    if (pendingSave_) saveDataThen([] {});
    ++readsUnderWay_;
    notify(StoreProperty::persistenceError);  // the window shows the books as busy

    auto database = services_.database;
    const Settings& settings = services_.settings;
    const Clock& clock = services_.clock;
    LedgerChainVerifier* chain = services_.chain;
    services_.saveQueue.async(
        [database, &settings, &clock, chain, currency = currencyCode(), calendar = services_.calendar] {
            return readStoredBooks(*database, settings, clock, chain, currency, calendar);
        },
        mainQueue,
        [life, done = std::move(done)](StoredBooks books) mutable {
            auto alive = life.lock();
            if (!alive || !alive->store) return;
            alive->store->finishReadOnWorker(std::move(books), done);
        });
}

void AccountingStore::finishReadOnWorker(StoredBooks books, const LoadDone& done) {
    --readsUnderWay_;
    AccountingDatabase& db = *services_.database;
    // A check that ended meanwhile may have kept the read's refusal as the file's own.
    if (db.readOnlyReason() == std::optional<std::string>(kOpeningReason)) db.setReadOnlyReason(ownReadOnlyReason());
    if (const auto unread = unreadPart(books)) {
        log::error(kAccountingStoreReopeningArea, "The books could not be read again; the open books stay: {}",
                   *unread);
        std::string message = std::string(kReopenFailedPrefix) + *unread;
        // Cleared, as a failed save's sentence is, by the next write that succeeds.
        lastSaveFailure_ = message;
        setPersistenceError(message);
        return done(std::move(message));
    }
    const bool failureShown = persistenceError_ && persistenceError_->starts_with(kReopenFailedPrefix);
    loadData(std::move(books));
    if (failureShown && persistenceError_ && persistenceError_->starts_with(kReopenFailedPrefix))
        setPersistenceError(std::nullopt);
    else notify(StoreProperty::persistenceError);  // no longer busy
    done(std::nullopt);
}

}  // namespace vorstel
