#pragma once
// Edits a stored journal entry's memo behind the application's back, as someone with the file and
// an SQLite shell would: the triggers that refuse such an edit are dropped first. (An edited amount
// would already contradict the transaction's records at opening, before any link is checked.)

#include "kit/Uuid.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/SqliteConnection.h"

#include <string>
#include <vector>

namespace vorstel::testing {

inline bool editMemoBehindTheApplication(AccountingDatabase& database, const Uuid& entryId) {
    auto done = database.withWriter([&](SqliteConnection& db) {
        std::vector<std::string> triggers;
        auto query = db.prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (query.step()) triggers.push_back(query.columnText(0));
        for (const auto& name : triggers) db.execute("DROP TRIGGER " + name);
        auto edit = db.prepare("UPDATE journal_entries SET memo = memo || ' (paid)' WHERE id = ?");
        edit.bindText(1, entryId.text());
        edit.step();
    });
    return done.ok();
}

}  // namespace vorstel::testing
