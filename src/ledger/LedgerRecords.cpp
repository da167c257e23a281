/*
 * Moves journal entries, journal lines, schema versions and proposal audit records between SQLite
 * rows and record structs. The row readers take columns by position from shared column lists, and
 * raise LedgerFailure when a required column is NULL or a time cannot be parsed. JournalRowWriter
 * keeps two prepared inserts for repeated recording, while the free functions prepare their
 * statement on each call. No transaction is opened here, so a caller that needs an entry and its
 * lines stored together has to open one around the calls.
 */
#include "ledger/LedgerRecords.h"

#include "kit/DateCoding.h"

#include <algorithm>
#include <array>

namespace vorstel {

namespace {

// The order is a contract: entryFromRow reads by position from 0 and JournalRowWriter binds by
// position from 1, so memo is column 4 on reading and parameter 5 on writing. A new column also
// needs another question mark in entryInsertText.
constexpr std::string_view kEntryColumns =
    "id, transactionId, invoiceId, date, memo, totalDebitsCents, totalCreditsCents, isBalanced, createdAt, "
    "reversesEntryId, isReversal";
// Tied in the same way to lineFromRow, lineInsertText and the line overload of
// JournalRowWriter::insert.
constexpr std::string_view kLineColumns = "id, entryId, accountId, accountName, direction, amountCents";

// Builds the message from its three parts, for example "journal_entries.memo is NULL". Since it
// never returns, callers can use the value they checked straight after the call.
[[noreturn]] void corrupt(std::string_view table, std::string_view column, std::string_view detail) {
    throw LedgerFailure(
        LedgerStorageError::corruptRow(std::string(table) + "." + std::string(column) + " " + std::string(detail)));
}

// SQLite reads a NULL integer as 0, so without this check a missing amount would pass for a real
// zero.
void requirePresent(const SqliteStatement& row, int column, std::string_view table, std::string_view name) {
    if (row.isNull(column)) corrupt(table, name, "is NULL");
}

std::string text(const SqliteStatement& row, int column, std::string_view table, std::string_view name) {
    requirePresent(row, column, table, name);
    return row.columnText(column);
}

std::int64_t integer(const SqliteStatement& row, int column, std::string_view table, std::string_view name) {
    requirePresent(row, column, table, name);
    return row.columnInt(column);
}

Date time(const SqliteStatement& row, int column, std::string_view table, std::string_view name) {
    std::string value = text(row, column, table, name);
    auto parsed = parseDatabaseText(value);
    if (!parsed) corrupt(table, name, "'" + value + "' is not a time");
    return *parsed;
}

// Values in braces are evaluated left to right, so the leftmost bad column is the one reported.
// transactionId, invoiceId and reversesEntryId may be NULL; the rest must be present. Any non-zero
// flag reads as true, though the writer stores only 1 or 0.
JournalEntryRecord entryFromRow(const SqliteStatement& row) {
    constexpr std::string_view t = "journal_entries";
    return JournalEntryRecord{
        text(row, 0, t, "id"),
        row.columnOptionalText(1),
        row.columnOptionalText(2),
        time(row, 3, t, "date"),
        text(row, 4, t, "memo"),
        integer(row, 5, t, "totalDebitsCents"),
        integer(row, 6, t, "totalCreditsCents"),
        integer(row, 7, t, "isBalanced") != 0,
        time(row, 8, t, "createdAt"),
        row.columnOptionalText(9),
        integer(row, 10, t, "isReversal") != 0,
    };
}

// Only NULL counts as absent; text that is present but does not parse still fails in time().
std::optional<Date> optionalTime(const SqliteStatement& row, int column, std::string_view table,
                                 std::string_view name) {
    if (row.isNull(column)) return std::nullopt;
    return time(row, column, table, name);
}

// Shared by the insert and both fetches of audit rows. update() spells out its own list, so a new
// column has to be added there too.
constexpr std::string_view kAuditColumns =
    "id, createdAt, decisionAt, origin, rawUtterance, proposalType, proposalPayloadJson, status, safeToSpendDeltaCents";

ProposalAuditRecord auditFromRow(const SqliteStatement& row) {
    constexpr std::string_view t = "proposal_audit_log";
    return ProposalAuditRecord{
        text(row, 0, t, "id"),
        time(row, 1, t, "createdAt"),
        optionalTime(row, 2, t, "decisionAt"),
        text(row, 3, t, "origin"),
        row.columnOptionalText(4),
        text(row, 5, t, "proposalType"),
        text(row, 6, t, "proposalPayloadJson"),
        text(row, 7, t, "status"),
        integer(row, 8, t, "safeToSpendDeltaCents"),
    };
}

// The writing counterpart of optionalTime: an undecided proposal keeps an absent decisionAt rather
// than some placeholder time.
std::optional<std::string> optionalTimeText(const std::optional<Date>& date) {
    if (!date) return std::nullopt;
    return databaseText(*date);
}

JournalLineRecord lineFromRow(const SqliteStatement& row) {
    constexpr std::string_view t = "journal_lines";
    return JournalLineRecord{
        text(row, 0, t, "id"),          text(row, 1, t, "entryId"),   text(row, 2, t, "accountId"),
        text(row, 3, t, "accountName"), text(row, 4, t, "direction"), integer(row, 5, t, "amountCents"),
    };
}

}  // namespace

namespace {

// Made once: every recording prepares (or takes back) these two statements by their text.
const std::string& entryInsertText() {
    static const std::string text =
        "INSERT INTO journal_entries (" + std::string(kEntryColumns) + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    return text;
}

const std::string& lineInsertText() {
    static const std::string text =
        "INSERT INTO journal_lines (" + std::string(kLineColumns) + ") VALUES (?, ?, ?, ?, ?, ?)";
    return text;
}

}  // namespace

// The writer holds statements that belong to db, so it must not outlive the connection.
JournalRowWriter::JournalRowWriter(SqliteConnection& db)
    : entryInsert_(db.prepare(entryInsertText())), lineInsert_(db.prepare(lineInsertText())) {}

// The temporary date text lives until the inner call returns, which is long enough for its
// in-place binding.
void JournalRowWriter::insert(const JournalEntryRecord& r) { insert(r, databaseText(r.date)); }

// The texts are bound where they are, without a copy, and let go of (the statement reset) before
// the record they belong to can change.
void JournalRowWriter::insert(const JournalEntryRecord& r, std::string_view dateText) {
    // Held in a local because the statement refers to this text while it runs; a temporary made
    // inside the bind chain would be gone before run().
    const std::string createdAt = databaseText(r.createdAt);
    // SQLite refuses new bindings on a statement that was stepped and not reset. Resetting first
    // also covers an earlier insert that left by an exception before reaching the reset at the
    // end.
    entryInsert_.reset();
    entryInsert_.bindTextInPlace(1, r.id)
        .bindOptionalTextInPlace(2, r.transactionId)
        .bindOptionalTextInPlace(3, r.invoiceId)
        .bindTextInPlace(4, dateText)
        .bindTextInPlace(5, r.memo)
        .bind(6, r.totalDebitsCents)
        .bind(7, r.totalCreditsCents)
        .bind(8, r.isBalanced ? 1 : 0)
        .bindTextInPlace(9, createdAt)
        .bindOptionalTextInPlace(10, r.reversesEntryId)
        .bind(11, r.isReversal ? 1 : 0);
    entryInsert_.run();
    entryInsert_.reset();
}

void JournalRowWriter::insert(const JournalLineRecord& r) {
    // Follows the entry insert, but every text here belongs to r, so no local has to be kept
    // alive.
    lineInsert_.reset();
    lineInsert_.bindTextInPlace(1, r.id)
        .bindTextInPlace(2, r.entryId)
        .bindTextInPlace(3, r.accountId)
        .bindTextInPlace(4, r.accountName)
        .bindTextInPlace(5, r.direction)
        .bind(6, r.amountCents);
    lineInsert_.run();
    lineInsert_.reset();
}

namespace LedgerRecords {

std::vector<JournalEntryRecord> fetchAllEntries(SqliteConnection& db) {
    // Entries with an equal date are ordered by rowid, highest first, which keeps the order the
    // same from one fetch to the next.
    auto query =
        db.prepare("SELECT " + std::string(kEntryColumns) + " FROM journal_entries ORDER BY date DESC, rowid DESC");
    std::vector<JournalEntryRecord> records;
    while (query.step()) records.push_back(entryFromRow(query));
    return records;
}

std::optional<JournalEntryRecord> fetchEntry(SqliteConnection& db, const std::string& id) {
    auto query = db.prepare("SELECT " + std::string(kEntryColumns) + " FROM journal_entries WHERE id = ?");
    query.bindText(1, id);
    // An unknown id gives nullopt, while a row that exists but holds a bad column throws from
    // entryFromRow.
    if (!query.step()) return std::nullopt;
    return entryFromRow(query);
}

std::vector<JournalLineRecord> fetchAllLines(SqliteConnection& db) {
    // Ordered by rowid alone, so lines are not grouped by entry; a caller that wants groups has to
    // use entryId.
    auto query = db.prepare("SELECT " + std::string(kLineColumns) + " FROM journal_lines ORDER BY rowid");
    std::vector<JournalLineRecord> records;
    while (query.step()) records.push_back(lineFromRow(query));
    return records;
}

std::vector<JournalLineRecord> fetchLines(SqliteConnection& db, const std::string& entryId) {
    auto query =
        db.prepare("SELECT " + std::string(kLineColumns) + " FROM journal_lines WHERE entryId = ? ORDER BY rowid");
    // An id that matches no entry gives an empty vector, the same as an entry without lines.
    query.bindText(1, entryId);
    std::vector<JournalLineRecord> records;
    while (query.step()) records.push_back(lineFromRow(query));
    return records;
}

std::int64_t count(SqliteConnection& db, std::string_view table) {
    static constexpr std::array<std::string_view, 8> known{"journal_entries",    "journal_lines",     "journal_chain",
                                                           "app_state",          "app_state_corrupt", "schema_version",
                                                           "proposal_audit_log", "app_state_pieces"};
    // SQL cannot take a table name as a bound parameter, so the name is joined into the text below
    // and must first match this fixed list exactly. A new table has to be added to the list before
    // it can be counted.
    if (std::find(known.begin(), known.end(), table) == known.end())
        throw LedgerFailure(LedgerStorageError::database("no table " + std::string(table) + " to count", 1));
    auto query = db.prepare("SELECT count(*) FROM " + std::string(table));
    // The step result is not needed to tell whether a row came back: count(*) without grouping
    // yields one row, holding 0 for an empty table.
    query.step();
    return query.columnInt(0);
}

void insert(SqliteConnection& db, const SchemaVersionRecord& record) {
    auto statement = db.prepare("INSERT INTO schema_version (version, migratedAt) VALUES (?, ?)");
    // The date text is a temporary that ends with this statement, before run(), so the in-place
    // binding used by JournalRowWriter would not do here.
    statement.bind(1, record.version).bindText(2, databaseText(record.migratedAt));
    statement.run();
}

std::vector<SchemaVersionRecord> fetchSchemaVersions(SqliteConnection& db) {
    // Ascending order puts the highest version last.
    auto query = db.prepare("SELECT version, migratedAt FROM schema_version ORDER BY version");
    std::vector<SchemaVersionRecord> records;
    while (query.step())
        records.push_back(
            {integer(query, 0, "schema_version", "version"), time(query, 1, "schema_version", "migratedAt")});
    return records;
}

void insert(SqliteConnection& db, const ProposalAuditRecord& r) {
    auto statement = db.prepare("INSERT INTO proposal_audit_log (" + std::string(kAuditColumns) +
                                ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Positions follow kAuditColumns, counted from 1. The time texts are temporaries here as well,
    // hence the plain binds.
    statement.bindText(1, r.id)
        .bindText(2, databaseText(r.createdAt))
        .bindOptionalText(3, optionalTimeText(r.decisionAt))
        .bindText(4, r.origin)
        .bindOptionalText(5, r.rawUtterance)
        .bindText(6, r.proposalType)
        .bindText(7, r.proposalPayloadJson)
        .bindText(8, r.status)
        .bind(9, r.safeToSpendDeltaCents);
    statement.run();
}

bool update(SqliteConnection& db, const ProposalAuditRecord& r) {
    // The id moves to the end for the WHERE clause, so the other positions are one lower than in
    // the insert: createdAt is 2 there and 1 here. Every column but the id is overwritten, so r
    // must be a complete record; an absent decisionAt or rawUtterance replaces a stored one.
    auto statement = db.prepare(
        "UPDATE proposal_audit_log SET createdAt = ?, decisionAt = ?, origin = ?, rawUtterance = ?, proposalType = ?, "
        "proposalPayloadJson = ?, status = ?, safeToSpendDeltaCents = ? WHERE id = ?");
    statement.bindText(1, databaseText(r.createdAt))
        .bindOptionalText(2, optionalTimeText(r.decisionAt))
        .bindText(3, r.origin)
        .bindOptionalText(4, r.rawUtterance)
        .bindText(5, r.proposalType)
        .bindText(6, r.proposalPayloadJson)
        .bindText(7, r.status)
        .bind(8, r.safeToSpendDeltaCents)
        .bindText(9, r.id);
    statement.run();
    // changes() reports on the latest completed INSERT, UPDATE or DELETE of this connection, so no
    // other write may come between the update and this query. A matched row counts even if its
    // values stay the same; the result is false when no row has the id.
    auto changed = db.prepare("SELECT changes()");
    return changed.step() && changed.columnInt(0) > 0;
}

std::optional<ProposalAuditRecord> fetchProposalAudit(SqliteConnection& db, const std::string& id) {
    auto query = db.prepare("SELECT " + std::string(kAuditColumns) + " FROM proposal_audit_log WHERE id = ?");
    query.bindText(1, id);
    if (!query.step()) return std::nullopt;
    return auditFromRow(query);
}

std::vector<ProposalAuditRecord> fetchProposalAudits(SqliteConnection& db) {
    // Newest proposals come first, with rowid settling equal creation times. One corrupt row makes
    // the whole fetch throw, so no partial list is returned.
    auto query = db.prepare("SELECT " + std::string(kAuditColumns) +
                            " FROM proposal_audit_log ORDER BY createdAt DESC, rowid DESC");
    std::vector<ProposalAuditRecord> records;
    while (query.step()) records.push_back(auditFromRow(query));
    return records;
}

}  // namespace LedgerRecords

}  // namespace vorstel
