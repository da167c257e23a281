/*
 * Builds the SQL for a fixed list of triggers, compares it with what sqlite_master holds and
 * recreates the ones that differ. The installed text and the expected text both come from one
 * builder, so a trigger just made compares equal to its guard. A caller passes the names that
 * missing() returns to restore(), which looks them up in the same list. Nothing is kept between
 * calls except that constant list.
 */
#include "ledger/AppendOnlyGuards.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace vorstel::AppendOnlyGuards {

namespace {

// These messages are part of the compared trigger text: after a reworded one, triggers already in
// a file no longer match and missing() names them. They go between single quotes unescaped, so
// they must contain no apostrophe.
constexpr std::string_view kEntriesUpdate = "Journal entries are strictly append-only. UPDATE is prohibited.";
constexpr std::string_view kEntriesDelete = "Journal entries are strictly append-only. DELETE is prohibited.";
constexpr std::string_view kLinesUpdate = "Journal lines are strictly append-only. UPDATE is prohibited.";
constexpr std::string_view kLinesDelete = "Journal lines are strictly append-only. DELETE is prohibited.";
constexpr std::string_view kChain = "The ledger chain is append-only.";

// The trigger's text as SQLite keeps it (without IF NOT EXISTS), or with it.
std::string triggerText(const Guard& guard, bool ifNotExists) {
    std::string text = ifNotExists ? "CREATE TRIGGER IF NOT EXISTS " : "CREATE TRIGGER ";
    text.append(guard.name);
    text += " BEFORE ";
    text.append(guard.statement);
    text += " ON ";
    text.append(guard.table);
    text += " FOR EACH ROW BEGIN SELECT RAISE(ABORT, '";
    text.append(guard.message);
    // No semicolon here, because SQLite keeps the text only up to END; createStatement adds it for
    // execution.
    text += "'); END";
    return text;
}

// Runs of white space as one space, none at either end.
std::string squeezed(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A space is only noted here and written before the next visible character, so leading
            // and trailing runs vanish: "  a \n b " gives "a b".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace

const std::vector<Guard>& all() {
    // The views in each guard point at string literals, which live as long as the program.
    static const std::vector<Guard> guards{
        {"prevent_journal_entries_update", "journal_entries", "UPDATE", kEntriesUpdate},
        {"prevent_journal_entries_delete", "journal_entries", "DELETE", kEntriesDelete},
        {"prevent_journal_lines_update", "journal_lines", "UPDATE", kLinesUpdate},
        {"prevent_journal_lines_delete", "journal_lines", "DELETE", kLinesDelete},
        {"prevent_journal_chain_update", "journal_chain", "UPDATE", kChain},
        {"prevent_journal_chain_delete", "journal_chain", "DELETE", kChain},
        {"prevent_journal_chain_key_update", "journal_chain_key", "UPDATE", kChain},
        {"prevent_journal_chain_key_delete", "journal_chain_key", "DELETE", kChain},
        {"prevent_journal_chain_head_update", "journal_chain_head", "UPDATE", kChain},
        {"prevent_journal_chain_head_delete", "journal_chain_head", "DELETE", kChain},
        {"prevent_journal_keyless_update", "journal_keyless_appends", "UPDATE", kChain},
        {"prevent_journal_keyless_delete", "journal_keyless_appends", "DELETE", kChain},
        {"prevent_journal_chain_verified_update", "journal_chain_verified", "UPDATE", kChain},
        {"prevent_journal_chain_verified_delete", "journal_chain_verified", "DELETE", kChain},
        {"prevent_journal_disowned_update", "journal_disowned_entries", "UPDATE", kChain},
        {"prevent_journal_disowned_delete", "journal_disowned_entries", "DELETE", kChain},
    };
    return guards;
}

std::string createStatement(const Guard& guard) { return triggerText(guard, true) + ";"; }

std::vector<std::string> missing(SqliteConnection& db) {
    std::unordered_map<std::string, std::string> kept;  // name → text, of the triggers and tables there are
    std::vector<std::string> tables;
    {
        auto query = db.prepare("SELECT type, name, sql FROM sqlite_master WHERE type IN ('trigger', 'table')");
        while (query.step()) {
            if (query.columnTextView(0) == "table") tables.emplace_back(query.columnTextView(1));
            else kept[std::string(query.columnTextView(1))] = squeezed(query.columnTextView(2));
        }
    }
    std::vector<std::string> names;
    for (const auto& guard : all()) {
        // A guard whose table is absent is not reported, as CREATE TRIGGER on it would fail in
        // restore().
        if (std::find(tables.begin(), tables.end(), guard.table) == tables.end()) continue;
        const auto found = kept.find(std::string(guard.name));
        // The text includes the table and the statement, so a trigger with the right name on
        // another table counts as altered. Letter case counts too.
        if (found == kept.end() || found->second != squeezed(triggerText(guard, false))) names.emplace_back(guard.name);
    }
    return names;
}

void restore(SqliteConnection& db, const std::vector<std::string>& names) {
    for (const auto& guard : all()) {
        if (std::find(names.begin(), names.end(), guard.name) == names.end()) continue;
        // The drop has to come first: with IF NOT EXISTS, the create would silently leave an
        // altered trigger of the same name in place.
        db.execute("DROP TRIGGER IF EXISTS " + std::string(guard.name));
        db.execute(createStatement(guard));
    }
}

}  // namespace vorstel::AppendOnlyGuards
