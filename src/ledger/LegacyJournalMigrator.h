#pragma once
// LegacyJournalMigrator: the one-time move of the legacy journal into the ledger database.
//
// Earlier versions kept the journal as one JSON array of JournalEntry values (default coding:
// UUID text, dates as seconds since 2001) in a data setting under "vorstel_swift_journals". The
// move copies it into journal_entries / journal_lines in one write transaction, checks the result
// against the database and returns a MigrationReport, which it also logs. The marker row
// schema_version(version 1, migratedAt) records that the move happened; once it exists every later
// pass only reads counts. The legacy setting is never written or removed here.
//
// Each legacy entry is screened on its own before anything is written, and a bad one is skipped
// and listed rather than failing the whole move:
//   - its postings are rebuilt as cents, each at least 1 cent (JournalEntry::validate), and its
//     debit and credit cents must be equal and above zero; the totals written are recomputed from
//     the postings, never taken from the stored totals;
//   - an entry or posting id that is already in the database, or repeats an earlier legacy one,
//     is skipped too.
// Listed line: "Entry [<ID>] '<memo>': Debits=<cents>c, Credits=<cents>c", followed by ". " and the
// reason when the sums alone do not show it. The reversal link (reversesEntryId, isReversal) is
// kept. The moved entries are chained by the database's next chaining pass.
//
// The move passes the database's write gate: with a start-up problem or a read-only reason it
// writes nothing (not even the marker), reports the refusal, and runs again at the next start.
//
// Runs on the caller's thread and blocks until the database work is done.

#include "kit/JsonCoding.h"
#include "ledger/AccountingDatabase.h"
#include "model/JournalEntry.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct MigrationReport {
    static constexpr std::string_view codingName = "MigrationReport";

    bool success = false;
    std::int64_t entriesReadFromLegacy = 0;
    std::int64_t entriesMigrated = 0;
    std::int64_t linesMigrated = 0;
    std::vector<std::string> unbalancedEntriesFound;
    std::int64_t totalDebitsCents = 0;
    std::int64_t totalCreditsCents = 0;
    std::optional<std::string> error;

    template <class Fields>
    void coding(Fields& f) {
        f.required("success", success);
        f.required("entriesReadFromLegacy", entriesReadFromLegacy);
        f.required("entriesMigrated", entriesMigrated);
        f.required("linesMigrated", linesMigrated);
        f.required("unbalancedEntriesFound", unbalancedEntriesFound);
        f.required("totalDebitsCents", totalDebitsCents);
        f.required("totalCreditsCents", totalCreditsCents);
        f.optional("error", error);
    }

    bool operator==(const MigrationReport&) const = default;
};

// The outcome of screening the legacy entries.
struct LegacyScreening {
    std::vector<JournalEntry> kept;    // in legacy order, rebuilt (totals from the postings)
    std::vector<std::string> skipped;  // one listed line per entry not moved, in legacy order
};

class LegacyJournalMigrator {
public:
    LegacyJournalMigrator() = delete;

    static constexpr std::int64_t targetSchemaVersion = 1;
    static constexpr std::string_view legacyJournalKey = "vorstel_swift_journals";

    static MigrationReport migrate(AccountingDatabase& database, const Settings& defaults, const Clock& clock);
    static bool isMigrationComplete(AccountingDatabase& database);

    // ---- The pure steps, exposed for tests ------------------------------------------------------

    // The legacy JSON array; nothing when it is not one.
    static Result<std::vector<JournalEntry>, json::CodingError> decodeLegacyJournal(std::string_view text);
    // Screens in order; ids in `storedEntryIds` / `storedLineIds` (upper-case text) are taken.
    static LegacyScreening screen(const std::vector<JournalEntry>& entries, const std::set<std::string>& storedEntryIds,
                                  const std::set<std::string>& storedLineIds);
    // "Entry [<ID>] '<memo>': Debits=<d>c, Credits=<c>c"
    static std::string listedLine(const JournalEntry& entry, std::int64_t debitsCents, std::int64_t creditsCents);
};

}  // namespace vorstel
