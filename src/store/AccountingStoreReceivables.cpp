// Manual journals and the changes to what customers owe once invoices exist: credit notes,
// bad-debt write-offs, prepayments, and applying and refunding the credit they leave.
//
// Every operation checks everything before it changes anything, so a refusal leaves the books as
// they were and saves nothing. A manual journal's entry is written to the books file before the
// call returns. A credit note's or write-off's entry is only put first in the in-memory journal:
// the next save stores it in the same write as the credit record and the invoice it reduces, so
// the file never holds a reduced receivable without the record that explains it. Prepayments and
// refunds are transactions and go through addTransaction, which stores their entry at once.
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/AccountingLedger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreReceivablesArea = "AccountingStore";
constexpr std::string_view kManualJournalMemo = "Manual journal";
// Two amounts match when they differ by less than a tenth of a cent.
constexpr double kSettledWithin = 0.001;

auto refusal(ReceivablesError error) { return makeFailure(error); }

JournalPosting posting(const Account& account, BalanceDirection direction, double amount,
                       const std::string& currencyCode) {
    return JournalPosting(Uuid::random(), account.id, account.name, direction, roundMoney(amount), currencyCode);
}

JournalEntry newEntry(std::optional<Uuid> transactionId, std::optional<Uuid> invoiceId, Date date, std::string memo,
                      std::vector<JournalPosting> postings) {
    return JournalEntry(Uuid::random(), transactionId, invoiceId, date, std::move(memo), std::move(postings),
                        std::nullopt, false);
}

// round(cents × part ÷ whole) with halves away from zero, exactly (no binary rounding of the
// product); all three are whole cents, `whole` above 0.
// Cents stay under 2^53, so the product needs the 128 bits.
__extension__ using WideCents = __int128;
std::int64_t shareOf(std::int64_t cents, std::int64_t part, std::int64_t whole) {
    const WideCents product = static_cast<WideCents>(cents) * part;
    const WideCents twice = 2 * product + (product >= 0 ? whole : -whole);
    return static_cast<std::int64_t>(twice / (2 * static_cast<WideCents>(whole)));
}

// A draft was never sent and a void invoice is owed nothing: neither takes credit.
bool takesCredit(const Invoice& invoice) {
    return invoice.status != InvoiceStatus::draft && invoice.status != InvoiceStatus::voided;
}

// Why the books would not take a prepayment's or refund's transaction, as the receivables error.
ReceivablesError fromRefusal(StoreRefusal refused) {
    switch (refused) {
        case StoreRefusal::readOnly: return ReceivablesError::readOnly;
        case StoreRefusal::lockedPeriod: return ReceivablesError::periodLocked;
        case StoreRefusal::notPositive:
        case StoreRefusal::notFinite:
        case StoreRefusal::invalidEntry: return ReceivablesError::invalidAmount;
        default: return ReceivablesError::notSaved;
    }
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

std::optional<std::size_t> AccountingStore::creditPosition(const Uuid& id) const {
    const auto& notes = extras().creditNotes;
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (notes[i].id == id) return i;
    return std::nullopt;
}

std::string AccountingStore::nextCreditNumber(std::string_view prefix) const {
    const auto used = std::count_if(extras().creditNotes.begin(), extras().creditNotes.end(),
                                    [&](const CreditNote& note) { return note.number.starts_with(prefix); });
    return fmt::format("{}-{:04d}", prefix, used + 1);
}

std::optional<ReceivablesError> AccountingStore::refuseReceivablesDate(Date date) {
    if (refuseWhileReadOnly()) return ReceivablesError::readOnly;
    if (refuseRecordDate(date)) return ReceivablesError::invalidDate;
    if (isLocked(date)) return ReceivablesError::periodLocked;
    return std::nullopt;
}

double AccountingStore::unappliedCredit(std::string_view clientName) const {
    double total = 0;
    for (const auto& note : extras().creditNotes)
        if (text::equalsIgnoringCase(note.clientName, clientName)) total += note.unapplied();
    return total;
}

AccountingStore::ReceivablesResult<JournalEntry> AccountingStore::postManualJournal(
    Date date, const std::string& memo, const std::vector<ManualJournalLine>& lines) {
    if (auto refused = refuseReceivablesDate(date)) return refusal(*refused);

    // Blank rows of the form (nothing above 0 on either side) are not lines.
    std::vector<const ManualJournalLine*> counted;
    for (const auto& line : lines)
        if (line.debit > 0 || line.credit > 0) counted.push_back(&line);
    if (counted.size() < 2) return refusal(ReceivablesError::tooFewLines);
    for (const auto* line : counted) {
        if (line->debit > 0 && line->credit > 0) return refusal(ReceivablesError::invalidAmount);
        if (!toCents(line->debit > 0 ? line->debit : line->credit)) return refusal(ReceivablesError::invalidAmount);
    }

    const std::string code = currencyCode();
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

    if (auto stored = services_.database->saveJournalEntry(entry); !stored) {
        log::error(kAccountingStoreReceivablesArea, "manual journal not stored: {}", stored.error().description());
        return refusal(stored.error().kind == LedgerStorageError::Kind::immutableLedger ? ReceivablesError::readOnly
                                                                                        : ReceivablesError::notSaved);
    }
    prependJournalEntries({entry});
    saveData();
    return entry;
}

AccountingStore::ReceivablesResult<CreditNote> AccountingStore::issueCreditNote(const Uuid& invoiceId, double amount,
                                                                                const std::string& reason, Date date) {
    return reduceInvoice(invoiceId, amount, reason, date, CreditNoteKind::creditNote);
}

AccountingStore::ReceivablesResult<CreditNote> AccountingStore::writeOffBadDebt(const Uuid& invoiceId,
                                                                                const std::string& reason, Date date) {
    if (refuseWhileReadOnly()) return refusal(ReceivablesError::readOnly);
    const auto position = invoicePosition(invoiceId);
    if (!position) return refusal(ReceivablesError::notFound);
    const double owing = invoices()[*position].balanceRemaining();
    if (!(owing > 0)) return refusal(ReceivablesError::nothingOwing);
    return reduceInvoice(invoiceId, owing, reason, date, CreditNoteKind::badDebt);
}

AccountingStore::ReceivablesResult<CreditNote> AccountingStore::reduceInvoice(const Uuid& invoiceId, double amount,
                                                                              const std::string& reason, Date date,
                                                                              CreditNoteKind kind) {
    if (auto refused = refuseReceivablesDate(date)) return refusal(*refused);
    const auto position = invoicePosition(invoiceId);
    if (!position || !takesCredit(invoices()[*position])) return refusal(ReceivablesError::notFound);
    const Invoice invoice = invoices()[*position];

    // What may still be credited: the gross total less earlier credit notes and write-offs on it.
    // Payments do not count: a paid invoice can still be credited, which leaves the client credit.
    std::int64_t earlierCents = 0;
    for (const auto& note : extras().creditNotes)
        if (note.invoiceId == invoice.id && note.kind != CreditNoteKind::prepayment)
            earlierCents += toCents(note.total).valueOr(0);
    const auto cents = toCents(amount);
    if (!cents || *cents <= 0) return refusal(ReceivablesError::invalidAmount);
    const std::int64_t grossCents = toCents(invoice.grossTotal()).valueOr(0);
    if (*cents > grossCents - earlierCents) return refusal(ReceivablesError::exceedsInvoice);

    // The credit carries the invoice's own share of tax.
    const std::int64_t invoiceTaxCents = toCents(invoice.calculatedTaxAmount()).valueOr(0);
    const std::int64_t taxCents =
        grossCents > 0 && invoiceTaxCents > 0 ? shareOf(*cents, invoiceTaxCents, grossCents) : 0;
    const double credited = fromCents(*cents);
    const double tax = fromCents(taxCents);

    const bool badDebt = kind == CreditNoteKind::badDebt;
    const std::string number = nextCreditNumber(badDebt ? "BD" : "CN");
    const std::string memo = (badDebt ? std::string("Bad debt written off") : "Credit note " + number) +
                             " \u2014 invoice " + invoice.number + ", " + invoice.clientName;
    const std::string code = currencyCode();
    std::vector<JournalPosting> postings{posting(badDebt ? CanonicalCOA::badDebts() : CanonicalCOA::clientRevenue(),
                                                 BalanceDirection::debit, fromCents(*cents - taxCents), code)};
    if (taxCents > 0) postings.push_back(posting(CanonicalCOA::taxPayable(), BalanceDirection::debit, tax, code));
    postings.push_back(posting(CanonicalCOA::accountsReceivable(), BalanceDirection::credit, credited, code));
    JournalEntry entry = newEntry(std::nullopt, invoice.id, date, memo, std::move(postings));
    if (auto checked = entry.validate(); !checked) {
        log::warning(kAccountingStoreReceivablesArea, "{} {} not posted: {}", badDebt ? "write-off" : "credit note",
                     number, description(checked.error()));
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

    prependJournalEntries({entry});
    editable(invoices_)[*position] = std::move(reduced);
    notify(StoreProperty::invoices);
    auto& notes = editable(extras_).creditNotes;
    notes.insert(notes.begin(), record);
    notify(StoreProperty::extras);
    saveData();
    return record;
}

AccountingStore::ReceivablesResult<CreditNote> AccountingStore::recordPrepayment(const std::string& clientName,
                                                                                 double amount, const std::string& note,
                                                                                 Date date) {
    if (auto refused = refuseReceivablesDate(date)) return refusal(*refused);
    const auto cents = toCents(amount);
    if (!cents || *cents <= 0) return refusal(ReceivablesError::invalidAmount);
    const double received = fromCents(*cents);
    const std::string number = nextCreditNumber("PP");

    Transaction income =
        settlementTransaction(clientName, received, TransactionType::income, "Client", date, "Prepayment " + number);
    const std::string code = currencyCode();
    // Accounts Receivable in credit until the money is applied to an invoice or paid back.
    JournalEntry entry =
        newEntry(income.id, std::nullopt, date, "Prepayment " + number + " from " + clientName,
                 {posting(CanonicalCOA::cash(), BalanceDirection::debit, received, code),
                  posting(CanonicalCOA::accountsReceivable(), BalanceDirection::credit, received, code)});
    if (auto added = addTransaction(income, entry); !added) {
        log::warning(kAccountingStoreReceivablesArea, "prepayment {} not recorded: {}", number,
                     description(added.error()));
        return refusal(fromRefusal(added.error()));
    }

    const auto person = findPerson(clientName);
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
                      .journalEntryId = entry.id,
                      .appliedAmount = 0,
                      .refundedAmount = 0};
    auto& notes = editable(extras_).creditNotes;
    notes.insert(notes.begin(), record);
    notify(StoreProperty::extras);
    saveData();
    return record;
}

AccountingStore::ReceivablesResult<double> AccountingStore::applyCredit(const Uuid& creditId, const Uuid& invoiceId,
                                                                        std::optional<double> amount) {
    if (refuseWhileReadOnly()) return refusal(ReceivablesError::readOnly);
    const auto creditAt = creditPosition(creditId);
    const auto invoiceAt = invoicePosition(invoiceId);
    if (!creditAt || !invoiceAt) return refusal(ReceivablesError::notFound);
    const CreditNote& credit = extras().creditNotes[*creditAt];
    const Invoice& invoice = invoices()[*invoiceAt];
    // One client's credit pays only that client's invoices, and only invoices that owe something.
    if (!text::equalsIgnoringCase(credit.clientName, invoice.clientName) || !takesCredit(invoice))
        return refusal(ReceivablesError::notFound);
    if (isLocked(services_.clock.now())) return refusal(ReceivablesError::periodLocked);
    if (amount && !toCents(*amount)) return refusal(ReceivablesError::invalidAmount);

    double applied = std::min(credit.unapplied(), invoice.balanceRemaining());
    if (amount) applied = std::min(applied, *amount);
    applied = roundMoney(applied);
    if (!(applied > 0)) return refusal(ReceivablesError::nothingOwing);

    Invoice& settled = editable(invoices_)[*invoiceAt];
    settled.creditedAmount = roundMoney(settled.creditedAmount + applied);
    if (!(settled.balanceRemaining() > kSettledWithin)) settled.status = InvoiceStatus::paid;
    notify(StoreProperty::invoices);
    CreditNote& used = editable(extras_).creditNotes[*creditAt];
    used.appliedAmount = roundMoney(used.appliedAmount + applied);
    notify(StoreProperty::extras);
    saveData();
    return applied;
}

AccountingStore::ReceivablesResult<double> AccountingStore::refundCredit(const Uuid& creditId,
                                                                         std::optional<double> amount, Date date) {
    if (refuseWhileReadOnly()) return refusal(ReceivablesError::readOnly);
    const auto creditAt = creditPosition(creditId);
    if (!creditAt) return refusal(ReceivablesError::notFound);
    if (auto refused = refuseReceivablesDate(date)) return refusal(*refused);
    const CreditNote credit = extras().creditNotes[*creditAt];
    // A write-off is no money the client paid: there is nothing to give back.
    if (credit.kind == CreditNoteKind::badDebt) return refusal(ReceivablesError::invalidAmount);
    const double free = credit.unapplied();
    const auto cents = toCents(amount.value_or(free));
    if (!cents || *cents <= 0) return refusal(ReceivablesError::invalidAmount);
    if (*cents > toCents(free).valueOr(0)) return refusal(ReceivablesError::exceedsCredit);
    const double refund = fromCents(*cents);

    Transaction expense = settlementTransaction(credit.clientName, refund, TransactionType::expense, "Refund", date,
                                                "Refund of " + credit.number);
    const std::string code = currencyCode();
    JournalEntry entry =
        newEntry(expense.id, std::nullopt, date, "Refund of " + credit.number + " to " + credit.clientName,
                 {posting(CanonicalCOA::accountsReceivable(), BalanceDirection::debit, refund, code),
                  posting(CanonicalCOA::cash(), BalanceDirection::credit, refund, code)});
    if (auto added = addTransaction(expense, std::move(entry)); !added) {
        log::warning(kAccountingStoreReceivablesArea, "refund of {} not recorded: {}", credit.number,
                     description(added.error()));
        return refusal(fromRefusal(added.error()));
    }

    CreditNote& refunded = editable(extras_).creditNotes[*creditAt];
    refunded.refundedAmount = roundMoney(refunded.refundedAmount + refund);
    notify(StoreProperty::extras);
    saveData();
    return refund;
}

}  // namespace vorstel
