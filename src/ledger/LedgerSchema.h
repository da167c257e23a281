#pragma once
// The layout of the books file and the six migrations that build it, in the order they run:
//
//   1 v1_create_journal_tables      schema_version, journal_entries, journal_lines + 3 indexes
//   2 v2_create_proposal_audit_log  proposal_audit_log + 2 indexes
//   3 v3_append_only_ledger         journal_entries gains reversesEntryId, isReversal (default 0);
//                                   index on reversesEntryId; 4 triggers refusing UPDATE/DELETE
//   4 v4_create_app_state           app_state (one row, id 1), app_state_corrupt
//   5 v5_journal_chain              journal_chain + 2 triggers refusing UPDATE/DELETE
//   6 v6_app_state_pieces           app_state_pieces (the snapshot's pieces, by SHA-256 digest)
//
// Column conventions: ids are upper-case UUID text; DATETIME columns hold UTC text
// "yyyy-MM-dd HH:mm:ss.SSS" (databaseText); BOOLEAN columns 0 or 1; *Cents columns signed
// 64-bit whole cents.
//
// Bookkeeping: each applied migration's identifier is a row of `ledger_migrations`. A migration
// runs inside a savepoint (its own transaction, or nested in the caller's), with foreign-key
// checks deferred to its end and then checked; a failing migration leaves nothing of itself and
// is not recorded, and the run stops there. Tables are created only when absent; indexes are not
// guarded (they vanish with their tables); triggers use IF NOT EXISTS. The account reset drops
// the journal, chain, audit and snapshot-piece tables and `ledger_migrations`, after which the
// migrations rebuild exactly those tables, empty, and leave schema_version, app_state and
// app_state_corrupt alone.
//
// Thread-safety: the functions work on the connection they are given; the caller serialises.

#include "ledger/SqliteConnection.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct LedgerMigration {
    std::string_view identifier;
    std::string_view sql;  // one fixed text, possibly several statements
};

class LedgerMigrations {
public:
    static constexpr std::string_view kBookkeepingTable = "ledger_migrations";

    // The six migrations in registration order.
    static const std::vector<LedgerMigration>& all();

    // Identifiers recorded as applied, in the order they were applied. Empty for a new file.
    // Throws LedgerFailure.
    static std::vector<std::string> appliedIdentifiers(SqliteConnection& connection);

    // Applies, in order, each of the first `count` migrations that is not recorded yet. Throws
    // LedgerFailure with the failing migration's error; earlier migrations stay applied.
    static void migrate(SqliteConnection& connection, std::size_t count = all().size());
};

}  // namespace vorstel
