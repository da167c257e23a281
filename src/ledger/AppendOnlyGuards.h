#pragma once
// AppendOnlyGuards: the triggers that make the journal and its chain append-only in the books
// file, each refusing UPDATE or DELETE on one table with RAISE(ABORT, ...). There are 16: two on
// each of journal_entries and journal_lines (migration v3), journal_chain (v5), and the chain's own
// tables journal_chain_key, journal_chain_head, journal_keyless_appends, journal_chain_verified and
// journal_disowned_entries (JournalChainTables.h, made with their tables).
//
// Only an outside tool removes or changes one: the application's own ways of emptying the books
// drop a table together with its triggers and make both again. Opening a file checks them
// (AccountingDatabase), puts back what is missing or altered, and reports it.
//
// A trigger is judged by the text SQLite keeps for it in sqlite_master, with runs of white space
// taken as one space; the chain tables' triggers are only looked for while their table exists
// (a file that never had a key has none of those tables).
//
// Thread-safety: the functions work on the connection they are given; the caller serialises.

#include "ledger/SqliteConnection.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorstel::AppendOnlyGuards {

struct Guard {
    std::string_view name;
    std::string_view table;
    std::string_view statement;  // "UPDATE" or "DELETE"
    std::string_view message;
};

// The 16 guards, in the order the schema makes them.
const std::vector<Guard>& all();

// The statement that makes `guard`, as the schema writes it (with IF NOT EXISTS).
std::string createStatement(const Guard& guard);

// The names of the guards whose table exists but which are missing or not as the schema made them.
std::vector<std::string> missing(SqliteConnection& db);

// Makes the guards `names` names afresh (dropping what holds such a name first).
void restore(SqliteConnection& db, const std::vector<std::string>& names);

}  // namespace vorstel::AppendOnlyGuards
