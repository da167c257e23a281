/*
 * Empties the books tables and refills them from a restored journal and snapshot, all inside one
 * writer transaction. replace drops the old tables, has the migrations build them again, and
 * passes each distinct entry to writeEntry, which checks it and turns its amounts into whole cents
 * before inserting rows. A failure thrown by any entry leaves the lambda before the commit, so the
 * entries already inserted do not stay either.
 */
#include "store/LedgerReplacement.h"

#include "kit/DateCoding.h"
#include "kit/Money.h"
#include "ledger/JournalChainTables.h"
#include "ledger/LedgerRecords.h"
#include "ledger/LedgerSchema.h"

#include <unordered_set>

namespace vorstel::LedgerReplacement {

namespace {

std::optional<std::string> idText(const std::optional<Uuid>& id) {
    if (!id) return std::nullopt;
    return id->text();
}

// The rows of one entry, checked whole before anything is inserted.
void writeEntry(JournalRowWriter& rows, const JournalEntry& entry, Date now) {
    const std::string entryId = entry.id.text();
    if (auto valid = entry.validate(); !valid)
        throw LedgerFailure(LedgerStorageError::unusableAmount(entryId));
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    std::vector<JournalLineRecord> lines;
    lines.reserve(entry.postings.size());
    for (const auto& posting : entry.postings) {
        // An amount toCents cannot convert refuses the entry. Summing integers keeps the
        // comparison below exact: debits of 10.10 and 20.20 against a credit of 30.30 give 1010 +
        // 2020 = 3030.
        auto cents = toCents(posting.amount);
        if (!cents) throw LedgerFailure(LedgerStorageError::unusableAmount(entryId));
        (posting.direction == BalanceDirection::debit ? debits : credits) += *cents;
        lines.push_back(JournalLineRecord{posting.id.text(), entryId, posting.accountId, posting.accountName,
                                          std::string(rawValue(posting.direction)), *cents});
    }
    if (debits != credits) throw LedgerFailure(LedgerStorageError::unbalancedEntry(entryId, debits, credits));
    rows.insert(JournalEntryRecord{entryId, idText(entry.transactionId), idText(entry.invoiceId), entry.date,
                                   entry.memo, debits, credits, true, now, idText(entry.reversesEntryId),
                                   entry.isReversal});
    for (const auto& line : lines) rows.insert(line);
}

}  // namespace

Result<void, LedgerStorageError> replace(AccountingDatabase& database, std::string_view snapshot,
                                         const std::vector<JournalEntry>& entries, Date now) {
    // A start-up problem returns here as immutableLedger, before the writer is taken and any table
    // is touched.
    if (const auto& problem = database.startupProblem()) return makeFailure(LedgerStorageError::immutableLedger(*problem));
    auto replaced = database.withWriter([&](SqliteConnection& db) {
        SqliteTransaction transaction(db);
        // The same re-creation as the reset, which the append-only triggers leave as the only way
        // to empty the journal; the set-aside snapshots stay.
        db.execute("DELETE FROM app_state");
        db.execute("DROP TABLE IF EXISTS proposal_audit_log");
        db.execute("DROP TABLE IF EXISTS journal_chain");
        // The restored journal starts a new chain, linked under this device's key.
        JournalChainTables::drop(db);
        db.execute("DROP TABLE IF EXISTS journal_lines");
        db.execute("DROP TABLE IF EXISTS journal_entries");
        db.execute("DROP TABLE IF EXISTS ledger_migrations");
        // Must follow the drops and precede the inserts, which need the journal tables back.
        LedgerMigrations::migrate(db);

        JournalRowWriter rows(db);
        std::unordered_set<Uuid> written;
        // The first entry with an id wins and later ones are skipped unchecked: ids A, B, A write
        // two entries.
        for (const auto& entry : entries)
            if (written.insert(entry.id).second) writeEntry(rows, entry, now);

        auto upsert = db.prepare(
            "INSERT INTO app_state (id, payload, updatedAt) VALUES (1, ?, ?)\n"
            "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, updatedAt = excluded.updatedAt");
        upsert.bindBlob(1, snapshot).bindText(2, databaseText(now));
        upsert.run();
        transaction.commit();
    });
    // Told only after a successful commit, since a failed replacement leaves the old chain in
    // place.
    if (replaced) database.noteChainRestarted();
    return replaced;
}

}  // namespace vorstel::LedgerReplacement
