// The statement lines of one entry, the free lines that could be its line, and the existing entry
// to propose for a statement row.
#include "store/banking/BankLines.h"

#include "store/AccountingStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace vorstel {

bool withinOneCent(double a, double b) {
    constexpr double kScale = 10'000;
    constexpr double kLargest = 1e14;  // keeps the scaled values well inside 64-bit integers
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (std::fabs(a) > kLargest || std::fabs(b) > kLargest) return std::fabs(a - b) < 0.01;
    return std::llabs(std::llround(a * kScale) - std::llround(b * kScale)) < 100;
}

std::optional<ReconciliationItem> BankLines::bankLine(const Uuid& transactionId) const {
    const auto& lines = books_.reconciliationItems();
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const ReconciliationItem& line) {
        return line.matchedTransactionId == transactionId;
    });
    if (at == lines.end()) return std::nullopt;
    return *at;
}

std::vector<ReconciliationItem> BankLines::unmatchedBankLines(TransactionType type, double amount) const {
    std::vector<ReconciliationItem> free;
    for (const auto& line : books_.reconciliationItems())
        if (line.state == ReconciliationState::unmatched && line.direction == type &&
            withinOneCent(line.amount, amount))
            free.push_back(line);
    return free;
}

std::vector<ReconciliationItem> BankLines::freedByDeleting(const std::vector<Uuid>& transactionIds) const {
    std::vector<ReconciliationItem> freed;
    for (const auto& line : books_.reconciliationItems()) {
        if (!line.matchedTransactionId ||
            std::find(transactionIds.begin(), transactionIds.end(), *line.matchedTransactionId) == transactionIds.end())
            continue;
        ReconciliationItem unlinked = line;
        unlinked.matchedTransactionId.reset();
        unlinked.state = ReconciliationState::unmatched;
        unlinked.matchExplanation = std::string(AccountingStore::kUnlinkedExplanation);
        freed.push_back(std::move(unlinked));
    }
    return freed;
}

namespace {

// How far apart, in whole days, a statement row and the entry proposed for it may be.
constexpr int kCandidateDayWindow = 3;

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

}  // namespace

// The active transactions a statement row can be proposed, sorted by direction, amount (in
// hundredths of a cent, the unit withinOneCent compares in) and date, each with its position in
// the active list; and the ids already linked to a line. A row's candidates are then the few
// entries of nearby amounts and dates, and the first in list order among those that pass wins.
// The store keeps it (AccountingStore::bankMatchIndexCache) and drops it when what it indexes
// changes.
struct BankMatchIndex {
    struct Entry {
        TransactionType type;
        long long amountKey;
        double seconds;
        std::size_t position;  // in activeTransactions()
    };
    static bool before(const Entry& a, const Entry& b) {
        return std::tie(a.type, a.amountKey, a.seconds) < std::tie(b.type, b.amountKey, b.seconds);
    }

    std::vector<Entry> entries;
    // Amounts too large for the keys (none in real books): tried one by one for every row.
    std::vector<std::size_t> outsized;
    std::set<Uuid> linked;
};

namespace {

constexpr double kAmountKeyScale = 10'000;
constexpr double kLargestKeyedAmount = 1e14;
// A generous bound, in seconds, on how far apart two moments at most 3 whole days apart can be
// (a calendar day is 23 to 25 hours); the exact count is then asked of the calendar.
constexpr double kSecondsWindow = (kCandidateDayWindow + 2) * 86'400.0;

bool isKeyed(double amount) { return std::isfinite(amount) && std::fabs(amount) <= kLargestKeyedAmount; }
long long amountKey(double amount) { return std::llround(amount * kAmountKeyScale); }

}  // namespace

std::optional<Transaction> BankLines::bankMatchCandidate(Date date, double amount, TransactionType type,
                                                         const std::set<Uuid>& excluding) const {
    if (!std::isfinite(date.secondsSinceReference) || !std::isfinite(amount)) return std::nullopt;
    const auto& active = books_.activeTransactions();
    std::shared_ptr<const BankMatchIndex>& cached = books_.bankMatchIndexCache();
    if (!cached) {
        auto index = std::make_shared<BankMatchIndex>();
        for (const auto& line : books_.reconciliationItems())
            if (line.matchedTransactionId) index->linked.insert(*line.matchedTransactionId);
        for (std::size_t i = 0; i < active.size(); ++i) {
            const auto& t = active[i];
            // A transaction that itself came from a statement import is never proposed, and one
            // with a date that is not a moment matches no row.
            if (t.source == TransactionSource::importCsv || !std::isfinite(t.date.secondsSinceReference) ||
                !std::isfinite(t.amount))
                continue;
            if (isKeyed(t.amount))
                index->entries.push_back({t.type, amountKey(t.amount), t.date.secondsSinceReference, i});
            else index->outsized.push_back(i);
        }
        std::sort(index->entries.begin(), index->entries.end(), BankMatchIndex::before);
        cached = std::move(index);
    }
    const BankMatchIndex& index = *cached;

    std::optional<std::size_t> best;
    const auto consider = [&](std::size_t position) {
        if (best && *best <= position) return;
        const auto& t = active[position];
        if (t.type != type || !withinOneCent(t.amount, amount) || index.linked.contains(t.id) ||
            excluding.contains(t.id))
            return;
        const auto days = elapsedWholeDays(books_.calendar(), t.date, date);
        if (days && *days <= kCandidateDayWindow) best = position;
    };

    if (!isKeyed(amount)) {
        // A row amount beyond the keys: compared with every entry, as the keys cannot tell.
        for (const auto& entry : index.entries) consider(entry.position);
    } else {
        const long long key = amountKey(amount);
        const double earliest = date.secondsSinceReference - kSecondsWindow;
        const double latest = date.secondsSinceReference + kSecondsWindow;
        // Keys within 99 of the row's are exactly the amounts withinOneCent accepts.
        auto at = std::lower_bound(index.entries.begin(), index.entries.end(),
                                   BankMatchIndex::Entry{type, key - 99, earliest, 0}, BankMatchIndex::before);
        while (at != index.entries.end() && at->type == type && at->amountKey <= key + 99) {
            // One amount at a time: its entries are in date order.
            const long long groupKey = at->amountKey;
            if (at->seconds < earliest)
                at = std::lower_bound(at, index.entries.end(), BankMatchIndex::Entry{type, groupKey, earliest, 0},
                                      BankMatchIndex::before);
            for (; at != index.entries.end() && at->type == type && at->amountKey == groupKey && at->seconds <= latest;
                 ++at)
                consider(at->position);
            at = std::upper_bound(at, index.entries.end(),
                                  BankMatchIndex::Entry{type, groupKey, std::numeric_limits<double>::infinity(), 0},
                                  BankMatchIndex::before);
        }
    }
    for (const std::size_t position : index.outsized) consider(position);
    if (!best) return std::nullopt;
    return active[*best];
}

}  // namespace vorstel
