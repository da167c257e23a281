#pragma once
// A thin RAII layer over SQLite's C API, private to the ledger area: a connection, a prepared
// statement with typed bind and column access, and a transaction guard that rolls back unless it
// was committed. Values only ever reach SQL through bound parameters; `execute` is for fixed SQL
// texts (schema, pragmas) and never for text built from values.
//
// Every failure throws LedgerFailure carrying LedgerStorageError::database with SQLite's own
// message and extended result code; the ledger's public operations catch it at their edge.
//
// Prepared statements are kept: a statement handed back (its SqliteStatement destroyed) is reset,
// its bindings cleared, and kept by the connection for the next prepare of the same SQL text, so a
// write that runs the same few statements each time compiles them once per connection. A statement
// in use is never handed out twice (a second prepare of the same text compiles another), and a
// kept statement holds no lock or read snapshot. At most kMaxKeptTexts distinct texts are kept.
// A fixed script given to execute() more than once is kept the same way, as its statements.
// SQLite compiles a kept statement again by itself when the schema changed since.
//
// Thread-safety: none. A connection and its statements belong to one thread at a time; the owner
// (AccountingDatabase) serialises use with its own mutex.

#include "ledger/LedgerStorageError.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vorstel {

class SqliteConnection;

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1, as in SQLite.
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bindText(int index, std::string_view value);
    SqliteStatement& bindOptionalText(int index, const std::optional<std::string>& value);  // NULL when absent
    // The same without a copy of the text: it is read where it is, so it must stay unchanged until
    // this statement is reset or handed back (both clear its bindings).
    SqliteStatement& bindTextInPlace(int index, std::string_view value);
    SqliteStatement& bindOptionalTextInPlace(int index, const std::optional<std::string>& value);
    SqliteStatement& bindBlob(int index, std::string_view bytes);
    // The same without a copy of the bytes, for a large value: they are read where they are, so
    // they must stay unchanged until this statement is handed back (which clears its bindings).
    SqliteStatement& bindBlobInPlace(int index, std::string_view bytes);
    SqliteStatement& bindNull(int index);

    // Advances one row: true when a row is ready, false when the statement has finished.
    bool step();
    // Runs to the end, ignoring any rows.
    void run();
    // Makes the statement ready to run again; bindings are kept until re-bound.
    void reset();

    // Columns are numbered from 0.
    bool isNull(int column) const;
    std::int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    std::optional<std::string> columnOptionalText(int column) const;
    std::string columnBlob(int column) const;
    // The column's text without a copy; valid only until the next step(), reset() or column call
    // on the same column. Empty for NULL.
    std::string_view columnTextView(int column) const;
    std::string_view columnBlobView(int column) const;
    // The column's text as columnTextView gives it, or nothing for NULL, in one look at the value.
    std::optional<std::string_view> columnTextIfPresent(int column) const;

private:
    // This statement, once a bind's result code `rc` says it took; the connection's failure when not.
    SqliteStatement& bound(int rc);

    SqliteConnection* connection_;
    sqlite3_stmt* statement_ = nullptr;
    // The connection's record of this statement's text, when the statement goes back there.
    const std::string* keptAs_ = nullptr;
};

class SqliteConnection {
public:
    // Opens (and creates when missing) a database file for reading and writing. A file that is
    // not a database, or that SQLite can open only for reading, fails here rather than at the
    // first write: the caller then keeps the file exactly as it was. Nothing is written: the
    // journal mode and durability are the caller's to set once it knows the file is its own.
    static std::unique_ptr<SqliteConnection> openFile(const std::filesystem::path& path);
    // Opens an existing file for reading only (the second connection of a file-backed ledger).
    static std::unique_ptr<SqliteConnection> openReader(const std::filesystem::path& path);
    // A fresh, private, empty in-memory database.
    static std::unique_ptr<SqliteConnection> openInMemory();

    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs fixed SQL text, which may hold several statements, ignoring any rows.
    void execute(std::string_view sql);
    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(*this, sql); }

    // The bytes of one stored blob or text, read straight from the file into the string returned
    // (a large value is not first copied into SQLite's own buffer). `table` and `column` are
    // names fixed in the code. Nothing when there is no such row or the value is NULL.
    std::optional<std::string> readValue(std::string_view table, std::string_view column, std::int64_t rowid);
    // The same bytes handed over in pieces of at most `window` bytes, in order, through one blob
    // handle, so the value cannot change during the read: `room(n)` gives where the next n bytes
    // go, and `took(n)` is told once they are there; false from took() stops the read. True when
    // every byte was handed over; false when there is no such row, the value is NULL or neither
    // a blob nor text, or took() stopped the read.
    bool readValueInPieces(std::string_view table, std::string_view column, std::int64_t rowid, std::size_t window,
                           const std::function<char*(std::size_t)>& room, const std::function<bool(std::size_t)>& took);
    // The values of several rows, one after the other, handed over as one text in windows of
    // `window` bytes (the last may be shorter) whatever their own lengths. Each value must be a
    // blob or text of the length given: another length is a corruptRow error, a missing row
    // SQLite's. True when every byte was handed over; false when took() stopped the read.
    struct StoredValue {
        std::int64_t rowid = 0;
        std::size_t length = 0;
    };
    bool readValuesInPieces(std::string_view table, std::string_view column, const std::vector<StoredValue>& values,
                            std::size_t window, const std::function<char*(std::size_t)>& room,
                            const std::function<bool(std::size_t)>& took);

    bool isInMemory() const { return inMemory_; }
    const std::filesystem::path& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    bool inTransaction() const;

    // Throws the connection's last error (used by the statement wrapper).
    [[noreturn]] void fail(int code) const;

    static constexpr std::size_t kMaxKeptTexts = 128;
    // How many times a statement was compiled on this connection (the kept ones are not counted again).
    std::int64_t compiledStatements() const { return compiled_; }

private:
    friend class SqliteStatement;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // A compiled statement for `sql`, kept or new; `keptAs` names the text it goes back under.
    sqlite3_stmt* takeStatement(std::string_view sql, const std::string*& keptAs);
    void giveBack(sqlite3_stmt* statement, const std::string* keptAs);
    // A script's statements, compiled the second time it runs and kept from then on.
    struct Script {
        int runs = 0;
        bool running = false;
        std::vector<sqlite3_stmt*> statements;
    };
    // False when a statement does not compile as things stand (it may need an earlier one run).
    bool compileScript(Script& script, std::string_view sql);
    void runScript(Script& script);

    SqliteConnection(sqlite3* db, std::filesystem::path path, bool inMemory)
        : db_(db), path_(std::move(path)), inMemory_(inMemory) {}
    static std::unique_ptr<SqliteConnection> open(const std::filesystem::path& path, int flags, bool inMemory);

    sqlite3* db_;
    std::filesystem::path path_;
    bool inMemory_;
    // Idle statements by their SQL text; entries are never removed, so a text's address is stable.
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>, TextHash, std::equal_to<>> kept_;
    std::unordered_map<std::string, Script, TextHash, std::equal_to<>> scripts_;
    std::int64_t compiled_ = 0;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() ran. Nested use is
// not supported: an enclosing transaction is an error SQLite reports at BEGIN.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteConnection& connection_;
    bool open_ = true;
};

// A named savepoint: a transaction of its own outside any transaction, a nested one inside.
// Released by release(); rolled back to and released on destruction otherwise.
class SqliteSavepoint {
public:
    SqliteSavepoint(SqliteConnection& connection, std::string name);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

    void release();

private:
    SqliteConnection& connection_;
    std::string name_;
    bool open_ = true;
};

}  // namespace vorstel
