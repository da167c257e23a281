#pragma once
// LedgerStorageError: why the ledger database refused or failed an operation. Its description is
// the text the person sees, word for word; every text of the ledger area lives in
// LedgerStorageError.cpp.
//
// The first six kinds are the ledger's own refusals. The other three carry what went wrong
// underneath: an amount the journal cannot hold at all, a stored row that cannot be read back
// without inventing data, and any failure of SQLite itself (its own message is the description).
//
// Inside src/ledger/ a failure may travel as the exception LedgerFailure; it is caught at the edge
// of every public operation and returned as a Result, so it never leaves the area.

#include <cstdint>
#include <exception>
#include <string>

namespace vorstel {

struct LedgerStorageError {
    enum class Kind {
        unbalancedEntry,    // text = entry id, first = debit cents, second = credit cents
        invalidAmount,      // first = the line's cents
        invalidDirection,   // text = the direction as given
        migrationMismatch,  // text = reason
        entryNotFound,      // text = entry id
        immutableLedger,    // text = reason
        unusableAmount,     // text = entry id: an amount that is not finite or beyond whole 64-bit cents
        corruptRow,         // text = what could not be read, e.g. "journal_entries id 'x'"
        database,           // text = SQLite's message, first = SQLite's extended result code
    };

    Kind kind = Kind::database;
    std::string text;
    std::int64_t first = 0;
    std::int64_t second = 0;

    static LedgerStorageError unbalancedEntry(std::string entryId, std::int64_t debitsCents, std::int64_t creditsCents);
    static LedgerStorageError invalidAmount(std::int64_t cents);
    static LedgerStorageError invalidDirection(std::string direction);
    static LedgerStorageError migrationMismatch(std::string reason);
    static LedgerStorageError entryNotFound(std::string entryId);
    static LedgerStorageError immutableLedger(std::string reason);
    static LedgerStorageError unusableAmount(std::string entryId);
    static LedgerStorageError corruptRow(std::string what);
    static LedgerStorageError database(std::string message, int extendedCode);

    std::string description() const;
    // The stored bytes themselves are bad (a row that does not read back, a page SQLite finds
    // malformed, a schema that is not what the ledger wrote), as opposed to a failure that may pass
    // (busy, locked, out of memory, an I/O error).
    bool isDamage() const;
    // A write that could not be made durable: the disk or the file system is full
    // (SQLITE_FULL), or it reported an input/output error (SQLITE_IOERR and its kinds).
    bool isNoSpace() const;
    bool isDiskError() const;

    bool operator==(const LedgerStorageError&) const = default;
};

// Carries a LedgerStorageError up the stack inside the ledger area only.
class LedgerFailure : public std::exception {
public:
    explicit LedgerFailure(LedgerStorageError error) : error_(std::move(error)), what_(error_.description()) {}
    const LedgerStorageError& error() const { return error_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    LedgerStorageError error_;
    std::string what_;
};

}  // namespace vorstel
