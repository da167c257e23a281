// The one write primitive: a change decided by an area's operation, checked against the rules
// across records and made whole.
//
//   checks        read-only (waiting for the start-up chain check), then BookInvariants; a refusal
//                 leaves everything as it was
//   journal       written to the books file first when the change asks for it (JournalWrite), so a
//                 refused write still changes nothing; then put first in memory, the totals and
//                 indexes extended entry by entry
//   lists         each list touched is edited once, in place unless a save still holds it; the
//                 transactions' views and lookups follow each record, never rebuilt
//   observers     the books revision moves once, then each property touched is told once (saved
//                 report definitions are copied to the account service when the change asks)
//   afterwards    the learning memory takes the new transactions (and the edited ones when the
//                 change asks), released receipt files no record names are deleted, and one save
//                 is asked for (which refreshes the widget figures and pushes to the cloud as
//                 every save does)
//   cash          when the accounts' cash and the journal's Cash & Bank part (a starting balance,
//                 an archived account), one more change posts the entry that brings them together
//
// What opening the books puts right after a crash (transactions/JournalRepair.h) is made the same
// way once its reversals are stored, past the checks: it mends books the checks would read as
// breaking the rules.
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "store/BookInvariants.h"
#include "store/banking/JournalCash.h"
#include "store/transactions/JournalRepair.h"

#include <algorithm>
#include <set>

namespace vorstel {

namespace {
constexpr std::string_view kAccountingStoreChangeArea = "AccountingStore";
}  // namespace

template <class Record>
void AccountingStore::applyEdits(std::vector<Record>& list, const RecordEdits<Record>& edits) {
    if (!edits.removed.empty()) {
        const std::set<Uuid> doomed(edits.removed.begin(), edits.removed.end());
        std::erase_if(list, [&](const Record& record) { return doomed.contains(record.id); });
    }
    for (const Record& record : edits.replaced) {
        auto stored = std::find_if(list.begin(), list.end(), [&](const Record& kept) { return kept.id == record.id; });
        if (stored != list.end()) *stored = record;
    }
    if (!edits.putFirst.empty()) list.insert(list.begin(), edits.putFirst.rbegin(), edits.putFirst.rend());
    list.insert(list.end(), edits.putLast.begin(), edits.putLast.end());
}

StoreResult AccountingStore::applyChange(BookChange change) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = refuseChange(*this, change)) {
        log::warning(kAccountingStoreChangeArea, "change refused: {}", description(*refused));
        return makeFailure(*refused);
    }

    if (!change.journal.empty() && change.journalWrite != JournalWrite::withNextSave) {
        // A proposal being carried out is decided in this change's commit, with its entries.
        ProposalDecision* decision =
            waitingDecision_ && !waitingDecision_->outcome && !change.storedAfter ? &*waitingDecision_ : nullptr;
        storeStateRowBeforeJournal();
        auto stored = change.storedAfter ? storeAfter(*change.storedAfter, change.journal)
                                         : services_.database->saveJournalEntries(change.journal, decision);
        if (!stored && (stored.error().isNoSpace() || stored.error().isDiskError())) {
            // Kept in memory for the next save, it would be shown as recorded while no disk holds
            // it, and the next save fails the same way.
            log::error(kAccountingStoreChangeArea, "The journal entry could not be made durable: {}",
                       stored.error().description());
            return makeFailure(stored.error().isNoSpace() ? StoreRefusal::diskFull : StoreRefusal::diskError);
        }
        if (!stored && change.journalWrite == JournalWrite::nowOrKeep && !decision) {
            log::error(kAccountingStoreChangeArea, "SQLite journal persistence error: {}",
                       stored.error().description());
        } else if (!stored) {
            // A reversal not stored would leave the books file counting what memory has undone.
            log::error(kAccountingStoreChangeArea, "{} error: {}",
                       change.journalFailureLog.empty() ? "SQLite append-only reversal" : change.journalFailureLog,
                       stored.error().description());
            return makeFailure(StoreRefusal::journalWriteFailed);
        }
    }

    makeChange(std::move(change), true);
    balanceJournalCash();
    return {};
}

void AccountingStore::balanceJournalCash() {
    // What moved the accounts' cash and not the journal's (a starting balance, an archived account)
    // is posted as a change of its own; once made, the two agree and nothing more is posted.
    if (refuseWhileReadOnly()) return;
    auto balancing = JournalCash(*this).balancingEntry();
    if (!balancing) return;
    BookChange follow;
    follow.journal.push_back(std::move(*balancing));
    follow.journalWrite = JournalWrite::nowOrKeep;
    follow.journalFailureLog = "account balances";
    if (auto refused = refuseChange(*this, follow)) {
        log::warning(kAccountingStoreChangeArea, "account balances not posted: {}", description(*refused));
        return;
    }
    storeStateRowBeforeJournal();
    if (auto stored = services_.database->saveJournalEntries(follow.journal); !stored) {
        // Kept in memory, the next save stores it with the snapshot.
        log::error(kAccountingStoreChangeArea, "The account balances entry could not be stored yet: {}",
                   stored.error().description());
        if (stored.error().isNoSpace() || stored.error().isDiskError()) return;
    }
    makeChange(std::move(follow), false);
}

void AccountingStore::makeChange(BookChange&& change, bool learn) {
    // The change's entries move into the journal: nothing below reads them but their count.
    if (!change.journal.empty()) journalPrepended(change.journal);
    if (!change.transactions.empty()) {
        auto& list = editable(transactions_);
        for (const Transaction& edited : change.transactions.replaced) {
            const auto slot = transactionSlot(edited.id);
            const Transaction before = list.stored(*slot);
            list.stored(*slot) = edited;
            transactionReplaced(*slot, before);
        }
        for (const Transaction& added : change.transactions.putFirst) {
            list.addNewest(added);
            transactionPrepended(added);
        }
    }
    if (!change.invoices.empty()) {
        applyEdits(editable(invoices_), change.invoices);
        invoicesEdited(change.invoices);
    }
    if (!change.bills.empty()) {
        applyEdits(editable(bills_), change.bills);
        billsEdited(change.bills);
    }
    if (!change.people.empty()) applyEdits(editable(people_), change.people);
    if (!change.financialAccounts.empty()) applyEdits(editable(financialAccounts_), change.financialAccounts);
    if (!change.reconciliationItems.empty()) applyEdits(editable(reconciliationItems_), change.reconciliationItems);
    if (!change.stockItems.empty()) applyEdits(editable(stockItems_), change.stockItems);
    if (!change.stockMovements.empty()) applyEdits(editable(stockMovements_), change.stockMovements);
    if (!change.purchaseOrders.empty()) applyEdits(editable(purchaseOrders_), change.purchaseOrders);
    if (!change.stocktakeRecords.empty()) applyEdits(editable(stocktakeRecords_), change.stocktakeRecords);
    if (!change.appointments.empty()) applyEdits(editable(appointments_), change.appointments);
    if (!change.recurringItems.empty()) applyEdits(editable(recurringItems_), change.recurringItems);
    if (change.extras) editable(extras_) = std::move(*change.extras);
    if (change.business) takeBusiness(std::move(*change.business));

    const auto touched = change.properties();
    if (!touched.empty()) {
        if (booksRevisionHeld_ == 0) advanceBooksRevision();
        ++booksRevisionHeld_;
        for (StoreProperty property : touched) notify(property);
        --booksRevisionHeld_;
    }

    if (change.mirrorSavedReports && services_.accounts)
        services_.accounts->mirrorSavedReports(currentBusiness().savedReports);
    if (learn && services_.learning) {
        for (const Transaction& added : change.transactions.putFirst) services_.learning->learn(added, std::nullopt);
        if (change.learnReplaced)
            for (const Transaction& edited : change.transactions.replaced)
                services_.learning->learn(edited, std::nullopt);
    }
    for (const std::string& name : change.releasedReceipts)
        if (!isReceiptNamed(name) && services_.receipts) services_.receipts->deleteReceipt(name);
    if (change.save) saveData();
}

void AccountingStore::repairJournalAgreement() {
    JournalRepair repair = journalRepair(*this);
    if (!repair.contradicting.empty()) {
        holdContradictedBooks(std::move(repair.contradicting));
        return;
    }
    if (!repair.change.empty()) {
        if (!repair.change.journal.empty())
            if (auto stored = services_.database->saveJournalEntries(repair.change.journal); !stored) {
                log::error(kAccountingStoreChangeArea, "The left-over journal entries could not be reversed: {}",
                           stored.error().description());
                return;  // nothing changes: the next opening tries again
            }
        // Nothing new is learnt from what was put right. Saved as any change is, after the opening:
        // the window does not wait for a whole write of the books. Until it lands, the next opening
        // finds the same journal and puts the same right (the reversals are stored already, and an
        // entry already reversed is left alone).
        makeChange(std::move(repair.change), false);
    }
    // Books stored before the journal carried their accounts' balances take them now.
    balanceJournalCash();
}

}  // namespace vorstel
