#include "model/JournalIndex.h"

#include "model/ChartOfAccounts.h"

#include <algorithm>

namespace vorstel {

JournalIndex JournalIndex::build(const NewestFirst<JournalEntry>& journal) {
    JournalIndex index;
    // The first entry with an id is the one looked up.
    std::unordered_map<Uuid, Date> stored;
    stored.reserve(journal.size());
    for (const auto& entry : journal) stored.emplace(entry.id, entry.date);

    std::unordered_map<std::string, bool> equity;  // account id → an equity account of the chart
    auto isEquity = [&](const std::string& id) {
        auto found = equity.find(id);
        if (found == equity.end()) {
            const auto account = CanonicalCOA::account(id);
            found = equity.emplace(id, account && account->type == AccountType::equity).first;
        }
        return found->second;
    };

    for (std::size_t e = 0; e < journal.size(); ++e) {
        const JournalEntry& entry = journal[e];
        Date date = entry.date;
        if (entry.reversesEntryId) {
            const auto reversed = stored.find(*entry.reversesEntryId);
            if (reversed != stored.end()) date = reversed->second;
        }
        index.effectiveDates.emplace(entry.id, date);
        const bool financing = std::any_of(entry.postings.begin(), entry.postings.end(),
                                           [&](const JournalPosting& p) { return isEquity(p.accountId); });
        for (std::size_t p = 0; p < entry.postings.size(); ++p) {
            const JournalPosting& posting = entry.postings[p];
            index.postingsByAccount[posting.accountId].push_back(
                {date, posting.id, posting.amount, static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(p),
                 posting.direction, financing});
        }
    }
    return index;
}

}  // namespace vorstel
