#pragma once
// JournalIndex: what the reports need of one version of the journal, worked out in one pass:
// the day each entry counts on, and each account's postings with that day, so a drill-down reads
// the postings of its accounts instead of walking the whole journal.
//
// An entry counts on its own date, except a reversal, which counts on the date of the entry it
// reverses (one level deep; a reversal of an entry not in the journal keeps its own date).
//
// The store keeps one and drops it whenever the journal changes; the report engine builds it.
// A value: safe to read from any thread once built.

#include "kit/Date.h"
#include "kit/NewestFirst.h"
#include "kit/Uuid.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorstel {

struct IndexedPosting {
    Date date;  // the effective date of its entry
    Uuid postingId;
    double amount = 0;
    std::uint32_t entry = 0;    // position of its entry in the journal
    std::uint32_t ordinal = 0;  // position among its entry's postings
    BalanceDirection direction = BalanceDirection::debit;
    bool financing = false;  // its entry touches an equity account of the chart
};

struct JournalIndex {
    // Journal entry id → the date it counts on.
    std::map<Uuid, Date> effectiveDates;
    // Account id → its postings in journal order.
    std::unordered_map<std::string, std::vector<IndexedPosting>> postingsByAccount;

    // `entry` positions count newest first, as the journal is read.
    static JournalIndex build(const NewestFirst<JournalEntry>& journal);
};

}  // namespace vorstel
