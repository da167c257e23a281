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
#include <limits>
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
    // For the records' folded titles: only the titles their index of runs says may hold the needle
    // are ever tested; every other one is known not to.
    static SpellingMatches ofTitles(const std::optional<CaseInsensitiveNeedle>& needle,
                                    const CompactTransactions& records) {
        SpellingMatches matches(needle, records.foldedTitles(), Spellings::folded);
        if (!needle) return matches;
        std::fill(matches.known_.begin(), matches.known_.end(), kNo);
        records.forEachTitleThatMayHold(needle->folded(),
                                        [&](std::uint32_t title) { matches.known_[title] = kUnknown; });
        return matches;
    }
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
    forEachTradingEntry(store_, window,
                        [&](const CompactTransaction& t, const CategoryKind& kind, std::size_t position) {
                            // Customer credit given back takes back income; it is no expense.
                            if (!t.isIncome() && !kind.takesBackIncome(false))
                                expenses.emplace_back(t.amount, position);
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
    return searchTransactions(query, std::numeric_limits<std::size_t>::max()).newest;
}

FinancialTools::TransactionMatches FinancialTools::searchTransactions(const TransactionFilterQuery& query,
                                                                      std::size_t listed) const {
    if (query.limit && *query.limit >= 1) listed = std::min(listed, static_cast<std::size_t>(*query.limit));
    // An empty text filters nothing, exactly like an absent one.
    auto needleFor = [](const std::optional<std::string>& text) -> std::optional<CaseInsensitiveNeedle> {
        if (!text || text->empty()) return std::nullopt;
        return CaseInsensitiveNeedle(*text);
    };
    const auto category = needleFor(query.category);
    const auto merchant = needleFor(query.merchant);
    const auto keyword = needleFor(query.keyword);

    // Every filter must pass, so the cheap ones run first; the outcome is the same in any order.
    // The compact records answer every filter: a text filter is asked once for each distinct
    // spelling of a title, a category or a note (folded), and titles only where their index of runs
    // says they may hold the text.
    const CompactTransactions& records = store_.activeRecords();
    const NewestFirstView<Transaction> active = store_.activeTransactions();
    SpellingMatches categoryMatches(category, records.categories());
    SpellingMatches merchantMatches = SpellingMatches::ofTitles(merchant, records);
    SpellingMatches keywordInTitle = SpellingMatches::ofTitles(keyword, records);
    SpellingMatches keywordInCategory(keyword, records.categories());
    SpellingMatches keywordInNotes(keyword, records.foldedNotes(), SpellingMatches::Spellings::folded);
    // Whether a title, category and note (by number) pass the text filters.
    auto textsPass = [&](std::uint32_t title, std::uint32_t number, std::uint32_t notes) {
        if (category && !categoryMatches.found(number)) return false;
        if (merchant && !merchantMatches.found(title)) return false;
        return !keyword || keywordInTitle.found(title) || keywordInCategory.found(number) ||
               (notes != 0 && keywordInNotes.found(notes));
    };
    auto passes = [&](const CompactTransaction& t) {
        if (query.type && t.isIncome() != (*query.type == TransactionType::income)) return false;
        if (query.minAmount && !(t.amount >= *query.minAmount)) return false;
        if (query.maxAmount && !(t.amount <= *query.maxAmount)) return false;
        if (query.startDate && !(t.date >= *query.startDate)) return false;
        if (query.endDate && !(t.date <= *query.endDate)) return false;
        return textsPass(t.title, t.category, t.notes);
    };

    TransactionMatches matches;
    // A search by texts alone is counted from the records' counts of each title, category and note;
    // its newest matches are then the first found walking by date, newest first, unless they are
    // so few that a walk of every record finds them sooner.
    const bool textsOnly = !query.type && !query.minAmount && !query.maxAmount && !query.startDate && !query.endDate;
    if (textsOnly && records.keptByMonth()) {
        records.forEachTextGroup(
            [&](std::uint32_t title, std::uint32_t number, std::uint32_t notes, std::int64_t count) {
                if (textsPass(title, number, notes)) matches.count += static_cast<std::size_t>(count);
            });
        constexpr std::size_t kSparse = 64;  // a walk by date reads about this many records a match
        if (matches.count == 0 || listed == 0) return matches;
        if (listed < matches.count && matches.count * kSparse >= records.size()) {
            records.forEachByDateNewestFirst([&](const CompactTransaction& t, std::size_t position) {
                if (passes(t)) matches.newest.push_back(&active[position]);
                return matches.newest.size() < listed;
            });
            return matches;
        }
    }

    // Every record walked: the date and place of each match, to be ordered below.
    std::vector<std::pair<Date, std::size_t>> found;
    records.forEachNewestFirst([&](const CompactTransaction& t, std::size_t position) {
        if (passes(t)) found.emplace_back(t.date, position);
    });
    if (!(textsOnly && records.keptByMonth())) matches.count = found.size();

    // Newest first; equal dates keep the store's order (the nearer the front of the list, the
    // newer). The order is total, so a partial sort for a small limit gives the same first entries
    // as a stable sort of everything.
    auto newerFirst = [](const std::pair<Date, std::size_t>& a, const std::pair<Date, std::size_t>& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second < b.second;
    };
    const std::size_t keep = std::min(listed, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep), found.end(), newerFirst);
    matches.newest.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) matches.newest.push_back(&active[found[i].second]);
    return matches;
}

}  // namespace vorstel
