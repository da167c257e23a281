/*
 * Exercises the SQLite connection: statements it keeps and hands out again, scripts it runs more
 * than once, and values read in pieces straight from the file. A statement goes back to the
 * connection when its variable leaves scope, so the braces, loops and lambdas here decide when it
 * can be reused. Reuse is seen through the count of compiled statements, read before and after a
 * step. The piecewise reads work through two callbacks: one supplies room for a given length, the
 * other is told how much was filled in and may stop the read.
 */
#include "ledger/SqliteConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

std::unique_ptr<SqliteConnection> tableOfNumbers() {
    auto db = SqliteConnection::openInMemory();
    db->execute("CREATE TABLE numbers (n INTEGER NOT NULL, label TEXT)");
    return db;
}

// Every call uses the same text, and the statement is handed back on return, so the next call can
// reuse it. count(*) gives a row even when nothing matches; -1 can only mean that no row came.
std::int64_t countOf(SqliteConnection& db, std::int64_t n) {
    auto query = db.prepare("SELECT count(*) FROM numbers WHERE n = ?");
    query.bind(1, n);
    return query.step() ? query.columnInt(0) : -1;
}

TEST(SqliteConnection, AStatementHandedBackIsReusedWithItsBindingsCleared) {
    auto db = tableOfNumbers();
    for (std::int64_t n = 1; n <= 3; ++n) {
        auto insert = db->prepare("INSERT INTO numbers (n, label) VALUES (?, ?)");
        insert.bind(1, n);
        if (n == 1) insert.bindText(2, "one");  // later rows bind no label: it must not stay bound
        insert.run();
    }
    const auto compiled = db->compiledStatements();
    EXPECT_EQ(countOf(*db, 2), 1);
    EXPECT_EQ(countOf(*db, 3), 1);
    EXPECT_EQ(db->compiledStatements(), compiled + 1) << "the count query is compiled once";

    auto labels = db->prepare("SELECT count(*) FROM numbers WHERE label IS NULL");
    ASSERT_TRUE(labels.step());
    // Rows 2 and 3 have no label. Had "one" stayed bound, the count would be 0.
    EXPECT_EQ(labels.columnInt(0), 2);
}

TEST(SqliteConnection, TwoStatementsOfOneTextInUseAtOnceAreSeparate) {
    auto db = tableOfNumbers();
    db->execute("INSERT INTO numbers (n) VALUES (1), (2), (3)");
    auto outer = db->prepare("SELECT n FROM numbers ORDER BY n");
    std::string seen;
    while (outer.step()) {
        // The outer statement is still mid-read. If the inner one shared it, its step would move
        // the outer loop on; as a separate one it starts at row 1 each time, hence 11, 21, 31.
        auto inner = db->prepare("SELECT n FROM numbers ORDER BY n");
        ASSERT_TRUE(inner.step());
        seen += std::to_string(outer.columnInt(0)) + std::to_string(inner.columnInt(0)) + " ";
    }
    EXPECT_EQ(seen, "11 21 31 ");
}

TEST(SqliteConnection, AKeptStatementHoldsNoLockAndFollowsSchemaChanges) {
    auto db = tableOfNumbers();
    db->execute("INSERT INTO numbers (n) VALUES (7)");
    {
        auto query = db->prepare("SELECT * FROM numbers");
        ASSERT_TRUE(query.step());  // left mid-way: handing it back must end its read
    }
    // A table read by an unfinished statement cannot be dropped.
    db->execute("DROP TABLE numbers");
    db->execute("CREATE TABLE numbers (n INTEGER NOT NULL, label TEXT, extra INTEGER DEFAULT 5)");
    db->execute("INSERT INTO numbers (n) VALUES (8)");
    // The same text as before the drop, now over a table with a third column: only a statement
    // compiled again for the new table can give the 5.
    auto query = db->prepare("SELECT * FROM numbers");
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.columnInt(0), 8);
    EXPECT_EQ(query.columnInt(2), 5);
}

TEST(SqliteConnection, AFailedStepLeavesTheKeptStatementUsable) {
    auto db = SqliteConnection::openInMemory();
    db->execute("CREATE TABLE once (id TEXT PRIMARY KEY)");
    auto insert = [&](const char* id) {
        auto statement = db->prepare("INSERT INTO once (id) VALUES (?)");
        statement.bindText(1, id);
        statement.run();
    };
    insert("a");
    // The error leaves through the lambda, where the statement is handed back after its failed
    // step; the next insert has the same text and must not meet that failure again.
    EXPECT_THROW(insert("a"), LedgerFailure);
    insert("b");
    auto count = db->prepare("SELECT count(*) FROM once");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt(0), 2);
}

TEST(SqliteConnection, AScriptRunAgainMakesWhatWasDroppedSinceAndCompilesOnce) {
    auto db = SqliteConnection::openInMemory();
    // The trigger's body has a semicolon of its own, so cutting the script at each semicolon would
    // break it apart.
    constexpr std::string_view script = R"sql(
CREATE TABLE IF NOT EXISTS a (n INTEGER);
CREATE TABLE IF NOT EXISTS b (n INTEGER);
CREATE TRIGGER IF NOT EXISTS no_update BEFORE UPDATE ON a BEGIN SELECT RAISE(ABORT, 'kept'); END;
)sql";
    auto tables = [&] {
        // The inner ORDER BY makes the joined names come in a fixed order. sqlite_master lists
        // triggers too, so the trigger shows up among the tables.
        auto query = db->prepare("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master ORDER BY name)");
        return query.step() ? std::string(query.columnTextView(0)) : std::string();
    };
    db->execute(script);
    db->execute(script);
    const auto compiled = db->compiledStatements();
    db->execute("DROP TABLE a");  // its trigger goes with it
    db->execute(script);
    db->execute(script);
    EXPECT_EQ(tables(), "a,b,no_update");
    EXPECT_EQ(db->compiledStatements(), compiled + 1) << "only the query is compiled; the script is kept";
    // The trigger fires per row, so the UPDATE needs a row to be refused.
    db->execute("INSERT INTO a VALUES (1)");
    EXPECT_THROW(db->execute("UPDATE a SET n = 2"), LedgerFailure);
}

TEST(SqliteConnection, AScriptWhoseLaterStatementNeedsAnEarlierOneStillRuns) {
    auto db = SqliteConnection::openInMemory();
    constexpr std::string_view script = "CREATE TABLE IF NOT EXISTS c (n INTEGER); INSERT INTO c VALUES (1);";
    db->execute(script);
    db->execute("DROP TABLE c");
    db->execute(script);  // the INSERT cannot compile before the CREATE has run
    db->execute(script);
    auto rows = [&] {
        auto count = db->prepare("SELECT count(*) FROM c");
        return count.step() ? count.columnInt(0) : -1;
    };
    // One row from the run after the drop, one from the run after that, where the CREATE had
    // nothing to do.
    EXPECT_EQ(rows(), 2);
    db->execute("DROP TABLE c");  // now the kept statements are compiled again as they run
    db->execute(script);
    EXPECT_EQ(rows(), 1);
}

// A value read straight from the file is the value a query gives, whatever its type and size
// (values of a few megabytes lie over many overflow pages); no row and NULL give nothing.
TEST(SqliteConnection, AValueReadStraightFromTheFileIsTheValueAQueryGives) {
    auto db = SqliteConnection::openInMemory();
    db->execute("CREATE TABLE kept (id INTEGER PRIMARY KEY, payload BLOB)");
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // The pattern repeats every 256 bytes but shifts by one every 4099, so that swapped or
    // misplaced pages show: byte 3 is 137, byte 4099 is 138.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
    struct Case {
        std::int64_t id;
        const char* sql;  // how the row is written; ? is the blob below
        std::optional<std::string> expected;
        bool bytes;  // stored as a blob or text, so it can be read in pieces
    };
    const Case cases[] = {
        {1, "INSERT INTO kept VALUES (1, ?)", large, true},
        {2, "INSERT INTO kept VALUES (2, CAST('{\"a\":\"é\"}' AS TEXT))", std::string("{\"a\":\"é\"}"), true},
        {3, "INSERT INTO kept VALUES (3, x'')", std::string(), true},
        {4, "INSERT INTO kept VALUES (4, NULL)", std::nullopt, false},
        {5, "INSERT INTO kept VALUES (5, 42)", std::string("42"), false},
        {6, "SELECT 1", std::nullopt, false},  // no row 6
        {7, "INSERT INTO kept VALUES (7, x'00ff00')", std::string("\0\xff\0", 3), true},
    };
    for (const Case& c : cases) {
        auto write = db->prepare(c.sql);
        // Only the first statement has a parameter; SQLite refuses to bind one that is not there.
        if (std::string_view(c.sql).find('?') != std::string_view::npos) write.bindBlob(1, large);
        write.run();
    }
    db->execute("BEGIN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto read = db->readValue("kept", "payload", c.id);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            // Compared as a truth value, so that a mismatch prints the length and not three
            // megabytes.
            EXPECT_TRUE(*read == *c.expected) << read->size() << " bytes";
        }
        // The same bytes in pieces, none longer than the window; nothing for a value that is
        // not stored as bytes.
        for (const std::size_t window : {std::size_t{7}, std::size_t{65536}, std::size_t{1} << 30}) {
            std::string pieces;
            std::size_t longest = 0;
            const bool whole = db->readValueInPieces(
                "kept", "payload", c.id, window,
                [&](std::size_t length) {
                    longest = std::max(longest, length);
                    pieces.resize(pieces.size() + length);
                    // The new room is the tail of the text: with 14 bytes held and 7 asked for,
                    // the text grows to 21 and the address of byte 14 is returned. It holds only
                    // until the next request, as growing may move the text.
                    return pieces.data() + pieces.size() - length;
                },
                [](std::size_t) { return true; });
            // The integer 42 reads as "42" above but not in pieces; an empty blob does read in
            // pieces, as zero bytes.
            EXPECT_EQ(whole, c.bytes) << "window " << window;
            if (c.bytes) {
                EXPECT_TRUE(pieces == *c.expected) << "window " << window << ": " << pieces.size() << " bytes";
            }
            EXPECT_LE(longest, window);
        }
    }
    // A refused piece ends the read.
    std::string first;
    int asked = 0;
    EXPECT_FALSE(db->readValueInPieces(
        "kept", "payload", 1, 1024,
        [&](std::size_t length) {
            ++asked;
            first.resize(length);
            return first.data();
        },
        [](std::size_t) { return false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(first, large.substr(0, 1024));
    db->execute("COMMIT");
}

// Several rows read as one text: every window but the last is full, whatever the values' own
// lengths, and a value of another length than given is a damaged row.
TEST(SqliteConnection, ValuesOfSeveralRowsAreHandedOverInFullWindows) {
    auto db = SqliteConnection::openInMemory();
    db->execute("CREATE TABLE kept (id INTEGER PRIMARY KEY, payload BLOB)");
    db->execute(
        "INSERT INTO kept VALUES (1, CAST('abcde' AS BLOB)), (2, x''), (3, CAST('fghijkl' AS BLOB)), "
        "(4, CAST('mno' AS BLOB))");
    // Row 3 twice, row 2 empty.
    const std::vector<SqliteConnection::StoredValue> values{{1, 5}, {2, 0}, {3, 7}, {4, 3}, {3, 7}};
    for (const auto& [window, expectedWindows] : {std::pair{std::size_t{4}, std::vector<std::size_t>{4, 4, 4, 4, 4, 2}},
                                                  std::pair{std::size_t{100}, std::vector<std::size_t>{22}}}) {
        std::string text;
        std::vector<std::size_t> windows;
        std::vector<char> buffer;
        EXPECT_TRUE(db->readValuesInPieces(
            "kept", "payload", values, window,
            [&](std::size_t length) {
                buffer.assign(length, '?');
                return buffer.data();
            },
            [&](std::size_t length) {
                windows.push_back(length);
                text.append(buffer.data(), length);
                return true;
            }));
        EXPECT_EQ(text, "abcdefghijklmnofghijkl");
        EXPECT_EQ(windows, expectedWindows);
    }
    std::vector<char> buffer(64);
    try {
        // Row 1 has the length given, row 4 holds 3 bytes and not 4, so the error must name row 4.
        db->readValuesInPieces(
            "kept", "payload", {{1, 5}, {4, 4}}, buffer.size(), [&](std::size_t) { return buffer.data(); },
            [](std::size_t) { return true; });
        ADD_FAILURE() << "a value of another length was read";
    } catch (const LedgerFailure& failure) {
        EXPECT_EQ(failure.error(), LedgerStorageError::corruptRow("kept rowid 4"));
    }
}

}  // namespace
}  // namespace vorstel
