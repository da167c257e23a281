// What each invoice and bill says against the entries that post it.
//
// An invoice's issue entry debits Accounts Receivable with what the client is charged (the gross
// total) and credits Tax Payable with its tax; an amendment of either reverses that entry and
// posts a new one, so an invoice naming an entry that still posts agrees with it to the cent. Its
// payment records add up to what it says is paid, and each one whose transaction still counts is
// for that transaction's amount, through a settlement of this invoice. A settlement transaction
// of an invoice that keeps payment records is one of them.
//
// A posted bill's entry credits Accounts Payable with its total and debits Tax Receivable with its
// GST, at the rate the bill was posted at (kept on the bill; bills posted before it was kept are
// read at the book's rate or at the rate their entry shows). Each payment that counts is for its
// transaction's amount.
//
// Nothing the journal does not hold is looked at, and records older versions may have left
// without a link (an entry or a transaction that is gone, a payment without a transaction, an
// invoice paid before payments were recorded one by one) are left alone.
#include "store/transactions/InvoicesAndBillsAgainstJournal.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/ThreadParts.h"
#include "model/ChartOfAccounts.h"
#include "store/AccountingStore.h"
#include "store/invoices/InvoicePaymentRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kJournalHoldArea = "AccountingStore";
// Books with fewer transactions than this are read on the calling thread alone.
constexpr std::size_t kHoldingWorthSharing = 16384;
constexpr std::size_t kMostHoldingThreads = 8;

// The cents an entry posts on one account in one direction; nothing when a posting is not whole cents.
std::optional<std::int64_t> posted(const JournalEntry& entry, const std::string& accountId,
                                   BalanceDirection direction) {
    std::int64_t sum = 0;
    for (const auto& p : entry.postings) {
        if (p.accountId() != accountId || p.direction != direction) continue;
        const auto cents = toCents(p.amount);
        if (!cents) return std::nullopt;
        sum += *cents;
    }
    return sum;
}

class Holder {
public:
    Holder(const AccountingStore& books, const std::unordered_map<Uuid, const JournalEntry*>& reversalOf)
        : books_(books), reversalOf_(reversalOf) {}

    // The entry `id` names in the journal when it still posts.
    const JournalEntry* posting(const std::optional<Uuid>& id) const {
        if (!id || reversalOf_.contains(*id)) return nullptr;
        const auto slot = books_.journalSlot(*id);
        return slot ? &books_.journalEntries().stored(*slot) : nullptr;
    }

    // The transaction `id` names when it is in the books and not deleted.
    const Transaction* counting(const std::optional<Uuid>& id) const {
        if (!id) return nullptr;
        const auto slot = books_.transactionSlot(*id);
        if (!slot) return nullptr;
        const Transaction& t = books_.transactions().stored(*slot);
        return t.isDeleted ? nullptr : &t;
    }

    bool invoiceAgrees(const Invoice& invoice) const {
        if (const JournalEntry* issued = posting(invoice.journalEntryId)) {
            if (issued->invoiceId != invoice.id) return false;
            const auto gross = toCents(invoice.grossTotal());
            const auto tax = toCents(invoice.calculatedTaxAmount());
            if (!gross || !tax) return false;
            if (posted(*issued, CanonicalCOA::accountsReceivable().id, BalanceDirection::debit) != *gross) return false;
            if (posted(*issued, CanonicalCOA::taxPayable().id, BalanceDirection::credit) !=
                std::max<std::int64_t>(*tax, 0))
                return false;
        }
        if (!paidAsRecorded(invoice)) return false;
        for (const auto& payment : invoice.payments) {
            const Transaction* money = counting(payment.transactionId);
            if (!money) continue;
            if (toCents(money->amount).valueOr(-1) != toCents(payment.amount).valueOr(-2)) return false;
            if (const JournalEntry* settles = posting(money->journalEntryId);
                settles && settles->invoiceId != invoice.id)
                return false;
        }
        return true;
    }

    bool billAgrees(const Bill& bill) const {
        for (const auto& payment : bill.payments) {
            if (payment.reversedAt) continue;
            const Transaction* money = counting(payment.transactionId);
            if (money && toCents(money->amount).valueOr(-1) != toCents(payment.amount).valueOr(-2)) return false;
        }
        if (bill.lifecycle != BillLifecycle::posted) return true;
        const JournalEntry* entry = posting(bill.journalEntryId);
        if (!entry) return true;
        const auto owed = posted(*entry, CanonicalCOA::accountsPayable().id, BalanceDirection::credit);
        const auto gst = posted(*entry, CanonicalCOA::taxReceivable().id, BalanceDirection::debit);
        if (!owed || !gst) return false;
        const auto agreesAt = [&](double rate) {
            const auto figures = bill.checkedCents(rate);
            // GST that is not reclaimed stays in the lines' expense accounts: nothing on Tax
            // Receivable (either form is read in any book).
            return figures && figures->total == *owed && (figures->gst == *gst || *gst == 0);
        };
        if (bill.postingRate) return agreesAt(*bill.postingRate);
        // Posted before the rate was kept: the book's rate, or the one the entry was booked at.
        if (agreesAt(books_.billRate())) return true;
        const std::int64_t net = *owed - *gst;
        return net > 0 && agreesAt(std::round(static_cast<double>(*gst) / static_cast<double>(net) * 10000) / 10000);
    }

private:
    const AccountingStore& books_;
    const std::unordered_map<Uuid, const JournalEntry*>& reversalOf_;
};

}  // namespace

std::vector<Uuid> invoicesAndBillsContradictingJournal(
    const AccountingStore& books, const std::unordered_map<Uuid, const JournalEntry*>& reversalOf) {
    const Holder holder(books, reversalOf);
    std::vector<Uuid> contradicting;
    std::unordered_set<Uuid> keepingPayments;
    std::unordered_set<Uuid> recordedPayments;
    for (const Invoice& invoice : books.invoices()) {
        if (!holder.invoiceAgrees(invoice)) {
            log::error(kJournalHoldArea, "Invoice {} says otherwise than its journal entries", invoice.number);
            contradicting.push_back(invoice.id);
        }
        if (invoice.payments.empty()) continue;
        keepingPayments.insert(invoice.id);
        for (const auto& payment : invoice.payments)
            if (payment.transactionId) recordedPayments.insert(*payment.transactionId);
    }
    // Money received on an invoice that keeps payment records is one of them: taking a record off
    // would show the invoice owed again while the cash stays in.
    if (!keepingPayments.empty()) {
        // Read on several threads when there are many transactions (it only reads).
        const NewestFirst<Transaction>& list = books.transactions();
        const std::size_t parts = partsFor(list.size(), kHoldingWorthSharing, kMostHoldingThreads);
        std::vector<std::vector<Uuid>> namedInPart(parts);
        forEachInParts(list.size(), parts, [&](std::size_t part, std::size_t slot) {
            const Transaction& t = list.stored(slot);
            if (t.isDeleted || t.source != TransactionSource::invoiceSettlement || recordedPayments.contains(t.id))
                return;
            const JournalEntry* settles = holder.posting(t.journalEntryId);
            if (settles && settles->invoiceId && keepingPayments.contains(*settles->invoiceId))
                namedInPart[part].push_back(*settles->invoiceId);
        });
        std::unordered_set<Uuid> named;
        for (const Uuid& id : joined(std::move(namedInPart))) named.insert(id);
        for (const Invoice& invoice : books.invoices())
            if (named.contains(invoice.id) &&
                std::find(contradicting.begin(), contradicting.end(), invoice.id) == contradicting.end()) {
                log::error(kJournalHoldArea, "Invoice {} leaves out a payment its journal holds", invoice.number);
                contradicting.push_back(invoice.id);
            }
    }
    for (const Bill& bill : books.bills())
        if (!holder.billAgrees(bill)) {
            log::error(kJournalHoldArea, "Bill {} says otherwise than its journal entries", bill.number);
            contradicting.push_back(bill.id);
        }
    return contradicting;
}

}  // namespace vorstel
