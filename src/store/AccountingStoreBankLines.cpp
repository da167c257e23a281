// Bank statement lines: proposing an entry for a statement row, recording and removing lines,
// finding the line of an entry and the free lines that could be its line, and linking and
// unlinking them. None of this posts to the journal or consults the closed period.
#include "store/AccountingStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorstel {

namespace {

constexpr std::string_view kLinkedByHand = "Linked to an entry you had already recorded";
constexpr std::string_view kUnmatchedByYou = "Unmatched by you";
constexpr std::string_view kCreatedFromLine = "Created from this statement line";
// How far apart, in whole days, a statement row and the entry proposed for it may be.
constexpr int kCandidateDayWindow = 3;

// Two amounts match when they differ by less than one cent. Judged in hundredths of a cent as
// whole numbers so that 0.009 apart matches and 0.01 apart does not, whatever binary rounding does
// to the difference of the doubles.
bool withinOneCent(double a, double b) {
    constexpr double kScale = 10'000;
    constexpr double kLargest = 1e14;  // keeps the scaled values well inside 64-bit integers
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (std::fabs(a) > kLargest || std::fabs(b) > kLargest) return std::fabs(a - b) < 0.01;
    return std::llabs(std::llround(a * kScale) - std::llround(b * kScale)) < 100;
}

// The whole days elapsed between two moments, either way round, in the book's calendar: a day is
// counted once the same wall-clock time is reached again, so 3 days and 23 hours is 3.
std::optional<int> elapsedWholeDays(const Calendar& calendar, Date a, Date b) {
    if (!std::isfinite(a.secondsSinceReference) || !std::isfinite(b.secondsSinceReference)) return std::nullopt;
    const Date from = std::min(a, b);
    const Date to = std::max(a, b);
    const double roughDays = std::floor((to.secondsSinceReference - from.secondsSinceReference) / 86'400.0);
    if (roughDays > 1e6) return std::nullopt;  // far beyond any window asked about
    int days = static_cast<int>(roughDays);
    // Daylight-saving days are 23 or 25 hours long: settle on the calendar's own count.
    while (days > 0 && calendar.addingDays(from, days) > to) --days;
    // A few steps at most; bounded because a date the calendar cannot reach comes back unchanged.
    for (int step = 0; step < 3 && calendar.addingDays(from, days + 1) <= to; ++step) ++days;
    return days;
}

std::optional<std::size_t> firstLineWhere(const std::vector<ReconciliationItem>& lines, auto&& matches) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (matches(lines[i])) return i;
    return std::nullopt;
}

}  // namespace

std::optional<ReconciliationItem> AccountingStore::bankLine(const Uuid& transactionId) const {
    const auto& lines = reconciliationItems();
    const auto at = firstLineWhere(
        lines, [&](const ReconciliationItem& line) { return line.matchedTransactionId == transactionId; });
    if (!at) return std::nullopt;
    return lines[*at];
}

std::vector<ReconciliationItem> AccountingStore::unmatchedBankLines(TransactionType type, double amount) const {
    std::vector<ReconciliationItem> free;
    for (const auto& line : reconciliationItems())
        if (line.state == ReconciliationState::unmatched && line.direction == type &&
            withinOneCent(line.amount, amount))
            free.push_back(line);
    return free;
}

StoreResult AccountingStore::matchBankLine(const Uuid& lineId, const Uuid& transactionId) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto transaction = std::find_if(transactions().begin(), transactions().end(),
                                          [&](const Transaction& t) { return t.id == transactionId; });
    if (transaction == transactions().end()) return makeFailure(StoreRefusal::unknownId);
    if (transaction->isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    // An entry is linked to at most one line by hand.
    if (bankLine(transactionId)) return makeFailure(StoreRefusal::alreadyMatched);

    const auto& lines = reconciliationItems();
    const auto named = firstLineWhere(lines, [&](const ReconciliationItem& line) { return line.id == lineId; });
    if (!named) return makeFailure(StoreRefusal::unknownId);
    const auto at = firstLineWhere(lines, [&](const ReconciliationItem& line) {
        return line.id == lineId && line.state == ReconciliationState::unmatched;
    });
    if (!at) return makeFailure(StoreRefusal::alreadyMatched);

    auto& line = editable(reconciliationItems_)[*at];
    line.state = ReconciliationState::manuallyConfirmed;
    line.matchedTransactionId = transactionId;
    line.matchExplanation = std::string(kLinkedByHand);
    notify(StoreProperty::reconciliationItems);
    saveData();
    return {};
}

StoreResult AccountingStore::unmatchBankLine(const Uuid& transactionId) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // Only a link the person made can be undone here; a line recorded from the statement row that
    // made the entry stays linked.
    const auto at = firstLineWhere(reconciliationItems(), [&](const ReconciliationItem& line) {
        return line.matchedTransactionId == transactionId && line.state == ReconciliationState::manuallyConfirmed;
    });
    if (!at) return makeFailure(StoreRefusal::unknownId);

    auto& line = editable(reconciliationItems_)[*at];
    line.state = ReconciliationState::unmatched;
    line.matchedTransactionId.reset();
    line.matchExplanation = std::string(kUnmatchedByYou);
    notify(StoreProperty::reconciliationItems);
    saveData();
    return {};
}

std::optional<Transaction> AccountingStore::bankMatchCandidate(Date date, double amount, TransactionType type,
                                                               const std::set<Uuid>& excluding) const {
    std::set<Uuid> taken = excluding;
    for (const auto& line : reconciliationItems())
        if (line.matchedTransactionId) taken.insert(*line.matchedTransactionId);
    if (!std::isfinite(date.secondsSinceReference)) return std::nullopt;

    for (const auto& transaction : activeTransactions()) {
        if (transaction.type != type || !withinOneCent(transaction.amount, amount) ||
            transaction.source == TransactionSource::importCsv || taken.contains(transaction.id))
            continue;
        const auto days = elapsedWholeDays(services_.calendar, transaction.date, date);
        if (days && *days <= kCandidateDayWindow) return transaction;
    }
    return std::nullopt;
}

Result<Uuid, StoreRefusal> AccountingStore::recordBankLine(Date date, std::string text, double amount,
                                                           TransactionType type, const Uuid& linkedTo, bool existing,
                                                           std::optional<Uuid> statementAccount) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // A number that is not finite would make every later snapshot write fail.
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    if (auto refused = refuseRecordDate(date)) return makeFailure(*refused);
    if (anyTooLong({text})) return makeFailure(StoreRefusal::textTooLong);
    const auto& accounts = financialAccounts();
    if (statementAccount && std::none_of(accounts.begin(), accounts.end(), [&](const FinancialAccount& account) {
            return account.id == *statementAccount;
        }))
        return makeFailure(StoreRefusal::unknownId);

    ReconciliationItem line;
    line.id = Uuid::random();
    // The statement's own account; a caller that knows none gets the first account of the book.
    line.financialAccountId = statementAccount ? *statementAccount : accounts.empty() ? Uuid() : accounts.front().id;
    line.externalTransactionId = Uuid::random().text();
    line.date = date;
    line.descriptionText = std::move(text);
    line.amount = roundMoney(amount);
    line.direction = type;
    line.state = existing ? ReconciliationState::manuallyConfirmed : ReconciliationState::matched;
    line.matchedTransactionId = linkedTo;
    line.matchConfidence = 1.0;
    line.matchExplanation = std::string(existing ? kLinkedByHand : kCreatedFromLine);
    editable(reconciliationItems_).push_back(line);
    notify(StoreProperty::reconciliationItems);
    saveData();
    return line.id;
}

StoreResult AccountingStore::removeBankLines(const std::vector<Uuid>& ids) {
    if (ids.empty()) return {};
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const std::set<Uuid> gone(ids.begin(), ids.end());
    const auto& current = reconciliationItems();
    if (std::any_of(current.begin(), current.end(),
                    [&](const ReconciliationItem& line) { return gone.contains(line.id); })) {
        std::erase_if(editable(reconciliationItems_),
                      [&](const ReconciliationItem& line) { return gone.contains(line.id); });
        notify(StoreProperty::reconciliationItems);
    }
    saveData();
    return {};
}

void AccountingStore::unlinkBankLines(const Uuid& deletedTransactionId) {
    const auto& current = reconciliationItems();
    if (std::none_of(current.begin(), current.end(),
                     [&](const ReconciliationItem& line) { return line.matchedTransactionId == deletedTransactionId; }))
        return;
    for (auto& line : editable(reconciliationItems_)) {
        if (line.matchedTransactionId != deletedTransactionId) continue;
        line.matchedTransactionId.reset();
        line.state = ReconciliationState::unmatched;
        line.matchExplanation = std::string(kUnlinkedExplanation);
    }
    notify(StoreProperty::reconciliationItems);
    saveData();
}

}  // namespace vorstel
