// Figures over a reporting window, the largest expenses and the transaction search.
#include "figures/Insights.h"
#include "figures/PeriodFigures.h"
#include "figures/ReportingWindow.h"
#include "figures/TradingEntries.h"
#include "finance/CaseInsensitiveNeedle.h"
#include "finance/FinancialTools.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace vorstel {

namespace {

// Whether a text filter finds its text in each spelling of a table, asked once a spelling.
class SpellingMatches {
public:
    // `folded`: the spellings are already case-folded (CompactTransactions::foldedTitles).
    enum class Spellings { asWritten, folded };
    SpellingMatches(const std::optional<CaseInsensitiveNeedle>& needle, const std::vector<std::string>& spellings,
                    Spellings kind = Spellings::asWritten)
        : needle_(needle), spellings_(spellings), kind_(kind), known_(spellings.size(), kUnknown) {}
    bool found(std::uint32_t number) {
        auto& known = known_[number];
        if (known == kUnknown) {
            const std::string& spelling = spellings_[number];
            const bool isIn =
                kind_ == Spellings::folded ? needle_->isFoundInFolded(spelling) : needle_->isFoundIn(spelling);
            known = isIn ? kYes : kNo;
        }
        return known == kYes;
    }

private:
    enum Known : std::uint8_t { kUnknown, kYes, kNo };
    const std::optional<CaseInsensitiveNeedle>& needle_;
    const std::vector<std::string>& spellings_;
    Spellings kind_;
    std::vector<Known> known_;
};

}  // namespace

double FinancialTools::getRevenue(AccountingTimeScope period) const { return PeriodFigures(store_).incomeFor(period); }

double FinancialTools::getExpenses(AccountingTimeScope period) const {
    return PeriodFigures(store_).expensesFor(period);
}

PeriodComparisonResult FinancialTools::compareSpending(AccountingTimeScope, AccountingTimeScope) const {
    return Insights(store_).compareThisMonthVsLastMonth();
}

std::vector<ExpenseCategoryDriver> FinancialTools::getLargestExpenseChanges() const {
    return Insights(store_).compareThisMonthVsLastMonth().topExpenseDrivers;
}

std::vector<Transaction> FinancialTools::getLargestExpenses(AccountingTimeScope period, int limit) const {
    if (limit <= 0) return {};
    // The window is read from the compact records: a window holding most of the books (every entry
    // on one day) costs a walk of small records, not of the transactions or copies of them.
    // The expenses the window's spending figure sums: money the owner took out is not among them.
    const ReportingWindow window = ReportingWindow::of(period, store_.clock().now(), store_.calendar());
    std::vector<std::pair<double, std::size_t>> expenses;  // the amount with its place in the list
    forEachTradingEntry(store_, window, [&](const CompactTransaction& t, std::size_t position) {
        if (!t.isIncome()) expenses.emplace_back(t.amount, position);
    });
    // Largest first; equal amounts keep the list's order. Ordering ties by place makes the order
    // total, so the first `limit` of a partial sort are those of a stable sort of everything.
    auto larger = [](const auto& a, const auto& b) {
        if (a.first > b.first) return true;
        if (b.first > a.first) return false;
        return a.second < b.second;
    };
    const std::size_t keep = std::min(expenses.size(), static_cast<std::size_t>(limit));
    std::partial_sort(expenses.begin(), expenses.begin() + static_cast<std::ptrdiff_t>(keep), expenses.end(), larger);
    const NewestFirstView<Transaction> active = store_.activeTransactions();
    std::vector<Transaction> largest;
    largest.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) largest.push_back(active[expenses[i].second]);
    return largest;
}

std::vector<Transaction> FinancialTools::findTransactions(const TransactionFilterQuery& query) const {
    const std::vector<const Transaction*> found = matchingTransactions(query);
    std::vector<Transaction> result;
    result.reserve(found.size());
    for (const Transaction* transaction : found) result.push_back(*transaction);
    return result;
}

std::vector<const Transaction*> FinancialTools::matchingTransactions(const TransactionFilterQuery& query) const {
    // An empty text filters nothing, exactly like an absent one.
    auto needleFor = [](const std::optional<std::string>& text) -> std::optional<CaseInsensitiveNeedle> {
        if (!text || text->empty()) return std::nullopt;
        return CaseInsensitiveNeedle(*text);
    };
    const auto category = needleFor(query.category);
    const auto merchant = needleFor(query.merchant);
    const auto keyword = needleFor(query.keyword);

    // Every filter must pass, so the cheap ones run first; the outcome is the same in any order.
    // The compact records answer all but a keyword search of the notes; a text filter is asked once
    // for each distinct spelling of a title or a category.
    const CompactTransactions& records = store_.activeRecords();
    const NewestFirstView<Transaction> active = store_.activeTransactions();
    SpellingMatches categoryMatches(category, records.categories());
    SpellingMatches merchantMatches(merchant, records.foldedTitles(), SpellingMatches::Spellings::folded);
    SpellingMatches keywordInTitle(keyword, records.foldedTitles(), SpellingMatches::Spellings::folded);
    SpellingMatches keywordInCategory(keyword, records.categories());
    // Whether a record passes every filter but a keyword the title and category do not hold.
    auto passesAllButNotes = [&](const CompactTransaction& t) {
        if (query.type && t.isIncome() != (*query.type == TransactionType::income)) return false;
        if (query.minAmount && !(t.amount >= *query.minAmount)) return false;
        if (query.maxAmount && !(t.amount <= *query.maxAmount)) return false;
        if (query.startDate && !(t.date >= *query.startDate)) return false;
        if (query.endDate && !(t.date <= *query.endDate)) return false;
        if (category && !categoryMatches.found(t.category)) return false;
        if (merchant && !merchantMatches.found(t.title)) return false;
        return true;
    };

    // The order found does not matter: the sort below orders them totally.
    std::vector<const Transaction*> found;
    std::vector<std::size_t> notesToRead;  // places whose keyword hangs on their notes
    records.forEachNewestFirst([&](const CompactTransaction& t, std::size_t position) {
        if (!passesAllButNotes(t)) return;
        if (!keyword || keywordInTitle.found(t.title) || keywordInCategory.found(t.category))
            found.push_back(&active[position]);
        else if (t.has(CompactTransaction::hasNotes)) notesToRead.push_back(position);
    });
    // Notes may be pages long, each in memory of its own: the record a few places ahead and then
    // its note's first lines are asked for before they are read, so the search does not wait on
    // memory for every note.
    constexpr std::size_t kRecordAhead = 8;
    constexpr std::size_t kNoteAhead = 4;
    constexpr std::size_t kNoteBytesAhead = 4096;
    for (std::size_t i = 0; i < notesToRead.size(); ++i) {
        if (i + kRecordAhead < notesToRead.size()) __builtin_prefetch(&active[notesToRead[i + kRecordAhead]].notes);
        if (i + kNoteAhead < notesToRead.size()) {
            const std::string& later = *active[notesToRead[i + kNoteAhead]].notes;
            const std::size_t bytes = std::min(later.size(), kNoteBytesAhead);
            for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(later.data() + at);
        }
        const Transaction& transaction = active[notesToRead[i]];
        if (keyword->isFoundIn(*transaction.notes)) found.push_back(&transaction);
    }

    // Newest first; equal dates keep the store's order. The list is kept oldest first, so of two
    // pointers into it the higher one comes first in that order; this makes the ordering total, so
    // a partial sort for a small limit gives the same first entries as a stable sort of everything.
    auto newerFirst = [](const Transaction* a, const Transaction* b) {
        if (a->date != b->date) return a->date > b->date;
        return a > b;
    };
    if (query.limit && *query.limit >= 1 && static_cast<std::size_t>(*query.limit) < found.size()) {
        const auto keep = static_cast<std::ptrdiff_t>(*query.limit);
        std::partial_sort(found.begin(), found.begin() + keep, found.end(), newerFirst);
        found.resize(static_cast<std::size_t>(keep));
    } else {
        std::sort(found.begin(), found.end(), newerFirst);
    }
    return found;
}

}  // namespace vorstel
