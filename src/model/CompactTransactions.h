#pragma once
// CompactTransactions: a small fixed-size record per transaction of a list, kept beside it in the
// same order, for the walks over a whole book that read only a few fields of each transaction.
//
// A Transaction spans several cache lines (its texts and optional fields); a walk that sums the
// amounts of a large book is bound by fetching them. A CompactTransaction holds what those walks
// read (the amount, the date, the type and a few flags, the category, the title and the currency
// as numbers into tables of their spellings) in 32 bytes, contiguous, so the walk streams through
// memory. Positions are those of the list the records mirror: 0 is the newest.
//
// A record leaving the list is marked removed where it lies, not erased: erasing from the middle
// would move every newer record. The walks step over the marks; once they pass a small share of
// the records, the marked ones are swept out in one pass, so a removal costs the same whatever the
// size of the book.
//
// The tables of spellings only grow: a spelling no record uses any more keeps its number until the
// records are built afresh. A title is case-folded once, when it is first numbered.
//
// Beside the records, their amounts are kept summed in whole cents by what the whole-book figures
// tell apart (currency, category and the income, deductible, personally-paid and refund flags), and
// again by month of the date where the records were given a way to tell months (monthOf): every
// addition, replacement, insertion and removal moves the sums of its group, so a figure over the
// whole book, or over whole months, adds a few sums instead of walking every record. Whole cents
// add up exactly in any order; a record whose amount is not a finite whole number of cents makes
// the sums inexact until it leaves, and the figures then walk the records as they always could.
//
// Thread-safety: a plain value.

#include "kit/Date.h"
#include "model/Transaction.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

struct CompactTransaction {
    enum Flag : std::uint8_t {
        income = 1u << 0,
        taxDeductible = 1u << 1,
        personallyPaid = 1u << 2,  // paid from the owner's own funds
        refundsExpense = 1u << 3,  // an income filed under a refund category
        hasNotes = 1u << 4,
        removed = 1u << 5,  // no longer in the list: the walks step over it
    };

    double amount = 0;
    Date date;
    std::uint32_t category = 0;  // into CompactTransactions::categories()
    std::uint32_t title = 0;     // into CompactTransactions::titles()
    std::uint16_t currency = 0;  // into CompactTransactions::currencies(); 0 is no code (the book's own)
    std::uint8_t flags = 0;

    bool isIncome() const { return flags & income; }
    bool has(Flag flag) const { return flags & flag; }
};

__extension__ using SumCents = __int128;

// The records of one kind (one currency, one category, one set of the summed flags), and of one
// month when kept by month: how many there are and their amounts in whole cents.
struct CompactSum {
    std::uint32_t category = 0;
    std::uint16_t currency = 0;
    std::uint8_t flags = 0;  // income, taxDeductible, personallyPaid, refundsExpense only
    std::int32_t month = 0;  // the month number monthOf gave; 0 in the whole-book sums
    std::int64_t count = 0;
    SumCents cents = 0;

    bool isIncome() const { return flags & CompactTransaction::income; }
    bool has(CompactTransaction::Flag flag) const { return flags & flag; }
    // The sum in currency units (exact while it is within 2^53 cents).
    double amount() const { return static_cast<double>(cents) / 100.0; }
};

class CompactTransactions {
public:
    // The month a date falls in, as a number that grows by one a month (year × 12 + month), in the
    // calendar the books are dated by.
    using MonthOf = std::function<std::int32_t(Date)>;

    CompactTransactions();
    // Records for a list given oldest first (a NewestFirst's oldestFirst() or any range of
    // Transactions in that order); with `monthOf`, their sums are kept by month too.
    template <class OldestFirst>
    static CompactTransactions ofOldestFirst(const OldestFirst& transactions, MonthOf monthOf = {}) {
        CompactTransactions records;
        records.monthOf_ = std::move(monthOf);
        // Room for the records added while the book is open: the first addition after building
        // the records of a large book would otherwise move all of them to a larger array.
        records.records_.reserve(transactions.size() + transactions.size() / 8 + 1024);
        for (const Transaction& transaction : transactions) {
            records.records_.push_back(records.compact(transaction));
            records.count(records.records_.back(), +1);
        }
        return records;
    }

    std::size_t size() const { return records_.size() - removed_.size(); }
    bool empty() const { return size() == 0; }
    // Position 0 is the newest, as in the list mirrored. A walk over every record goes through
    // forEachNewestFirst, which does not look up each position.
    const CompactTransaction& operator[](std::size_t position) const {
        return records_[kept(size() - 1 - position).index];
    }
    // Calls visit(record, position) for each record, newest first.
    template <class Visit>
    void forEachNewestFirst(Visit&& visit) const {
        std::size_t position = 0;
        for (std::size_t index = records_.size(); index-- > 0;) {
            const CompactTransaction& record = records_[index];
            if (record.has(CompactTransaction::removed)) continue;
            visit(record, position++);
        }
    }

    // The changes of the mirrored list, by the same storage index (oldest first) it uses.
    void addNewest(const Transaction& transaction);
    void replaceStored(std::size_t storageIndex, const Transaction& transaction);
    void insertStored(std::size_t storageIndex, const Transaction& transaction);
    void eraseStored(std::size_t storageIndex);

    const std::vector<std::string>& categories() const { return categories_; }
    const std::vector<std::string>& currencies() const { return currencies_; }
    const std::vector<std::string>& titles() const { return titles_; }
    // Each title case-folded (text::caseFolded), by the same number: a search that ignores case
    // compares these bytes, so no walk over the book folds a title again.
    const std::vector<std::string>& foldedTitles() const { return foldedTitles_; }
    const std::string& categoryOf(const CompactTransaction& record) const { return categories_[record.category]; }
    const std::string& currencyOf(const CompactTransaction& record) const { return currencies_[record.currency]; }
    const std::string& titleOf(const CompactTransaction& record) const { return titles_[record.title]; }
    // For each currency number, whether a record with it counts in a book kept in `code`: no code
    // at all, or that code.
    std::vector<bool> inCurrency(std::string_view code) const;

    // False while a record's amount is not a finite whole number of cents: the sums below are then
    // not to be used.
    bool sumsExact() const { return inexact_ == 0; }
    // Calls visit(sum) for each kind of record some record has, over the whole list.
    template <class Visit>
    void forEachSum(Visit&& visit) const {
        for (const auto& [key, sum] : sums_) visit(sum);
    }
    // The latest date of any record (finite dates only), or none without one. Kept as records
    // come; a record leaving with that date makes the next call find it again in one walk.
    std::optional<Date> latestDate() const;
    // Whether the sums are kept by month (the records were given monthOf).
    bool keptByMonth() const { return static_cast<bool>(monthOf_); }
    // The month numbering the sums are kept by (empty when they are not), for records built afresh
    // to compare with these.
    const MonthOf& monthNumbering() const { return monthOf_; }
    std::int32_t monthOf(Date date) const { return monthOf_(date); }
    // Calls visit(sum) for each kind of record of each month from `first` through `last` some
    // record has; nothing when the sums are not kept by month.
    template <class Visit>
    void forEachMonthSum(std::int32_t first, std::int32_t last, Visit&& visit) const {
        for (auto month = months_.lower_bound(first); month != months_.end() && month->first <= last; ++month)
            for (const auto& [key, sum] : month->second) visit(sum);
    }

    // Whether both hold the same records, compared by their fields and spellings, and the same
    // sums (by month too when both keep them so).
    friend bool operator==(const CompactTransactions& a, const CompactTransactions& b);

private:
    // Where the record at a storage index of the mirrored list lies in records_, and how many
    // removed ones lie before it (its place in removed_).
    struct Kept {
        std::size_t index = 0;
        std::size_t removedBefore = 0;
    };
    Kept kept(std::size_t storageIndex) const;
    void sweep();

    CompactTransaction compact(const Transaction& transaction);
    // Moves the sums by one record coming (+1) or going (−1).
    void count(const CompactTransaction& record, int direction);
    static std::uint32_t numberOf(std::string_view spelling, std::vector<std::string>& table,
                                  std::unordered_map<std::string, std::uint32_t>& numbers);

    std::vector<CompactTransaction> records_;  // oldest first, removed ones among them
    std::vector<std::size_t> removed_;         // where the removed ones lie in records_, ascending
    std::vector<std::string> categories_;
    std::unordered_map<std::string, std::uint32_t> categoryNumbers_;
    std::vector<std::string> currencies_;
    std::unordered_map<std::string, std::uint32_t> currencyNumbers_;
    std::vector<std::string> titles_;
    std::vector<std::string> foldedTitles_;
    std::unordered_map<std::string, std::uint32_t> titleNumbers_;

    std::unordered_map<std::uint64_t, CompactSum> sums_;  // by kind (sumKey)
    std::map<std::int32_t, std::unordered_map<std::uint64_t, CompactSum>> months_;
    std::int64_t inexact_ = 0;  // records whose amount is not whole cents
    mutable std::optional<Date> latest_;
    mutable bool latestStale_ = false;  // a record with the latest date left: walk for it again
    MonthOf monthOf_;
};

}  // namespace vorstel
