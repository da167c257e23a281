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
// Changes. Each change operation returns a StoreResult; screens usually ignore it (a refused
// change simply does not happen) but may show description(refusal). While the books are
// read-only (failed integrity check, unreadable snapshot kept aside, books file that could not be
// opened) every change is refused with StoreRefusal::readOnly and nothing is pushed to the cloud;
// readOnlyReason() says why.
//
// Saving. saveData() refreshes the widget figures and writes the whole book 0.3 s after the last
// call (a burst does both once); saveDataNow() does both at once, waiting for the save queue.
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
#include "ledger/LedgerSnapshotReader.h"
#include "model/AccountingTimeScope.h"
#include "model/CompactTransactions.h"
#include "model/ForeignCurrencyEntries.h"
#include "model/JournalEntry.h"
#include "model/JournalIndex.h"
#include "model/JournalTotals.h"
#include "model/OwedBills.h"
#include "model/OwedInvoices.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingSyncPayload.h"
#include "store/BillStoreError.h"
#include "store/BookChange.h"
#include "store/StoreServices.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vorstel {

class WidgetDataManager;

// The published properties, named in change notifications.
enum class StoreProperty {
    transactions,
    recurringItems,
    extras,
    invoices,
    bills,
    people,
    journalEntries,
    integrityProblems,
    financialAccounts,
    reconciliationItems,
    stockItems,
    stockMovements,
    purchaseOrders,
    stocktakeRecords,
    currentBusiness,
    isSyncing,
    lastSyncedAt,
    appointments,
    persistenceError,
};
using StoreChange = StoreProperty;

// Why a change to the books was not made. Nothing of a refused change is kept.
enum class StoreRefusal {
    readOnly,                 // the books are read-only (readOnlyReason() says why)
    notPositive,              // an amount not above 0 once rounded to cents
    notFinite,                // an amount that is not a number or infinite
    outOfRange,               // an amount or date no book could hold
    lockedPeriod,             // a date on or before the books' locked-through day
    unknownId,                // no record with that id
    alreadyDeleted,           // the transaction was deleted before
    paymentPosting,           // a money change to a bill payment or invoice settlement
    invalidEntry,             // the journal entry would not balance or has a posting under 1 cent
    journalWriteFailed,       // the journal entry could not be stored
    safetyCopyFailed,         // the safety copy before a replacement could not be written
    ledgerWipeFailed,         // the books file could not be emptied
    blankTitle,               // a record that needs a title has none
    negativeSafetyBuffer,     // a safety buffer below 0
    rateOutOfRange,           // a tax or reserve rate outside 0…1
    duplicateInvoiceNumber,   // another invoice already has that number
    invalidInvoiceLine,       // an invoice line with a quantity or price that is not usable
    invoiceClosed,            // the invoice is already paid or void
    overpayment,              // more than the invoice's remaining balance
    invoiceHasMoney,          // money was paid or credited against the invoice
    invoiceNotArchivable,     // only draft, paid and void invoices are archived
    blankName,                // a contact or stock item without a name
    quantityNotFinite,        // a quantity that is not a number or infinite
    orderNotReceivable,       // a draft or cancelled purchase order cannot take a delivery
    sameAccount,              // a transfer from an account to itself
    alreadyMatched,           // the statement line is not free, or the entry already has a line
    negativeInvoiceQuantity,  // an invoice line with a quantity below 0
    textTooLong,              // a text longer than kLongestText characters
    dayOfMonthOutOfRange,     // a day of the month outside 1…31
    stillChecking,            // the books' integrity check outlasted the wait for it (try again)
    recordsDisagree,          // the change would leave two records saying different things
};
std::string_view description(StoreRefusal refusal);
using StoreResult = Result<void, StoreRefusal>;

class AccountingStore {
public:
    struct Services {
        std::shared_ptr<AccountingDatabase> database;
        Settings& settings;
        const Clock& clock;
        Calendar calendar;
        MainQueue& mainQueue;
        SerialQueue& saveQueue;  // labelled "com.vorstel.ledger-save"
        std::string localeId = "en_AU";
        StoreAccounts* accounts = nullptr;
        CloudSync* cloud = nullptr;
        SafetyBackupWriter* backups = nullptr;
        LearningMemory* learning = nullptr;
        const ReceiptFolder* receipts = nullptr;
        LedgerChainVerifier* chain = nullptr;
        WidgetDataManager* widgets = nullptr;
        WidgetFigureSource widgetFigures = {};
        // How long a change waits for the whole-chain check still running after opening before it
        // is refused with StoreRefusal::stillChecking.
        std::chrono::milliseconds chainCheckWait{3000};
    };

    // ---- Texts --------------------------------------------------------------------------------
    static constexpr std::string_view kQuarantineMessage =
        "Saved data could not be read. A copy has been kept for recovery — nothing was deleted.";
    static constexpr std::string_view kIntegrityReadOnlyReason =
        "The ledger failed its integrity check, so it is read-only. Restore from a backup.";
    // Kept as the books' read-only reason after an unreadable snapshot was set aside, so nothing
    // is saved over it until the person restores a backup or starts fresh.
    static constexpr std::string_view kQuarantineReadOnlyReason =
        "Your saved books could not be read, so they are read-only. Restore a backup or start fresh.";
    static constexpr std::string_view kSaveFailureMessage =
        "Your latest changes could not be saved. Check that this computer has free disk space, then make any change to "
        "try again. Do not quit until this message goes away.";
    // A journal, chain or state page or row that cannot be read back at opening (or when the chain
    // is checked on the worker), or an empty file where books were kept: the books stay read-only
    // and show nothing of the unreadable part as if it were the whole book.
    static constexpr std::string_view kDamagedFileMessage = AccountingDatabase::kDamagedFileProblem;
    // Records whose journal entries say otherwise (an amount, a date, an account): the state was
    // changed outside Vorstel, or damaged. The books stay read-only, as a damaged file's do.
    static constexpr std::string_view kRecordsContradictJournalMessage =
        "Your saved records do not agree with your books' journal, so nothing is being saved. Restore a backup.";
    // A read that failed for a reason that may pass (busy, locked, an I/O error): never a first start.
    static constexpr std::string_view kUnreadableFileMessage =
        "Your books could not be read just now, so nothing is being saved. Quit and reopen Vorstel; if this stays, "
        "restore a backup.";
    // Shown while the journal is not protected by its chain because no ledger key is available. What
    // to do about it is the window's to say (it knows where this computer keeps keys).
    static constexpr std::string_view kNoKeyNotice =
        "Your books are not protected against changes made outside Vorstel, because this computer has no keyring "
        "available.";
    static constexpr std::string_view kNoBusinessMessage = "No active business selected.";
    static constexpr std::string_view kCloudFailureMessage =
        "Could not sync with the cloud. Please check your network connection.";
    static constexpr std::string_view kRestoreCancelledLine = "restore cancelled: the safety copy could not be written";
    static constexpr std::string_view kSafetyCopyReason = "before-restore";
    static constexpr std::string_view kUnlinkedExplanation = "The matched entry was deleted";

    // ---- Settings keys ------------------------------------------------------------------------
    static constexpr std::string_view kLastSyncedAtKey = "vorstel_last_synced_at";
    static constexpr std::string_view kCurrencySymbolKey = "vorstel_currency_symbol";
    static constexpr std::string_view kSelectedCountryKey = "vorstel_selected_country";
    static constexpr std::string_view kBusinessNameKey = "vorstel_biz_name";
    static constexpr std::string_view kBusinessTypeKey = "vorstel_selected_business_type";
    static constexpr std::string_view kBooksRevisionKey = "vorstel_books_revision";
    // Where earlier versions kept each list, one JSON document per key.
    static constexpr std::string_view txKey = "vorstel_swift_tx";
    static constexpr std::string_view recKey = "vorstel_swift_rec";
    static constexpr std::string_view invKey = "vorstel_swift_inv";
    static constexpr std::string_view peopleKey = "vorstel_swift_people";
    static constexpr std::string_view journalKey = "vorstel_swift_journals";
    static constexpr std::string_view stockItemsKey = "vorstel_swift_stock_items";
    static constexpr std::string_view stockMovementsKey = "vorstel_swift_stock_movements";
    static constexpr std::string_view poKey = "vorstel_swift_pos";
    static constexpr std::string_view stocktakeKey = "vorstel_swift_stocktakes";
    static constexpr std::string_view finAccountsKey = "vorstel_swift_fin_accounts";
    static constexpr std::string_view reconcilesKey = "vorstel_swift_reconciles";
    static constexpr std::string_view businessKey = "vorstel_swift_business";
    static constexpr std::string_view appointmentsKey = "vorstel_swift_appointments";
    static const std::vector<std::string_view>& legacyKeys();

    static constexpr std::chrono::milliseconds kSaveDelay{300};
    // Limits every new record is held to.
    static constexpr std::size_t kLongestText = 10'000;  // characters (UTF-16 code units)
    static constexpr int kEarliestYear = 1900;
    static constexpr int kLatestYear = 2200;
    // True when any of the texts is longer than kLongestText.
    static bool anyTooLong(std::initializer_list<std::string_view> texts);
    static constexpr double kCloudPushDelaySeconds = 2.0;

    // ---- Making one (AccountingStoreLoading.cpp) ---------------------------------------------

    // With loadPersistedData false the store holds only its starting values and lastSyncedAt.
    AccountingStore(Services services, bool loadPersistedData);

    // The books as read from the database, before anything of a store changes. Reading touches no
    // store, so it may run on any thread (a large book is read on a worker while the window shows
    // "Opening your books…"); applying runs on the main thread.
    struct StoredBooks {
        NewestFirst<JournalEntry> journal;  // newest first, as stored
        std::optional<LedgerStorageError> journalError;
        bool hasSnapshotRow = false;
        std::optional<LedgerStorageError> snapshotError;
        std::optional<LedgerSnapshotReader::Read> snapshot;  // decoded
        std::string undecodableBytes;                        // when the row did not decode
        std::string undecodableReason;
        LedgerIntegrity::Check check;  // after chaining what was unchained
        // Links the opening check took as sound from the last verified checkpoint; the store checks
        // the whole chain again on a worker when there are any.
        std::size_t deferredLinks = 0;
        // When the opening check was whole and clean: the links it verified, kept as the verified
        // checkpoint once the books turn out writable.
        std::optional<LedgerIntegrity::ChainHead> verifiedChain;
        // Entries stored without a link in an earlier run, waiting for the person to confirm them.
        AccountingDatabase::WaitingEntries waitingEntries;
    };
    // Runs the one-time legacy journal move when it has not run, then reads and checks the books.
    // `chain` null: the file's own chain. Thread-safe as the database is; `settings` must be too.
    static StoredBooks readStoredBooks(AccountingDatabase& database, const Settings& settings, const Clock& clock,
                                       LedgerChainVerifier* chain, const std::string& currencyCode);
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
    // Chains unchained entries when writable, verifies the chain, publishes the problems and sets
    // or lifts the database's integrity read-only reason.
    std::vector<LedgerIntegrity::Problem> verifyLedgerIntegrity();
    // The same, checking the links against a journal just read from the database (start-up reads
    // the journal once instead of once more for the check).
    std::vector<LedgerIntegrity::Problem> verifyLedgerIntegrity(const NewestFirst<JournalEntry>& storedJournal);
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
    // The transactions found at opening to contradict their own journal entries (then isDamaged).
    const std::vector<Uuid>& contradictedRecords() const { return contradictedRecords_; }
    // The outcome of the last chain check that was made.
    const LedgerIntegrity::Check& lastIntegrityCheck() const { return lastCheck_; }
    // True from opening until the whole-chain check left to a worker has reported (its outcome is
    // then applied as any check's: problems make the books read-only). Until then nothing is
    // written: a change waits for the outcome (up to Services::chainCheckWait) and is made, or
    // refused, only once the outcome is applied, so books that fail the check take no change.
    bool isCheckingChain() const { return chainCheck_.running; }
    // While it is: whether the worker has its outcome (applied next through the main queue).
    bool chainCheckOutcomeKnown() const;
    // What the person should see about a check that did not run (no key, another key, a read
    // failure), or about entries waiting for their confirmation; nothing otherwise.
    std::optional<std::string> integrityNotice() const;

    // Entries recorded while this computer's ledger key was unavailable, in an earlier run: the file
    // marks them so, but a mark made without a key proves nothing, so they join the chain only once
    // the person confirms they recorded them (their number and total are shown). Empty when none wait.
    const AccountingDatabase::WaitingEntries& entriesAwaitingConfirmation() const { return waitingEntries_; }
    // "2 entries totalling $1,234.50 were recorded while ..." while entries wait; nothing otherwise.
    std::optional<std::string> waitingEntriesNotice() const;
    // Links the waiting entries as shown. Refused while read-only, and when the file's waiting
    // entries are no longer the ones shown (the notice then shows them afresh).
    Result<void, LedgerStorageError> confirmWaitingEntries();
    // The person did not record them: they are reported as entries without a link, which makes the
    // books read-only as any integrity problem does, at this start and every later one (their ids
    // are kept in the settings under kDisownedEntriesKey until a reset or a replacing restore).
    void disownWaitingEntries();
    static constexpr std::string_view kDisownedEntriesKey = "vorstel_disowned_journal_entries";
    // Why changes are refused now; nothing when the books can be changed.
    std::optional<std::string> readOnlyReason() const;

    // ---- Published state ---------------------------------------------------------------------
    // Newest first; kept oldest first underneath, so recording one adds at the end (NewestFirst).
    const NewestFirst<Transaction>& transactions() const { return *transactions_; }
    const std::vector<RecurringItem>& recurringItems() const { return *recurringItems_; }
    const BookExtras& extras() const { return *extras_; }
    const std::vector<Invoice>& invoices() const { return *invoices_; }
    const std::vector<Bill>& bills() const { return *bills_; }
    // The posted, unarchived bills that owe at least a cent at the rate each is read at
    // (Bill::figureRate of billRate()), with what they owe by due date: a figure over what is owed
    // on bills reads these instead of every bill. Kept with each change of the bills; made afresh
    // on first use after the bills are replaced or the book's rate changes.
    const OwedBills& billsOwed() const;
    // The owed invoices (Invoice::isOwed), with what they owe by due date: a figure over what
    // customers owe reads these instead of every invoice. Kept with each change of the invoices; made
    // afresh on first use after the invoices are replaced.
    const OwedInvoices& invoicesOwed() const;
    const std::vector<Person>& people() const { return *people_; }
    const NewestFirst<JournalEntry>& journalEntries() const { return *journalEntries_; }
    const std::vector<LedgerIntegrity::Problem>& integrityProblems() const { return integrityProblems_; }
    const std::vector<FinancialAccount>& financialAccounts() const { return *financialAccounts_; }
    const std::vector<ReconciliationItem>& reconciliationItems() const { return *reconciliationItems_; }
    const std::vector<StockItem>& stockItems() const { return *stockItems_; }
    const std::vector<StockMovement>& stockMovements() const { return *stockMovements_; }
    const std::vector<PurchaseOrder>& purchaseOrders() const { return *purchaseOrders_; }
    const std::vector<StocktakeRecord>& stocktakeRecords() const { return *stocktakeRecords_; }
    const Business& currentBusiness() const { return *currentBusiness_; }
    bool isSyncing() const { return isSyncing_; }
    const std::optional<Date>& lastSyncedAt() const { return lastSyncedAt_; }
    const std::vector<Appointment>& appointments() const { return *appointments_; }
    const std::optional<std::string>& persistenceError() const { return persistenceError_; }
    // The clock and calendar the books are dated by; the read side (figures/) takes "now" from them.
    const Clock& clock() const { return services_.clock; }
    const Calendar& calendar() const { return services_.calendar; }
    // The person's locale ("en_AU"), for texts read or written for them.
    const std::string& localeId() const { return services_.localeId; }

    // The reporting side's index of the journal (effective dates, postings by account): built on
    // first use after the journal is replaced, extended as entries are added.
    std::optional<JournalIndex>& journalIndexCache() const { return journalIndexCache_; }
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
    // A debounced write is waiting or being written.
    bool hasPendingSave() const { return pendingSave_.has_value(); }
    LedgerSnapshot currentSnapshot() const;
    // The book at this moment, shared in constant time. The store never changes a list in place
    // while it is shared (a change copies it first), so what is shared stays as it was and may be
    // read on any thread; snapshot() copies it into a LedgerSnapshot there.
    struct SharedBook {
        std::shared_ptr<const NewestFirst<Transaction>> transactions;
        std::shared_ptr<const std::vector<RecurringItem>> recurringItems;
        std::shared_ptr<const std::vector<Invoice>> invoices;
        std::shared_ptr<const std::vector<Bill>> bills;
        std::shared_ptr<const std::vector<Person>> people;
        std::shared_ptr<const std::vector<FinancialAccount>> financialAccounts;
        std::shared_ptr<const std::vector<ReconciliationItem>> reconciliationItems;
        std::shared_ptr<const std::vector<StockItem>> stockItems;
        std::shared_ptr<const std::vector<StockMovement>> stockMovements;
        std::shared_ptr<const std::vector<PurchaseOrder>> purchaseOrders;
        std::shared_ptr<const std::vector<StocktakeRecord>> stocktakeRecords;
        std::shared_ptr<const std::vector<Appointment>> appointments;
        std::shared_ptr<const Business> currentBusiness;
        std::shared_ptr<const BookExtras> extras;
        std::shared_ptr<const NewestFirst<JournalEntry>> journalEntries;

        LedgerSnapshot snapshot() const;
        // The snapshot's document, written from the shared lists without copying them. Room for
        // about `expectedBytes` is taken at once (a book grows little between saves), so a large
        // document is not moved while it grows.
        Result<std::string, json::CodingError> encode(std::size_t expectedBytes = 0) const;
        // The same lists: nothing changed in the books between the two shares.
        friend bool operator==(const SharedBook&, const SharedBook&) = default;
    };
    SharedBook sharedBook() const;
    // Starts the debounced cloud push when a user and a business are signed in and the books are
    // neither read-only nor kept aside.
    void triggerBackgroundCloudSync();

    struct CloudSyncStatus {
        enum class Kind { failed, success, unauthenticated, keyMismatch, keyMissing };
        Kind kind = Kind::failed;
        std::string message;  // for failed
        bool operator==(const CloudSyncStatus&) const = default;
    };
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
    // Waits for a running integrity check (awaitChainCheck), then refuses while the books are
    // read-only; stillChecking when the check outlasted the wait. Operations ask first, so the
    // refusal comes before any check of theirs.
    std::optional<StoreRefusal> refuseWhileReadOnly();
    // Why `date` cannot go on a new record: not a moment the journal can hold, or outside the
    // calendar years kEarliestYear…kLatestYear. Nothing when it can.
    std::optional<StoreRefusal> refuseRecordDate(Date date) const;
    // When a correction's reversal is dated: now, or the first day after the closed period when
    // the books are closed through today or later.
    Date correctionDate() const;
    // The entry for the id: in memory first, then the database.
    std::optional<JournalEntry> findJournalEntry(const Uuid& id) const;
    // Where the newest transaction with that id is kept (NewestFirst::stored), by a lookup built
    // when the list is replaced and kept up to date by additions.
    std::optional<std::size_t> transactionSlot(const Uuid& id) const;
    // isLocked with the closed period a change would leave.
    bool isLocked(Date date, const std::optional<Date>& lockedThrough) const;
    // Whether a transaction or a bill still names the receipt file (compared by file name).
    bool isReceiptNamed(const std::string& fileName) const;
    // The value of the digits in a document number, run together ("INV-0041" → 41); nothing without
    // digits, with a numeral other than 0-9, or beyond a signed 64-bit value.
    static std::optional<std::int64_t> numberInDigits(std::string_view number);

    // ---- Currency and views (AccountingStoreViews.cpp) ----------------------------------------

    static double roundMoney(double amount);
    std::string currencySymbol() const;
    std::string currencyCode() const;
    // The amount in the user's locale with the book's symbol in front, no space between, in the
    // screens' money form (moneytext::grouped): "-$1,234", never "$-1,234".
    std::string formatMoney(double amount, bool showDecimals = true) const;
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
    std::vector<Transaction> ledgerTransactions() const;
    std::vector<Transaction> foreignCurrencyTransactions() const;
    // Active expenses grouped by exact title, each group oldest first (equal dates newest first),
    // given as where each member is kept in transactions() (NewestFirst::stored). Cached like the
    // above; valid until the transactions change.
    const std::map<std::string, std::vector<std::size_t>>& previousByTitle() const;
    // True when the books have a locked-through day and `date` is before the day after it.
    bool isLocked(Date date) const;
    // Bank lines matched to a deleted transaction go back to unmatched; saves when any changed.
    void unlinkBankLines(const Uuid& deletedTransactionId);

    // ---- Transactions and recurring items change through transactions/TransactionOperations.h.

    // ---- Whole-book replacement and reset (AccountingStoreReplacement.cpp) ---------------------

    // Replaces (merge false) or merges into (merge true) the book after a safety copy.
    StoreResult applyBackup(const AccountingSyncPayload& payload, bool pushAfterwards, bool merge);
    // Lays a cloud reply over the book; adopts its business only when that succeeded.
    StoreResult applyRestoredPayload(const AccountingRestoreResponse& reply);
    // Pulls the cloud copy and applies it; `done(false)` when nothing came back or it was refused.
    void restoreFromCloud(const Uuid& businessId, const Uuid& userId, std::function<void(bool)> done);
    // Empties the books file first; only when that worked the books in memory, the legacy keys
    // and the learning memory go, and any read-only state of the old books is lifted.
    StoreResult resetAllData();
    // The transactions, with every receipt link whose file is not in the receipts folder cleared.
    std::vector<Transaction> clearingMissingReceipts(std::vector<Transaction> transactions) const;

    // ---- Proposals (AccountingStoreProposals.cpp) ------------------------------------------------

    // Marks the proposal's audit row rejected, decided now. The reason is not kept; nothing else
    // changes and nothing is saved; a failed write is only logged.
    void rejectProposal(const LedgerMutationProposal& proposal, const std::optional<std::string>& reason);

    static constexpr std::string_view kActionNotAvailable = "That action is not available.";
    // The argument under which an agent tool's commit step gets the proposal id (upper-case UUID).
    static constexpr std::string_view kProposalIdArgument = "_proposalId";

    // Carries out a confirmed proposal and marks its audit row "confirmed". True only when the
    // change was made. False, with the row left as it was, when the proposal has no readable
    // audit row, was already decided (or committed before in this session), when the store
    // refused the change (nothing was changed), or when the agent tool failed or does not exist;
    // an agent tool's failure that changed the books still marks the proposal "confirmed".
    bool commitProposal(const LedgerMutationProposal& proposal);
    // The assistant's tool table that agent actions run through; none means no agent action can
    // be carried out.
    void setAgentTools(AgentToolCommits* tools) { agentTools_ = tools; }

    // ---- Settings: the book's use, money settings, budgets, saved reports and feature switches
    // change through settings/SettingsOperations.h.

    // ---- Invoices (AccountingStoreInvoices.cpp; changes: invoices/InvoiceOperations.h) --------------
    static constexpr std::string_view kCompanionCheerNotification = "vorstel.companion.cheer";
    static constexpr std::string_view kCompanionCheerLineKey = "line";
    static constexpr std::string_view kInvoicePaidCheer = "Invoice paid in full!";

    // Where the companion's cheer is posted; none means nobody listens.
    void setNotifications(InProcessNotifications* notifications) { notifications_ = notifications; }
    InProcessNotifications* notifications() const { return notifications_; }

    // "INV-" and one more than the largest number made of the digits in any invoice's number,
    // at least four digits ("INV-0001" for none).
    std::string nextInvoiceNumber() const;
    // What is still owed on the invoice; nothing for an unknown id.
    std::optional<double> invoiceBalanceRemaining(const Uuid& invoiceId) const;

    // ---- Receivables: receivables/ReceivablesOperations.h ------------------------------------

    // ---- Supplier bills (AccountingStoreBills.cpp; changes: bills/BillOperations.h) ----------

    using BillResult = Result<Bill, BillStoreError>;
    // The book's current tax rate as a fraction: the business's custom rate when set and above 0,
    // else its country's default. A draft bill is read at it.
    double billRate() const;

    // ---- Contacts, stock and purchasing, bank accounts and transfers, appointments -------------

    // Contacts change through contacts/ContactOperations.h; what the books hold for one contact
    // is read through contacts/ContactActivity.h.

    // Stock and purchasing (AccountingStoreStock.cpp; changes: stock/StockOperations.h).

    double totalStockValuation() const;
    std::size_t lowStockItemsCount() const;
    // Approved, sent or partially received orders.
    std::size_t pendingPOCount() const;

    // Accounts, transfers and statement lines change through banking/BankingOperations.h.

    // The business a workspace change opened these books under, taken as the accounts keep it: set
    // even while the books are read-only (it names whose books they are and changes none of them),
    // and saved when the books can be saved.
    void adoptOpenedBusiness(Business business);

    // Appointments (AccountingStoreAppointments.cpp; changes: appointments/AppointmentOperations.h).
    // Only upcoming appointments count in the lists and the expected revenue.

    // Earliest first, also those whose date has passed.
    std::vector<Appointment> upcomingAppointments() const;
    // Upcoming and dated today in the book's calendar, in list order.
    std::vector<Appointment> todaysAppointments() const;
    // Upcoming and dated from now to now plus 7 calendar days, both ends included.
    std::size_t appointmentsThisWeek() const;
    double appointmentsExpectedRevenue() const;

    // Categories, review marks, receipts and statement-line matching of single entries
    // (AccountingStoreBookkeeping.cpp, AccountingStoreBankLines.cpp).

    // The built-in categories of `type` for the book's usage mode without "Other", then every other
    // non-empty category text used by a transaction of that type (voided ones included), not
    // "Other", each once, in ascending code-point order, then "Other".
    std::vector<std::string> categories(TransactionType type) const;
    // The built-in category names for new entries of that type in the book's current use.
    std::vector<std::string> defaultCategories(TransactionType type) const;
    // Sets (now) or clears the reviewed mark of each listed transaction; unknown ids are skipped.
    // Saves once afterwards, also for an empty list.
    StoreResult setReviewed(bool reviewed, const std::vector<Uuid>& ids);
    // Stores or clears the receipt file name of a transaction and deletes the old file when no
    // transaction or bill refers to it any more. An unknown id changes nothing.
    StoreResult setReceipt(std::optional<std::string> fileName, const Uuid& transactionId);
    // One more use of a category the person typed in, for the learning memory (when there is one).
    void recordCategoryUsage(std::string_view category, TransactionType type);
    // The note shown under an entry: "What was this?" without a category, "Usually $5.00" for an
    // expense more than 10 % away from the previous one of the same title (for a bill payment, the
    // previous one that pays another bill); otherwise none.
    std::optional<std::string> attentionNote(const Transaction& transaction) const;
    // The sign money is written with on the screens: "$" in AUD and USD books, else the book's own
    // currency symbol.
    std::string moneySign() const;
    // The statement line linked to the transaction, whatever its state.
    std::optional<ReconciliationItem> bankLine(const Uuid& transactionId) const;
    // Unmatched lines of the same direction whose amount is within 0.01 (strictly) of `amount`.
    std::vector<ReconciliationItem> unmatchedBankLines(TransactionType type, double amount) const;
    // An existing entry to propose for a statement row: the first active transaction, in list
    // order, of that type, within a cent of `amount`, not itself imported from a statement, not
    // linked to any line nor in `excluding`, and at most 3 whole days (elapsed, not calendar days)
    // from `date`. Nothing when none qualifies. Looked up by direction, amount and date in an index
    // built once after each change, so asking for every row of a long statement does not walk the
    // transactions per row.
    std::optional<Transaction> bankMatchCandidate(Date date, double amount, TransactionType type,
                                                  const std::set<Uuid>& excluding) const;
    // Renames an expense category (the new name trimmed of spaces and tabs) through updateTransaction
    // for every expense in it that is not deleted, and moves its budget unless the new name has one.
    // Entries the update refuses (a closed period) keep the old name: the result is how many did,
    // for the screens to say so. Refused for a blank new name; the same name changes nothing (0).
    Result<std::size_t, StoreRefusal> renameCategory(const std::string& oldName, const std::string& newName);
    // The contact's supplier bills, every state: the supplier trimmed and lower-cased equals the
    // lower-cased name or business name.
    std::vector<Bill> billsFor(const Person& person) const;

private:
    // Tests lay out books directly through the setters (tests/support/StoreTestAccess.h).
    friend class StoreTestAccess;

    // Setters replace the value and tell observers; `transactions` and `currentBusiness` drop the
    // view caches, `journalEntries` the journal index. They do not save and pass
    // no check: only operations (and tests) call them.
    void setTransactions(std::vector<Transaction> value);
    void setTransactions(NewestFirst<Transaction> value);
    void setRecurringItems(std::vector<RecurringItem> value);
    void setExtras(BookExtras value);
    void setInvoices(std::vector<Invoice> value);
    void setBills(std::vector<Bill> value);
    void setPeople(std::vector<Person> value);
    void setJournalEntries(NewestFirst<JournalEntry> value);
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

    // ---- Private helpers of the operation groups -------------------------------------------------
    // Proposals carried out in this session, so a confirmation whose status write failed is not
    // carried out a second time.
    std::vector<Uuid> committedProposals_;
    AgentToolCommits* agentTools_ = nullptr;
    std::int64_t booksRevision_ = 0;
    int booksRevisionHeld_ = 0;  // above 0 while the books are being read in
    bool booksReadOnce_ = false;
    InProcessNotifications* notifications_ = nullptr;
    bool commitAddTransaction(const LedgerMutationProposal& proposal);
    bool commitCorrectCategory(const LedgerMutationProposal& proposal);
    bool commitAgentAction(const LedgerMutationProposal& proposal);
    // Remembers the proposal as carried out in this session and writes its "confirmed" row.
    void markConfirmed(const Uuid& proposalId);
    std::optional<std::size_t> invoicePosition(const Uuid& id) const;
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
    // After a crash between a journal append and the state write: journal entries of transactions
    // the state does not show as posted are put right (AccountingStoreRepair.cpp). Transactions that
    // contradict their own entries are not put right: holdContradictedBooks.
    void repairJournalAgreement();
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
    // The lists of the book at one moment, shared with the save queue.
    using BookState = SharedBook;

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
    LedgerSnapshot loadLegacySettingsSnapshot() const;
    std::vector<JournalEntry> loadLegacyJournal() const;
    BookState takeBookState() const;
    static LedgerSnapshot makeSnapshot(const BookState& state);
    // Applies a write's outcome, unless the outcome of a newer generation was noted already.
    void noteSave(std::uint64_t generation, const std::optional<std::string>& message);
    void parkPendingSave();
    void updateWidgetSnapshot();
    bool mayPush() const;
    // Puts the entries, given newest first, ahead of the journal as it is read (appended to its
    // storage, so the cost does not grow with the journal).
    void prependJournalEntries(const std::vector<JournalEntry>& newestFirst);
    // The same without telling the observers, for the caller to tell them once.
    void journalPrepended(const std::vector<JournalEntry>& newestFirst);
    // A change's edits of one list, in place (see RecordEdits).
    template <class Record>
    static void applyEdits(std::vector<Record>& list, const RecordEdits<Record>& edits);
    // `entries` nothing: the journal stays as it is; given (even empty): it becomes the journal.
    StoreResult replaceBook(LedgerSnapshot snapshot, std::optional<std::vector<JournalEntry>> entries,
                            bool pushAfterwards, bool replacesLedger);
    void lockBooksAfterQuarantine();
    // Runs `work` on the save queue and waits for it: a check of what the books file holds and the
    // write that depends on it cannot then interleave with a snapshot write.
    void runOnSaveQueue(const std::function<void()>& work);
    // The journal entries, in storing order, stored in one write on the save queue; `original` is
    // stored ahead of them when the books file does not hold it yet (an entry issued since the
    // last save is only in memory).
    Result<void, LedgerStorageError> storeAfter(const JournalEntry& original, std::vector<JournalEntry> entries);

    Services services_;
    std::shared_ptr<Life> life_;
    std::shared_ptr<WriterState> writerState_;

    std::shared_ptr<NewestFirst<Transaction>> transactions_;
    std::shared_ptr<std::vector<RecurringItem>> recurringItems_;
    std::shared_ptr<BookExtras> extras_;
    std::shared_ptr<std::vector<Invoice>> invoices_;
    mutable std::optional<OwedInvoices> invoicesOwed_;  // empty until first asked for
    void invoicesEdited(const RecordEdits<Invoice>& edits);
    std::shared_ptr<std::vector<Bill>> bills_;
    mutable std::optional<OwedBills> billsOwed_;  // empty until first asked for
    void billsEdited(const RecordEdits<Bill>& edits);
    std::shared_ptr<std::vector<Person>> people_;
    std::shared_ptr<NewestFirst<JournalEntry>> journalEntries_;
    std::vector<LedgerIntegrity::Problem> integrityProblems_;
    std::shared_ptr<std::vector<FinancialAccount>> financialAccounts_;
    std::shared_ptr<std::vector<ReconciliationItem>> reconciliationItems_;
    std::shared_ptr<std::vector<StockItem>> stockItems_;
    std::shared_ptr<std::vector<StockMovement>> stockMovements_;
    std::shared_ptr<std::vector<PurchaseOrder>> purchaseOrders_;
    std::shared_ptr<std::vector<StocktakeRecord>> stocktakeRecords_;
    std::shared_ptr<Business> currentBusiness_;
    bool isSyncing_ = false;
    std::optional<Date> lastSyncedAt_;
    std::shared_ptr<std::vector<Appointment>> appointments_;
    std::optional<std::string> persistenceError_;

    bool quarantined_ = false;
    std::optional<std::string> damagedReason_;
    std::vector<Uuid> contradictedRecords_;
    LedgerIntegrity::Check lastCheck_ = LedgerIntegrity::Check::clean();
    AccountingDatabase::WaitingEntries waitingEntries_;
    std::vector<LedgerIntegrity::Problem> disowned_;  // waiting entries the person did not record
    // Takes what waits for confirmation, less what the person already disowned (into disowned_).
    void takeWaitingEntries(AccountingDatabase::WaitingEntries waiting);
    // Forgets waiting and disowned entries: the books they were in are gone.
    void forgetWaitingEntries();
    // The whole-chain check on a worker after opening; its outcome is applied only when no later
    // read of the books (`generation`) came first. The store waits for the worker when it goes.
    struct ChainCheckWorker {
        // The worker's outcome, handed over as soon as it is known: a change waiting for it takes
        // it here rather than from the main queue.
        struct Outcome {
            std::mutex mutex;
            std::condition_variable ready;
            std::optional<LedgerIntegrity::Check> check;
        };
        std::thread thread;
        std::uint64_t generation = 0;
        bool running = false;
        std::shared_ptr<Outcome> outcome;
        // The journal's agreement with the state, put right once the check has passed.
        bool repairWaiting = false;
        // A save asked for while the check ran (not by a change, which waits for the check, but
        // by the session adopting its business and the like): made once the check has passed.
        bool saveWaiting = false;
    } chainCheck_;
    // True, noting the save as waiting, while the check runs.
    bool holdSaveForChainCheck();
    void startChainCheck();
    // Applies the worker's outcome once it is known; nothing when no check is running or it has
    // not finished.
    void finishChainCheck();
    // Waits up to Services::chainCheckWait for a running check and applies its outcome; false when
    // the check is still running after that.
    bool awaitChainCheck();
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
    mutable std::shared_ptr<NewestFirst<std::size_t>> activeSlots_;
    mutable std::optional<CompactTransactions> activeRecords_;  // beside activeSlots_, built with it
    // The month numbers the compact records keep their sums by, in the books' calendar.
    CompactTransactions::MonthOf monthNumbers() const;
    mutable std::optional<std::map<std::string, std::vector<std::size_t>>> titleCache_;
    // The active transactions and linked ids bankMatchCandidate looks up, built on first use after
    // a change of the transactions, the statement lines or the business (AccountingStoreBankLines.cpp).
    struct BankMatchIndex;
    mutable std::shared_ptr<const BankMatchIndex> bankMatchIndex_;

    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
};

}  // namespace vorstel
