// Every operation runs its checks before it changes anything, so a refusal leaves the books as
// they were and saves nothing. A posted bill keeps the rate it was posted at, so its figures agree
// with its journal entry whatever the book's rate is later; drafts follow the current rate.
//
// Posting and voiding only put their entry first in the in-memory journal: the next save stores
// every entry the books file does not hold yet. A payment's transaction, or the deletion of it,
// joins the bill's change with the journal write addTransaction or deleteTransaction would make.
#include "store/bills/BillOperations.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/AccountingLedger.h"
#include "model/RepeatFrequency.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr std::string_view kBillOperationsArea = "AccountingStore";

BillStoreError billError(BillError error) { return BillStoreError::bill(error); }
BillStoreError storeError(BillStoreErrorKind kind) { return BillStoreError::of(kind); }

// Every number of the record is one whole cents can hold (a NaN anywhere would make every later
// snapshot write fail), and the bill's figures can be worked out at `rate`.
bool hasUsableAmounts(const Bill& bill, double rate) {
    for (const auto& line : bill.lines)
        if (!std::isfinite(line.quantity) || !std::isfinite(line.unitPrice) || !std::isfinite(line.discount))
            return false;
    return bill.checkedCents(rate).ok() && bill.checkedPaidCents().ok();
}

// The lines with new ids, every other field kept.
std::vector<BillLine> copiedLines(const std::vector<BillLine>& lines) {
    std::vector<BillLine> copies = lines;
    for (auto& line : copies) line.id = Uuid::random();
    return copies;
}

// A new draft carrying over what the person typed once: supplier, reference, notes and lines.
Bill freshDraftFrom(const Bill& source, Date issueDate, Date dueDate) {
    Bill draft("", source.supplier, issueDate, dueDate, copiedLines(source.lines));
    draft.reference = source.reference;
    draft.notes = source.notes;
    return draft;
}

// A bill may be hidden when nothing is owed on it: a draft, a paid bill, a cancelled one.
bool mayBeHidden(BillDisplayStatus status) {
    return status == BillDisplayStatus::draft || status == BillDisplayStatus::paid ||
           status == BillDisplayStatus::cancelled;
}

// The category of the line with the largest total (the first of equals); "Other" without lines.
std::string paymentCategory(const Bill& bill, double rate) {
    const BillLine* largest = nullptr;
    std::int64_t largestTotal = 0;
    for (const auto& line : bill.lines) {
        const std::int64_t total = line.cents(rate).total;
        if (!largest || total > largestTotal) {
            largest = &line;
            largestTotal = total;
        }
    }
    return largest ? largest->category : std::string("Other");
}

// Why the books would not take a payment's transaction, or its deletion, as the bill's error.
BillStoreError fromRefusal(StoreRefusal refusal) {
    switch (refusal) {
        case StoreRefusal::readOnly: return storeError(BillStoreErrorKind::readOnly);
        case StoreRefusal::lockedPeriod: return storeError(BillStoreErrorKind::periodLocked);
        default: return storeError(BillStoreErrorKind::ledgerRefused);
    }
}

}  // namespace

Result<std::size_t, BillStoreError> BillOperations::billToChange(const Uuid& id) {
    if (store_.refuseWhileReadOnly()) return makeFailure(storeError(BillStoreErrorKind::readOnly));
    const auto& list = static_cast<const AccountingStore&>(store_).bills();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return makeFailure(storeError(BillStoreErrorKind::notFound));
}

BillOperations::BillResult BillOperations::applyBill(BookChange change, const Bill& bill) {
    if (auto made = store_.applyChange(std::move(change)); !made) return makeFailure(fromRefusal(made.error()));
    return bill;
}

BillOperations::BillResult BillOperations::saveBillDraft(const Bill& bill) {
    if (store_.refuseWhileReadOnly()) return makeFailure(storeError(BillStoreErrorKind::readOnly));
    const AccountingStore& books = store_;
    const auto& list = books.bills();
    const auto stored = std::find_if(list.begin(), list.end(), [&](const Bill& kept) { return kept.id == bill.id; });
    if (stored != list.end() && stored->lifecycle != BillLifecycle::draft)
        return makeFailure(storeError(BillStoreErrorKind::notDraft));

    Bill draft = bill;
    draft.lifecycle = BillLifecycle::draft;
    draft.postingRate.reset();
    if (!hasUsableAmounts(draft, books.billRate())) return makeFailure(billError(BillError::invalidAmount()));
    // A name is a file in the receipts folder, never a path that could reach outside it.
    std::vector<std::string> names;
    for (const auto& name : draft.attachmentNames)
        if (auto file = receiptFileName(name); !file.empty()) names.push_back(std::move(file));
    draft.attachmentNames = std::move(names);

    BookChange change;
    if (stored != list.end()) change.bills.replaced.push_back(draft);
    else change.bills.putFirst.push_back(draft);
    return applyBill(std::move(change), draft);
}

BillOperations::BillResult BillOperations::postBill(const Uuid& id) {
    const auto position = billToChange(id);
    if (!position) return makeFailure(position.error());
    const AccountingStore& books = store_;
    Bill bill = books.bills()[*position];
    if (bill.lifecycle != BillLifecycle::draft) return makeFailure(storeError(BillStoreErrorKind::notDraft));
    if (books.isLocked(bill.issueDate)) return makeFailure(storeError(BillStoreErrorKind::periodLocked));
    if (text::trimmedSpaces(bill.supplier).empty()) return makeFailure(storeError(BillStoreErrorKind::missingSupplier));
    if (text::trimmedSpaces(bill.number).empty()) return makeFailure(storeError(BillStoreErrorKind::missingNumber));
    if (bill.lines.empty()) return makeFailure(billError(BillError::noLines()));
    const double rate = books.billRate();
    const auto figures = bill.checkedCents(rate);
    if (!figures) return makeFailure(billError(figures.error()));
    if (figures->total < 1) return makeFailure(storeError(BillStoreErrorKind::zeroTotal));
    if (findPossibleDuplicate(bill, books.bills(), rate, books.calendar()))
        return makeFailure(storeError(BillStoreErrorKind::duplicate));
    if (auto posted = bill.post(rate); !posted) return makeFailure(billError(posted.error()));

    // A posting under 1 cent (a free or negative line alone on its account) or a negative GST sum
    // makes an entry the books file can never store: such a bill is not posted.
    auto entry = AccountingLedger::tryMakeBillPostedJournalEntry(bill, rate, books.currencyCode(),
                                                                 EntryTax(books).reclaimsPurchaseTax());
    if (!entry) {
        log::warning(kBillOperationsArea, "bill {} not posted: {}", bill.id.text(), description(entry.error()));
        return makeFailure(billError(BillError::invalidAmount()));
    }
    bill.journalEntryId = entry->id;
    bill.postingRate = rate;

    BookChange change;
    change.journal.push_back(std::move(entry).value());
    change.bills.replaced.push_back(bill);
    if (bill.repeats) {
        const Calendar& calendar = books.calendar();
        auto stepped = [&](Date date) -> std::optional<Date> {
            switch (enumFromRaw<RepeatFrequency>(*bill.repeats).value_or(RepeatFrequency::oneTime)) {
                case RepeatFrequency::oneTime: return std::nullopt;
                case RepeatFrequency::weekly: return calendar.addingDays(date, 7);
                case RepeatFrequency::fortnightly: return calendar.addingDays(date, 14);
                case RepeatFrequency::monthly: return calendar.addingMonths(date, 1);
                case RepeatFrequency::yearly: return calendar.addingYears(date, 1);
            }
            return std::nullopt;
        };
        if (auto issued = stepped(bill.issueDate)) {
            Bill next = freshDraftFrom(bill, *issued, stepped(bill.dueDate).value_or(bill.dueDate));
            next.repeats = bill.repeats;
            change.bills.putFirst.push_back(std::move(next));
        }
    }
    return applyBill(std::move(change), bill);
}

BillOperations::BillResult BillOperations::recordBillPayment(const Uuid& billId, double amount, Date date,
                                                             const std::string& reference, const std::string& notes,
                                                             const std::string& idempotencyKey,
                                                             std::optional<Uuid> account) {
    const auto position = billToChange(billId);
    if (!position) return makeFailure(position.error());
    const AccountingStore& books = store_;
    if (books.isLocked(date)) return makeFailure(storeError(BillStoreErrorKind::periodLocked));

    const Bill& stored = books.bills()[*position];
    Bill bill = stored;
    const double rate = bill.figureRate(books.billRate());
    auto added = bill.recordPayment(BillPayment(amount, date, {}, reference, notes, idempotencyKey), rate);
    if (!added) return makeFailure(billError(added.error()));
    // The same key again: the first recording stands and nothing more is booked.
    if (!*added) return stored;

    const std::int64_t amountCents = toCents(amount).value();  // recordPayment took it as cents
    const double paid = fromCents(amountCents);
    const BillCents figures = bill.checkedCents(rate).valueOr({});
    const std::int64_t gstShare =
        figures.total > 0
            ? static_cast<std::int64_t>(std::round(static_cast<double>(amountCents) * static_cast<double>(figures.gst) /
                                                   static_cast<double>(figures.total)))
            : 0;

    Transaction payment;
    payment.id = Uuid::random();
    payment.title = bill.supplier;
    payment.amount = roundMoney(paid);
    payment.type = TransactionType::expense;
    payment.category = paymentCategory(bill, rate);
    payment.date = date;
    payment.isTaxDeductible = true;
    payment.notes = "Bill " + bill.number + " payment";
    payment.source = TransactionSource::billPayment;
    if (gstShare >= 1) {
        payment.taxAmount = fromCents(gstShare);
        payment.taxRate = rate;
    }
    payment.taxInclusive = true;
    if (account) payment.setFinancialAccountId(*account);
    bill.payments.back().transactionId = payment.id;

    auto entry = AccountingLedger::tryMakeBillPaymentJournalEntry(bill, paid, date, payment.id, books.currencyCode());
    if (!entry) return makeFailure(billError(BillError::invalidAmount()));
    // The transaction is checked as addTransaction checks it: when the books will not take it, the
    // bill keeps no payment either.
    auto change = transactionAddition(books, payment, std::move(entry).value());
    if (!change) {
        log::warning(kBillOperationsArea, "bill {} payment not booked: {}", bill.id.text(),
                     description(change.error()));
        return makeFailure(fromRefusal(change.error()));
    }
    change->bills.replaced.push_back(bill);
    return applyBill(std::move(change).value(), bill);
}

BillOperations::BillResult BillOperations::payBillInFull(const Uuid& id) {
    const auto position = billToChange(id);
    if (!position) return makeFailure(position.error());
    const AccountingStore& books = store_;
    const Bill& bill = books.bills()[*position];
    const auto owed = bill.checkedOutstandingCents(bill.figureRate(books.billRate()));
    if (!owed) return makeFailure(billError(owed.error()));
    // A key of its own: paying in full twice is guarded by what is owed, not by the key.
    return recordBillPayment(id, fromCents(*owed), books.clock().now(), {}, {}, Uuid::random().text());
}

BillOperations::BillResult BillOperations::reverseBillPayment(const Uuid& billId, const Uuid& paymentId) {
    const auto position = billToChange(billId);
    if (!position) return makeFailure(position.error());
    const AccountingStore& books = store_;
    Bill bill = books.bills()[*position];
    const auto payment = std::find_if(bill.payments.begin(), bill.payments.end(),
                                      [&](const BillPayment& p) { return p.id == paymentId; });
    // A payment in the closed period keeps its transaction there, so it stays as it is too.
    if (payment != bill.payments.end() && !payment->reversedAt && books.isLocked(payment->date))
        return makeFailure(storeError(BillStoreErrorKind::periodLocked));
    const std::optional<Uuid> transactionId =
        payment != bill.payments.end() ? payment->transactionId : std::optional<Uuid>();
    if (auto reversed = bill.reversePayment(paymentId, books.clock().now()); !reversed)
        return makeFailure(billError(reversed.error()));

    BookChange change;
    if (transactionId) {
        // A transaction deleted (or gone) already is out of the books: the payment can follow it.
        auto deletion = transactionDeletion(books, *transactionId);
        if (deletion) {
            change = std::move(deletion).value();
        } else if (deletion.error() != StoreRefusal::alreadyDeleted && deletion.error() != StoreRefusal::unknownId) {
            log::warning(kBillOperationsArea, "bill {} payment not reversed: {}", bill.id.text(),
                         description(deletion.error()));
            return makeFailure(fromRefusal(deletion.error()));
        }
    }
    // A bill that is owed money again is never left hidden in the archive.
    if (!mayBeHidden(bill.status(bill.figureRate(books.billRate()), books.clock().now(), books.calendar())))
        bill.archived = false;
    change.bills.replaced.push_back(bill);
    return applyBill(std::move(change), bill);
}

BillOperations::BillResult BillOperations::voidBill(const Uuid& id) {
    const auto position = billToChange(id);
    if (!position) return makeFailure(position.error());
    const AccountingStore& books = store_;
    Bill bill = books.bills()[*position];
    if (books.isLocked(bill.issueDate)) return makeFailure(storeError(BillStoreErrorKind::periodLocked));
    const bool wasPosted = bill.lifecycle == BillLifecycle::posted;
    if (auto voided = bill.voidBill(); !voided) return makeFailure(storeError(BillStoreErrorKind::hasPayments));

    BookChange change;
    if (wasPosted && bill.journalEntryId) {
        // Voiding without reversing would leave the bill's payable in the books for good.
        auto original = books.findJournalEntry(*bill.journalEntryId);
        if (!original) {
            log::error(kBillOperationsArea, "bill {} not voided: its journal entry {} cannot be read", bill.id.text(),
                       bill.journalEntryId->text());
            return makeFailure(storeError(BillStoreErrorKind::notFound));
        }
        auto made = AccountingLedger::tryMakeReversingJournalEntry(*original, "Voided bill " + bill.number,
                                                                   correctionDate(books));
        if (!made) {
            log::error(kBillOperationsArea, "bill {} not voided: its entry cannot be reversed: {}", bill.id.text(),
                       description(made.error()));
            return makeFailure(storeError(BillStoreErrorKind::notFound));
        }
        change.journal.push_back(std::move(made).value());
    }
    change.bills.replaced.push_back(bill);
    return applyBill(std::move(change), bill);
}

BillOperations::BillResult BillOperations::archiveBill(const Uuid& id) {
    const auto position = billToChange(id);
    if (!position) return makeFailure(position.error());
    const AccountingStore& books = store_;
    Bill bill = books.bills()[*position];
    // A bill still owed stays in the open lists.
    if (!mayBeHidden(bill.status(bill.figureRate(books.billRate()), books.clock().now(), books.calendar())))
        return makeFailure(storeError(BillStoreErrorKind::stillOwed));
    bill.archived = true;
    BookChange change;
    change.bills.replaced.push_back(bill);
    return applyBill(std::move(change), bill);
}

void BillOperations::unarchiveBill(const Uuid& id) {
    const auto position = billToChange(id);
    if (!position) return;
    Bill bill = static_cast<const AccountingStore&>(store_).bills()[*position];
    bill.archived = false;
    BookChange change;
    change.bills.replaced.push_back(std::move(bill));
    (void)store_.applyChange(std::move(change));
}

std::optional<Bill> BillOperations::duplicateBill(const Uuid& id) {
    const auto position = billToChange(id);
    if (!position) return std::nullopt;
    const AccountingStore& books = store_;
    const Date now = books.clock().now();
    Bill copy = freshDraftFrom(books.bills()[*position], now, books.calendar().addingDays(now, 14));
    BookChange change;
    change.bills.putFirst.push_back(copy);
    if (!store_.applyChange(std::move(change))) return std::nullopt;
    return copy;
}

void BillOperations::attachToBill(const Uuid& id, const std::string& filename) {
    const auto position = billToChange(id);
    const std::string name = receiptFileName(filename);
    if (!position || name.empty()) return;
    Bill bill = static_cast<const AccountingStore&>(store_).bills()[*position];
    bill.attachmentNames.push_back(name);
    BookChange change;
    change.bills.replaced.push_back(std::move(bill));
    (void)store_.applyChange(std::move(change));
}

void BillOperations::removeBillAttachment(const Uuid& id, const std::string& filename) {
    const auto position = billToChange(id);
    const std::string name = receiptFileName(filename);
    if (!position || name.empty()) return;
    Bill bill = static_cast<const AccountingStore&>(store_).bills()[*position];
    std::erase_if(bill.attachmentNames, [&](const std::string& listed) { return receiptFileName(listed) == name; });
    BookChange change;
    change.bills.replaced.push_back(std::move(bill));
    change.releasedReceipts.push_back(name);
    (void)store_.applyChange(std::move(change));
}

}  // namespace vorstel
