// Putting the journal and the transactions back in agreement after a crash.
//
// A change to a transaction appends its journal entries at once and writes the state 0.3 s later
// (or at the next save), so a process killed in between leaves the journal one step ahead of the
// state. At opening, for every transaction the journal posts:
//   - missing from the state with an unreversed entry: it was being added. It is restored from its
//     newest unreversed entry when that entry is exactly what the transaction builder makes of the
//     fields read back from it (title and category from the memo, amount, tax and funding from the
//     postings); otherwise the entry is reversed, with the reason in the log;
//   - in the state but posted by another unreversed entry than its own, whose own entry is
//     reversed: it was being edited. It takes the newer entry's fields the same way, or that entry
//     is reversed when it cannot be read back;
//   - in the state, not deleted, nothing unreversed, and its own entry reversed by a delete
//     reversal (or by an edit whose newer entry a delete reversal reversed): it was being
//     deleted, and is marked so; the payment it recorded comes off its invoice, or is reversed on
//     its bill, as the delete did.
// Extra unreversed entries of one transaction beyond the one it keeps are reversed. An invoice's
// settlement entry (Cash & Bank against Accounts Receivable, written with the payment's transaction,
// which points at it) that no transaction points at was a payment the state never saw: it is
// reversed, so the receivable again matches what the invoice says is owed, and the person records
// the payment again. A credit note's or write-off's entry credits the receivable against revenue or
// bad debts and never has a transaction: it stands. What was put right is saved
// at once; a second opening finds nothing to do.
//
// A crash leaves the journal ahead of the state, never the state saying otherwise than an entry
// that still posts. So every transaction whose own entry still posts (an invoice payment's too) is
// also held against it: its date, amount, direction, money account and tax (postsAsRecorded). One
// that contradicts its entry, or is deleted while its entry still counts, was changed outside
// Vorstel: nothing is put right, and the books open read-only.
#include "store/transactions/JournalRepair.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/ThreadParts.h"
#include "model/AccountingLedger.h"
#include "model/ChartOfAccounts.h"
#include "model/TaxOfficeCategory.h"
#include "store/AccountingStore.h"
#include "store/banking/BankLines.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/InvoicesAndBillsAgainstJournal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreRepairArea = "AccountingStore";
constexpr std::string_view kDeleteReversalPrefix = "Reversal for deleted transaction '";
// Books with fewer transactions posting than this are checked on the calling thread alone.
constexpr std::size_t kGroupsWorthSharing = 16384;
constexpr std::size_t kMostThreads = 8;

// The postings as the journal holds them: account, direction and cents, in a fixed order.
std::vector<std::tuple<std::string, BalanceDirection, std::int64_t>> shape(const JournalEntry& entry) {
    std::vector<std::tuple<std::string, BalanceDirection, std::int64_t>> lines;
    for (const auto& p : entry.postings) lines.emplace_back(p.accountId(), p.direction, toCents(p.amount).valueOr(-1));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::optional<double> amountOn(const JournalEntry& entry, std::string_view accountId, BalanceDirection direction) {
    for (const auto& p : entry.postings)
        if (p.accountId() == accountId && p.direction == direction) return p.amount;
    return std::nullopt;
}

// The fields of a transaction the builder would have made `entry` from, when it would have.
struct ReadBack {
    std::string title;
    std::string category;
    TransactionType type = TransactionType::expense;
    double amount = 0;
    double taxAmount = 0;
    std::optional<PaymentSource> paymentSource;
};

std::optional<ReadBack> readBack(const JournalEntry& entry, const std::string& currencyCode) {
    if (entry.invoiceId || entry.isReversal || !entry.transactionId) return std::nullopt;
    for (TransactionType type : {TransactionType::income, TransactionType::expense}) {
        const std::string prefix = std::string(displayName(type)) + ": ";
        if (!entry.memo.starts_with(prefix) || !entry.memo.ends_with(")")) continue;
        const std::string rest = entry.memo.substr(prefix.size(), entry.memo.size() - prefix.size() - 1);

        ReadBack found;
        found.type = type;
        const auto& cash = CanonicalCOA::cash();
        if (type == TransactionType::income) {
            auto gross = amountOn(entry, cash.id, BalanceDirection::debit);
            if (!gross) return std::nullopt;
            found.amount = *gross;
            found.taxAmount = amountOn(entry, CanonicalCOA::taxPayable().id, BalanceDirection::credit).value_or(0);
        } else {
            auto gross = amountOn(entry, cash.id, BalanceDirection::credit);
            if (!gross) {
                gross = amountOn(entry, CanonicalCOA::ownersEquity().id, BalanceDirection::credit);
                found.paymentSource = PaymentSource::personal;
            }
            if (!gross) return std::nullopt;
            found.amount = *gross;
            found.taxAmount = amountOn(entry, CanonicalCOA::taxReceivable().id, BalanceDirection::debit).value_or(0);
        }
        // The title may itself hold " (": try each split from the last, keep the one the builder agrees with.
        for (auto at = rest.rfind(" ("); at != std::string::npos;
             at = at == 0 ? std::string::npos : rest.rfind(" (", at - 1)) {
            found.title = rest.substr(0, at);
            found.category = rest.substr(at + 2);
            const JournalEntry rebuilt = AccountingLedger::makeTransactionJournalEntry(
                *entry.transactionId, found.title, found.amount, found.type, found.category, entry.date,
                found.taxAmount, true, currencyCode, found.paymentSource);
            if (rebuilt.memo == entry.memo && shape(rebuilt) == shape(entry)) return found;
        }
    }
    return std::nullopt;
}

// What an entry posts of the money it moves, in whole cents, summed where the postings lie.
struct PostedMoney {
    std::int64_t debits = 0;
    std::int64_t tax = 0;        // on Tax Receivable and Tax Payable, either side
    std::int64_t cashIn = 0;     // debits to Cash & Bank
    std::int64_t cashOut = 0;    // credits to Cash & Bank
    std::int64_t equityOut = 0;  // credits to Owner's Equity
    bool readable = true;        // every posting in whole cents

    static PostedMoney of(const JournalEntry& entry) {
        const std::string& cash = CanonicalCOA::cash().id;
        const std::string& equity = CanonicalCOA::ownersEquity().id;
        const std::string& taxReceivable = CanonicalCOA::taxReceivable().id;
        const std::string& taxPayable = CanonicalCOA::taxPayable().id;
        PostedMoney money;
        for (const auto& p : entry.postings) {
            const auto cents = toCents(p.amount);
            if (!cents) {
                money.readable = false;
                continue;
            }
            const bool debit = p.direction == BalanceDirection::debit;
            if (debit) money.debits += *cents;
            if (p.accountId() == cash) (debit ? money.cashIn : money.cashOut) += *cents;
            else if (p.accountId() == equity && !debit) money.equityOut += *cents;
            else if (p.accountId() == taxReceivable || p.accountId() == taxPayable) money.tax += *cents;
        }
        return money;
    }
};

// Whether a transaction says what its own journal entry states: the date (to the millisecond the
// journal keeps), the money that moved, in its direction and through its account (Cash & Bank, or
// Owner's Equity for an expense paid from personal funds), the entry's total, and, for an entry made
// from the transaction's fields ("Money Out: …"), the tax. Nothing the entry does not state is
// compared: a payment's title and category change without a new entry, and older entries keep the
// accounts they were booked to, whatever the rules book a category to now.
// Whether the entry is a payment to or a refund from the tax office: the transaction's category
// says so, or the category the entry was made with (its memo ends "(GST payment)").
bool settlesWithTheTaxOffice(const Transaction& transaction, const JournalEntry& entry) {
    if (isTaxOfficeCategory(transaction.category)) return true;
    const std::string_view memo = entry.memo;
    const auto open = memo.rfind(" (");
    if (open == std::string_view::npos || !memo.ends_with(')')) return false;
    return isTaxOfficeCategory(memo.substr(open + 2, memo.size() - open - 3));
}

bool postsAsRecorded(const Transaction& transaction, const JournalEntry& entry, const PostedMoney& posted) {
    if (!(std::fabs(transaction.date.secondsSince(entry.date)) < 0.001)) return false;
    const auto amount = toCents(transaction.amount);
    const auto tax = toCents(transaction.taxAmount.value_or(0));
    if (!amount || !tax || !posted.readable) return false;
    const std::int64_t taxCents = std::max<std::int64_t>(*tax, 0);
    const std::int64_t gross = transaction.taxInclusive || taxCents == 0 ? *amount : *amount + taxCents;

    const bool income = transaction.type == TransactionType::income;
    const std::int64_t moved = income                                                 ? posted.cashIn
                               : transaction.paymentSource == PaymentSource::personal ? posted.equityOut
                                                                                      : posted.cashOut;
    if (moved != gross || posted.debits != gross) return false;
    if (posted.tax == taxCents) return true;
    // Tax paid that is not reclaimed (sales tax in the United States) stays in the cost, on an
    // expense and on a supplier's refund of one: such an entry posts no tax. Either form is read
    // in any book, so a change of country leaves what was booked before readable.
    if (posted.tax == 0 && AccountingLedger::transactionTaxAccount(transaction.type, transaction.category.str()).id ==
                               CanonicalCOA::taxReceivable().id)
        return true;
    // GST/VAT settled with the tax office moves its whole amount through a tax account and has no
    // tax of its own.
    if (taxCents == 0 && posted.tax == gross && settlesWithTheTaxOffice(transaction, entry)) return true;
    // A payment's entry books no tax whatever its transaction holds; only an entry made from the
    // transaction's fields states its tax. The memo that tells them apart is read only here: its
    // text lives apart from the entry, and a read of it for every transaction slows the walk.
    const std::string_view typeName = displayName(transaction.type);
    const std::string_view memo = entry.memo;
    return entry.invoiceId || !memo.starts_with(typeName) || !memo.substr(typeName.size()).starts_with(": ");
}

void takeFields(Transaction& transaction, const ReadBack& fields, const JournalEntry& entry) {
    transaction.title = fields.title;
    transaction.category = fields.category;
    transaction.type = fields.type;
    transaction.amount = roundMoney(fields.amount);
    transaction.date = entry.date;
    transaction.taxAmount = fields.taxAmount > 0 ? std::optional<double>(fields.taxAmount) : std::nullopt;
    transaction.taxInclusive = true;
    transaction.paymentSource = fields.paymentSource;
    transaction.journalEntryId = entry.id;
}

}  // namespace

JournalRepair journalRepair(const AccountingStore& books) {
    JournalRepair repair;
    const NewestFirst<JournalEntry>& journal = books.journalEntries();
    if (journal.empty()) return repair;

    // The journal is read in consecutive parts on threads (it only reads), each part's finds kept
    // in the journal's order: the reversals first, then every other entry that still posts.
    const std::size_t journalParts = partsFor(journal.size(), kGroupsWorthSharing, kMostThreads);
    std::vector<std::vector<const JournalEntry*>> reversalsInPart(journalParts);
    forEachInParts(journal.size(), journalParts, [&](std::size_t part, std::size_t at) {
        const JournalEntry& entry = journal[at];
        if (entry.isReversal && entry.reversesEntryId) reversalsInPart[part].push_back(&entry);
    });
    std::unordered_map<Uuid, const JournalEntry*> reversalOf;  // original id → its (newest) reversal
    for (const JournalEntry* reversal : joined(std::move(reversalsInPart)))
        reversalOf.emplace(*reversal->reversesEntryId, reversal);

    // How many unreversed entries post for each transaction of the list, by where it is kept. Almost
    // every transaction has one, its own, and agrees with it: such an entry is judged where it is
    // found, on its part's thread, and only the others are grouped by transaction below. So the
    // grouping holds the few transactions a crash or an edit left with more than one entry, or none
    // of their own, not the whole journal.
    const NewestFirst<Transaction>& kept = books.transactions();
    const auto postsStill = [&](const JournalEntry& entry) {
        return !entry.isReversal && entry.transactionId && !reversalOf.contains(entry.id);
    };
    std::vector<std::atomic<std::uint32_t>> postingFor(kept.size());
    forEachInParts(journal.size(), journalParts, [&](std::size_t, std::size_t at) {
        const JournalEntry& entry = journal[at];
        if (!postsStill(entry)) return;
        if (const auto slot = books.transactionSlot(*entry.transactionId))
            postingFor[*slot].fetch_add(1, std::memory_order_relaxed);
    });

    struct Found {
        std::vector<const JournalEntry*> posting;         // a transaction's, unreversed, not the one own entry
        std::vector<const JournalEntry*> invoicePosting;  // an invoice's naming no transaction, unreversed
        std::vector<const JournalEntry*> deleteReversal;  // a delete's reversal of a transaction's entry
        std::vector<Uuid> contradicting;                  // transactions their one own entry contradicts
    };
    std::vector<Found> foundInPart(journalParts);
    forEachInParts(journal.size(), journalParts, [&](std::size_t part, std::size_t at) {
        const JournalEntry& entry = journal[at];
        Found& found = foundInPart[part];
        if (entry.isReversal) {
            if (entry.transactionId && entry.memo.starts_with(kDeleteReversalPrefix))
                found.deleteReversal.push_back(&entry);
            return;
        }
        if (reversalOf.contains(entry.id)) return;
        if (entry.transactionId) {
            const auto slot = books.transactionSlot(*entry.transactionId);
            if (slot && postingFor[*slot].load(std::memory_order_relaxed) == 1) {
                const Transaction& stored = kept.stored(*slot);
                if (stored.journalEntryId == entry.id) {
                    // A transaction whose own entry is the one posting for it: in step, unless the
                    // two disagree or the transaction is deleted while its entry still counts.
                    if (stored.isDeleted || !postsAsRecorded(stored, entry, PostedMoney::of(entry)))
                        found.contradicting.push_back(stored.id);
                    return;
                }
            }
            found.posting.push_back(&entry);
        } else if (entry.invoiceId) {
            found.invoicePosting.push_back(&entry);
        }
    });
    const auto take = [&]<class Item>(std::vector<Item> Found::*list) {
        std::vector<std::vector<Item>> lists;
        for (Found& found : foundInPart) lists.push_back(std::move(found.*list));
        return joined(std::move(lists));
    };
    std::vector<const JournalEntry*> inJournalOrder = take(&Found::posting);
    const std::vector<const JournalEntry*> invoiceEntries = take(&Found::invoicePosting);
    const std::vector<const JournalEntry*> deleteReversals = take(&Found::deleteReversal);
    std::vector<Uuid> contradicting = take(&Found::contradicting);
    decltype(foundInPart)().swap(foundInPart);

    // Unreversed postings of each transaction, newest first (the journal's own order), the
    // transactions in id order: one sorted array, not a node per transaction. The places in the
    // journal all differ, so sorting by id and then place gives that one order.
    std::vector<std::pair<Uuid, std::uint32_t>> posting(inJournalOrder.size());
    forEachInParts(posting.size(), journalParts, [&](std::size_t, std::size_t at) {
        posting[at] = {*inJournalOrder[at]->transactionId, static_cast<std::uint32_t>(at)};
    });
    sortInParts(
        posting,
        [](const auto& a, const auto& b) { return a.first < b.first || (a.first == b.first && a.second < b.second); },
        partsFor(posting.size(), kGroupsWorthSharing, kMostThreads));
    std::vector<const JournalEntry*> liveEntries;
    liveEntries.reserve(posting.size());
    for (const auto& [transactionId, at] : posting) liveEntries.push_back(inJournalOrder[at]);
    decltype(inJournalOrder)().swap(inJournalOrder);
    // Each transaction's entries are one run of that array: a group is where its run starts (four
    // bytes a transaction, where a copy of the id and a span would take thirty-two).
    std::vector<std::uint32_t> groupStarts;
    for (std::size_t at = 0; at < posting.size(); ++at)
        if (at == 0 || posting[at].first != posting[at - 1].first)
            groupStarts.push_back(static_cast<std::uint32_t>(at));
    struct LiveGroup {
        const Uuid& transactionId;
        std::span<const JournalEntry* const> entries;
    };
    const auto liveGroup = [&](std::size_t g) {
        const std::size_t begin = groupStarts[g];
        const std::size_t end = g + 1 < groupStarts.size() ? groupStarts[g + 1] : posting.size();
        return LiveGroup{posting[begin].first, std::span<const JournalEntry* const>(&liveEntries[begin], end - begin)};
    };
    const auto isLive = [&](const Uuid& id) {
        if (const auto slot = books.transactionSlot(id)) return postingFor[*slot].load(std::memory_order_relaxed) > 0;
        auto found = std::lower_bound(posting.begin(), posting.end(), id,
                                      [](const auto& pair, const Uuid& key) { return pair.first < key; });
        return found != posting.end() && found->first == id;
    };

    // Newest-first position of a transaction; the newest of one id, as the store's slots keep it.
    const auto position = [&](const Uuid& id) -> std::optional<std::size_t> {
        auto slot = books.transactionSlot(id);
        if (!slot) return std::nullopt;
        return books.transactions().size() - 1 - *slot;
    };

    std::vector<Transaction> restored;
    std::vector<std::pair<std::size_t, Transaction>> replaced;
    std::vector<const JournalEntry*> toReverse;
    const std::string currency = books.currencyCode();

    // Almost every transaction is in agreement with the journal: that is looked at first, on
    // several threads when there are many (it only reads), and the rest one by one below. A
    // transaction whose own entry still posts is also held against that entry: one that says
    // otherwise, or is deleted while its entry still counts, was changed behind the journal's back.
    enum Judgement : char { outOfStep, inStep, contradicts };
    const auto judgement = [&](const LiveGroup& group) {
        const auto at = position(group.transactionId);
        if (!at) return outOfStep;
        const Transaction& stored = books.transactions()[*at];
        std::optional<std::size_t> own;
        if (stored.journalEntryId)
            for (std::size_t j = 0; j < group.entries.size(); ++j)
                if (group.entries[j]->id == *stored.journalEntryId) own = j;
        if (own &&
            (stored.isDeleted || !postsAsRecorded(stored, *group.entries[*own], PostedMoney::of(*group.entries[*own]))))
            return contradicts;
        if (stored.isDeleted) return inStep;
        return own && group.entries.size() == 1 ? inStep : outOfStep;
    };
    const std::size_t groups = groupStarts.size();
    std::vector<char> agrees(groups, 0);
    const std::size_t judgingParts = partsFor(groups, kGroupsWorthSharing, kMostThreads);
    forEachInParts(groups, judgingParts, [&](std::size_t, std::size_t g) { agrees[g] = judgement(liveGroup(g)); });

    for (std::size_t g = 0; g < groups; ++g)
        if (agrees[g] == contradicts) contradicting.push_back(liveGroup(g).transactionId);
    // In the transactions' id order, as one grouping of every transaction would name them.
    std::sort(contradicting.begin(), contradicting.end());
    // An invoice's payment posts an entry of the invoice, which names no transaction: the
    // transactions pointing at one that still posts are held against it the same way.
    std::vector<std::pair<Uuid, const JournalEntry*>> invoicePostings;
    invoicePostings.reserve(invoiceEntries.size());
    for (const JournalEntry* entry : invoiceEntries) invoicePostings.emplace_back(entry->id, entry);
    // The same walk notes which of those entries some transaction points at, for the payments the
    // state never saw (below). Many transactions are read on several threads, each range in order.
    std::vector<char> pointedAt(invoicePostings.size(), 0);
    if (!invoicePostings.empty()) {
        std::sort(invoicePostings.begin(), invoicePostings.end());
        struct Pointing {
            std::vector<Uuid> contradicting;
            std::vector<std::size_t> pointedAt;
        };
        const NewestFirst<Transaction>& list = books.transactions();
        const std::size_t walkingParts = partsFor(list.size(), kGroupsWorthSharing, kMostThreads);
        std::vector<Pointing> ranges(walkingParts);
        runInParts(walkingParts, [&](std::size_t part) {
            Pointing& found = ranges[part];
            const std::size_t end = list.size() * (part + 1) / walkingParts;
            for (std::size_t slot = list.size() * part / walkingParts; slot < end; ++slot) {
                const Transaction& t = list.stored(slot);
                if (!t.journalEntryId) continue;
                auto own = std::lower_bound(invoicePostings.begin(), invoicePostings.end(), *t.journalEntryId,
                                            [](const auto& pair, const Uuid& key) { return pair.first < key; });
                if (own == invoicePostings.end() || own->first != *t.journalEntryId) continue;
                found.pointedAt.push_back(static_cast<std::size_t>(own - invoicePostings.begin()));
                if (t.isDeleted || !postsAsRecorded(t, *own->second, PostedMoney::of(*own->second)))
                    found.contradicting.push_back(t.id);
            }
        });
        for (const Pointing& found : ranges) {
            contradicting.insert(contradicting.end(), found.contradicting.begin(), found.contradicting.end());
            for (const std::size_t at : found.pointedAt) pointedAt[at] = 1;
        }
    }
    // Invoices and bills are held against the entries that post them in the same way.
    const std::vector<Uuid> records = invoicesAndBillsContradictingJournal(books, reversalOf);
    contradicting.insert(contradicting.end(), records.begin(), records.end());
    if (!contradicting.empty()) {
        // Nothing is put right over records that contradict the journal.
        repair.contradicting = std::move(contradicting);
        return repair;
    }

    for (std::size_t g = 0; g < groups; ++g) {
        if (agrees[g] == inStep) continue;
        const auto [transactionId, entries] = liveGroup(g);
        const auto at = position(transactionId);
        if (!at) {
            // Added, but the state never saw it.
            const JournalEntry* newest = entries.front();
            auto fields = readBack(*newest, currency);
            if (fields) {
                Transaction transaction;
                transaction.id = transactionId;
                takeFields(transaction, *fields, *newest);
                transaction.currencyCode = currency;
                transaction.usageMode = books.currentBusiness().usageMode;
                log::warning(kAccountingStoreRepairArea,
                             "Restored transaction {} from its journal entry {}: it was recorded but not saved",
                             transactionId.text(), newest->id.text());
                restored.push_back(std::move(transaction));
            } else {
                log::warning(kAccountingStoreRepairArea,
                             "Reversing journal entry {}: its transaction {} was never saved and the entry "
                             "does not hold enough to restore it",
                             newest->id.text(), transactionId.text());
                toReverse.push_back(newest);
            }
            toReverse.insert(toReverse.end(), entries.begin() + 1, entries.end());
            continue;
        }
        const Transaction& stored = books.transactions()[*at];
        if (stored.isDeleted) continue;  // its reversal is the state's own affair
        const bool ownIsLive = stored.journalEntryId &&
                               std::any_of(entries.begin(), entries.end(),
                                           [&](const JournalEntry* e) { return e->id == *stored.journalEntryId; });
        if (ownIsLive && entries.size() == 1) continue;  // in agreement
        if (ownIsLive) {
            // The state's own entry stands; anything else posted for it is left over.
            for (const JournalEntry* e : entries)
                if (e->id != *stored.journalEntryId) toReverse.push_back(e);
            continue;
        }
        // Its own entry is reversed (or gone) while another posts it: an edit the state never saw.
        const JournalEntry* newest = entries.front();
        auto fields = readBack(*newest, currency);
        if (fields) {
            Transaction edited = stored;
            takeFields(edited, *fields, *newest);
            log::warning(kAccountingStoreRepairArea,
                         "Transaction {} takes its newer journal entry {}: the edit was recorded but not saved",
                         transactionId.text(), newest->id.text());
            replaced.emplace_back(*at, std::move(edited));
        } else {
            log::warning(kAccountingStoreRepairArea,
                         "Reversing journal entry {} of transaction {}: it does not hold enough to take",
                         newest->id.text(), transactionId.text());
            toReverse.push_back(newest);
        }
        toReverse.insert(toReverse.end(), entries.begin() + 1, entries.end());
    }

    // Deletes the state never saw: nothing left posting, and the own entry reversed by a delete
    // reversal, or by an edit whose newer entry a delete reversal then reversed (an edit and a
    // delete both unsaved). The journal is newest first, so the first delete reversal of the
    // transaction is its last word.
    std::unordered_map<Uuid, const JournalEntry*> newestDeleteReversal;
    for (const JournalEntry* reversal : deleteReversals)
        newestDeleteReversal.emplace(*reversal->transactionId, reversal);
    const std::size_t count = books.transactions().size();
    const std::size_t transactionParts = partsFor(count, kGroupsWorthSharing, kMostThreads);
    std::vector<std::vector<std::pair<std::size_t, const JournalEntry*>>> deletedInPart(transactionParts);
    forEachInParts(count, transactionParts, [&](std::size_t part, std::size_t i) {
        const Transaction& t = books.transactions()[i];
        if (t.isDeleted || !t.journalEntryId) return;
        auto reversal = reversalOf.find(*t.journalEntryId);
        if (reversal == reversalOf.end() || isLive(t.id)) return;
        if (reversal->second->memo.starts_with(kDeleteReversalPrefix)) {
            deletedInPart[part].emplace_back(i, reversal->second);
        } else if (auto later = newestDeleteReversal.find(t.id); later != newestDeleteReversal.end()) {
            deletedInPart[part].emplace_back(i, later->second);
        }
    });
    const auto deleted = joined(std::move(deletedInPart));

    // The groups are done with: let them go before the settlement lookup below makes its own array
    // (opening a large book peaks here otherwise).
    decltype(agrees)().swap(agrees);
    decltype(groupStarts)().swap(groupStarts);
    decltype(liveEntries)().swap(liveEntries);
    decltype(posting)().swap(posting);

    // Invoice payments the state never saw: a settlement (the entry of an invoice that credits
    // what the client owes) that no transaction points at. The settlements are among the invoice
    // postings above, whose walk noted which ones transactions point at.
    const std::string& receivable = CanonicalCOA::accountsReceivable().id;
    const std::string& cash = CanonicalCOA::cash().id;
    for (const JournalEntry* settlement : invoiceEntries) {
        const JournalEntry& entry = *settlement;
        // A settlement takes the money in: Cash & Bank against what the client owes. A credit note
        // or a write-off credits what is owed too, but against revenue or bad debts, and stands
        // without a transaction.
        const auto posts = [&](const std::string& account, BalanceDirection direction) {
            return std::any_of(entry.postings.begin(), entry.postings.end(), [&](const JournalPosting& p) {
                return p.accountId() == account && p.direction == direction;
            });
        };
        const bool settles = posts(receivable, BalanceDirection::credit) && posts(cash, BalanceDirection::debit);
        if (!settles) continue;
        const auto listed = std::lower_bound(invoicePostings.begin(), invoicePostings.end(), entry.id,
                                             [](const auto& pair, const Uuid& key) { return pair.first < key; });
        if (listed != invoicePostings.end() && listed->first == entry.id &&
            pointedAt[static_cast<std::size_t>(listed - invoicePostings.begin())])
            continue;
        log::warning(kAccountingStoreRepairArea,
                     "Reversing journal entry {}: the payment of invoice {} it settles was recorded but not saved",
                     entry.id.text(), entry.invoiceId->text());
        toReverse.push_back(&entry);
    }

    BookChange& change = repair.change;
    for (const JournalEntry* original : toReverse) {
        auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
            *original, "Reversal of an entry whose change was never saved", books.clock().now());
        if (reversal) change.journal.push_back(std::move(reversal).value());
    }
    // Stored at once: when they cannot be, nothing changes and the next opening tries again.
    change.journalWrite = JournalWrite::nowOrRefuse;
    for (auto& [index, edited] : replaced) change.transactions.replaced.push_back(std::move(edited));
    std::vector<Uuid> nowDeleted;
    for (const auto& [index, reversal] : deleted) {
        Transaction t = books.transactions()[index];
        log::warning(kAccountingStoreRepairArea,
                     "Transaction {} is marked deleted: its delete was recorded but not saved", t.id.text());
        t.isDeleted = true;
        t.setReversalJournalEntryId(reversal->id);
        nowDeleted.push_back(t.id);
        change.transactions.replaced.push_back(std::move(t));
    }
    for (auto& transaction : restored) change.transactions.putFirst.push_back(std::move(transaction));
    // Bank lines matched to a transaction now deleted go back to unmatched.
    change.reconciliationItems.replaced = BankLines(books).freedByDeleting(nowDeleted);
    // The payment a deleted transaction recorded goes with it, as the delete would have taken it:
    // off its invoice, or reversed on its bill at the moment of its reversal.
    if (!nowDeleted.empty()) {
        const std::unordered_set<Uuid> gone(nowDeleted.begin(), nowDeleted.end());
        for (const Invoice& stored : books.invoices()) {
            std::optional<Invoice> unpaid;
            for (const auto& payment : stored.payments)
                if (payment.transactionId && gone.contains(*payment.transactionId))
                    if (auto without = invoiceWithoutPaymentBy(unpaid.value_or(stored), *payment.transactionId))
                        unpaid = std::move(without);
            if (unpaid) change.invoices.replaced.push_back(std::move(*unpaid));
        }
        std::unordered_map<Uuid, Date> reversedAt;
        for (const auto& [index, reversal] : deleted)
            reversedAt.emplace(books.transactions()[index].id, reversal->date);
        for (const Bill& stored : books.bills()) {
            std::optional<Bill> reversed;
            for (const auto& payment : stored.payments) {
                if (payment.reversedAt || !payment.transactionId || !gone.contains(*payment.transactionId)) continue;
                if (!reversed) reversed = stored;
                (void)reversed->reversePayment(payment.id, reversedAt.at(*payment.transactionId));
            }
            if (reversed) change.bills.replaced.push_back(std::move(*reversed));
        }
    }
    return repair;
}

}  // namespace vorstel
