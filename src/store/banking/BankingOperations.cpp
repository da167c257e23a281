// A transfer changes no income or expense figure: it moves balances and posts one entry whose two
// postings are both on Cash & Bank, so every chart total stays as it was. Statement lines are
// records of their own: linking one posts nothing.
#include "store/banking/BankingOperations.h"

#include "kit/Money.h"
#include "model/AccountingLedger.h"
#include "store/BookInvariants.h"
#include "store/banking/BankLines.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorstel {

namespace {

constexpr std::string_view kLinkedByHand = "Linked to an entry you had already recorded";
constexpr std::string_view kUnmatchedByYou = "Unmatched by you";
constexpr std::string_view kCreatedFromLine = "Created from this statement line";
constexpr std::string_view kOwnTransferLine = "Money moved between your own accounts";

// Why an account's balance cannot be kept: not a number, or beyond whole cents. A balance may be
// below 0 (an overdrawn or card account).
std::optional<StoreRefusal> refuseAccountBalance(double balance) {
    if (!std::isfinite(balance)) return StoreRefusal::notFinite;
    if (!toCents(balance)) return StoreRefusal::outOfRange;
    return std::nullopt;
}

const FinancialAccount* accountWithId(const std::vector<FinancialAccount>& accounts, const Uuid& id) {
    auto found = std::find_if(accounts.begin(), accounts.end(), [&](const FinancialAccount& a) { return a.id == id; });
    return found == accounts.end() ? nullptr : &*found;
}

const ReconciliationItem* firstLineWhere(const std::vector<ReconciliationItem>& lines, auto&& matches) {
    auto found = std::find_if(lines.begin(), lines.end(), matches);
    return found == lines.end() ? nullptr : &*found;
}

bool holdsTransaction(const AccountingStore& books, const Uuid& id) {
    return std::any_of(books.transactions().begin(), books.transactions().end(),
                       [&](const Transaction& t) { return t.id == id; });
}

// A change of one statement line, as it is to become.
BookChange lineChange(ReconciliationItem line) {
    BookChange change;
    change.reconciliationItems.replaced.push_back(std::move(line));
    return change;
}

}  // namespace

StoreResult BankingOperations::addFinancialAccount(const FinancialAccount& account) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = refuseAccountBalance(account.balance)) return makeFailure(*refused);
    BookChange change;
    change.financialAccounts.putLast.push_back(account);
    return store_.applyChange(std::move(change));
}

StoreResult BankingOperations::updateFinancialAccount(const FinancialAccount& account) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (!accountWithId(books.financialAccounts(), account.id)) return makeFailure(StoreRefusal::unknownId);
    if (auto refused = refuseAccountBalance(account.balance)) return makeFailure(*refused);
    BookChange change;
    change.financialAccounts.replaced.push_back(account);
    return store_.applyChange(std::move(change));
}

StoreResult BankingOperations::recordInternalTransfer(const Uuid& fromAccountId, const Uuid& toAccountId, double amount,
                                                      Date date) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    const auto cents = toCents(amount);
    if (!cents) return makeFailure(StoreRefusal::outOfRange);
    // Checked on the rounded amount: 0.004 would move nothing and post an entry of 0.
    if (*cents <= 0) return makeFailure(StoreRefusal::notPositive);
    if (fromAccountId == toAccountId) return makeFailure(StoreRefusal::sameAccount);
    if (auto refused = refuseRecordDate(books, date)) return makeFailure(*refused);
    if (books.isLocked(date)) return makeFailure(StoreRefusal::lockedPeriod);
    const FinancialAccount* from = accountWithId(books.financialAccounts(), fromAccountId);
    if (!from) return makeFailure(StoreRefusal::unknownId);
    const FinancialAccount* to = accountWithId(books.financialAccounts(), toAccountId);
    if (!to) return makeFailure(StoreRefusal::unknownId);

    const double rounded = fromCents(*cents);
    auto entry = AccountingLedger::tryMakeInternalTransferJournalEntry(from->name, to->name, rounded, date,
                                                                       books.currencyCode());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);

    // Every kind of account moves the same way, cards and cash included.
    FinancialAccount paying = *from;
    FinancialAccount receiving = *to;
    paying.balance -= rounded;
    receiving.balance += rounded;
    BookChange change;
    change.financialAccounts.replaced = {std::move(paying), std::move(receiving)};
    change.journal.push_back(std::move(entry).value());
    return store_.applyChange(std::move(change));
}

StoreResult BankingOperations::reconcileItem(const Uuid& itemId, ReconciliationState state,
                                             std::optional<Uuid> matchedTxId) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const ReconciliationItem* line =
        firstLineWhere(books.reconciliationItems(), [&](const ReconciliationItem& i) { return i.id == itemId; });
    if (!line) return makeFailure(StoreRefusal::unknownId);
    // A line matched to a transaction the books do not hold would count as settled against nothing.
    if (matchedTxId && !holdsTransaction(books, *matchedTxId)) return makeFailure(StoreRefusal::unknownId);

    ReconciliationItem changed = *line;
    changed.state = state;
    changed.matchedTransactionId = matchedTxId;
    return store_.applyChange(lineChange(std::move(changed)));
}

StoreResult BankingOperations::matchBankLine(const Uuid& lineId, const Uuid& transactionId) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const auto transaction = std::find_if(books.transactions().begin(), books.transactions().end(),
                                          [&](const Transaction& t) { return t.id == transactionId; });
    if (transaction == books.transactions().end()) return makeFailure(StoreRefusal::unknownId);
    if (transaction->isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    // An entry is linked to at most one line by hand.
    if (BankLines(books).bankLine(transactionId)) return makeFailure(StoreRefusal::alreadyMatched);

    const auto& lines = books.reconciliationItems();
    if (!firstLineWhere(lines, [&](const ReconciliationItem& line) { return line.id == lineId; }))
        return makeFailure(StoreRefusal::unknownId);
    const ReconciliationItem* line = firstLineWhere(lines, [&](const ReconciliationItem& candidate) {
        return candidate.id == lineId && candidate.state == ReconciliationState::unmatched;
    });
    if (!line) return makeFailure(StoreRefusal::alreadyMatched);

    ReconciliationItem linked = *line;
    linked.state = ReconciliationState::manuallyConfirmed;
    linked.matchedTransactionId = transactionId;
    linked.matchExplanation = std::string(kLinkedByHand);
    return store_.applyChange(lineChange(std::move(linked)));
}

StoreResult BankingOperations::unmatchBankLine(const Uuid& transactionId) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    // Only a link the person made can be undone here; a line recorded from the statement row that
    // made the entry stays linked.
    const ReconciliationItem* line = firstLineWhere(books.reconciliationItems(), [&](const ReconciliationItem& l) {
        return l.matchedTransactionId == transactionId && l.state == ReconciliationState::manuallyConfirmed;
    });
    if (!line) return makeFailure(StoreRefusal::unknownId);

    ReconciliationItem freed = *line;
    freed.state = ReconciliationState::unmatched;
    freed.matchedTransactionId.reset();
    freed.matchExplanation = std::string(kUnmatchedByYou);
    return store_.applyChange(lineChange(std::move(freed)));
}

Result<Uuid, StoreRefusal> BankingOperations::recordBankLine(Date date, std::string text, double amount,
                                                             TransactionType type, const Uuid& linkedTo, bool existing,
                                                             std::optional<Uuid> statementAccount) {
    return recordLine(date, std::move(text), amount, type,
                      existing ? ReconciliationState::manuallyConfirmed : ReconciliationState::matched, linkedTo,
                      existing ? kLinkedByHand : kCreatedFromLine, statementAccount);
}

Result<Uuid, StoreRefusal> BankingOperations::recordTransferLine(Date date, std::string text, double amount,
                                                                 TransactionType type,
                                                                 std::optional<Uuid> statementAccount) {
    return recordLine(date, std::move(text), amount, type, ReconciliationState::transfer, std::nullopt,
                      kOwnTransferLine, statementAccount);
}

Result<Uuid, StoreRefusal> BankingOperations::recordLine(Date date, std::string text, double amount,
                                                         TransactionType type, ReconciliationState state,
                                                         std::optional<Uuid> linkedTo, std::string_view explanation,
                                                         std::optional<Uuid> statementAccount) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    // A number that is not finite would make every later snapshot write fail. The amount is the
    // size of the movement (the direction says which way), so it is never below 0.
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    const auto cents = toCents(amount);
    if (!cents) return makeFailure(StoreRefusal::outOfRange);
    if (*cents < 0) return makeFailure(StoreRefusal::notPositive);
    if (auto refused = refuseRecordDate(books, date)) return makeFailure(*refused);
    if (AccountingStore::anyTooLong({text})) return makeFailure(StoreRefusal::textTooLong);
    const auto& accounts = books.financialAccounts();
    if (statementAccount && !accountWithId(accounts, *statementAccount)) return makeFailure(StoreRefusal::unknownId);

    ReconciliationItem line;
    line.id = Uuid::random();
    // The statement's own account; a caller that knows none gets the first account of the book.
    line.financialAccountId = statementAccount ? *statementAccount : accounts.empty() ? Uuid() : accounts.front().id;
    line.externalTransactionId = Uuid::random().text();
    line.date = date;
    line.descriptionText = std::move(text);
    line.amount = roundMoney(amount);
    line.direction = type;
    line.state = state;
    line.matchedTransactionId = linkedTo;
    line.matchConfidence = 1.0;
    line.matchExplanation = std::string(explanation);
    const Uuid id = line.id;
    BookChange change;
    change.reconciliationItems.putLast.push_back(std::move(line));
    if (auto made = store_.applyChange(std::move(change)); !made) return makeFailure(made.error());
    return id;
}

StoreResult BankingOperations::removeBankLines(const std::vector<Uuid>& ids) {
    if (ids.empty()) return {};
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const std::set<Uuid> gone(ids.begin(), ids.end());
    // Ids of no line are left out, so a change that finds none tells nobody and only saves.
    BookChange change;
    for (const auto& line : books.reconciliationItems())
        if (gone.contains(line.id)) change.reconciliationItems.removed.push_back(line.id);
    return store_.applyChange(std::move(change));
}

}  // namespace vorstel
