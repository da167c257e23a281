#pragma once
// The tables the journal hash chain keeps beside `journal_chain`, private to the ledger area. They
// are made the first time a key links an entry (not by a migration: a file that never had a key
// has none of them), and they are append-only like the chain itself:
//
//   journal_chain_key       one row, id 1: the fingerprint of the key that links the chain
//                           (LedgerIntegrity::keyFingerprint). Inserted once per chain.
//   journal_chain_head      one row per linking pass: `count` (the number of linked entries,
//                           primary key), `lastHash` (the hash of link `count`), `mac`
//                           (LedgerIntegrity::headMac under the key). The row with the largest
//                           count is the head.
//   journal_keyless_appends one row per entry stored while it could not be linked (no key, or a
//                           chain this key may not extend): `entryId`. After the head only such
//                           entries may wait for a link; any other unlinked entry there was not
//                           stored by this application. A row is written without a key, so it
//                           vouches for nothing: only the run that stored the entry, or the
//                           person's confirmation, has it linked (AccountingDatabase::WaitingEntries).
//   journal_chain_verified  one row per whole check of the chain that found nothing: `count` (the
//                           links it verified, primary key), `lastHash` (the hash of link `count`),
//                           `mac` (LedgerIntegrity::checkpointMac under the key). The row with the
//                           largest count is the last verified checkpoint. Made when the first
//                           checkpoint is kept; earlier versions never read it.
//   journal_disowned_entries one row per entry marked as stored without a key that the person
//                           said they did not record: `entryId`, `mac`
//                           (LedgerIntegrity::disownedMac under the key). Made at the first such
//                           answer; a row whose mac does not verify answers nothing.
//
// Each table has triggers that refuse UPDATE and DELETE with "The ledger chain is append-only.".
// A new chain (after the reset or a replacing restore) starts by dropping all five with the chain.
//
// Thread-safety: the functions work on the connection they are given; the caller serialises.

#include "ledger/LedgerIntegrity.h"
#include "ledger/SqliteConnection.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel::JournalChainTables {

// Creates the three tables and their triggers when missing (triggers also on tables an earlier
// version made without them).
void ensure(SqliteConnection& db);
// Drops the five tables (their triggers go with them). The chain table is the caller's.
void drop(SqliteConnection& db);

bool exists(SqliteConnection& db, std::string_view table);  // table: a fixed name, never input

std::optional<LedgerIntegrity::Hash> fingerprint(SqliteConnection& db);
void insertFingerprint(SqliteConnection& db, const LedgerIntegrity::Hash& fingerprint);

struct StoredHead {
    LedgerIntegrity::ChainHead head;
    LedgerIntegrity::Hash mac;
};
std::optional<StoredHead> latestHead(SqliteConnection& db);
void insertHead(SqliteConnection& db, const LedgerIntegrity::ChainHead& head, const LedgerIntegrity::Key& key);
// The same into tables this transaction knows are there as ensure leaves them: the connection's
// last commit wrote a head, and nothing has written to the file since.
void appendHead(SqliteConnection& db, const LedgerIntegrity::ChainHead& head, const LedgerIntegrity::Key& key);

// The last verified checkpoint as stored (its authentication is the caller's to check).
std::optional<StoredHead> latestCheckpoint(SqliteConnection& db);
// Keeps a checkpoint; one not beyond the latest is left out.
void insertCheckpoint(SqliteConnection& db, const LedgerIntegrity::ChainHead& checkpoint,
                      const LedgerIntegrity::Key& key);

void markKeyless(SqliteConnection& db, const std::vector<std::string>& entryIds);
std::vector<std::string> keylessIds(SqliteConnection& db);
bool isKeyless(SqliteConnection& db, const std::string& entryId);

// Keeps the person's answer that they did not record these entries, sealed under `key`.
void insertDisowned(SqliteConnection& db, const std::vector<std::string>& entryIds, const LedgerIntegrity::Key& key);
// The entries so answered whose seal verifies under `key`, in the order they were answered.
std::vector<std::string> disownedIds(SqliteConnection& db, const LedgerIntegrity::Key& key);

}  // namespace vorstel::JournalChainTables
