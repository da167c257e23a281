// Fuzz target for the journal chain's verifier: a small chained journal is stored, then the input
// edits its rows behind the ledger's back (the append-only triggers dropped first, as someone
// editing the file would) and the chain is verified. It must never crash, and a check that comes
// out clean must mean the journal still holds every entry exactly as it was hashed: any entry
// added beside them is one the file records as stored while no key was available.
//
// Input: a list of edits, each
//   table (1 byte) · row (1 byte) · operation (1 byte) · column (1 byte) · value
// over journal_entries, journal_lines, journal_chain, journal_chain_key, journal_chain_head and
// journal_keyless_appends; rows and columns are taken modulo what the table holds. Operations:
// set the column to the value, delete the row, or add a copy of the row with the column set to the
// value. A value is a type byte (0 NULL, 1 integer of 8 bytes, 2 text, 3 blob, 4 the same column of
// another row) followed by its bytes (text and blob: a length byte first).
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"
#include "platform/Clock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vorstel;

constexpr std::array<std::string_view, 6> kTables = {"journal_entries",    "journal_lines",      "journal_chain",
                                                     "journal_chain_key",  "journal_chain_head", "journal_keyless_appends"};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string bytes(std::size_t count) {
        std::string out;
        while (count-- > 0 && at_ < size_) out += static_cast<char>(data_[at_++]);
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

LedgerKey fuzzKey() {
    LedgerKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 11 + 5);
    return key;
}

// Fixed ids, so an input edits the same journal every time it runs.
Uuid fixedId(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "8C1A%04X-0000-4000-8000-000000000000", static_cast<unsigned>(n));
    return *Uuid::parse(text);
}

std::vector<JournalEntry> journal() {
    std::vector<JournalEntry> entries;
    int next = 0;
    const char* memos[] = {"Opening float", "Paper", "Invoice 12 paid", "Rent"};
    for (int i = 0; i < 4; ++i) {
        const double amount = 12.5 + i * 7.25;
        const Uuid id = fixedId(next++);
        const Uuid transaction = fixedId(next++);
        const Uuid debit = fixedId(next++);
        const Uuid credit = fixedId(next++);
        entries.emplace_back(id, transaction, std::nullopt,
                             Date::fromUnixSeconds(1'700'000'000.0 + i * 86'400.0), memos[i],
                             std::vector<JournalPosting>{
                                 JournalPosting(debit, "6200", "Office Supplies", BalanceDirection::debit, amount, "AUD"),
                                 JournalPosting(credit, "1010", "Cash & Bank", BalanceDirection::credit, amount, "AUD")},
                             std::nullopt, false);
    }
    return entries;
}

std::vector<std::string> columnsOf(SqliteConnection& db, std::string_view table) {
    std::vector<std::string> columns;
    auto query = db.prepare("SELECT name FROM pragma_table_info(?)");
    query.bindText(1, table);
    while (query.step()) columns.push_back(query.columnText(0));
    return columns;
}

std::vector<std::int64_t> rowidsOf(SqliteConnection& db, std::string_view table) {
    std::vector<std::int64_t> rowids;
    auto query = db.prepare("SELECT rowid FROM " + std::string(table) + " ORDER BY rowid");
    while (query.step()) rowids.push_back(query.columnInt(0));
    return rowids;
}

// Binds the value the input names to parameter 1 of `statement`.
void bindValue(SqliteConnection& db, SqliteStatement& statement, Input& in, std::string_view table,
               const std::string& column, const std::vector<std::int64_t>& rowids) {
    switch (in.byte() % 5) {
        case 0: statement.bindNull(1); return;
        case 1: {
            std::uint64_t value = 0;
            for (int i = 0; i < 8; ++i) value = (value << 8) | in.byte();
            statement.bind(1, static_cast<std::int64_t>(value));
            return;
        }
        case 2: statement.bindText(1, in.bytes(in.byte())); return;
        case 3: statement.bindBlob(1, in.bytes(in.byte())); return;
        default: {
            if (rowids.empty()) {
                statement.bindNull(1);
                return;
            }
            const std::int64_t other = rowids[in.byte() % rowids.size()];
            auto query = db.prepare("SELECT " + column + " FROM " + std::string(table) + " WHERE rowid = ?");
            query.bind(1, other);
            if (query.step() && !query.isNull(0)) statement.bindBlob(1, query.columnBlobView(0));
            else statement.bindNull(1);
            return;
        }
    }
}

void applyEdit(SqliteConnection& db, Input& in) {
    const std::string_view table = kTables[in.byte() % kTables.size()];
    const std::uint8_t rowPick = in.byte();
    const std::uint8_t operation = in.byte() % 3;
    const std::uint8_t columnPick = in.byte();
    const auto rowids = rowidsOf(db, table);
    const auto columns = columnsOf(db, table);
    if (columns.empty()) return;
    if (rowids.empty()) {
        // Nothing to edit or copy: an added row holds the value in the column, the rest left empty.
        if (operation != 2) return;
        const std::string& column = columns[columnPick % columns.size()];
        auto insert = db.prepare("INSERT INTO " + std::string(table) + " (" + column + ") VALUES (?1)");
        bindValue(db, insert, in, table, column, {});
        insert.run();
        return;
    }
    const std::int64_t rowid = rowids[rowPick % rowids.size()];
    const std::string& column = columns[columnPick % columns.size()];
    const std::string name(table);
    if (operation == 1) {
        auto remove = db.prepare("DELETE FROM " + name + " WHERE rowid = ?");
        remove.bind(1, rowid);
        remove.run();
        return;
    }
    if (operation == 0) {
        auto update = db.prepare("UPDATE " + name + " SET " + column + " = ?1 WHERE rowid = ?2");
        bindValue(db, update, in, table, column, rowids);
        update.bind(2, rowid);
        update.run();
        return;
    }
    std::string select;
    std::string names;
    for (const auto& c : columns) {
        names += (names.empty() ? "" : ", ") + c;
        select += (select.empty() ? "" : ", ") + (c == column ? std::string("?1") : c);
    }
    auto copy = db.prepare("INSERT INTO " + name + " (" + names + ") SELECT " + select + " FROM " + name +
                           " WHERE rowid = ?2");
    bindValue(db, copy, in, table, column, rowids);
    copy.bind(2, rowid);
    copy.run();
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto made = AccountingDatabase::makeInMemory(std::make_shared<FakeClock>(Date::fromUnixSeconds(1'765'000'000)));
    if (!made) fail("no in-memory books");
    auto books = std::move(made).value();
    const LedgerKey key = fuzzKey();
    books->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
    const auto original = journal();
    if (!books->saveJournalEntries(original)) fail("the journal could not be stored");
    if (books->verifyChain() != LedgerIntegrity::Check::clean()) fail("the untouched chain does not verify");

    Input in(data, size);
    (void)books->withWriter([&](SqliteConnection& db) {
        std::vector<std::string> triggers;
        auto query = db.prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (query.step()) triggers.push_back(query.columnText(0));
        for (const auto& trigger : triggers) db.execute("DROP TRIGGER \"" + trigger + "\"");
        while (!in.empty()) {
            try {
                applyEdit(db, in);
            } catch (const std::exception&) {
                // A refused edit (a constraint, a type) leaves the file as it was; the next one runs.
            }
        }
    });

    const auto check = books->verifyChain();
    if (check != books->verifyChain()) fail("two checks of the same file disagree");
    if (check != LedgerIntegrity::Check::clean()) return 0;

    // Clean: every entry is there as it was hashed, and anything else was stored without a key.
    auto stored = books->fetchAllJournalEntries("AUD");
    if (!stored) fail("a journal that passed its check cannot be read");
    std::map<Uuid, std::string> now;
    for (const auto& entry : stored.value()) now.emplace(entry.id, LedgerIntegrity::canonical(entry));
    for (const auto& entry : original) {
        auto found = now.find(entry.id);
        if (found == now.end()) fail("an entry was removed and the check passed");
        if (found->second != LedgerIntegrity::canonical(entry)) fail("an entry was changed and the check passed");
        now.erase(found);
    }
    if (now.empty()) return 0;
    std::set<std::string> keyless;
    (void)books->withWriter([&](SqliteConnection& db) {
        auto query = db.prepare("SELECT entryId FROM journal_keyless_appends");
        while (query.step()) keyless.insert(query.columnText(0));
    });
    for (const auto& [id, bytes] : now)
        if (!keyless.contains(id.text())) fail("an entry was added and the check passed");
    return 0;
}
