#pragma once
// AccountingStore: the one in-memory copy of the open books. Screens, the assistant's tools,
// intents and sync read the books through its accessors and change them only through its
// operations; the ledger database only persists what the store holds.
//
// Thread-safety: the store lives on the main thread. Every accessor and operation must be called
// there, and observers are told there, synchronously, after each change. The only work off the
// main thread is the snapshot write, which runs on the save queue ("com.vorstel.ledger-save")
// over value copies and reports back through the MainQueue.
//
// Lists are held as shared vectors (the transactions and the journal as NewestFirst lists, read
// newest first and appended to): a save shares them with the save queue in constant time, and a
// change edits a list in place unless a write in progress still holds it (then it copies first).
// A reference returned by an accessor is valid until the next change of that property.
//
// Changes. Each area's operations (store/<area>/…Operations.h) decide over the read-only view and
// hand the store one BookChange, which applyChange checks and makes whole; each returns a
// StoreResult, which screens usually ignore (a refused change simply does not happen) but may show
// description(refusal). While the books are read-only (failed integrity check, unreadable snapshot
// kept aside, books file that could not be opened) every change is refused with
// StoreRefusal::readOnly and nothing is pushed to the cloud; readOnlyReason() says why.
//
// Saving. saveData() refreshes the widget figures and writes the whole book 0.3 s after the last
// call (a burst does both once); saveDataNow() does both at once, waiting for the save queue;
// saveDataThen() does both at once and tells its caller on the main queue when the write is made.
// Every write carries a generation number and the writer never stores a snapshot older than the
// last one it stored, so a late debounced write cannot overwrite newer books.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/NewestFirst.h"
#include "kit/NewestFirstView.h"
#include "kit/Result.h"
#include "kit/SlotIndex.h"
#include "kit/Uuid.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerSnapshot.h"
#include "model/CompactTransactions.h"
#include "model/ForeignCurrencyEntries.h"
#include "model/JournalEntry.h"
#include "model/JournalIndex.h"
#include "model/JournalTotals.h"
#include "model/OwedBills.h"
#include "model/OwedInvoices.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStoreServices.h"
#include "store/AccountingStoreTexts.h"
#include "store/AccountingSyncPayload.h"
#include "store/BookChange.h"
#include "store/BooksView.h"
#include "store/ChainCheckWorker.h"
#include "store/RecordsGoing.h"
#include "store/SharedBook.h"
#include "store/StoreProperty.h"
#include "store/StoreRefusal.h"
#include "store/StoreServices.h"
#include "store/StoredBooks.h"
#include "store/WaitingEntries.h"
#include "store/banking/AccountEntrySums.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

class WidgetDataManager;
struct BankMatchIndex;  // store/banking/BankLines.cpp

class AccountingStore : public AccountingStoreTexts, public BooksView {
public:
    using Services = AccountingStoreServices;

    // ---- Making one (AccountingStoreLoading.cpp) ---------------------------------------------

    // With loadPersistedData false the store holds only its starting values and lastSyncedAt.
    AccountingStore(Services services, bool loadPersistedData);

    using StoredBooks = vorstel::StoredBooks;
    // Runs the one-time legacy journal move when it has not run, then reads and checks the books.
    // `chain` null: the file's own chain. Thread-safe as the database is; `settings` must be too.
    static StoredBooks readStoredBooks(AccountingDatabase& database, const Settings& settings, const Clock& clock,
                                       LedgerChainVerifier* chain, const std::string& currencyCode);
    // The same, with a long transactions list's active records made on workers while the rest of
    // the snapshot row is read (StoredBooks::prepared), dated by `calendar`: a store whose
    // services date by another calendar builds them afresh.
    static StoredBooks readStoredBooks(AccountingDatabase& database, const Settings& settings, const Clock& clock,
                                       LedgerChainVerifier* chain, const std::string& currencyCode,
                                       const Calendar& calendar);
    // A store over books read beforehand (readStoredBooks); as the loading constructor otherwise.
    AccountingStore(Services services, StoredBooks books);
    // The currency the journal is read in before any books are open.
    static std::string startingCurrencyCode(const Settings& settings, const Clock& clock);
    ~AccountingStore();
    AccountingStore(const AccountingStore&) = delete;
    AccountingStore& operator=(const AccountingStore&) = delete;

    // A new placeholder profile: new id, "My Business", "Australia", "Other", business use, every
    // feature on, created `now`. Two placeholders are never equal.
    static Business placeholderBusiness(Date now);

    // Replaces the store's contents with what the database holds.
    void loadData();
    // The same with books read beforehand.
    void loadData(StoredBooks books);
    // What a read on a worker (loadDataOnWorker) tells when it is done: nothing when the books
    // were read and applied, else why they were not.
    using LoadDone = std::function<void(std::optional<std::string> failure)>;
    // Reads the books again as loadData() does, with the reading on the save queue (after the
    // writes already handed to it; a change still waiting for its debounced write is handed to it
    // first) and the books applied here once read, so the window's thread goes on meanwhile.
    // Until then changes are refused (kOpeningReason) and nothing is saved. Refused at once while
    // the books are being replaced, emptied or read, and while a change waits for the running
    // chain check. A read that fails leaves the books as they were and says why in
    // persistenceError until the next write or read succeeds. `done` is told on the main queue
    // while the store is there, never before the call returns.
    void loadDataOnWorker(LoadDone done);
    // True from loadDataOnWorker until its books are applied or its failure told.
    bool isOpeningBooks() const { return readsUnderWay_ > 0; }
    // Chains unchained entries when writable, verifies the chain, publishes the problems and sets
    // or lifts the database's integrity read-only reason.
    std::vector<LedgerIntegrity::Problem> verifyLedgerIntegrity();
    // The same, checking the links against a journal just read from the database (start-up reads
    // the journal once instead of once more for the check).
    std::vector<LedgerIntegrity::Problem> verifyLedgerIntegrity(const NewestFirst<JournalEntry>& storedJournal);
    // As verifyLedgerIntegrity, with the chaining and the check on a pool worker (keys that joined
    // books already open): meanwhile isCheckingChain, and its outcome is applied here through the
    // main queue as the opening's worker check's is. Asked while a check runs, it follows that one.
    void verifyLedgerIntegrityOnWorker();
    bool isReadOnlyForIntegrity() const { return !integrityProblems_.empty(); }
    // True after an unreadable snapshot was found (whether or not it could be kept aside), until a
    // replacing restore or a reset.
    bool isQuarantined() const { return quarantined_; }
    // The books file the store persists to.
    const AccountingDatabase& database() const { return *services_.database; }
    // True after a journal or state row could not be read at opening, or records contradicted the
    // journal, until a replacing restore or a reset; the reason is kDamagedFileMessage,
    // kUnreadableFileMessage or kRecordsContradictJournalMessage.
    bool isDamaged() const { return damagedReason_.has_value(); }
    // The transactions, invoices and bills found at opening to contradict their own journal
    // entries (then isDamaged).
    const std::vector<Uuid>& contradictedRecords() const { return contradictedRecords_; }
    // The outcome of the last chain check that was made.
    const LedgerIntegrity::Check& lastIntegrityCheck() const { return lastCheck_; }
    // True from opening until the whole-chain check left to a worker has reported (its outcome is
    // then applied as any check's: problems make the books read-only). Meanwhile a change is made
    // and written at once, chained on the head the check started from, and so are the saves after
    // it; the heads it makes reach the copy outside the file only once the check passed. Books that
    // fail keep those changes (they are the person's) and go read-only once they are on disk.
    bool isCheckingChain() const { return chainCheck_.running; }
    // While it is: whether the worker has its outcome (applied next through the main queue).
    bool chainCheckOutcomeKnown() const;
    // What the person should see about a check that did not run (no key, another key, a read
    // failure), or about entries waiting for their confirmation; nothing otherwise.
    std::optional<std::string> integrityNotice() const;

    // Entries recorded in an earlier run while this computer's ledger key was unavailable, which
    // join the chain only once the person confirms they recorded them (store/WaitingEntries.h).
    const WaitingEntries& waitingEntries() const { return waiting_; }
    // Links the waiting entries as shown. Refused while read-only, and when the file's waiting
    // entries are no longer the ones shown (the notice then shows them afresh).
    Result<void, LedgerStorageError> confirmWaitingEntries();
    // The person did not record them: the books become read-only, now and at every later start.
    void disownWaitingEntries();
    // Why changes are refused now; nothing when the books can be changed.
    std::optional<std::string> readOnlyReason() const;

    // ---- Published state (the lists: BooksView) -----------------------------------------------
    // The posted, unarchived bills that owe at least a cent at the rate each is read at
    // (Bill::figureRate of billRate()), with what they owe by due date: a figure over what is owed
    // on bills reads these instead of every bill. Kept with each change of the bills; made afresh
    // on first use after the bills are replaced or the book's rate changes.
    const OwedBills& billsOwed() const;
    // The owed invoices (Invoice::isOwed), with what they owe by due date: a figure over what
    // customers owe reads these instead of every invoice. Kept with each change of the invoices; made
    // afresh on first use after the invoices are replaced.
    const OwedInvoices& invoicesOwed() const;
    const std::vector<LedgerIntegrity::Problem>& integrityProblems() const { return integrityProblems_; }
    bool isSyncing() const { return isSyncing_; }
    const std::optional<Date>& lastSyncedAt() const { return lastSyncedAt_; }
    const std::optional<std::string>& persistenceError() const { return persistenceError_; }
    // The clock and calendar the books are dated by; the read side (figures/) takes "now" from them.
    const Clock& clock() const { return services_.clock; }
    const Calendar& calendar() const { return services_.calendar; }
    // The person's locale ("en_AU"), for texts read or written for them.
    const std::string& localeId() const { return services_.localeId; }

    // The reporting side's index of the journal (effective dates, postings by account): built on
    // first use after the journal is replaced, extended as entries are added.
    std::optional<JournalIndex>& journalIndexCache() const { return journalIndexCache_; }
    // The index of the active transactions that BankLines::bankMatchCandidate looks statement rows
    // up in: built there on first use after a change of the transactions, the statement lines or
    // the business.
    std::shared_ptr<const BankMatchIndex>& bankMatchIndexCache() const { return bankMatchIndex_; }
    // Each account's debits and credits over the whole journal, kept up to date with it.
    const JournalTotals& journalTotals() const { return journalTotals_; }
    // The journal entries of transactions in another currency than the books', which no figure
    // counts: kept apart on first use after a change of them, the journal's replacement or a change
    // of the books' currency.
    const ForeignCurrencyEntries& foreignCurrencyEntries() const;

    // ---- Observation ---------------------------------------------------------------------------
    using Observer = std::function<void(StoreChange)>;
    using SubscriptionToken = std::uint64_t;
    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

    // ---- Saving (AccountingStoreSaving.cpp) ----------------------------------------------------

    void saveData();
    void saveDataNow();
    // saveDataNow() without waiting: the write is queued behind those already handed over and
    // `done` runs on the main queue once it has been made (or was not needed), if the store is
    // still there.
    void saveDataThen(std::function<void()> done);
    // A debounced write is waiting or being written.
    bool hasPendingSave() const { return pendingSave_.has_value(); }
    LedgerSnapshot currentSnapshot() const;
    using SharedBook = vorstel::SharedBook;
    SharedBook sharedBook() const;
    // Starts the debounced cloud push when a user and a business are signed in and the books are
    // neither read-only nor kept aside.
    void triggerBackgroundCloudSync();

    using CloudSyncStatus = vorstel::CloudSyncStatus;
    // Explicit push; `done` runs on the main thread.
    void syncWithCloud(std::function<void(CloudSyncStatus)> done);
    // The cloud service's side of the syncing flag and the last-synced time: a restore raises the
    // flag before it pulls, every push and failed restore lowers it when it ends, and an accepted
    // push sets the time (a refused sign-in clears it).
    void cloudSyncStarted() { setIsSyncing(true); }
    void cloudSyncEnded() { setIsSyncing(false); }
    void cloudSynced(std::optional<Date> at) { setLastSyncedAt(at); }

    // One snapshot write, as the save queue runs it: the snapshot's document (or why it could not
    // be made) and the journal's entries, any not yet in the file added. Nothing on success, else
    // the sentence for persistenceError (the start-up problem, else the read-only reason, else
    // kSaveFailureMessage).
    static std::optional<std::string> writeState(AccountingDatabase& database,
                                                 const Result<std::string, json::CodingError>& document,
                                                 const NewestFirst<JournalEntry>& entries);

    // ---- The one way the books change (AccountingStoreChange.cpp) ------------------------------
    // The operations of each area (store/<area>/) decide over the read-only view and hand the
    // store one BookChange. applyChange refuses it while the books are read-only, then checks it
    // against the rules across records (BookInvariants.h) and makes it whole: one journal write
    // (JournalWrite), one change of each list it touches, one notification per property, the
    // books revision moved once, one save request (unless `save` is false). A refused change
    // changes nothing.
    StoreResult applyChange(BookChange change);
    // Refuses while the books are read-only; a running integrity check refuses nothing. Operations
    // ask first, so the refusal comes before any check of theirs.
    std::optional<StoreRefusal> refuseWhileReadOnly();
    // The entry for the id: in memory first, then the database.
    std::optional<JournalEntry> findJournalEntry(const Uuid& id) const;
    // Where the newest transaction with that id is kept (NewestFirst::stored), by a lookup built
    // when the list is replaced and kept up to date by additions.
    std::optional<std::size_t> transactionSlot(const Uuid& id) const;
    // Where the newest journal entry with that id is kept in memory (NewestFirst::stored).
    std::optional<std::size_t> journalSlot(const Uuid& id) const;

    // ---- Currency and views (AccountingStoreViews.cpp) ----------------------------------------

    std::string currencySymbol() const;
    std::string currencyCode() const;
    // The amount in the user's locale with the book's symbol in front, no space between, in the
    // screens' money form (moneytext::grouped): "-$1,234", never "$-1,234".
    std::string formatMoney(double amount, bool showDecimals = true) const;
    // The sign money is written with on the screens: "$" in AUD and USD books, else the book's own
    // currency symbol.
    std::string moneySign() const;
    // The book's current tax rate as a fraction: the business's custom rate when set and above 0,
    // else its country's default. A draft bill is read at it (bills/BillOperations.h).
    double billRate() const;
    // Whether the business charges and claims GST (or VAT): the registration flag of the settings
    // (kGstRegisteredKey; registered while never set).
    bool isTaxRegistered() const;
    // Not deleted and of the book's usage mode (or of none): a view of transactions() that reads
    // its records in place. Which ones are active is cached until the transactions or the business
    // change; the view returned is a snapshot, unchanged by later changes of the store, and may be
    // read on another thread while the store goes on.
    NewestFirstView<Transaction> activeTransactions() const;
    // A compact record for each of activeTransactions(), at the same positions, for walks over the
    // whole book that read only amounts, dates, types and categories. Cached with that list.
    const CompactTransactions& activeRecords() const;
    // The books' revision: grows with every change of what the books hold (any list, the profile,
    // the journal), so a calculated answer that records it is stale once it moves, whatever the
    // change was (an edited amount or a delete and an add leave the count of transactions alone).
    // Kept in the settings under kBooksRevisionKey, so it survives a restart; reading the books at
    // start-up does not move it, reading them again later (a restore) moves it once.
    std::int64_t booksRevision() const { return booksRevision_; }
    // Active expenses grouped by exact title, each group oldest first (equal dates newest first),
    // given as where each member is kept in transactions() (NewestFirst::stored). Cached like the
    // above; valid until the transactions change.
    const std::map<std::string, std::vector<std::size_t>>& previousByTitle() const;
    // What the entries recorded into each account add up to (AccountEntrySums.h): built on first
    // asking, then moved with every entry added or replaced; valid until the transactions change.
    const AccountEntrySums& accountEntrySums() const;
    // True when the books have a locked-through day and `date` is before the day after it.
    bool isLocked(Date date) const;

    // ---- Whole-book replacement and reset (AccountingStoreReplacement.cpp) ---------------------

    // How a replacement or a merge of the whole book ended, told on the main queue while the store
    // is there (never before the call returns).
    using ReplaceDone = std::function<void(StoreResult)>;
    // Replaces (merge false) or merges into (merge true) the book after a safety copy, which is
    // written off the main thread; until it is, the books refuse changes (kReplacingReason) and
    // save nothing, and a copy that cannot be written refuses the step (safetyCopyFailed) with the
    // books as they were. A merge is then made in memory. A replacement writes the books file on
    // the save queue, after the saves already handed to it, and the books in memory follow when
    // that is done; meanwhile the books still refuse changes and save nothing. A failed
    // replacement leaves the books as they were.
    void applyBackup(const AccountingSyncPayload& payload, bool pushAfterwards, bool merge, ReplaceDone done);
    // Lays a cloud reply over the book; adopts its business only when that succeeded. When the
    // reply lacks records the books hold, the safety copy is written and nothing else happens until
    // the person has been asked: refused with wouldRemoveRecords, recordsARestoreWouldRemove()
    // naming them; called again with `removalConfirmed` it goes ahead. Replaces as applyBackup does.
    void applyRestoredPayload(const AccountingRestoreResponse& reply, bool removalConfirmed, ReplaceDone done);
    // What the last restore refused with wouldRemoveRecords would remove.
    const RecordsGoing& recordsARestoreWouldRemove() const { return recordsGoing_; }
    // Pulls the cloud copy and applies it; `done(false)` when nothing came back or it was refused.
    void restoreFromCloud(const Uuid& businessId, const Uuid& userId, std::function<void(bool)> done);
    // Empties the books file first; only when that worked the books in memory, the legacy keys
    // and the learning memory go, and any read-only state of the old books is lifted. The file is
    // emptied on the save queue, after the saves already handed to it, and `done` is told the
    // outcome on the main queue once the books in memory follow. Meanwhile the books refuse
    // changes (kResettingReason) and save nothing.
    void resetAllData(std::function<void(StoreResult)> done);
    // The transactions, with every receipt link whose file is not in the receipts folder cleared.
    std::vector<Transaction> clearingMissingReceipts(std::vector<Transaction> transactions) const;

    // ---- What the areas' operations reach besides the books -----------------------------------
    // The proposal audit log of the books file (proposals/ProposalOperations.h): proposals are
    // recorded and decided there; none of it changes the books.
    AccountingDatabase& proposalAuditLog() const { return *services_.database; }
    // Proposals carried out in this session, so a confirmation whose status write failed is not
    // carried out a second time.
    bool proposalCarriedOut(const Uuid& proposalId) const;
    void noteProposalCarriedOut(const Uuid& proposalId) { committedProposals_.push_back(proposalId); }
    // A proposal's decision written in the commit of the next change whose entries are written at
    // once (refused whole when that write fails); taken back with its outcome set once written.
    void decideWithNextWrite(ProposalDecision decision) { waitingDecision_ = std::move(decision); }
    std::optional<ProposalDecision> takeProposalDecision() { return std::exchange(waitingDecision_, std::nullopt); }
    // The assistant's tool table that agent actions run through; none means no agent action can
    // be carried out.
    void setAgentTools(AgentToolCommits* tools) { agentTools_ = tools; }
    AgentToolCommits* agentTools() const { return agentTools_; }
    // The assistant's learning memory of merchants and categories; none when there is none.
    LearningMemory* learning() const { return services_.learning; }

    // Where the companion's cheer of a paid invoice is posted (invoices/InvoiceOperations.h); none
    // means nobody listens.
    void setNotifications(InProcessNotifications* notifications) { notifications_ = notifications; }
    InProcessNotifications* notifications() const { return notifications_; }

    // ---- The business the books are opened under -----------------------------------------------
    // The business a workspace change opened these books under, taken as the accounts keep it: set
    // even while the books are read-only (it names whose books they are and changes none of them),
    // and saved when the books can be saved.
    void adoptOpenedBusiness(Business business);

private:
    // Tests lay out books directly through the setters (tests/support/StoreTestAccess.h).
    friend class StoreTestAccess;

    // Setters replace the value and tell observers; `transactions` and `currentBusiness` drop the
    // view caches, `journalEntries` the journal index. They do not save and pass no check: only
    // loading, whole-book replacement and tests call them.
    void setTransactions(std::vector<Transaction> value);
    void setTransactions(NewestFirst<Transaction> value);
    // The same with the index by id made of `value` beforehand.
    void setTransactions(NewestFirst<Transaction> value, SlotIndex slots);
    void setRecurringItems(std::vector<RecurringItem> value);
    void setExtras(BookExtras value);
    void setInvoices(std::vector<Invoice> value);
    void setBills(std::vector<Bill> value);
    void setPeople(std::vector<Person> value);
    void setJournalEntries(NewestFirst<JournalEntry> value);
    // The same with the list's index and totals made beforehand (each made here when none).
    void setJournalEntries(NewestFirst<JournalEntry> value, std::optional<SlotIndex> slots,
                           std::optional<JournalTotals> totals);
    void setFinancialAccounts(std::vector<FinancialAccount> value);
    void setReconciliationItems(std::vector<ReconciliationItem> value);
    void setStockItems(std::vector<StockItem> value);
    void setStockMovements(std::vector<StockMovement> value);
    void setPurchaseOrders(std::vector<PurchaseOrder> value);
    void setStocktakeRecords(std::vector<StocktakeRecord> value);
    void setCurrentBusiness(Business value);
    // setCurrentBusiness without telling observers, for a change that tells them itself.
    void takeBusiness(Business value);
    void setIsSyncing(bool value);
    void setLastSyncedAt(std::optional<Date> value);
    void setAppointments(std::vector<Appointment> value);
    void setPersistenceError(std::optional<std::string> value);

    std::vector<Uuid> committedProposals_;
    std::optional<ProposalDecision> waitingDecision_;
    AgentToolCommits* agentTools_ = nullptr;
    std::int64_t booksRevision_ = 0;
    int booksRevisionHeld_ = 0;  // above 0 while the books are being read in
    bool booksReadOnce_ = false;
    InProcessNotifications* notifications_ = nullptr;
    struct Life {
        AccountingStore* store;
    };
    // Chains what is unchained, verifies (against `storedJournal` when given) and applies the outcome.
    std::vector<LedgerIntegrity::Problem> checkChain(const NewestFirst<JournalEntry>* storedJournal);
    // Publishes a check's outcome and sets or lifts the integrity read-only reason.
    std::vector<LedgerIntegrity::Problem> applyCheck(const LedgerIntegrity::Check& check);
    // The store's own read-only reasons (damaged file, unreadable snapshot), as the database gets them.
    std::optional<std::string> ownReadOnlyReason() const;
    void markDamaged(const LedgerStorageError& error, std::string_view what);
    void markDamaged(bool damage, std::string_view description, std::string_view what);
    // After a crash between a journal append and the state write: what transactions/JournalRepair.h
    // finds is put right (AccountingStoreChange.cpp), unless records contradict their own entries:
    // then holdContradictedBooks.
    void repairJournalAgreement();
    // Posts the entry that brings the journal's Cash & Bank to the accounts' cash when they part
    // (store/banking/JournalCash.h): after every change, and when the books are opened.
    void balanceJournalCash();
    void holdContradictedBooks(std::vector<Uuid> transactionIds);
    // Shared between a debounced save and its timer. The timer takes the book when it fires; a
    // store torn down before then parks its last book here for it.
    struct DeferredBook;
    struct PendingSave {
        TimerHandle timer;
        std::uint64_t generation = 0;
        std::shared_ptr<DeferredBook> deferred;
    };
    // The save queue's own record of the newest generation it stored (touched only there).
    struct WriterState {
        std::uint64_t lastWrittenGeneration = 0;
        std::size_t lastDocumentBytes = 0;  // the size of the last snapshot document made
    };

    void notify(StoreChange change);
    void advanceBooksRevision();
    // The list to change in place: the store's own when no save holds it, else a fresh copy.
    template <class T>
    static T& editable(std::shared_ptr<T>& held) {
        if (held.use_count() != 1) held = std::make_shared<T>(*held);
        return *held;
    }
    // After an in-place change: the same cache rules and notification as the setters.
    void transactionsEdited();
    // After `transaction` was added as the newest: the views it joins and the id lookup are kept up
    // to date instead of being rebuilt from the whole list (on large books a rebuild copies every
    // transaction). The caller tells the observers.
    void transactionPrepended(const Transaction& transaction);
    // After the transaction kept at `slot` was replaced by an edit of it (same id): the same for
    // the views, which take the new version in its place. The caller tells the observers.
    void transactionReplaced(std::size_t slot, const Transaction& before);
    // Whether the transaction counts in activeTransactions().
    bool isActive(const Transaction& transaction) const;
    void journalEdited();
    void apply(LedgerSnapshot snapshot);
    // As above, with `transactions` in place of the snapshot's own.
    void apply(LedgerSnapshot snapshot, NewestFirst<Transaction> transactions);
    // As above, with the list and what was made of it while it was read.
    void apply(LedgerSnapshot snapshot, PreparedTransactions prepared);
    // readStoredBooks, with the list prepared where `calendar` is given.
    static StoredBooks readBooks(AccountingDatabase& database, const Settings& settings, const Clock& clock,
                                 LedgerChainVerifier* chain, const std::string& currencyCode, const Calendar* calendar);
    LedgerSnapshot loadLegacySettingsSnapshot() const;
    std::vector<JournalEntry> loadLegacyJournal() const;
    // Applies a write's outcome, unless the outcome of a newer generation was noted already.
    void noteSave(std::uint64_t generation, const std::optional<std::string>& message);
    void parkPendingSave();
    void updateWidgetSnapshot();
    bool mayPush() const;
    // Puts the entries, given in the order they were stored (the last is the newest), ahead of the
    // journal as it is read (appended to its storage, so the cost does not grow with the journal),
    // without telling the observers. The entries are moved into the journal.
    void journalPrepended(std::vector<JournalEntry>& inStoringOrder);
    // A change that passed its checks and whose entries are where it asked, made in memory: each
    // list once, one notification per property, the learning memory (when `learn`), released
    // receipts, the save.
    void makeChange(BookChange&& change, bool learn);
    // Whether a transaction or a bill still names the receipt file (compared by file name).
    bool isReceiptNamed(const std::string& fileName) const;
    // A change's edits of one list, in place (see RecordEdits).
    template <class Record>
    static void applyEdits(std::vector<Record>& list, const RecordEdits<Record>& edits);
    // `entries` nothing: the journal stays as it is; given (even empty): it becomes the journal.
    void replaceBook(LedgerSnapshot snapshot, std::optional<std::vector<JournalEntry>> entries, bool pushAfterwards,
                     bool replacesLedger, ReplaceDone done);
    // Tells `done` the result on the main queue, while the store is there.
    void answerLater(ReplaceDone done, StoreResult result);
    struct Replacement;
    // The safety copy of the books as they stand, written off the main thread; `done(written)` runs
    // on the main thread while the store is there.
    void writeSafetyCopyThen(std::function<void(bool written)> done);
    // replaceBook once its safety copy is written.
    void replaceAfterCopy(std::shared_ptr<Replacement> job, bool replacesLedger, ReplaceDone done);
    // What follows the replaced file (or the refusal) in memory.
    StoreResult finishReplacement(const Result<void, LedgerStorageError>& replaced, Replacement& replacement);
    void lockBooksAfterQuarantine();
    // The journal entries, in storing order, stored in one write; `original` is stored ahead of
    // them when the books file does not hold it yet (an entry issued since the last save is only
    // in memory).
    // Before a journal entry is committed into books that hold no state row yet (new or just reset),
    // the books as they stand are written once, so no start ever finds a journal beside no state.
    void storeStateRowBeforeJournal();
    // The books as they stand, written behind the writes already queued; waits for it.
    void writeBooksNow();
    Result<void, LedgerStorageError> storeAfter(const JournalEntry& original, const std::vector<JournalEntry>& entries);

    Services services_;
    std::shared_ptr<Life> life_;
    std::shared_ptr<WriterState> writerState_;

    mutable std::optional<OwedInvoices> invoicesOwed_;  // empty until first asked for
    void invoicesEdited(const RecordEdits<Invoice>& edits);
    mutable std::optional<OwedBills> billsOwed_;  // empty until first asked for
    void billsEdited(const RecordEdits<Bill>& edits);
    std::vector<LedgerIntegrity::Problem> integrityProblems_;
    bool isSyncing_ = false;
    std::optional<Date> lastSyncedAt_;
    std::optional<std::string> persistenceError_;

    bool quarantined_ = false;
    int resetsUnderWay_ = 0;        // resets handed to the save queue whose outcome has not come back
    int replacementsUnderWay_ = 0;  // the same for replacements of the books file
    int readsUnderWay_ = 0;         // the same for reads of the books on the save queue
    // A reset, a replacement or a read waits on the save queue: the books in memory are about to go.
    bool wholeBookUnderWay() const { return resetsUnderWay_ > 0 || replacementsUnderWay_ > 0 || readsUnderWay_ > 0; }
    // Applies a read of loadDataOnWorker, or keeps the books when it failed.
    void finishReadOnWorker(StoredBooks books, const LoadDone& done);
    // What follows the emptied file (or the refusal) in memory.
    StoreResult finishReset(const Result<void, LedgerStorageError>& wiped, bool hadPendingSave);
    std::optional<std::string> damagedReason_;
    std::vector<Uuid> contradictedRecords_;
    RecordsGoing recordsGoing_;  // what the last restore asked about
    LedgerIntegrity::Check lastCheck_ = LedgerIntegrity::Check::clean();
    WaitingEntries waiting_{services_.settings};
    ChainCheckWorker chainCheck_;
    // True, noting the save as waiting, while the check runs.
    bool holdSaveForChainCheck();
    // `opened`: the journal as opening read it, when it holds its storing order.
    void startChainCheck(std::shared_ptr<const OpenedJournal> opened);
    // Applies the worker's outcome once it is known; nothing when no check is running or it has
    // not finished.
    void finishChainCheck();
    // A save has answered: the outcome that waited for the changes made during the check is applied.
    void saveFinishedForChainCheck();
    // The books were read again, replaced or reset: a check still running concerns the books before,
    // so its outcome is dropped, and so is what waited for it.
    void dropChainCheck();
    // Runs `work` on a pool worker as the books' whole-chain check (after any check still running):
    // isCheckingChain until its outcome is applied here through the main queue (finishChainCheck),
    // and the heads written meanwhile are held back from the copy outside the file.
    using ChainCheckWork = std::function<ChainCheckWorker::Found(LedgerChainVerifier&, AccountingDatabase&)>;
    void runChainCheckOnWorker(ChainCheckWork work);
    // A read of the books put in place: the journal, the opening check and the snapshot row.
    void applyStoredBooks(StoredBooks& books);
    // After a read of the books: the worker for what the opening check left out, or the checkpoint
    // of a whole clean check (written on the save queue).
    void followUpChainCheck(const StoredBooks& books);
    void joinChainCheck();
    std::optional<std::string> lastSaveFailure_;  // what the last failed save put in persistenceError
    std::optional<PendingSave> pendingSave_;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t lastNotedGeneration_ = 0;  // the newest save whose outcome reached persistenceError

    mutable std::optional<JournalIndex> journalIndexCache_;
    JournalTotals journalTotals_;
    mutable std::optional<ForeignCurrencyEntries> foreignEntries_;
    // Id → where the newest record with it is kept, for transactions and journal entries; built
    // when the whole list is replaced (which walks it anyway), extended by every addition.
    SlotIndex transactionSlots_;
    SlotIndex journalSlots_;
    // Where each active transaction is kept in the transactions, rising: what activeTransactions()
    // views, and where an edit finds its member by a binary search. Chunked, so a member leaving or
    // joining changes one chunk of it; shared with the views handed out, so changed copy-on-write.
    // Empty until first asked for after a change of the transactions or the business.
    mutable std::shared_ptr<NewestFirstView<Transaction>::Slots> activeSlots_;
    mutable std::optional<CompactTransactions> activeRecords_;  // beside activeSlots_, built with it
    // The month numbers the compact records keep their sums by, in the books' calendar.
    CompactTransactions::MonthOf monthNumbers() const;
    static CompactTransactions::MonthOf monthNumbersIn(const Calendar& calendar);
    mutable std::optional<std::map<std::string, std::vector<std::size_t>>> titleCache_;
    mutable std::optional<AccountEntrySums> accountEntrySums_;      // accountEntrySums()
    mutable std::shared_ptr<const BankMatchIndex> bankMatchIndex_;  // bankMatchIndexCache()

    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
};

}  // namespace vorstel
