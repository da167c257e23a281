// Manual journals and the changes to what customers owe once invoices exist: credit notes,
// bad-debt write-offs, prepayments, and applying and refunding the credit they leave.
//
// Every operation checks everything before it changes anything, so a refusal leaves the books as
// they were and saves nothing. A manual journal's entry is written to the books file before the
// call returns. A credit note's or write-off's entry is only put first in the in-memory journal:
// the next save stores it in the same write as the credit record and the invoice it reduces, so
// the file never holds a reduced receivable without the record that explains it. Prepayments and
// refunds are transactions: their entry is written at once, as addTransaction writes one, in the
// same change as the credit record.
#include "store/receivables/ReceivablesOperations.h"

#include "kit/CentShare.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/AccountingLedger.h"
#include "store/BookInvariants.h"
#include "store/banking/JournalCash.h"
#include "store/contacts/ContactActivity.h"
#include "store/transactions/TransactionOperations.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr std::string_view kReceivablesArea = "AccountingStore";
constexpr std::string_view kManualJournalMemo = "Manual journal";
// Two amounts match when they differ by less than a tenth of a cent.
constexpr double kSettledWithin = 0.001;

auto refusal(ReceivablesError error) { return makeFailure(error); }

JournalPosting posting(const Account& account, BalanceDirection direction, double amount,
                       const std::string& currencyCode) {
    return JournalPosting(Uuid::timeOrdered(), account.id, account.name, direction, roundMoney(amount), currencyCode);
}

JournalEntry newEntry(std::optional<Uuid> transactionId, std::optional<Uuid> invoiceId, Date date, std::string memo,
                      std::vector<JournalPosting> postings) {
    return JournalEntry(Uuid::timeOrdered(), transactionId, invoiceId, date, std::move(memo), std::move(postings),
                        std::nullopt, false);
}

// A draft was never sent and a void invoice is owed nothing: neither takes credit.
bool takesCredit(const Invoice& invoice) {
    return invoice.status != InvoiceStatus::draft && invoice.status != InvoiceStatus::voided;
}

// Why the books would not take a prepayment's or refund's transaction, as the receivables error.
ReceivablesError receivablesErrorFrom(StoreRefusal refused) {
    switch (refused) {
        case StoreRefusal::readOnly: return ReceivablesError::readOnly;
        case StoreRefusal::lockedPeriod: return ReceivablesError::periodLocked;
        case StoreRefusal::notPositive:
        case StoreRefusal::notFinite:
        case StoreRefusal::invalidEntry: return ReceivablesError::invalidAmount;
        default: return ReceivablesError::notSaved;
    }
}

std::optional<std::size_t> invoicePosition(const AccountingStore& books, const Uuid& id) {
    const auto& invoices = books.invoices();
    for (std::size_t i = 0; i < invoices.size(); ++i)
        if (invoices[i].id == id) return i;
    return std::nullopt;
}

std::optional<std::size_t> creditPosition(const AccountingStore& books, const Uuid& id) {
    const auto& notes = books.extras().creditNotes;
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id == id) return i;
    return std::nullopt;
}

// The number for a new credit record: the prefix, "-", and one more than the records whose number
// begins with it, at least four digits.
std::string nextCreditNumber(const AccountingStore& books, std::string_view prefix) {
    const auto& notes = books.extras().creditNotes;
    const auto used = std::count_if(notes.begin(), notes.end(),
                                    [&](const CreditNote& note) { return note.number.starts_with(prefix); });
    return fmt::format("{}-{:04d}", prefix, used + 1);
}

// The extras with the record put first among the credit records.
BookExtras withCreditFirst(const AccountingStore& books, CreditNote record) {
    BookExtras extras = books.extras();
    extras.creditNotes.insert(extras.creditNotes.begin(), std::move(record));
    return extras;
}

// A money transaction booked by a receivables operation: no tax, not deductible, a settlement.
Transaction settlementTransaction(const std::string& title, double amount, TransactionType type, std::string category,
                                  Date date, std::string notes) {
    Transaction t;
    t.id = Uuid::random();
    t.title = title;
    t.amount = amount;
    t.type = type;
    t.category = std::move(category);
    t.date = date;
    t.isTaxDeductible = false;
    t.notes = std::move(notes);
    t.source = TransactionSource::invoiceSettlement;
    t.taxInclusive = true;
    return t;
}

}  // namespace

std::optional<ReceivablesError> ReceivablesOperations::refuseDate(Date date) {
    if (store_.refuseWhileReadOnly()) return ReceivablesError::readOnly;
    const AccountingStore& books = store_;
    if (refuseRecordDate(books, date)) return ReceivablesError::invalidDate;
    if (books.isLocked(date)) return ReceivablesError::periodLocked;
    return std::nullopt;
}

ReceivablesOperations::ReceivablesResult<JournalEntry> ReceivablesOperations::postManualJournal(
    Date date, const std::string& memo, const std::vector<ManualJournalLine>& lines) {
    if (auto refused = refuseDate(date)) return refusal(*refused);

    // Blank rows of the form (nothing above 0 on either side) are not lines.
    std::vector<const ManualJournalLine*> counted;
    for (const auto& line : lines)
        if (line.debit > 0 || line.credit > 0) counted.push_back(&line);
    if (counted.size() < 2) return refusal(ReceivablesError::tooFewLines);
    for (const auto* line : counted) {
        if (line->debit > 0 && line->credit > 0) return refusal(ReceivablesError::invalidAmount);
        if (!toCents(line->debit > 0 ? line->debit : line->credit)) return refusal(ReceivablesError::invalidAmount);
    }

    const std::string code = store_.currencyCode();
    std::vector<JournalPosting> postings;
    for (const auto* line : counted) {
        const auto account = CanonicalCOA::account(line->accountId);
        if (!account) return refusal(ReceivablesError::unknownAccount);
        const bool isDebit = line->debit > 0;
        postings.push_back(posting(*account, isDebit ? BalanceDirection::debit : BalanceDirection::credit,
                                   isDebit ? line->debit : line->credit, code));
    }
    JournalEntry entry = newEntry(std::nullopt, std::nullopt, date,
                                  memo.empty() ? std::string(kManualJournalMemo) : memo, std::move(postings));
    if (!entry.isBalanced) return refusal(ReceivablesError::unbalanced);
    // A line that rounds to 0 cents: the books file would refuse the entry.
    if (auto checked = entry.validate(); !checked)
        return refusal(checked.error().problem == JournalEntryProblem::unbalanced ? ReceivablesError::unbalanced
                                                                                  : ReceivablesError::invalidAmount);

    BookChange change;
    // Cash & Bank is what the person's accounts hold: a journal that moves it moves an account.
    if (auto moved = JournalCash(store_).accountMovedBy(entry)) change.financialAccounts.replaced.push_back(*moved);
    change.journal.push_back(entry);
    change.journalWrite = JournalWrite::nowOrRefuse;
    if (auto made = store_.applyChange(std::move(change)); !made) {
        log::error(kReceivablesArea, "manual journal not stored: {}", description(made.error()));
        return refusal(made.error() == StoreRefusal::readOnly ? ReceivablesError::readOnly
                                                              : ReceivablesError::notSaved);
    }
    return entry;
}

ReceivablesOperations::ReceivablesResult<CreditNote> ReceivablesOperations::issueCreditNote(const Uuid& invoiceId,
                                                                                            double amount,
                                                                                            const std::string& reason,
                                                                                            Date date) {
    return reduceInvoice(invoiceId, amount, reason, date, CreditNoteKind::creditNote);
}

ReceivablesOperations::ReceivablesResult<CreditNote> ReceivablesOperations::writeOffBadDebt(const Uuid& invoiceId,
                                                                                            const std::string& reason,
                                                                                            Date date) {
    if (store_.refuseWhileReadOnly()) return refusal(ReceivablesError::readOnly);
    const AccountingStore& books = store_;
    const auto position = invoicePosition(books, invoiceId);
    if (!position) return refusal(ReceivablesError::notFound);
    const double owing = books.invoices()[*position].balanceRemaining();
    if (!(owing > 0)) return refusal(ReceivablesError::nothingOwing);
    return reduceInvoice(invoiceId, owing, reason, date, CreditNoteKind::badDebt);
}

ReceivablesOperations::ReceivablesResult<CreditNote> ReceivablesOperations::reduceInvoice(
    const Uuid& invoiceId, double amount, const std::string& reason, Date date, CreditNoteKind kind) {
    if (auto refused = refuseDate(date)) return refusal(*refused);
    const AccountingStore& books = store_;
    const auto position = invoicePosition(books, invoiceId);
    if (!position || !takesCredit(books.invoices()[*position])) return refusal(ReceivablesError::notFound);
    const Invoice& invoice = books.invoices()[*position];

    // What may still be credited: the gross total less earlier credit notes and write-offs on it.
    // Payments do not count: a paid invoice can still be credited, which leaves the client credit.
    std::int64_t earlierCents = 0;
    for (const auto& note : books.extras().creditNotes)
        if (note.invoiceId == invoice.id && note.kind != CreditNoteKind::prepayment)
            earlierCents += toCents(note.total).valueOr(0);
    const auto cents = toCents(amount);
    if (!cents || *cents <= 0) return refusal(ReceivablesError::invalidAmount);
    const std::int64_t grossCents = toCents(invoice.grossTotal()).valueOr(0);
    if (*cents > grossCents - earlierCents) return refusal(ReceivablesError::exceedsInvoice);

    // The credit carries the invoice's own share of tax.
    const std::int64_t invoiceTaxCents = toCents(invoice.calculatedTaxAmount()).valueOr(0);
    const std::int64_t taxCents =
        grossCents > 0 && invoiceTaxCents > 0 ? centShare(*cents, invoiceTaxCents, grossCents) : 0;
    const double credited = fromCents(*cents);
    const double tax = fromCents(taxCents);

    const bool badDebt = kind == CreditNoteKind::badDebt;
    const std::string number = nextCreditNumber(books, badDebt ? "BD" : "CN");
    const std::string memo = (badDebt ? std::string("Bad debt written off") : "Credit note " + number) +
                             " \u2014 invoice " + invoice.number + ", " + invoice.clientName;
    const std::string code = books.currencyCode();
    std::vector<JournalPosting> postings{posting(badDebt ? CanonicalCOA::badDebts() : CanonicalCOA::clientRevenue(),
                                                 BalanceDirection::debit, fromCents(*cents - taxCents), code)};
    if (taxCents > 0) postings.push_back(posting(CanonicalCOA::taxPayable(), BalanceDirection::debit, tax, code));
    postings.push_back(posting(CanonicalCOA::accountsReceivable(), BalanceDirection::credit, credited, code));
    JournalEntry entry = newEntry(std::nullopt, invoice.id, date, memo, std::move(postings));
    if (auto checked = entry.validate(); !checked) {
        log::warning(kReceivablesArea, "{} {} not posted: {}", badDebt ? "write-off" : "credit note", number,
                     description(checked.error()));
        return refusal(ReceivablesError::invalidAmount);
    }

    // Only what the invoice still owes is set against it; the rest is the client's credit.
    const double applied = std::min(credited, invoice.balanceRemaining());
    Invoice reduced = invoice;
    reduced.creditedAmount = roundMoney(invoice.creditedAmount + applied);
    if (!(reduced.balanceRemaining() > kSettledWithin)) reduced.status = InvoiceStatus::paid;

    CreditNote record{.id = Uuid::random(),
                      .number = number,
                      .kind = kind,
                      .invoiceId = invoice.id,
                      .clientName = invoice.clientName,
                      .clientPersonId = invoice.clientPersonId,
                      .total = credited,
                      .taxAmount = tax,
                      .date = date,
                      .reason = reason,
                      .journalEntryId = entry.id,
                      .appliedAmount = applied,
                      .refundedAmount = 0};

    BookChange change;
    change.journal.push_back(std::move(entry));
    change.invoices.replaced.push_back(std::move(reduced));
    change.extras = withCreditFirst(books, record);
    if (auto made = store_.applyChange(std::move(change)); !made) return refusal(receivablesErrorFrom(made.error()));
    return record;
}

ReceivablesOperations::ReceivablesResult<CreditNote> ReceivablesOperations::recordPrepayment(
    const std::string& clientName, double amount, const std::string& note, Date date) {
    if (auto refused = refuseDate(date)) return refusal(*refused);
    const auto cents = toCents(amount);
    if (!cents || *cents <= 0) return refusal(ReceivablesError::invalidAmount);
    const AccountingStore& books = store_;
    const double received = fromCents(*cents);
    const std::string number = nextCreditNumber(books, "PP");

    Transaction income =
        settlementTransaction(clientName, received, TransactionType::income, "Client", date, "Prepayment " + number);
    const std::string code = books.currencyCode();
    // Accounts Receivable in credit until the money is applied to an invoice or paid back.
    JournalEntry entry =
        newEntry(income.id, std::nullopt, date, "Prepayment " + number + " from " + clientName,
                 {posting(CanonicalCOA::cash(), BalanceDirection::debit, received, code),
                  posting(CanonicalCOA::accountsReceivable(), BalanceDirection::credit, received, code)});
    const Uuid entryId = entry.id;
    auto change = transactionAddition(books, income, std::move(entry));
    if (!change) {
        log::warning(kReceivablesArea, "prepayment {} not recorded: {}", number, description(change.error()));
        return refusal(receivablesErrorFrom(change.error()));
    }

    const auto person = ContactActivity(books).findPerson(clientName);
    CreditNote record{.id = Uuid::random(),
                      .number = number,
                      .kind = CreditNoteKind::prepayment,
                      .invoiceId = std::nullopt,
                      .clientName = clientName,
                      .clientPersonId = person ? std::optional<Uuid>(person->id) : std::nullopt,
                      .total = received,
                      .taxAmount = 0,
                      .date = date,
                      .reason = note,
                      .journalEntryId = entryId,
                      .appliedAmount = 0,
                      .refundedAmount = 0};
    change->extras = withCreditFirst(books, record);
    if (auto made = store_.applyChange(std::move(change).value()); !made) {
        log::warning(kReceivablesArea, "prepayment {} not recorded: {}", number, description(made.error()));
        return refusal(receivablesErrorFrom(made.error()));
    }
    return record;
}

ReceivablesOperations::ReceivablesResult<double> ReceivablesOperations::applyCredit(const Uuid& creditId,
                                                                                    const Uuid& invoiceId,
                                                                                    std::optional<double> amount) {
    if (store_.refuseWhileReadOnly()) return refusal(ReceivablesError::readOnly);
    const AccountingStore& books = store_;
    const auto creditAt = creditPosition(books, creditId);
    const auto invoiceAt = invoicePosition(books, invoiceId);
    if (!creditAt || !invoiceAt) return refusal(ReceivablesError::notFound);
    const CreditNote& credit = books.extras().creditNotes[*creditAt];
    const Invoice& invoice = books.invoices()[*invoiceAt];
    // One client's credit pays only that client's invoices, and only invoices that owe something.
    if (!text::equalsIgnoringCase(credit.clientName, invoice.clientName) || !takesCredit(invoice))
        return refusal(ReceivablesError::notFound);
    if (books.isLocked(books.clock().now())) return refusal(ReceivablesError::periodLocked);
    if (amount && !toCents(*amount)) return refusal(ReceivablesError::invalidAmount);

    double applied = std::min(credit.unapplied(), invoice.balanceRemaining());
    if (amount) applied = std::min(applied, *amount);
    applied = roundMoney(applied);
    if (!(applied > 0)) return refusal(ReceivablesError::nothingOwing);

    Invoice settled = invoice;
    settled.creditedAmount = roundMoney(settled.creditedAmount + applied);
    if (!(settled.balanceRemaining() > kSettledWithin)) settled.status = InvoiceStatus::paid;
    BookExtras extras = books.extras();
    CreditNote& used = extras.creditNotes[*creditAt];
    used.appliedAmount = roundMoney(used.appliedAmount + applied);

    BookChange change;
    change.invoices.replaced.push_back(std::move(settled));
    change.extras = std::move(extras);
    if (auto made = store_.applyChange(std::move(change)); !made) return refusal(receivablesErrorFrom(made.error()));
    return applied;
}

ReceivablesOperations::ReceivablesResult<double> ReceivablesOperations::refundCredit(const Uuid& creditId,
                                                                                     std::optional<double> amount,
                                                                                     Date date) {
    if (store_.refuseWhileReadOnly()) return refusal(ReceivablesError::readOnly);
    const AccountingStore& books = store_;
    const auto creditAt = creditPosition(books, creditId);
    if (!creditAt) return refusal(ReceivablesError::notFound);
    if (auto refused = refuseDate(date)) return refusal(*refused);
    const CreditNote credit = books.extras().creditNotes[*creditAt];
    // A write-off is no money the client paid: there is nothing to give back.
    if (credit.kind == CreditNoteKind::badDebt) return refusal(ReceivablesError::invalidAmount);
    const double free = credit.unapplied();
    const auto cents = toCents(amount.value_or(free));
    if (!cents || *cents <= 0) return refusal(ReceivablesError::invalidAmount);
    if (*cents > toCents(free).valueOr(0)) return refusal(ReceivablesError::exceedsCredit);
    const double refund = fromCents(*cents);

    Transaction expense =
        settlementTransaction(credit.clientName, refund, TransactionType::expense,
                              std::string(CanonicalCOA::customerRefundCategory), date, "Refund of " + credit.number);
    const std::string code = books.currencyCode();
    JournalEntry entry =
        newEntry(expense.id, std::nullopt, date, "Refund of " + credit.number + " to " + credit.clientName,
                 {posting(CanonicalCOA::accountsReceivable(), BalanceDirection::debit, refund, code),
                  posting(CanonicalCOA::cash(), BalanceDirection::credit, refund, code)});
    auto change = transactionAddition(books, expense, std::move(entry));
    if (!change) {
        log::warning(kReceivablesArea, "refund of {} not recorded: {}", credit.number, description(change.error()));
        return refusal(receivablesErrorFrom(change.error()));
    }
    BookExtras extras = books.extras();
    CreditNote& refunded = extras.creditNotes[*creditAt];
    refunded.refundedAmount = roundMoney(refunded.refundedAmount + refund);
    change->extras = std::move(extras);
    if (auto made = store_.applyChange(std::move(change).value()); !made) {
        log::warning(kReceivablesArea, "refund of {} not recorded: {}", credit.number, description(made.error()));
        return refusal(receivablesErrorFrom(made.error()));
    }
    return refund;
}

}  // namespace vorstel
