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
// Lists are held as shared vectors: a save shares them with the save queue in constant time, and a
// change edits a list in place unless a write in progress still holds it (then it copies first).
// A reference returned by an accessor is valid until the next change of that property.
//
// Changes. Each change operation returns a StoreResult; screens usually ignore it (a refused
// change simply does not happen) but may show description(refusal). While the books are
// read-only (failed integrity check, unreadable snapshot kept aside, books file that could not be
// opened) every change is refused with StoreRefusal::readOnly and nothing is pushed to the cloud;
// readOnlyReason() says why.
//
// Saving. saveData() refreshes the widget figures at once and writes the whole book 0.3 s after
// the last call (a burst writes once); saveDataNow() writes at once, waiting for the save queue.
// Every write carries a generation number and the writer never stores a snapshot older than the
// last one it stored, so a late debounced write cannot overwrite newer books.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerSnapshot.h"
#include "model/JournalEntry.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Result.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingSyncPayload.h"
#include "store/StoreServices.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    readOnly,            // the books are read-only (readOnlyReason() says why)
    notPositive,         // an amount not above 0 once rounded to cents
    notFinite,           // an amount that is not a number or infinite
    outOfRange,          // an amount or date no book could hold
    lockedPeriod,        // a date on or before the books' locked-through day
    unknownId,           // no record with that id
    alreadyDeleted,      // the transaction was deleted before
    paymentPosting,      // a money change to a bill payment or invoice settlement
    invalidEntry,        // the journal entry would not balance or has a posting under 1 cent
    journalWriteFailed,  // the journal entry could not be stored
    safetyCopyFailed,    // the safety copy before a replacement could not be written
    ledgerWipeFailed,    // the books file could not be emptied
    blankTitle,          // a record that needs a title has none
    // BEGIN FIGURES REFUSALS
    // END FIGURES REFUSALS
    // BEGIN INVOICES REFUSALS
    // END INVOICES REFUSALS
    // BEGIN OPERATIONS REFUSALS
    // END OPERATIONS REFUSALS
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
        "Your latest changes could not be saved. Check that this Mac has free disk space, then make any change to try "
        "again. Do not quit until this message goes away.";
    static constexpr std::string_view kNoBusinessMessage = "No active business selected.";
    static constexpr std::string_view kCloudFailureMessage =
        "Could not sync with the cloud. Please check your network connection.";
    static constexpr std::string_view kRestoreCancelledLine =
        "restore cancelled: the safety copy could not be written";
    static constexpr std::string_view kSafetyCopyReason = "before-restore";
    static constexpr std::string_view kUnlinkedExplanation = "The matched entry was deleted";

    // ---- Settings keys ------------------------------------------------------------------------
    static constexpr std::string_view kLastSyncedAtKey = "vorstel_last_synced_at";
    static constexpr std::string_view kCurrencySymbolKey = "vorstel_currency_symbol";
    static constexpr std::string_view kSelectedCountryKey = "vorstel_selected_country";
    static constexpr std::string_view kBusinessNameKey = "vorstel_biz_name";
    static constexpr std::string_view kBusinessTypeKey = "vorstel_selected_business_type";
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
    static constexpr double kCloudPushDelaySeconds = 2.0;

    // ---- Making one (AccountingStoreLoading.cpp) ---------------------------------------------

    // With loadPersistedData false the store holds only its starting values and lastSyncedAt.
    AccountingStore(Services services, bool loadPersistedData);
    ~AccountingStore();
    AccountingStore(const AccountingStore&) = delete;
    AccountingStore& operator=(const AccountingStore&) = delete;

    // A new placeholder profile: new id, "My Business", "Australia", "Other", business use, every
    // feature on, created `now`. Two placeholders are never equal.
    static Business placeholderBusiness(Date now);

    // Replaces the store's contents with what the database holds.
    void loadData();
    // Chains unchained entries when writable, verifies the chain, publishes the problems and sets
    // or lifts the database's integrity read-only reason.
    std::vector<LedgerIntegrity::Problem> verifyLedgerIntegrity();
    // The same, checking the links against a journal just read from the database (start-up reads
    // the journal once instead of once more for the check).
    std::vector<LedgerIntegrity::Problem> verifyLedgerIntegrity(const std::vector<JournalEntry>& storedJournal);
    bool isReadOnlyForIntegrity() const { return !integrityProblems_.empty(); }
    // True after an unreadable snapshot was found (whether or not it could be kept aside), until a
    // replacing restore or a reset.
    bool isQuarantined() const { return quarantined_; }
    // Why changes are refused now; nothing when the books can be changed.
    std::optional<std::string> readOnlyReason() const;

    // ---- Published state ---------------------------------------------------------------------
    const std::vector<Transaction>& transactions() const { return *transactions_; }
    const std::vector<RecurringItem>& recurringItems() const { return *recurringItems_; }
    const BookExtras& extras() const { return *extras_; }
    const std::vector<Invoice>& invoices() const { return *invoices_; }
    const std::vector<Bill>& bills() const { return *bills_; }
    const std::vector<Person>& people() const { return *people_; }
    const std::vector<JournalEntry>& journalEntries() const { return *journalEntries_; }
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

    // Setters replace the value and tell observers; `transactions` and `currentBusiness` drop the
    // view caches, `journalEntries` the effective-dates cache. They do not save.
    void setTransactions(std::vector<Transaction> value);
    void setRecurringItems(std::vector<RecurringItem> value);
    void setExtras(BookExtras value);
    void setInvoices(std::vector<Invoice> value);
    void setBills(std::vector<Bill> value);
    void setPeople(std::vector<Person> value);
    void setJournalEntries(std::vector<JournalEntry> value);
    void setFinancialAccounts(std::vector<FinancialAccount> value);
    void setReconciliationItems(std::vector<ReconciliationItem> value);
    void setStockItems(std::vector<StockItem> value);
    void setStockMovements(std::vector<StockMovement> value);
    void setPurchaseOrders(std::vector<PurchaseOrder> value);
    void setStocktakeRecords(std::vector<StocktakeRecord> value);
    void setCurrentBusiness(Business value);
    void setIsSyncing(bool value);
    void setLastSyncedAt(std::optional<Date> value);
    void setAppointments(std::vector<Appointment> value);
    void setPersistenceError(std::optional<std::string> value);

    // The reporting side's cache of effective dates; dropped whenever the journal changes.
    std::optional<std::map<Uuid, Date>>& effectiveDatesCache() const { return effectiveDatesCache_; }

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

    // One snapshot write, as the save queue runs it: nothing on success, else the sentence for
    // persistenceError (the start-up problem, else the read-only reason, else kSaveFailureMessage).
    static std::optional<std::string> writeState(AccountingDatabase& database, const LedgerSnapshot& snapshot,
                                                 const std::vector<JournalEntry>& entries);

    // ---- Currency and views (AccountingStoreViews.cpp) ----------------------------------------

    static double roundMoney(double amount);
    std::string currencySymbol() const;
    std::string currencyCode() const;
    // The amount in the user's locale with the book's symbol in front, no space between.
    std::string formatMoney(double amount, bool showDecimals = true) const;
    // Not deleted and of the book's usage mode (or of none). Cached until transactions or the
    // business change.
    const std::vector<Transaction>& activeTransactions() const;
    std::vector<Transaction> ledgerTransactions() const;
    std::vector<Transaction> foreignCurrencyTransactions() const;
    // Active expenses grouped by exact title, each group oldest first. Cached like the above.
    const std::map<std::string, std::vector<Transaction>>& previousByTitle() const;
    // True when the books have a locked-through day and `date` is before the day after it.
    bool isLocked(Date date) const;
    // Bank lines matched to a deleted transaction go back to unmatched; saves when any changed.
    void unlinkBankLines(const Uuid& deletedTransactionId);

    // ---- Transaction changes (AccountingStoreTransactions.cpp) --------------------------------

    // Posts one journal entry (the prepared one, when given) and puts the transaction first.
    StoreResult addTransaction(const Transaction& transaction, std::optional<JournalEntry> journalEntry = std::nullopt);
    // Reposts an ordinary transaction (reversal dated now, then the new entry); a bill payment or
    // invoice settlement takes only changes that leave its amount, date and type alone.
    StoreResult updateTransaction(const Transaction& edited);
    // Posts the reversal, marks the transaction deleted and frees matched bank lines.
    StoreResult deleteTransaction(const Uuid& id);
    // Deletes the transactions at these positions of activeTransactions() as they stand now.
    void deleteTransactions(const std::vector<std::size_t>& activePositions);
    StoreResult addRecurring(const RecurringItem& item);
    StoreResult deleteRecurring(const Uuid& id);
    StoreResult deleteRecurring(const std::vector<std::size_t>& positions);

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

    // ---- Cash position, safe to spend, period figures, budgets, money owed, statements ---------
    // ---- (AccountingStoreFigures*.cpp) -- BEGIN FIGURES
    // ---- END FIGURES

    // ---- Period comparison, attention, duplicates and list orderings ---------------------------
    // ---- (AccountingStoreInsights*.cpp) -- BEGIN INSIGHTS
    // ---- END INSIGHTS

    // ---- Invoices and payments (AccountingStoreInvoices.cpp); proposal commit above --------------
    // ---- BEGIN INVOICES
    // ---- END INVOICES

    // ---- Contacts, stock and purchasing, bank accounts and transfers, appointments -------------
    // ---- BEGIN OPERATIONS
    // ---- END OPERATIONS

private:
    // ---- private helpers of the sections above, each kept inside its own markers ---------------
    // ---- BEGIN FIGURES PRIVATE
    // ---- END FIGURES PRIVATE
    // ---- BEGIN INSIGHTS PRIVATE
    // ---- END INSIGHTS PRIVATE
    // ---- BEGIN INVOICES PRIVATE
    // ---- END INVOICES PRIVATE
    // ---- BEGIN OPERATIONS PRIVATE
    // ---- END OPERATIONS PRIVATE

    struct Life {
        AccountingStore* store;
    };
    // Chains what is unchained, verifies (against `storedJournal` when given) and applies the outcome.
    std::vector<LedgerIntegrity::Problem> checkChain(const std::vector<JournalEntry>* storedJournal);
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
    };
    // The lists of the book at one moment, shared with the save queue.
    struct BookState;

    void notify(StoreChange change);
    // The list to change in place: the store's own when no save holds it, else a fresh copy.
    template <class T>
    static T& editable(std::shared_ptr<T>& held) {
        if (held.use_count() != 1) held = std::make_shared<T>(*held);
        return *held;
    }
    // After an in-place change: the same cache rules and notification as the setters.
    void transactionsEdited();
    void journalEdited();
    void apply(LedgerSnapshot snapshot);
    LedgerSnapshot loadLegacyUserDefaultsSnapshot() const;
    std::vector<JournalEntry> loadLegacyJournal() const;
    BookState takeBookState() const;
    static LedgerSnapshot makeSnapshot(const BookState& state);
    void noteSave(const std::optional<std::string>& message);
    void parkPendingSave();
    void updateWidgetSnapshot();
    std::optional<StoreRefusal> refuseWhileReadOnly() const;
    bool mayPush() const;
    // The entry for the id: in memory first, then the database.
    std::optional<JournalEntry> findJournalEntry(const Uuid& id) const;
    void prependJournalEntries(const std::vector<JournalEntry>& newestFirst);
    StoreResult replaceBook(LedgerSnapshot snapshot, std::vector<JournalEntry> entries, bool pushAfterwards,
                            bool replacesLedger);
    void lockBooksAfterQuarantine();

    Services services_;
    std::shared_ptr<Life> life_;
    std::shared_ptr<WriterState> writerState_;

    std::shared_ptr<std::vector<Transaction>> transactions_;
    std::shared_ptr<std::vector<RecurringItem>> recurringItems_;
    std::shared_ptr<BookExtras> extras_;
    std::shared_ptr<std::vector<Invoice>> invoices_;
    std::shared_ptr<std::vector<Bill>> bills_;
    std::shared_ptr<std::vector<Person>> people_;
    std::shared_ptr<std::vector<JournalEntry>> journalEntries_;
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
    std::optional<std::string> lastSaveFailure_;  // what the last failed save put in persistenceError
    std::optional<PendingSave> pendingSave_;
    std::uint64_t nextGeneration_ = 1;

    mutable std::optional<std::map<Uuid, Date>> effectiveDatesCache_;
    mutable std::optional<std::vector<Transaction>> activeCache_;
    mutable std::optional<std::map<std::string, std::vector<Transaction>>> titleCache_;

    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
};

}  // namespace vorstel
