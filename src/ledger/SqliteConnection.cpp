/*
 * Turns result codes from opening, compiling, binding, stepping and blob reads into thrown
 * LedgerFailure, and decides when compiled statements are reused. A SqliteStatement borrows a
 * compiled statement from its connection, is bound and stepped, and returns it in its destructor,
 * so it must not outlive the connection. Repeated scripts take a separate path through execute(),
 * with their own map of statements. Large values bypass statements and are read through blob
 * handles after a short query for their type. The transaction and savepoint guards at the end are
 * built on these same calls and undo their work when dropped unfinished.
 */
#include "ledger/SqliteConnection.h"

#include "ledger/BatchedLogVfs.h"

#include "kit/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace vorstel {

namespace {

// Waits for another connection's write instead of failing at once (the reader meets the
// writer's checkpoints; a second process may hold the file briefly).
constexpr int kBusyTimeoutMilliseconds = 5000;

// SQLite takes lengths as int, and a negative length means "read up to the first NUL" when
// compiling or binding text. A size of 2147483648 would turn negative in the cast, so it is
// refused here, with the code SQLite itself uses for oversized values.
int checkedSize(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw LedgerFailure(LedgerStorageError::database("string or blob too big", SQLITE_TOOBIG));
    return static_cast<int>(text.size());
}

struct BlobClose {
    void operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }
};
using BlobHandle = std::unique_ptr<sqlite3_blob, BlobClose>;

// SQLite's name for the type of a stored value ("null", "integer", "real", "text" or "blob"),
// read without reading the value; empty when there is no such row.
std::string storedKind(SqliteConnection& connection, const std::string& table, const std::string& column,
                       std::int64_t rowid) {
    // Identifiers cannot be bound as parameters, so the names are joined into the text; only the
    // rowid is a value. typeof() answers "null" for a stored NULL, which keeps that case apart
    // from the empty answer for a missing row.
    auto type = connection.prepare("SELECT typeof(\"" + column + "\") FROM \"" + table + "\" WHERE rowid = ?");
    type.bind(1, rowid);
    if (!type.step()) return {};
    // Copied out, because the view points into the statement, which is reset when it goes out of
    // scope here.
    return std::string(type.columnTextView(0));
}

// A read-only handle on one stored blob or text, closed when let go.
BlobHandle openBlob(SqliteConnection& connection, const std::string& table, const std::string& column,
                    std::int64_t rowid) {
    sqlite3_blob* blob = nullptr;
    const int rc = sqlite3_blob_open(connection.handle(), "main", table.c_str(), column.c_str(), rowid, 0, &blob);
    // Owned before the result is checked, so the throw below cannot leak it. SQLite leaves the
    // pointer null on failure, and unique_ptr then skips the close.
    BlobHandle handle(blob);
    if (rc != SQLITE_OK) connection.fail(rc);
    return handle;
}

}  // namespace

// ---- SqliteConnection -------------------------------------------------------------------------

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::filesystem::path& path, int flags, bool inMemory) {
    sqlite3* db = nullptr;
    // Files go through the layer that gathers a commit's log writes; memory needs no file layer.
    int rc =
        sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, inMemory ? nullptr : BatchedLogVfs::name());
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    // Message and code are therefore copied out before sqlite3_close; without a handle, the plain
    // result code is all there is to report.
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close(db);
        throw LedgerFailure(LedgerStorageError::database(message, code));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db, path, inMemory));
    connection->execute("PRAGMA foreign_keys = ON");
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openFile(const std::filesystem::path& path) {
    auto connection = open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
    // SQLite quietly falls back to read-only for a file or folder it may not write; a ledger that
    // cannot save must not look open.
    if (sqlite3_db_readonly(connection->db_, "main") == 1)
        throw LedgerFailure(LedgerStorageError::database("attempt to write a readonly database", SQLITE_READONLY));
    // The first statement that reads the header: a file that is not SQLite fails here, untouched.
    connection->execute("SELECT count(*) FROM sqlite_master");
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openReader(const std::filesystem::path& path) {
    // Without the create flag a missing file is an error instead of a new empty database.
    auto connection = open(path, SQLITE_OPEN_READONLY, false);
    connection->execute("PRAGMA query_only = ON");
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openInMemory() {
    return open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, true);
}

// Idle statements are finalized before the close, since SQLite keeps a closed connection alive
// while statements on it remain. A statement still lent out is not in kept_, and its destructor
// would call back into this object, so statements must be destroyed first.
SqliteConnection::~SqliteConnection() {
    for (auto& [text, statements] : kept_)
        for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    for (auto& [text, script] : scripts_)
        for (sqlite3_stmt* statement : script.statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

// Hands out an idle statement for this exact text if there is one, otherwise compiles another.
// When the text is known but its statements are all in use, keptAs stays set, so the extra one
// joins the same list on return: two overlapping uses leave two idle statements behind.
sqlite3_stmt* SqliteConnection::takeStatement(std::string_view sql, const std::string*& keptAs) {
    keptAs = nullptr;
    auto found = kept_.find(sql);
    if (found != kept_.end()) {
        keptAs = &found->first;
        if (!found->second.empty()) {
            sqlite3_stmt* statement = found->second.back();
            found->second.pop_back();
            return statement;
        }
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), checkedSize(sql), &statement, &tail);
    if (rc != SQLITE_OK) fail(rc);
    ++compiled_;
    // Only a text that is one statement is kept: the rest of a longer one would be lost on reuse.
    const bool whole = tail == nullptr || tail == sql.data() + sql.size();
    // The pointer to the key stays valid while the map grows, because unordered_map does not move
    // its elements on a rehash. Once 128 texts are known, a new text still compiles, but keptAs
    // stays null and giveBack() finalizes the statement.
    if (!keptAs && whole && kept_.size() < kMaxKeptTexts) keptAs = &kept_.try_emplace(std::string(sql)).first->first;
    if (!whole) keptAs = nullptr;
    return statement;
}

// Runs from a destructor, so nothing may escape. The reset ends the statement's hold on locks and
// its read snapshot, and clearing the bindings drops pointers to caller memory bound in place. If
// the list cannot grow, the statement is finalized and the next prepare compiles it again.
void SqliteConnection::giveBack(sqlite3_stmt* statement, const std::string* keptAs) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!keptAs) {
        sqlite3_finalize(statement);
        return;
    }
    auto found = kept_.find(*keptAs);
    try {
        found->second.push_back(statement);
    } catch (...) {
        sqlite3_finalize(statement);
    }
}

void SqliteConnection::execute(std::string_view sql) {
    auto found = scripts_.find(sql);
    if (found == scripts_.end() && scripts_.size() < kMaxKeptTexts)
        found = scripts_.try_emplace(std::string(sql)).first;
    // The first run of a text only counts (runs becomes 1) and goes through sqlite3_exec; the
    // second makes it 2 and compiles. A text that is already running, does not fit in the map or
    // fails to compile also takes the sqlite3_exec path below.
    if (found != scripts_.end() && !found->second.running && ++found->second.runs > 1 &&
        compileScript(found->second, sql)) {
        runScript(found->second);
        return;
    }
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw LedgerFailure(LedgerStorageError::database(what, sqlite3_extended_errcode(db_)));
    }
}

// Compiles the statements one by one, moving past each through the tail SQLite reports. It is all
// or nothing: a half-filled list would look complete to the check on the first line, so a failure
// empties it and the next run tries again.
bool SqliteConnection::compileScript(Script& script, std::string_view sql) {
    if (!script.statements.empty()) return true;
    while (!sql.empty()) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.data(), checkedSize(sql), &statement, &tail);
        if (rc != SQLITE_OK) {
            // A later statement may need what an earlier one makes: this run goes through SQLite whole.
            for (sqlite3_stmt* compiled : script.statements) sqlite3_finalize(compiled);
            script.statements.clear();
            return false;
        }
        ++compiled_;
        if (statement) script.statements.push_back(statement);  // nothing for a comment or blank rest
        sql.remove_prefix(static_cast<std::size_t>(tail - sql.data()));
    }
    return true;
}

// Steps each statement to its end in script order. When one fails, the earlier ones keep their
// effect unless an enclosing transaction is rolled back, as with sqlite3_exec.
void SqliteConnection::runScript(Script& script) {
    // Keeps a nested execute() of the same text from stepping these statements while they are in
    // use.
    script.running = true;
    for (sqlite3_stmt* statement : script.statements) {
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            // Message and code are taken before the reset, which is a call on the same connection
            // and could replace them. The reset and the cleared flag leave the script ready to run
            // again after the throw.
            std::string message = sqlite3_errmsg(db_);
            int code = sqlite3_extended_errcode(db_);
            sqlite3_reset(statement);
            script.running = false;
            throw LedgerFailure(LedgerStorageError::database(message, code));
        }
        sqlite3_reset(statement);
    }
    script.running = false;
}

// Asks SQLite itself, not the guards below: autocommit is off inside BEGIN or an outermost
// savepoint, and comes back on if SQLite rolls back by itself after an error.
bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::optional<std::string> SqliteConnection::readValue(std::string_view table, std::string_view column,
                                                       std::int64_t rowid) {
    // The type is known without reading the value; a missing row or a NULL is not an error.
    const std::string tableName(table);
    const std::string columnName(column);
    const std::string kind = storedKind(*this, tableName, columnName, rowid);
    if (kind.empty() || kind == "null") return std::nullopt;
    // A blob handle opens only on a blob or text, so numbers need an ordinary query: a stored
    // integer 42 comes back as the two characters "42".
    if (kind != "blob" && kind != "text") {
        // A number is read as SQLite gives it as text.
        auto value = prepare("SELECT \"" + columnName + "\" FROM \"" + tableName + "\" WHERE rowid = ?");
        value.bind(1, rowid);
        if (!value.step()) return std::nullopt;
        return value.columnBlob(0);
    }
    const BlobHandle blob = openBlob(*this, tableName, columnName, rowid);
    std::string bytes(static_cast<std::size_t>(sqlite3_blob_bytes(blob.get())), '\0');
    // An empty value returns an empty string, distinct from the nullopt given for a missing row or
    // NULL.
    if (!bytes.empty()) {
        const int rc = sqlite3_blob_read(blob.get(), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (rc != SQLITE_OK) fail(rc);
    }
    return bytes;
}

bool SqliteConnection::readValueInPieces(std::string_view table, std::string_view column, std::int64_t rowid,
                                         std::size_t window, const std::function<char*(std::size_t)>& room,
                                         const std::function<bool(std::size_t)>& took) {
    const std::string kind = storedKind(*this, std::string(table), std::string(column), rowid);
    if (kind != "blob" && kind != "text") return false;
    // This handle serves only to learn the length and is closed at the end of the statement. The
    // call below opens its own and compares the length again, so a value resized in between is
    // reported as a corrupt row. An empty value returns true without a call to room() or took().
    const auto size = sqlite3_blob_bytes(openBlob(*this, std::string(table), std::string(column), rowid).get());
    return readValuesInPieces(table, column, {{rowid, static_cast<std::size_t>(size)}}, window, room, took);
}

bool SqliteConnection::readValuesInPieces(std::string_view table, std::string_view column,
                                          const std::vector<StoredValue>& values, std::size_t window,
                                          const std::function<char*(std::size_t)>& room,
                                          const std::function<bool(std::size_t)>& took) {
    const std::string tableName(table);
    const std::string columnName(column);
    // A window of 0 would ask for no room and never advance, so it counts as 1.
    window = std::max<std::size_t>(1, window);
    // Bytes not yet handed over, across the values still to come. It sizes the last window
    // exactly, so took() is also called for a short final one.
    std::size_t left = 0;
    for (const auto& value : values) left += value.length;
    char* into = nullptr;
    std::size_t roomLength = 0;
    std::size_t roomLeft = 0;
    for (const auto& value : values) {
        if (value.length == 0) continue;
        const BlobHandle blob = openBlob(*this, tableName, columnName, value.rowid);
        if (static_cast<std::size_t>(sqlite3_blob_bytes(blob.get())) != value.length)
            throw LedgerFailure(LedgerStorageError::corruptRow(tableName + " rowid " + std::to_string(value.rowid)));
        for (std::size_t offset = 0; offset < value.length;) {
            // Windows ignore the borders between values. With a window of 100 and values of 60 and
            // 70 bytes, room(100) takes all 60 and the first 40 of the second, then room(30) takes
            // the rest; took() hears 100 and 30.
            if (roomLeft == 0) {
                roomLength = roomLeft = std::min(window, left);
                into = room(roomLength);
            }
            const std::size_t length = std::min(roomLeft, value.length - offset);
            // The callbacks must not modify the row being read: SQLite then expires the handle,
            // and the next read fails with SQLITE_ABORT instead of mixing old and new bytes.
            const int rc = sqlite3_blob_read(blob.get(), into, static_cast<int>(length), static_cast<int>(offset));
            if (rc != SQLITE_OK) fail(rc);
            into += length;
            offset += length;
            roomLeft -= length;
            left -= length;
            if (roomLeft == 0 && !took(roomLength)) return false;
        }
    }
    return true;
}

// Message and extended code come from the connection's latest error, while `code` only supplies a
// fallback text. Call it right after the failing call, before another call on the connection
// replaces that error.
void SqliteConnection::fail(int code) const {
    const char* message = sqlite3_errmsg(db_);
    throw LedgerFailure(
        LedgerStorageError::database(message ? message : sqlite3_errstr(code), sqlite3_extended_errcode(db_)));
}

// ---- SqliteStatement --------------------------------------------------------------------------

SqliteStatement::SqliteStatement(SqliteConnection& connection, std::string_view sql) : connection_(&connection) {
    statement_ = connection.takeStatement(sql, keptAs_);
}

SqliteStatement::~SqliteStatement() {
    if (statement_) connection_->giveBack(statement_, keptAs_);
}

// Clearing the source's pointer makes its destructor do nothing; otherwise the same statement
// would be given back twice and later lent to two users.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(other.connection_), statement_(other.statement_), keptAs_(other.keptAs_) {
    other.statement_ = nullptr;
}

// SQLite refuses to bind on a statement that has been stepped and not reset, so a second run needs
// reset() first. That reset also clears the bindings, and a parameter left unbound afterwards
// counts as NULL.
SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK) connection_->fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view value) {
    int rc = sqlite3_bind_text(statement_, index, value.data(), checkedSize(value), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) connection_->fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindOptionalText(int index, const std::optional<std::string>& value) {
    return value ? bindText(index, std::string_view(*value)) : bindNull(index);
}

SqliteStatement& SqliteStatement::bound(int rc) {
    if (rc != SQLITE_OK) connection_->fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindTextInPlace(int index, std::string_view value) {
    return bound(sqlite3_bind_text(statement_, index, value.data(), checkedSize(value), SQLITE_STATIC));
}

// The view points into the optional's own string, so the optional itself has to stay alive and
// unchanged, not just the value it was made from.
SqliteStatement& SqliteStatement::bindOptionalTextInPlace(int index, const std::optional<std::string>& value) {
    return value ? bindTextInPlace(index, std::string_view(*value)) : bindNull(index);
}

namespace {

// A zero-length blob must still be a blob, not NULL: payload columns are NOT NULL.
int bindBlobBytes(sqlite3_stmt* statement, int index, std::string_view bytes, sqlite3_destructor_type lifetime) {
    // SQLite binds NULL for a null data pointer, which an empty view may have; the literal
    // supplies a non-null address with length 0.
    return sqlite3_bind_blob(statement, index, bytes.empty() ? "" : bytes.data(), checkedSize(bytes), lifetime);
}

}  // namespace

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
    int rc = bindBlobBytes(statement_, index, bytes, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) connection_->fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlobInPlace(int index, std::string_view bytes) {
    int rc = bindBlobBytes(statement_, index, bytes, SQLITE_STATIC);
    if (rc != SQLITE_OK) connection_->fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    int rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK) connection_->fail(rc);
    return *this;
}

// Besides the end of the rows, false is also the normal answer for a statement that returns none,
// such as an INSERT. Errors never come back as false; they throw.
bool SqliteStatement::step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Leave the statement reusable and the error readable before throwing.
    std::string message = sqlite3_errmsg(connection_->handle());
    int code = sqlite3_extended_errcode(connection_->handle());
    sqlite3_reset(statement_);
    throw LedgerFailure(LedgerStorageError::database(message, code));
}

void SqliteStatement::run() {
    while (step()) {}
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

// Ask this before reading the column as text or blob: SQLite leaves the reported type undefined
// once a read has converted the value.
bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// NULL reads as 0, so where the two differ in meaning isNull() has to be asked as well.
std::int64_t SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::columnText(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    // The length is asked after the text, because fetching the text may convert the value and the
    // length must describe the converted form. Using it, not a terminator, also keeps NUL bytes
    // inside the text.
    int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::string> SqliteStatement::columnOptionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return columnText(column);
}

// SQLite returns a null pointer for a zero-length blob as well as for NULL, so both give an empty
// string here and only isNull() tells them apart.
std::string SqliteStatement::columnBlob(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

std::string_view SqliteStatement::columnTextView(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string_view();
}

std::optional<std::string_view> SqliteStatement::columnTextIfPresent(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) {
        // No text for a value that is there: SQLite ran out of memory converting it.
        if (sqlite3_column_type(statement_, column) != SQLITE_NULL) connection_->fail(SQLITE_NOMEM);
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

// The view has the same short life as the one from columnTextView(): the next step() or reset()
// ends it, and so does destroying the statement. Use columnBlob() for bytes that must last longer.
std::string_view SqliteStatement::columnBlobView(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string_view();
}

// ---- Transactions -----------------------------------------------------------------------------

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock at once, so a wait for another writer happens here under the
    // busy timeout and not midway through the work. If this throws, the object was never
    // constructed and no rollback runs.
    connection_.prepare("BEGIN IMMEDIATE").run();
}

SqliteTransaction::~SqliteTransaction() {
    if (!open_) return;
    try {
        connection_.prepare("ROLLBACK").run();
    } catch (const LedgerFailure& failure) {
        // SQLite may already have rolled back on its own (a full disk, for one); nothing is lost.
        log::trace("LEDGER", "[AccountingDatabase]", "Rollback: {}", failure.what());
    }
}

void SqliteTransaction::commit() {
    connection_.prepare("COMMIT").run();
    // Reached only when COMMIT succeeded. If it throws, open_ stays true and the destructor rolls
    // the transaction back.
    open_ = false;
}

// The name goes into the SQL unquoted, so it must be a plain identifier fixed in the code. Each
// distinct name can use up to three of the script texts execute() keeps, so names made up per call
// would fill that map.
SqliteSavepoint::SqliteSavepoint(SqliteConnection& connection, std::string name)
    : connection_(connection), name_(std::move(name)) {
    connection_.execute("SAVEPOINT " + name_);
}

SqliteSavepoint::~SqliteSavepoint() {
    if (!open_) return;
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack. The RELEASE
        // removes it, and for an outermost savepoint also ends the transaction it started.
        connection_.execute("ROLLBACK TO " + name_);
        connection_.execute("RELEASE " + name_);
    } catch (const LedgerFailure& failure) {
        log::trace("LEDGER", "[AccountingDatabase]", "Savepoint rollback: {}", failure.what());
    }
}

void SqliteSavepoint::release() {
    connection_.execute("RELEASE " + name_);
    // Set after the RELEASE, so a release that throws still leaves the destructor to roll back.
    open_ = false;
}

}  // namespace vorstel
