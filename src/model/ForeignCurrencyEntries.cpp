/*
 * Separates the journal entries that book foreign-currency transactions, then corrects
 * whole-journal figures by them. The factory first maps transaction ids to currencies, then walks
 * the journal once, filling the positions, flags and totals that the queries read. Account totals
 * are corrected by subtraction, and names by a search for the oldest entry that counts. Positions
 * and totals refer to the journal as it was walked, so the queries need that same journal and its
 * totals.
 */
#include "model/ForeignCurrencyEntries.h"

#include "kit/ThreadParts.h"

#include <algorithm>

namespace vorstel {

ForeignCurrencyEntries ForeignCurrencyEntries::of(const NewestFirst<Transaction>& transactions,
                                                  const NewestFirst<JournalEntry>& journal, std::string bookCurrency) {
    ForeignCurrencyEntries result;
    // Set before the search, since the lambda below compares each currency with it.
    result.bookCurrency_ = std::move(bookCurrency);
    // Looked for in parts of the list at once (a long list is mostly in the books' currency), and
    // kept newest first, so of two transactions with one id the newer gives the currency.
    const std::size_t parts = partsFor(transactions.size(), kTransactionsWorthSharing, kMostParts);
    // One list per part, so parts running at the same time never write to the same vector.
    std::vector<std::vector<std::uint32_t>> found(parts);
    forEachInParts(transactions.size(), parts, [&](std::size_t part, std::size_t stored) {
        if (isForeign(transactions.stored(stored).currencyCode, result.bookCurrency_))
            found[part].push_back(static_cast<std::uint32_t>(stored));
    });
    // Walks parts and positions from the end, because emplace keeps the first value given for an
    // id. With found {3, 9} and {14} the order is 14, 9, 3; if 14 and 3 share an id, the currency
    // of 14 stays.
    for (std::size_t part = parts; part-- > 0;)
        for (auto stored = found[part].rbegin(); stored != found[part].rend(); ++stored) {
            const Transaction& transaction = transactions.stored(*stored);
            result.transactions_.emplace(transaction.id, transaction.currencyCode);
        }
    // hashed_ is still empty here; books() tests transactions_ first, so it never indexes into it.
    if (result.transactions_.empty()) return result;
    result.hashed_.resize(kHashedBits);
    // Must use the same hash and modulus as books(). Two ids sharing a bit only cost a map lookup,
    // while a missing bit would hide a foreign entry.
    for (const auto& [id, currency] : result.transactions_) result.hashed_[std::hash<Uuid>{}(id) % kHashedBits] = true;
    const auto size = static_cast<std::uint32_t>(journal.size());
    // Rising positions keep entries_ sorted and let each entry be added to the totals as the
    // newest so far.
    for (std::uint32_t stored = 0; stored < size; ++stored) {
        const JournalEntry& entry = journal.stored(stored);
        if (!result.books(entry)) continue;
        // Sized at the first hit only; while it is empty, contains() answers false for every
        // position.
        if (result.flags_.empty()) result.flags_.resize(size);
        result.flags_[stored] = true;
        result.entries_.push_back(stored);
        result.totals_.addNewest(entry, stored);
    }
    return result;
}

AccountTotals ForeignCurrencyEntries::counted(const AccountTotals& all, std::string_view accountId) const {
    AccountTotals result = all;
    const AccountTotals* foreign = totals_.find(accountId);
    // No foreign entry posts to this account, so its totals stand as they are.
    if (foreign == nullptr) return result;
    result.debitCents -= foreign->debitCents;
    result.creditCents -= foreign->creditCents;
    result.postings -= foreign->postings;
    // Worked out again after the subtraction: 5 postings less 2 foreign leave 3 and posted stays
    // true; 5 less 5 leave 0 and it turns false.
    result.posted = result.postings > 0;
    return result;
}

std::unordered_map<std::uint32_t, std::string> ForeignCurrencyEntries::countedNames(
    const JournalTotals& totals, const NewestFirst<JournalEntry>& journal) const {
    std::unordered_map<std::uint32_t, std::string> names;
    std::vector<std::uint32_t> sought;
    const auto& byAccount = totals.byAccount();
    // The last test drops accounts with foreign postings only. No counted entry could name them,
    // so they would keep the search below running to the end of the journal.
    for (std::uint32_t number = 0; number < byAccount.size(); ++number)
        if (byAccount[number].posted && namesFirst(byAccount[number]) &&
            counted(byAccount[number], totals.accounts().id(number)).posted)
            sought.push_back(number);
    std::vector<std::uint32_t> found;
    for (std::uint32_t stored = 0; stored < journal.size() && !sought.empty(); ++stored) {
        if (contains(stored)) continue;
        found.clear();
        for (const JournalPosting& posting : journal.stored(stored).postings) {
            const auto number = totals.accounts().find(posting.accountId());
            if (!number || std::find(sought.begin(), sought.end(), *number) == sought.end()) continue;
            // The number stays in sought until the whole entry is read, so a later posting can
            // overwrite the name: "Bank" followed by "Main Bank" on one account gives "Main Bank".
            names[*number] = posting.accountName();  // the entry's last posting naming it stands
            found.push_back(*number);
        }
        std::erase_if(
            sought, [&](std::uint32_t number) { return std::find(found.begin(), found.end(), number) != found.end(); });
    }
    return names;
}

}  // namespace vorstel
