// The compact records of a transaction list and their tables of spellings.
#include "model/CompactTransactions.h"

#include "kit/Text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vorstel {

CompactTransactions::CompactTransactions() {
    // Number 0 is the empty spelling: a transaction without a currency code is in the book's own.
    numberOf({}, currencies_, currencyNumbers_);
}

std::uint32_t CompactTransactions::numberOf(std::string_view spelling, std::vector<std::string>& table,
                                            std::unordered_map<std::string, std::uint32_t>& numbers) {
    std::string key(spelling);
    if (const auto found = numbers.find(key); found != numbers.end()) return found->second;
    const auto number = static_cast<std::uint32_t>(table.size());
    table.push_back(key);
    numbers.emplace(std::move(key), number);
    return number;
}

CompactTransaction CompactTransactions::compact(const Transaction& transaction) {
    CompactTransaction record;
    record.amount = transaction.amount;
    record.date = transaction.date;
    record.category = numberOf(transaction.category, categories_, categoryNumbers_);
    record.title = numberOf(transaction.title, titles_, titleNumbers_);
    if (record.title == foldedTitles_.size()) foldedTitles_.push_back(text::caseFolded(transaction.title));
    const std::uint32_t currency = numberOf(transaction.currencyCode, currencies_, currencyNumbers_);
    if (currency > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("CompactTransactions: too many currency codes");
    record.currency = static_cast<std::uint16_t>(currency);
    std::uint8_t flags = 0;
    if (transaction.type == TransactionType::income) flags |= CompactTransaction::income;
    if (transaction.isTaxDeductible) flags |= CompactTransaction::taxDeductible;
    if (transaction.paymentSource == PaymentSource::personal) flags |= CompactTransaction::personallyPaid;
    if (transaction.refundsExpense()) flags |= CompactTransaction::refundsExpense;
    if (transaction.notes) flags |= CompactTransaction::hasNotes;
    record.flags = flags;
    return record;
}

CompactTransactions::Kept CompactTransactions::kept(std::size_t storageIndex) const {
    // The record kept at storage index k lies at k + j, where j removed records lie before it: the
    // first j with removed_[j] − j > k (that difference never falls as j grows).
    std::size_t low = 0;
    std::size_t high = removed_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (removed_[middle] - middle <= storageIndex) low = middle + 1;
        else high = middle;
    }
    return {storageIndex + low, low};
}

void CompactTransactions::sweep() {
    std::erase_if(records_, [](const CompactTransaction& record) { return record.has(CompactTransaction::removed); });
    removed_.clear();
}

void CompactTransactions::addNewest(const Transaction& transaction) { records_.push_back(compact(transaction)); }

void CompactTransactions::replaceStored(std::size_t storageIndex, const Transaction& transaction) {
    if (storageIndex >= size()) throw std::out_of_range("CompactTransactions::replaceStored");
    records_[kept(storageIndex).index] = compact(transaction);
}

void CompactTransactions::insertStored(std::size_t storageIndex, const Transaction& transaction) {
    if (storageIndex > size()) throw std::out_of_range("CompactTransactions::insertStored");
    // An insertion moves the newer records anyway: the removed ones go in the same pass.
    sweep();
    const CompactTransaction record = compact(transaction);
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(storageIndex), record);
}

void CompactTransactions::eraseStored(std::size_t storageIndex) {
    if (storageIndex >= size()) throw std::out_of_range("CompactTransactions::eraseStored");
    const Kept at = kept(storageIndex);
    records_[at.index].flags |= CompactTransaction::removed;
    // Removals are mostly of recent records, whose marks go at the end of the list.
    removed_.insert(removed_.begin() + static_cast<std::ptrdiff_t>(at.removedBefore), at.index);
    // A sweep moves every record once; made after a number of removals that grows with the book,
    // it costs each removal a few records' worth, and the walks step over few marks.
    constexpr std::size_t kFewestBeforeSweep = 1024;
    if (removed_.size() > std::max(kFewestBeforeSweep, records_.size() / 64)) sweep();
}

std::vector<bool> CompactTransactions::inCurrency(std::string_view code) const {
    std::vector<bool> counts(currencies_.size());
    for (std::size_t i = 0; i < currencies_.size(); ++i) counts[i] = currencies_[i].empty() || currencies_[i] == code;
    return counts;
}

bool operator==(const CompactTransactions& a, const CompactTransactions& b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    std::size_t j = 0;
    for (std::size_t compared = 0; compared < a.size(); ++compared, ++i, ++j) {
        while (a.records_[i].has(CompactTransaction::removed)) ++i;
        while (b.records_[j].has(CompactTransaction::removed)) ++j;
        const CompactTransaction& x = a.records_[i];
        const CompactTransaction& y = b.records_[j];
        // Amounts compare by value: a not-a-number amount never equals itself.
        const bool sameAmount = x.amount == y.amount || (x.amount != x.amount && y.amount != y.amount);
        if (!sameAmount || x.date != y.date || x.flags != y.flags || a.categoryOf(x) != b.categoryOf(y) ||
            a.titleOf(x) != b.titleOf(y) || a.currencyOf(x) != b.currencyOf(y))
            return false;
    }
    return true;
}

}  // namespace vorstel
