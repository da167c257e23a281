/*
 * Moves a journal held as one JSON value in the settings into the ledger database, once. The
 * migrate method drives the other steps: it looks for the marker row, passes the write gate,
 * decodes the blob, asks the database which ids it already holds, screens the entries, writes the
 * kept ones and reads the result back. The first failure ends the pass with a report. Screening
 * itself touches no database, so the stored ids have to be looked up before it runs. The skipped
 * entries it lists go into every later report, whether that tells of success or failure.
 */
#include "ledger/LegacyJournalMigrator.h"

#include "ledger/JournalChainTables.h"

#include "kit/EnumRaw.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "ledger/LedgerRecords.h"

#include <fmt/format.h>

namespace vorstel {

namespace {

constexpr std::string_view kLegacyJournalMigratorArea = "[UserDefaultsToSQLiteMigrator]";

std::optional<std::string> legacyIdText(const std::optional<Uuid>& id) {
    if (!id) return std::nullopt;
    return id->text();
}

// The two sides in cents, each posting converted by itself; postings whose amount has no cents
// value, and additions that would overflow, are left out (the entry is refused for them anyway).
std::pair<std::int64_t, std::int64_t> sideCents(const JournalEntry& entry) {
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    for (const auto& posting : entry.postings) {
        auto cents = toCents(posting.amount);
        if (!cents) continue;
        std::int64_t& side = posting.direction == BalanceDirection::debit ? debits : credits;
        // The builtin stores the wrapped result even when it reports an overflow, so the sum goes
        // into a temporary and the side keeps its last good value. A debit of 1250 against credits
        // of 1000 and 250 ends as {1250, 1250}.
        std::int64_t sum = 0;
        if (!__builtin_add_overflow(side, *cents, &sum)) side = sum;
    }
    return {debits, credits};
}

bool markerExists(SqliteConnection& db) {
    // Preparing a SELECT on a table that does not exist is an error in SQLite, so the catalogue is
    // asked first; a database without schema_version then answers false rather than failing.
    auto table = db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    if (!table.step() || table.columnInt(0) == 0) return false;
    auto row = db.prepare("SELECT 1 FROM schema_version WHERE version = ?");
    row.bind(1, LegacyJournalMigrator::targetSchemaVersion);
    return row.step();
}

// Returns those ids for which the query finds a row. The SQL needs one placeholder, for the id; an
// empty list gives an empty set.
std::set<std::string> storedAmong(SqliteConnection& db, std::string_view sql, const std::vector<std::string>& ids) {
    std::set<std::string> stored;
    auto query = db.prepare(sql);
    for (const auto& id : ids) {
        // SQLite takes no new binding on a statement that has been stepped until it is reset, and
        // one prepared statement serves the whole list.
        query.reset();
        query.bindText(1, id);
        if (query.step()) stored.insert(id);
    }
    return stored;
}

// The defaults fit failures that come before decoding, when nothing has been counted or screened.
// Later callers pass the number read and, once screening has run, the skipped lines.
MigrationReport failed(std::string error, std::int64_t read = 0, std::vector<std::string> listed = {}) {
    MigrationReport report;
    report.success = false;
    report.entriesReadFromLegacy = read;
    report.unbalancedEntriesFound = std::move(listed);
    report.error = std::move(error);
    return report;
}

void logReport(const MigrationReport& report) {
    if (report.success)
        log::info(kLegacyJournalMigratorArea,
                  "Moved {} of {} legacy journal entries ({} lines; debits {} cents, credits {} cents)",
                  report.entriesMigrated, report.entriesReadFromLegacy, report.linesMigrated, report.totalDebitsCents,
                  report.totalCreditsCents);
    else log::error(kLegacyJournalMigratorArea, "Legacy journal move failed: {}", report.error.value_or(""));
    // Logged after either outcome, since a pass that failed while writing or checking has already
    // screened its entries.
    for (const auto& line : report.unbalancedEntriesFound)
        log::warning(kLegacyJournalMigratorArea, "Not moved: {}", line);
}

// Lets a return statement log the report and hand it back in one step. The already-done path in
// migrate returns without it, so a pass that finds the marker does not log the move again.
MigrationReport finish(MigrationReport report) {
    logReport(report);
    return report;
}

}  // namespace

Result<std::vector<JournalEntry>, json::CodingError> LegacyJournalMigrator::decodeLegacyJournal(std::string_view text) {
    return json::decodeText<std::vector<JournalEntry>>(text);
}

std::string LegacyJournalMigrator::listedLine(const JournalEntry& entry, std::int64_t debitsCents,
                                              std::int64_t creditsCents) {
    return fmt::format("Entry [{}] '{}': Debits={}c, Credits={}c", entry.id.text(), entry.memo, debitsCents,
                       creditsCents);
}

LegacyScreening LegacyJournalMigrator::screen(const std::vector<JournalEntry>& entries,
                                              const std::set<std::string>& storedEntryIds,
                                              const std::set<std::string>& storedLineIds) {
    LegacyScreening result;
    std::set<std::string> takenEntries = storedEntryIds;
    std::set<std::string> takenLines = storedLineIds;
    for (const auto& legacy : entries) {
        // The sums are taken before validation because every listed line shows them, also for
        // entries refused further down.
        const auto [debits, credits] = sideCents(legacy);
        std::string line = listedLine(legacy, debits, credits);
        // Equality alone would let an entry without postings through as 0 and 0, hence the second
        // test. Debits of 500 against credits of 400 stop here, and the line gets no added reason
        // because its figures show it.
        if (debits != credits || debits <= 0) {
            result.skipped.push_back(std::move(line));
            continue;
        }
        // Rebuilt through the constructor: totals come from the postings, and the chain's field
        // separators cannot survive in the memo or an account name.
        std::vector<JournalPosting> postings;
        postings.reserve(legacy.postings.size());
        for (const auto& p : legacy.postings)
            postings.emplace_back(p.id, p.accountId(), p.accountName(), p.direction, p.amount, p.currencyCode());
        JournalEntry entry(legacy.id, legacy.transactionId, legacy.invoiceId, legacy.date, legacy.memo.str(),
                           std::move(postings), legacy.reversesEntryId, legacy.isReversal);
        // Catches what the sums hide: a posting without a cents value was left out of them, so
        // 1000 against 1000 can still belong to an entry with a third posting that cannot be
        // stored.
        if (auto valid = entry.validate(); !valid) {
            result.skipped.push_back(line + ". " + description(valid.error()));
            continue;
        }
        const std::string id = entry.id.text();
        if (takenEntries.contains(id)) {
            result.skipped.push_back(line + ". The entry is already in the journal.");
            continue;
        }
        bool lineTaken = false;
        // Line ids are gathered per entry first. That catches an entry repeating one of its own
        // ids, and a refused entry leaves nothing behind in takenLines.
        std::set<std::string> ownLines;
        for (const auto& posting : entry.postings) {
            const std::string lineId = posting.id.text();
            if (takenLines.contains(lineId) || !ownLines.insert(lineId).second) lineTaken = true;
        }
        if (lineTaken) {
            result.skipped.push_back(line + ". A journal line of the entry is already in the journal.");
            continue;
        }
        // Ids count as taken only once their entry is kept. If an entry is skipped for 500 against
        // 400, a later one with the same id and 500 against 500 can still move, whereas a second
        // good copy is refused.
        takenEntries.insert(id);
        takenLines.insert(ownLines.begin(), ownLines.end());
        result.kept.push_back(std::move(entry));
    }
    return result;
}

bool LegacyJournalMigrator::isMigrationComplete(AccountingDatabase& database) {
    // False stands for a missing marker and for a failed read alike, so in both cases migrate goes
    // on to its write gate instead of reporting a finished move.
    bool done = false;
    auto read = database.withWriter([&](SqliteConnection& db) { done = markerExists(db); });
    return read && done;
}

MigrationReport LegacyJournalMigrator::migrate(AccountingDatabase& database, const Settings& defaults,
                                               const Clock& clock) {
    // 1–2. Already done: report what the database holds; a failed read counts as 0.
    if (isMigrationComplete(database)) {
        MigrationReport report;
        report.success = true;
        // Both entry counts describe the ledger as it is now, including entries added since the
        // move; the legacy setting is not opened on this path.
        const std::int64_t entries = database.entryCount().valueOr(0);
        report.entriesReadFromLegacy = entries;
        report.entriesMigrated = entries;
        report.linesMigrated = database.lineCount().valueOr(0);
        // The fallback only supplies zero totals; its balanced flag is not looked at here.
        auto balance = database.verifyLedgerBalance().valueOr(LedgerBalance{true, 0, 0});
        report.totalDebitsCents = balance.totalDebitsCents;
        report.totalCreditsCents = balance.totalCreditsCents;
        return report;
    }

    // Every path below writes, so it passes the same gate as any other write to the books.
    std::optional<std::string> refusal = database.startupProblem();
    if (!refusal) refusal = database.readOnlyReason();
    if (refusal) return finish(failed(LedgerStorageError::immutableLedger(*refusal).description()));

    // 3–4. No legacy data (a value of another kind counts as none): only the marker.
    const auto blob = defaults.dataValue(legacyJournalKey);
    if (!blob) {
        // With the marker in place, a later call takes the early return and does not look for a
        // legacy value again.
        auto written = database.withWriter([&](SqliteConnection& db) {
            SqliteTransaction transaction(db);
            LedgerRecords::insert(db, SchemaVersionRecord{targetSchemaVersion, clock.now()});
            transaction.commit();
        });
        if (!written) return finish(failed("Failed to initialize schema_version: " + written.error().description()));
        MigrationReport report;
        report.success = true;
        return report;
    }

    // 5. Decode; nothing is written when the data is not a journal.
    auto decoded = decodeLegacyJournal(std::string_view(reinterpret_cast<const char*>(blob->data()), blob->size()));
    // No marker is written on this path, so the next call tries the same data again.
    if (!decoded) return finish(failed("Legacy UserDefaults JSON decoding failed: " + decoded.error().description()));
    const auto& legacy = *decoded;
    const auto read = static_cast<std::int64_t>(legacy.size());

    // 6. Screen against what the database already holds.
    std::vector<std::string> entryIds;
    std::vector<std::string> lineIds;
    for (const auto& entry : legacy) {
        entryIds.push_back(entry.id.text());
        for (const auto& posting : entry.postings) lineIds.push_back(posting.id.text());
    }
    std::set<std::string> storedEntries;
    std::set<std::string> storedLines;
    auto looked = database.withWriter([&](SqliteConnection& db) {
        storedEntries = storedAmong(db, "SELECT 1 FROM journal_entries WHERE id = ?", entryIds);
        storedLines = storedAmong(db, "SELECT 1 FROM journal_lines WHERE id = ?", lineIds);
    });
    if (!looked) return finish(failed("SQLite migration transaction failed: " + looked.error().description(), read));
    LegacyScreening screening = screen(legacy, storedEntries, storedLines);

    // 7–8. One transaction for every kept entry and the marker.
    std::vector<std::string> movedIds;
    auto written = database.withWriter([&](SqliteConnection& db) {
        SqliteTransaction transaction(db);
        JournalRowWriter rows(db);
        for (const auto& entry : screening.kept) {
            const std::string id = entry.id.text();
            std::int64_t debits = 0;
            // The lines wait here because the entry row goes in before them and needs the debit
            // total, which is known only after the last posting.
            std::vector<JournalLineRecord> lines;
            for (const auto& posting : entry.postings) {
                // The dereference rests on screening: validate has accepted every kept entry, so
                // an amount without a cents value does not get this far.
                const std::int64_t cents = *toCents(posting.amount);
                if (posting.direction == BalanceDirection::debit) debits += cents;
                lines.push_back(JournalLineRecord{posting.id.text(), id, std::string(posting.accountId()),
                                                  std::string(posting.accountName()),
                                                  std::string(rawValue(posting.direction)), cents});
            }
            // The debit sum fills both totals, since screening keeps only entries whose sides are
            // equal: 1250 of debits means 1250 of credits.
            rows.insert(JournalEntryRecord{id, legacyIdText(entry.transactionId), legacyIdText(entry.invoiceId),
                                           entry.date, entry.memo.str(), debits, debits, true, clock.now(),
                                           legacyIdText(entry.reversesEntryId), entry.isReversal});
            for (const auto& line : lines) rows.insert(line);
        }
        // Stored without a link: the next chaining pass of this process links them, also after an
        // existing head.
        movedIds.clear();
        for (const auto& entry : screening.kept) movedIds.push_back(entry.id.text());
        JournalChainTables::markKeyless(db, movedIds);
        // The marker shares the transaction with the rows. Stored without them, it would make
        // later calls report a finished move while the entries were still only in the legacy
        // setting.
        LedgerRecords::insert(db, SchemaVersionRecord{targetSchemaVersion, clock.now()});
        transaction.commit();
    });
    if (!written)
        return finish(failed("SQLite migration transaction failed: " + written.error().description(), read,
                             std::move(screening.skipped)));
    // Comes after the success test, so that the database object is not told of ids whose rows were
    // not stored.
    database.noteStoredWithoutLink(movedIds);

    // 9. Check the result against the database.
    const auto kept = static_cast<std::int64_t>(screening.kept.size());
    // These reads come after the commit, so a failed check is reported but takes nothing back.
    auto entries = database.entryCount();
    auto lines = database.lineCount();
    auto balance = database.verifyLedgerBalance();
    // Holds the first problem only. Failed reads are tested before any comparison, so each value
    // dereferenced below is there.
    std::optional<std::string> reason;
    if (!entries) reason = entries.error().description();
    else if (!lines) reason = lines.error().description();
    else if (!balance) reason = balance.error().description();
    else if (*entries != kept)
        reason = LedgerStorageError::migrationMismatch(
                     fmt::format("Entry count mismatch: expected {}, got {}", kept, *entries))
                     .description();
    else if (!balance->isBalanced)
        reason = LedgerStorageError::migrationMismatch(
                     fmt::format("Post-migration database ledger is unbalanced: debits={}, credits={}",
                                 balance->totalDebitsCents, balance->totalCreditsCents))
                     .description();
    if (reason) return finish(failed("Verification assertion failed: " + *reason, read, std::move(screening.skipped)));

    // 10.
    MigrationReport report;
    report.success = true;
    report.entriesReadFromLegacy = read;
    // Taken from the table rather than from the kept list; the check above has already made sure
    // the two agree.
    report.entriesMigrated = *entries;
    report.linesMigrated = *lines;
    report.unbalancedEntriesFound = std::move(screening.skipped);
    report.totalDebitsCents = balance->totalDebitsCents;
    report.totalCreditsCents = balance->totalCreditsCents;
    return finish(std::move(report));
}

}  // namespace vorstel
