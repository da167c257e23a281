#pragma once
// Row records: one value type per row of the journal tables and of schema_version, with the
// fields in column order, and the statements that write and read them. A record maps to its row
// one to one; turning journal rows into JournalEntry values is AccountingDatabase's work.
//
// Reading a row needs every non-optional column present and not NULL, and every DATETIME column
// in the database form; anything else fails with LedgerStorageError::corruptRow naming the table
// and column. An optional field reads NULL as absent; writing an absent field writes NULL.
//
// Thread-safety: plain values; the statements run on the connection they are given.

#include "kit/Date.h"
#include "ledger/SqliteConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

struct SchemaVersionRecord {
    std::int64_t version = 0;
    Date migratedAt;
    bool operator==(const SchemaVersionRecord&) const = default;
};

struct JournalEntryRecord {
    std::string id;
    std::optional<std::string> transactionId;
    std::optional<std::string> invoiceId;
    Date date;
    std::string memo;
    std::int64_t totalDebitsCents = 0;
    std::int64_t totalCreditsCents = 0;
    bool isBalanced = true;
    Date createdAt;
    std::optional<std::string> reversesEntryId;
    bool isReversal = false;
    bool operator==(const JournalEntryRecord&) const = default;
};

struct JournalLineRecord {
    std::string id;
    std::string entryId;
    std::string accountId;
    std::string accountName;
    std::string direction;
    std::int64_t amountCents = 0;
    bool operator==(const JournalLineRecord&) const = default;
};

struct ProposalAuditRecord {
    std::string id;
    Date createdAt;
    std::optional<Date> decisionAt;
    std::string origin;  // "voice", "conversational_ai" or "tool_call"
    std::optional<std::string> rawUtterance;
    std::string proposalType;  // "add_transaction", "correct_category" or "agent_" + tool name
    std::string proposalPayloadJson;
    std::string status;  // "proposed", "confirmed" or "rejected"
    std::int64_t safeToSpendDeltaCents = 0;
    bool operator==(const ProposalAuditRecord&) const = default;
};

// Inserts journal rows through two statements prepared once, for a whole batch of writes.
// Plain inserts: a duplicate key or a refused check fails with SQLite's error.
class JournalRowWriter {
public:
    explicit JournalRowWriter(SqliteConnection& db);
    void insert(const JournalEntryRecord& record);
    // The same, with the record's date already written as the books store it (databaseText).
    void insert(const JournalEntryRecord& record, std::string_view dateText);
    void insert(const JournalLineRecord& record);

private:
    SqliteStatement entryInsert_;
    SqliteStatement lineInsert_;
};

namespace LedgerRecords {

// Journal entries newest first by date, rows written later first among equal dates.
std::vector<JournalEntryRecord> fetchAllEntries(SqliteConnection& db);
std::optional<JournalEntryRecord> fetchEntry(SqliteConnection& db, const std::string& id);
// Lines in the order they were written; all of them, or those of one entry.
std::vector<JournalLineRecord> fetchAllLines(SqliteConnection& db);
std::vector<JournalLineRecord> fetchLines(SqliteConnection& db, const std::string& entryId);
std::int64_t count(SqliteConnection& db, std::string_view table);  // table: a fixed name, never input

void insert(SqliteConnection& db, const SchemaVersionRecord& record);
void insert(SqliteConnection& db, const ProposalAuditRecord& record);
// Replaces every column of the row with the record's id; false when there is no such row.
bool update(SqliteConnection& db, const ProposalAuditRecord& record);
std::optional<ProposalAuditRecord> fetchProposalAudit(SqliteConnection& db, const std::string& id);
// Newest first by creation time.
std::vector<ProposalAuditRecord> fetchProposalAudits(SqliteConnection& db);
std::vector<SchemaVersionRecord> fetchSchemaVersions(SqliteConnection& db);

}  // namespace LedgerRecords

}  // namespace vorstel
