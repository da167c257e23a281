#pragma once
// CompactTransactions: a small fixed-size record per transaction of a list, kept beside it in the
// same order, for the walks over a whole book that read only a few fields of each transaction.
//
// A Transaction spans several cache lines (its texts and optional fields); a walk that sums the
// amounts of a large book is bound by fetching them. A CompactTransaction holds what those walks
// read (the amount, the date, the type and a few flags, the category, the title, the currency and
// the notes as numbers into tables of their spellings) in 32 bytes, contiguous, so the walk streams through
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
// Each record's included GST/VAT (includedTaxCents) is kept beside it, by the same index, and
// summed with the amounts, so the figures can take the tax office's part out of a sum.
//
// Beside the records, their amounts are kept summed in whole cents by what the whole-book figures
// tell apart (currency, category and the income, deductible, personally-paid and refund flags), and
// again by month of the date where the records were given a way to tell months (monthOf): every
// addition, replacement, insertion and removal moves the sums of its group, so a figure over the
// whole book, or over whole months, adds a few sums instead of walking every record. Whole cents
// add up exactly in any order; a record whose amount is not a finite whole number of cents makes
// the sums inexact until it leaves, and the figures then walk the records as they always could.
//
// Records kept by month are indexed by date too (RecordsByDate): the records of a span of dates
// are found without a walk, the sums of a span are the sums of its whole months and the few
// records of the months it cuts, and the newest records by date are read first.
//
// Thread-safety: a plain value.

#include "kit/Date.h"
#include "kit/DateSpan.h"
#include "kit/TextTrigrams.h"
#include "model/RecordsByDate.h"
#include "model/Transaction.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
    std::uint32_t notes = 0;  // into CompactTransactions::foldedNotes(); 0 is no notes

    bool isIncome() const { return flags & income; }
    bool has(Flag flag) const { return flags & flag; }
};
static_assert(sizeof(CompactTransaction) == 32, "a walk streams 32-byte records");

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
    SumCents taxCents = 0;  // the GST/VAT the amounts include (includedTaxCents)

    bool isIncome() const { return flags & CompactTransaction::income; }
    bool has(CompactTransaction::Flag flag) const { return flags & flag; }
    // The sum in currency units (exact while it is within 2^53 cents).
    double amount() const { return static_cast<double>(cents) / 100.0; }
    double taxAmount() const { return static_cast<double>(taxCents) / 100.0; }
};

// The GST/VAT a transaction's amount includes, in whole cents: its tax amount rounded to cents when
// the amount is tax inclusive and the tax is above 0; 0 otherwise (tax charged on top of the amount
// is no part of it, and a tax that is not a number of cents counts as none).
std::int64_t includedTaxCents(const Transaction& transaction);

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
        if constexpr (std::ranges::sized_range<const OldestFirst>) {
            records.records_.reserve(std::ranges::size(transactions) * 9 / 8 + 1024);
            records.taxCents_.reserve(records.records_.capacity());
        }
        for (const Transaction& transaction : transactions) {
            records.records_.emplace_back();
            records.take(transaction, records.records_.back(), records.records_.size() - 1);
        }
        records.byDate_.sortEveryGroup(records.dateKeys());
        return records;
    }

    // The records of a list built in consecutive parts (each of them with ofOldestFirst, on a
    // thread of its own and with a month numbering of its own, the same calendar's): the parts'
    // records one after another, their spellings numbered as one table, the sums, counts and
    // records by date as ofOldestFirst over the whole list would have them. The first part's month
    // numbering is kept.
    static CompactTransactions joined(std::vector<CompactTransactions> parts);

    // The same for parts whose records were written straight into one array the parts share, so
    // a large book's records are not held twice while they are joined: each part made with
    // ofOldestFirstInto over its own stretch of `records` (the parts' stretches one after another,
    // partSizes[p] records in part p's).
    template <class OldestFirst>
    static CompactTransactions ofOldestFirstInto(const OldestFirst& transactions, std::span<CompactTransaction> into,
                                                 MonthOf monthOf = {}) {
        CompactTransactions part;
        part.monthOf_ = std::move(monthOf);
        std::size_t index = 0;
        for (const Transaction& transaction : transactions) {
            part.take(transaction, into[index], index);
            ++index;
        }
        part.byDate_.sortEveryGroup([into](std::uint32_t at) { return RecordsByDate::sortKey(into[at].date); });
        return part;
    }
    static CompactTransactions joined(std::vector<CompactTransactions> parts, std::vector<CompactTransaction> records,
                                      const std::vector<std::size_t>& partSizes);

    std::size_t size() const { return records_.size() - removed_.size(); }
    bool empty() const { return size() == 0; }
    // Position 0 is the newest, as in the list mirrored. A walk over every record goes through
    // forEachNewestFirst, which does not look up each position.
    const CompactTransaction& operator[](std::size_t position) const {
        return records_[kept(size() - 1 - position).index];
    }
    // Calls visit(record, position) for each record, newest first; a visit that returns a bool
    // ends the walk by returning false.
    template <class Visit>
    void forEachNewestFirst(Visit&& visit) const {
        std::size_t position = 0;
        for (std::size_t index = records_.size(); index-- > 0;) {
            const CompactTransaction& record = records_[index];
            if (record.has(CompactTransaction::removed)) continue;
            if constexpr (std::is_same_v<decltype(visit(record, position)), bool>) {
                if (!visit(record, position++)) return;
            } else {
                visit(record, position++);
            }
        }
    }

    // The changes of the mirrored list, by the same storage index (oldest first) it uses.
    void addNewest(const Transaction& transaction);
    void replaceStored(std::size_t storageIndex, const Transaction& transaction);
    void insertStored(std::size_t storageIndex, const Transaction& transaction);
    void eraseStored(std::size_t storageIndex);

    // The included GST/VAT of a record these records hold (one a walk or a look-up handed out).
    std::int64_t includedTaxCents(const CompactTransaction& record) const {
        return taxCents_[static_cast<std::size_t>(&record - records_.data())];
    }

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

    // The records by date (empty when they are not kept by month).
    const RecordsByDate& byDate() const { return byDate_; }
    // The position (0 the newest) of the record that lies at `index` of the records by date.
    std::size_t positionOf(std::uint32_t index) const;
    const CompactTransaction& atIndex(std::uint32_t index) const { return records_[index]; }
    // Calls visit(record, position) for each record dated in `span`, in order of date (equal dates
    // in the order they were added); records not kept by month are walked, newest first.
    template <class Visit>
    void forEachDatedIn(const DateSpan& span, Visit&& visit) const {
        if (!keptByMonth()) {
            forEachNewestFirst([&](const CompactTransaction& record, std::size_t position) {
                if (span.contains(record.date)) visit(record, position);
            });
            return;
        }
        byDate_.forEachPart(span, monthKey(span.start), monthKey(span.end), dateKeys(),
                            [&](const RecordsByDate::Part& part) {
                                for (std::size_t i = part.first; i < part.last; ++i) {
                                    const std::uint32_t index = (*part.group)[i];
                                    visit(records_[index], positionOf(index));
                                }
                            });
    }
    // Calls visit(sum) with sums that add up to those of the records dated in `span`: the sums of
    // each month whose records all lie in it; for a month it cuts, each of its records in the span
    // as a sum of one, or (where fewer lie outside) the month's sums and each record outside as a
    // sum of minus one (count −1, its cents taken away). Only while the sums are exact and kept by
    // month.
    template <class Visit>
    void forEachSumDatedIn(const DateSpan& span, Visit&& visit) const {
        byDate_.forEachPart(span, monthKey(span.start), monthKey(span.end), dateKeys(),
                            [&](const RecordsByDate::Part& part) {
                                const std::size_t inside = part.last - part.first;
                                if (inside * 2 <= part.group->size()) {
                                    for (std::size_t i = part.first; i < part.last; ++i) visit(sumOfOne(part, i, +1));
                                    return;
                                }
                                if (const auto month = months_.find(part.month); month != months_.end())
                                    for (const auto& [key, sum] : month->second) visit(sum);
                                for (std::size_t i = 0; i < part.first; ++i) visit(sumOfOne(part, i, -1));
                                for (std::size_t i = part.last; i < part.group->size(); ++i)
                                    visit(sumOfOne(part, i, -1));
                            });
    }
    // The earliest date of the records dated in `span`, or none.
    std::optional<Date> earliestIn(const DateSpan& span) const;
    // Calls visit(kind, amount) with amounts that add up to those of the records dated in `span`,
    // by kind: forEachSumDatedIn's sums while the sums are exact (kind is the sum), else each record
    // of the span with its own amount (kind: its category, currency and flags, a count of one).
    template <class Visit>
    void forEachAmountDatedIn(const DateSpan& span, Visit&& visit) const {
        if (sumsExact() && keptByMonth()) {
            forEachSumDatedIn(span, [&](const CompactSum& sum) { visit(sum, sum.amount()); });
            return;
        }
        forEachDatedIn(span, [&](const CompactTransaction& record, std::size_t) {
            visit(CompactSum{.category = record.category,
                             .currency = record.currency,
                             .flags = record.flags,
                             .count = 1,
                             .taxCents = includedTaxCents(record)},
                  record.amount);
        });
    }
    // Calls visit(record, position) for each record, newest date first (equal dates: the one added
    // last first), until visit returns false. Only where the records are kept by month.
    template <class Visit>
    void forEachByDateNewestFirst(Visit&& visit) const {
        if (!keptByMonth()) {
            std::vector<std::pair<double, std::size_t>> order;  // date as it sorts, and position
            forEachNewestFirst([&](const CompactTransaction& record, std::size_t position) {
                order.emplace_back(RecordsByDate::sortKey(record.date), position);
            });
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [date, position] : order)
                if (!visit((*this)[position], position)) return;
            return;
        }
        const auto& groups = byDate_.groups();
        for (auto group = groups.rbegin(); group != groups.rend(); ++group)
            for (auto entry = group->second.rbegin(); entry != group->second.rend(); ++entry)
                if (!visit(records_[*entry], positionOf(*entry))) return;
    }
    // The newest record by date (equal dates: the one added last) whose kind `ofKind(category,
    // flags)` accepts, or none. While the sums are exact, a month whose kept sums hold no record of
    // an accepted kind is passed over whole.
    template <class OfKind>
    const CompactTransaction* newestOfKind(OfKind&& ofKind) const {
        const CompactTransaction* found = nullptr;
        auto accepted = [&](const CompactTransaction& record) { return ofKind(record.category, record.flags); };
        if (!keptByMonth()) {
            forEachNewestFirst([&](const CompactTransaction& record, std::size_t) {
                if (accepted(record) && (!found || found->date < record.date)) found = &record;
            });
            return found;
        }
        const auto& groups = byDate_.groups();
        for (auto group = groups.rbegin(); group != groups.rend() && !found; ++group) {
            if (sumsExact()) {
                const auto month = months_.find(group->first);
                if (month == months_.end()) continue;
                const bool holdsOne = std::any_of(month->second.begin(), month->second.end(), [&](const auto& kept) {
                    return ofKind(kept.second.category, kept.second.flags);
                });
                if (!holdsOne) continue;
            }
            for (auto entry = group->second.rbegin(); entry != group->second.rend(); ++entry)
                if (accepted(records_[*entry])) {
                    found = &records_[*entry];
                    break;
                }
        }
        return found;
    }
    // ---- Texts: what the searches ask of the titles, categories and notes ----------------------
    // How many records carry the title with that number, how many of them are expenses, and the
    // earliest date among them (dates that are not numbers left out; none without another).
    std::int64_t recordsTitled(std::uint32_t title) const { return titleStats_[title].records; }
    std::int64_t expensesTitled(std::uint32_t title) const { return titleStats_[title].expenses; }
    std::optional<Date> earliestTitled(std::uint32_t title) const;
    // Each distinct note case-folded, by number (CompactTransaction::notes; number 0, empty, is no
    // notes): notes that fold alike share a number, so a search asks each distinct one once.
    const std::vector<std::string>& foldedNotes() const { return foldedNotes_; }
    // Calls visit(title, category, notes, records) for each title, category and note (by number)
    // that records carry together, with how many do.
    template <class Visit>
    void forEachTextGroup(Visit&& visit) const {
        for (const TextGroup& group : textGroups_) visit(group.title, group.category, group.notes, group.records);
    }
    // Calls visit(title) for the number of each title whose case-folded text may hold
    // `foldedNeedle` (every title for a needle under three bytes); the caller tests each.
    template <class Visit>
    void forEachTitleThatMayHold(std::string_view foldedNeedle, Visit&& visit) const {
        titleTrigrams().forEachCandidate(foldedNeedle, visit);
    }

    // The month number a date is kept under: monthOf's, or the records by date's own for a date
    // that is not a finite number.
    std::int32_t monthKey(Date date) const;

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
    // One record of a list being built, oldest first: `transaction` compacted into `record`, which
    // lies at `index`, counted in the sums and appended to the records by date (sorted once every
    // record is in).
    void take(const Transaction& transaction, CompactTransaction& record, std::size_t index);
    // The records' dates as the records by date sort them, by index.
    struct DateKeys {
        const CompactTransactions* records;
        double operator()(std::uint32_t index) const { return RecordsByDate::sortKey(records->records_[index].date); }
    };
    DateKeys dateKeys() const { return {this}; }
    // Moves the sums and the counts of the texts by one record coming (+1) or going (−1), kept
    // under `month` (monthKey).
    void count(const CompactTransaction& record, std::int64_t taxCents, std::int32_t month, int direction);
    void countTexts(const CompactTransaction& record, int direction);
    void moveTextGroup(const CompactTransaction& record, int direction);
    // The earliest dates of the titles whose earliest record left, found again in one walk.
    void refreshStaleTitles() const;
    const TextTrigrams& titleTrigrams() const;

    // The record at entry `i` of a part as a sum of one, moved by `direction`.
    CompactSum sumOfOne(const RecordsByDate::Part& part, std::size_t i, int direction) const;
    // Numbers by spelling, looked up by any text without a copy of it.
    struct SpellingHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view spelling) const noexcept {
            return std::hash<std::string_view>{}(spelling);
        }
    };
    using SpellingNumbers = std::unordered_map<std::string, std::uint32_t, SpellingHash, std::equal_to<>>;
    static std::uint32_t numberOf(std::string_view spelling, std::vector<std::string>& table, SpellingNumbers& numbers);
    // The same, asked first of the number `last` gave (records in a row often share a spelling),
    // which then holds the number given.
    static std::uint32_t numberOf(std::string_view spelling, std::vector<std::string>& table, SpellingNumbers& numbers,
                                  std::uint32_t& last);

    std::vector<CompactTransaction> records_;  // oldest first, removed ones among them
    std::vector<std::int64_t> taxCents_;       // each record's included tax, by its index in records_
    std::vector<std::size_t> removed_;         // where the removed ones lie in records_, ascending
    std::vector<std::string> categories_;
    SpellingNumbers categoryNumbers_;
    std::vector<std::string> currencies_;
    SpellingNumbers currencyNumbers_;
    std::vector<std::string> titles_;
    std::vector<std::string> foldedTitles_;
    SpellingNumbers titleNumbers_;
    // The numbers the last record was given (numberOf's `last`).
    std::uint32_t lastCategory_ = 0;
    std::uint32_t lastCurrency_ = 0;
    std::uint32_t lastTitle_ = 0;

    std::unordered_map<std::uint64_t, CompactSum> sums_;  // by kind (sumKey)
    std::map<std::int32_t, std::unordered_map<std::uint64_t, CompactSum>> months_;
    RecordsByDate byDate_;  // where kept by month
    struct TitleStats {
        std::int64_t records = 0;
        std::int64_t expenses = 0;
        double earliest = std::numeric_limits<double>::infinity();  // when not stale
        bool stale = false;  // the record with the earliest date left: found again when asked
    };
    mutable std::vector<TitleStats> titleStats_;  // by title number
    mutable std::size_t staleTitles_ = 0;
    std::vector<std::string> foldedNotes_;
    SpellingNumbers noteNumbers_;  // by the folded text
    // The records of each title, category and note, kept together so a search reads them in a run.
    struct TextGroup {
        std::uint32_t title = 0;
        std::uint32_t category = 0;
        std::uint32_t notes = 0;
        std::int64_t records = 0;
    };
    std::vector<TextGroup> textGroups_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> textGroupsByHash_;  // where each lies
    mutable TextTrigrams titleTrigrams_;  // of foldedTitles_, as far as asked
    std::int64_t inexact_ = 0;            // records whose amount is not whole cents
    mutable std::optional<Date> latest_;
    mutable bool latestStale_ = false;  // a record with the latest date left: walk for it again
    MonthOf monthOf_;
};

}  // namespace vorstel
