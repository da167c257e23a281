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
// records are built afresh. A title is case-folded once, when it is first numbered. Thread-safety: a plain value.

#include "kit/Date.h"
#include "model/Transaction.h"

#include <cstddef>
#include <cstdint>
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

class CompactTransactions {
public:
    CompactTransactions();
    // Records for a list given oldest first (a NewestFirst's oldestFirst() or any range of
    // Transactions in that order).
    template <class OldestFirst>
    static CompactTransactions ofOldestFirst(const OldestFirst& transactions) {
        CompactTransactions records;
        // Room for the records added while the book is open: the first addition after building
        // the records of a large book would otherwise move all of them to a larger array.
        records.records_.reserve(transactions.size() + transactions.size() / 8 + 1024);
        for (const Transaction& transaction : transactions) records.records_.push_back(records.compact(transaction));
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

    // Whether both hold the same records, compared by their fields and spellings.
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
};

}  // namespace vorstel
