// Fuzz target for the one-time move of the legacy journal: earlier versions kept the journal as
// JSON in a setting, and whatever that setting holds must never crash the move or the books. The
// move runs on a fresh in-memory book each time.
//
// What it promises: text that is not a journal writes nothing (and the move runs again at the next
// start); a journal is moved in full, each entry either stored or listed as skipped, the stored
// journal balanced and every stored entry one the books accept; the move happens once.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ledger/LegacyJournalMigrator.h"

namespace {

using namespace vorstel;

}  // namespace

VORSTEL_FUZZ_TARGET(LegacyJournalFuzz) {
    fuzzing::silenceLog();
    static const auto clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(800'000'000));
    using Migrator = LegacyJournalMigrator;

    const std::string_view text = fuzzing::inputText(data, size);
    InMemorySettings defaults;
    VORSTEL_FUZZ_CHECK(
        defaults.setData(Migrator::legacyJournalKey, std::vector<std::uint8_t>(text.begin(), text.end())));
    auto database = AccountingDatabase::makeInMemory(clock).value();

    const MigrationReport report = Migrator::migrate(*database, defaults, *clock);
    const auto legacy = Migrator::decodeLegacyJournal(text);
    if (!legacy) {
        VORSTEL_FUZZ_CHECK(!report.success && report.error);
        VORSTEL_FUZZ_CHECK(database->entryCount().value() == 0);
        VORSTEL_FUZZ_CHECK(!Migrator::isMigrationComplete(*database));
        return 0;
    }

    VORSTEL_FUZZ_CHECK(report.success);
    VORSTEL_FUZZ_CHECK(report.entriesReadFromLegacy == static_cast<std::int64_t>(legacy->size()));
    VORSTEL_FUZZ_CHECK(report.entriesMigrated + static_cast<std::int64_t>(report.unbalancedEntriesFound.size()) ==
                       report.entriesReadFromLegacy);
    VORSTEL_FUZZ_CHECK(report.totalDebitsCents == report.totalCreditsCents);
    VORSTEL_FUZZ_CHECK(database->entryCount().value() == report.entriesMigrated);
    VORSTEL_FUZZ_CHECK(Migrator::isMigrationComplete(*database));

    const auto stored = database->fetchAllJournalEntries("AUD");
    VORSTEL_FUZZ_CHECK(stored.ok());
    VORSTEL_FUZZ_CHECK(static_cast<std::int64_t>(stored->size()) == report.entriesMigrated);
    for (const auto& entry : *stored) VORSTEL_FUZZ_CHECK(entry.validate().ok());

    // Once moved, a second pass only reads the counts.
    const MigrationReport again = Migrator::migrate(*database, defaults, *clock);
    VORSTEL_FUZZ_CHECK(again.success && again.entriesMigrated == report.entriesMigrated);
    VORSTEL_FUZZ_CHECK(database->entryCount().value() == report.entriesMigrated);
    return 0;
}
