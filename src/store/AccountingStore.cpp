// The store's published state: setters, their cache rules, and the change signal.
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "kit/Text.h"
#include "kit/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace vorstel {

bool AccountingStoreTexts::anyTooLong(std::initializer_list<std::string_view> texts) {
    for (auto text : texts)
        // Each UTF-16 code unit takes at least one byte, so a short text needs no counting.
        if (text.size() > kLongestText && text::utf16Length(text) > kLongestText) return true;
    return false;
}

const std::vector<std::string_view>& AccountingStoreTexts::legacyKeys() {
    static const std::vector<std::string_view> keys{
        txKey, recKey,       invKey,         peopleKey,     journalKey,  stockItemsKey,  stockMovementsKey,
        poKey, stocktakeKey, finAccountsKey, reconcilesKey, businessKey, appointmentsKey};
    return keys;
}

Business AccountingStore::placeholderBusiness(Date now) {
    Business business;
    business.id = Uuid::random();
    business.name = "My Business";
    business.country = "Australia";
    business.businessType = "Other";
    business.usageMode = AppUsageMode::business;
    business.hasStockEnabled = true;
    business.hasInvoicesEnabled = true;
    business.hasBillsEnabled = true;
    business.hasBankingEnabled = true;
    business.createdAt = now;
    return business;
}

AccountingStore::~AccountingStore() {
    // A debounced write still waiting gets the book as it is now and still writes it; with the
    // life token gone its outcome is dropped.
    parkPendingSave();
    life_->store = nullptr;
    // The whole-chain check reads through the database only, and ends before the store goes. Its
    // outcome no longer reaches the window, but a chain it found sound still moves the copy of its
    // head outside the file on, as the window would have: books closed a moment after they opened
    // must not leave a copy that trails them (or none at all, which an emptied file would then pass
    // for a first start). A chain not found sound drops the heads held back.
    joinChainCheck();
    if (!chainCheck_.running) return;
    bool sound = false;
    if (chainCheck_.outcome) {
        std::lock_guard lock(chainCheck_.outcome->mutex);
        const auto& found = chainCheck_.outcome->found;
        sound = found && found->check.outcome == LedgerIntegrity::Check::Outcome::clean;
    }
    services_.database->releaseHeadCopies(sound && !readOnlyReason());
}

// ---- Observation ---------------------------------------------------------------------------

bool AccountingStore::proposalCarriedOut(const Uuid& proposalId) const {
    return std::find(committedProposals_.begin(), committedProposals_.end(), proposalId) != committedProposals_.end();
}

AccountingStore::SubscriptionToken AccountingStore::subscribe(Observer observer) {
    const auto token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void AccountingStore::unsubscribe(SubscriptionToken token) { observers_.erase(token); }

void AccountingStore::advanceBooksRevision() {
    ++booksRevision_;
    if (!services_.settings.setInteger(kBooksRevisionKey, booksRevision_))
        log::error("AccountingStore", "The books revision could not be stored");
}

void AccountingStore::notify(StoreChange change) {
    switch (change) {
        case StoreProperty::integrityProblems:
        case StoreProperty::isSyncing:
        case StoreProperty::lastSyncedAt:
        case StoreProperty::persistenceError: break;
        default:
            if (booksRevisionHeld_ == 0) advanceBooksRevision();
    }
    // Every change of what a bank match looks at passes here.
    if (change == StoreProperty::transactions || change == StoreProperty::reconciliationItems ||
        change == StoreProperty::currentBusiness)
        bankMatchIndex_.reset();
    // A copy, so an observer may subscribe or unsubscribe while being told.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers)
        if (observers_.contains(token)) observer(change);
}

// ---- Setters --------------------------------------------------------------------------------

namespace {
template <class T>
std::shared_ptr<T> share(T value) {
    return std::make_shared<T>(std::move(value));
}
}  // namespace

namespace {

// Journals shorter than this are indexed and totalled on the calling thread alone.
constexpr std::size_t kJournalWorthSharing = 8192;

}  // namespace

void AccountingStore::setTransactions(std::vector<Transaction> value) {
    setTransactions(NewestFirst<Transaction>(std::move(value)));
}

void AccountingStore::setTransactions(NewestFirst<Transaction> value) {
    SlotIndex slots = SlotIndex::of(value);
    setTransactions(std::move(value), std::move(slots));
}

void AccountingStore::setTransactions(NewestFirst<Transaction> value, SlotIndex slots) {
    transactions_ = share(std::move(value));
    transactionSlots_ = std::move(slots);
    transactionsEdited();
}

void AccountingStore::transactionsEdited() {
    foreignEntries_.reset();
    accountEntrySums_.reset();
    activeSlots_.reset();
    activeRecords_.reset();
    titleCache_.reset();
    notify(StoreProperty::transactions);
}

bool AccountingStore::isActive(const Transaction& transaction) const {
    return !transaction.isDeleted && (!transaction.usageMode || *transaction.usageMode == currentBusiness().usageMode);
}

std::optional<std::size_t> AccountingStore::transactionSlot(const Uuid& id) const {
    return transactionSlots_.find(id, transactions());
}

std::optional<std::size_t> AccountingStore::journalSlot(const Uuid& id) const {
    return journalSlots_.find(id, journalEntries());
}

namespace {

// Each group of previousByTitle() is oldest first, equal dates in list order (newest first, so the
// later storage index first). Where the member kept at `slot`, dated `date`, sorts in `group`;
// `dateOf` gives the date of each other member.
template <class DateOf>
std::vector<std::size_t>::iterator placeInGroup(std::vector<std::size_t>& group, Date date, std::size_t slot,
                                                DateOf dateOf) {
    return std::lower_bound(group.begin(), group.end(), slot, [&](std::size_t member, std::size_t) {
        const Date memberDate = dateOf(member);
        if (memberDate != date) return memberDate < date;
        return member > slot;
    });
}

}  // namespace

void AccountingStore::transactionPrepended(const Transaction& transaction) {
    if (foreignEntries_ && ForeignCurrencyEntries::isForeign(transaction.currencyCode, foreignEntries_->bookCurrency()))
        foreignEntries_.reset();
    transactionSlots_.assign(transaction.id, transactions().size() - 1, transactions());
    if (accountEntrySums_) accountEntrySums_->add(transaction);
    const bool active = isActive(transaction);
    const std::size_t slot = transactions().size() - 1;
    if (active && activeSlots_) {
        activeRecords_->addNewest(transaction);
        editable(activeSlots_).addNewest(NewestFirstView<Transaction>::slotFor(slot));
    }
    if (active && titleCache_ && transaction.type == TransactionType::expense) {
        // The newcomer leads its equals.
        auto& group = (*titleCache_)[transaction.title.str()];
        const auto at =
            std::lower_bound(group.begin(), group.end(), transaction.date,
                             [&](std::size_t member, Date date) { return transactions().stored(member).date < date; });
        group.insert(at, slot);
    }
}

void AccountingStore::transactionReplaced(std::size_t slot, const Transaction& before) {
    const Transaction& after = transactions().stored(slot);
    const bool wasActive = isActive(before);
    const bool nowActive = isActive(after);
    if (accountEntrySums_) {
        accountEntrySums_->remove(before);
        accountEntrySums_->add(after);
    }
    if (foreignEntries_ && (ForeignCurrencyEntries::isForeign(before.currencyCode, foreignEntries_->bookCurrency()) ||
                            ForeignCurrencyEntries::isForeign(after.currencyCode, foreignEntries_->bookCurrency())))
        foreignEntries_.reset();
    if (activeSlots_ && (wasActive || nowActive)) {
        // The views read the transactions in place, so a member that stays has nothing to move;
        // leaving or joining changes one chunk of the slots and one record of the compact ones.
        const auto slots = activeSlots_->oldestFirst();
        const auto found = std::lower_bound(slots.begin(), slots.end(), slot);
        const bool listed = found != slots.end() && *found == slot;
        const auto at = static_cast<std::size_t>(found - slots.begin());
        if (listed && nowActive) {
            activeRecords_->replaceStored(at, after);
        } else if (listed) {
            activeRecords_->eraseStored(at);
            editable(activeSlots_).eraseStored(at);
        } else if (nowActive) {
            activeRecords_->insertStored(at, after);
            editable(activeSlots_).insertStored(at, NewestFirstView<Transaction>::slotFor(slot));
        }
    }
    if (titleCache_) {
        const bool expenseBefore = wasActive && before.type == TransactionType::expense;
        const bool expenseAfter = nowActive && after.type == TransactionType::expense;
        // The members' dates are read where they are kept; the one replaced is still placed by its
        // former date until it is taken out.
        auto dateOf = [&](std::size_t member) {
            return member == slot ? before.date : transactions().stored(member).date;
        };
        const bool moves = !(expenseBefore && expenseAfter && before.title == after.title && before.date == after.date);
        if (expenseBefore && moves) {
            auto group = titleCache_->find(before.title.str());
            if (group != titleCache_->end()) {
                // Found where it sorts by its former date; a walk only if the group is out of step.
                auto& members = group->second;
                auto member = placeInGroup(members, before.date, slot, dateOf);
                if (member == members.end() || *member != slot)
                    member = std::find(members.begin(), members.end(), slot);
                if (member != members.end()) members.erase(member);
                if (members.empty()) titleCache_->erase(group);
            }
        }
        if (expenseAfter && moves) {
            auto& group = (*titleCache_)[after.title.str()];
            group.insert(placeInGroup(group, after.date, slot, dateOf), slot);
        }
    }
}

void AccountingStore::journalEdited() { notify(StoreProperty::journalEntries); }

void AccountingStore::setRecurringItems(std::vector<RecurringItem> value) {
    recurringItems_ = share(std::move(value));
    notify(StoreProperty::recurringItems);
}

void AccountingStore::setExtras(BookExtras value) {
    extras_ = share(std::move(value));
    notify(StoreProperty::extras);
}

void AccountingStore::setInvoices(std::vector<Invoice> value) {
    invoices_ = share(std::move(value));
    invoicesOwed_.reset();
    notify(StoreProperty::invoices);
}

const OwedInvoices& AccountingStore::invoicesOwed() const {
    if (!invoicesOwed_) invoicesOwed_ = OwedInvoices::of(invoices());
    return *invoicesOwed_;
}

void AccountingStore::invoicesEdited(const RecordEdits<Invoice>& edits) {
    if (!invoicesOwed_) return;
    for (const Uuid& id : edits.removed) invoicesOwed_->remove(id);
    // The stored invoice with each id is the one the change left (ids are unique in the list).
    for (const auto* list : {&edits.replaced, &edits.putFirst, &edits.putLast})
        for (const Invoice& invoice : *list) invoicesOwed_->put(invoice);
}

void AccountingStore::setBills(std::vector<Bill> value) {
    bills_ = share(std::move(value));
    billsOwed_.reset();
    notify(StoreProperty::bills);
}

const OwedBills& AccountingStore::billsOwed() const {
    // What a bill read at the current rate owes follows the rate (compared bit for bit).
    const double rate = billRate();
    const double keptRate = billsOwed_ ? billsOwed_->rate() : 0;
    if (!billsOwed_ || std::memcmp(&rate, &keptRate, sizeof rate) != 0) billsOwed_ = OwedBills::of(bills(), rate);
    return *billsOwed_;
}

void AccountingStore::billsEdited(const RecordEdits<Bill>& edits) {
    if (!billsOwed_) return;
    for (const Uuid& id : edits.removed) billsOwed_->remove(id);
    // The stored bill with each id is the one the change left (ids are unique in the list).
    for (const auto* list : {&edits.replaced, &edits.putFirst, &edits.putLast})
        for (const Bill& bill : *list) billsOwed_->put(bill);
}

void AccountingStore::setPeople(std::vector<Person> value) {
    people_ = share(std::move(value));
    notify(StoreProperty::people);
}

void AccountingStore::setJournalEntries(NewestFirst<JournalEntry> value) {
    setJournalEntries(std::move(value), std::nullopt, std::nullopt);
}

void AccountingStore::setJournalEntries(NewestFirst<JournalEntry> value, std::optional<SlotIndex> slots,
                                        std::optional<JournalTotals> totals) {
    journalEntries_ = share(std::move(value));
    // The index and the totals each walk the whole journal, only reading it: on a large one (a
    // book being opened) they are made side by side.
    {
        WorkerPool::Group indexing;
        if (!slots && journalEntries_->size() >= kJournalWorthSharing)
            indexing.run([&slots, list = journalEntries_] { slots = SlotIndex::of(*list); });
        journalTotals_ = totals ? std::move(*totals) : JournalTotals::of(*journalEntries_);
        indexing.wait();
    }
    journalSlots_ = slots ? std::move(*slots) : SlotIndex::of(*journalEntries_);
    journalIndexCache_.reset();
    foreignEntries_.reset();
    journalEdited();
}

void AccountingStore::setFinancialAccounts(std::vector<FinancialAccount> value) {
    financialAccounts_ = share(std::move(value));
    notify(StoreProperty::financialAccounts);
}

void AccountingStore::setReconciliationItems(std::vector<ReconciliationItem> value) {
    reconciliationItems_ = share(std::move(value));
    notify(StoreProperty::reconciliationItems);
}

void AccountingStore::setStockItems(std::vector<StockItem> value) {
    stockItems_ = share(std::move(value));
    notify(StoreProperty::stockItems);
}

void AccountingStore::setStockMovements(std::vector<StockMovement> value) {
    stockMovements_ = share(std::move(value));
    notify(StoreProperty::stockMovements);
}

void AccountingStore::setPurchaseOrders(std::vector<PurchaseOrder> value) {
    purchaseOrders_ = share(std::move(value));
    notify(StoreProperty::purchaseOrders);
}

void AccountingStore::setStocktakeRecords(std::vector<StocktakeRecord> value) {
    stocktakeRecords_ = share(std::move(value));
    notify(StoreProperty::stocktakeRecords);
}

void AccountingStore::setCurrentBusiness(Business value) {
    takeBusiness(std::move(value));
    notify(StoreProperty::currentBusiness);
}

void AccountingStore::adoptOpenedBusiness(Business business) {
    setCurrentBusiness(std::move(business));
    if (!readOnlyReason()) saveData();
}

void AccountingStore::takeBusiness(Business value) {
    const bool sameUse = value.usageMode == currentBusiness_->usageMode;
    currentBusiness_ = share(std::move(value));
    foreignEntries_.reset();
    // Which transactions count depends on the book's use alone: only a change of it works the
    // views out again.
    if (sameUse) return;
    activeSlots_.reset();
    activeRecords_.reset();
    titleCache_.reset();
}

void AccountingStore::setIsSyncing(bool value) {
    isSyncing_ = value;
    notify(StoreProperty::isSyncing);
}

void AccountingStore::setLastSyncedAt(std::optional<Date> value) {
    lastSyncedAt_ = value;
    notify(StoreProperty::lastSyncedAt);
}

void AccountingStore::setAppointments(std::vector<Appointment> value) {
    appointments_ = share(std::move(value));
    notify(StoreProperty::appointments);
}

void AccountingStore::setPersistenceError(std::optional<std::string> value) {
    persistenceError_ = std::move(value);
    notify(StoreProperty::persistenceError);
}

}  // namespace vorstel
