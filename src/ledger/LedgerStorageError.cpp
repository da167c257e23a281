/*
 * Builds each kind of ledger storage error through a factory that packs its details into the
 * shared text, first and second fields, then reads them back by kind. The description turns those
 * fields into the message shown, and the three predicates sort failures by SQLite result code.
 * What first means depends on kind, so both sides must agree on it.
 */
#include "ledger/LedgerStorageError.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace vorstel {

LedgerStorageError LedgerStorageError::unbalancedEntry(std::string entryId, std::int64_t debitsCents,
                                                       std::int64_t creditsCents) {
    // The braces fill the fields in declaration order, so debits land in first and credits in
    // second, the order description() prints them in.
    return {Kind::unbalancedEntry, std::move(entryId), debitsCents, creditsCents};
}
LedgerStorageError LedgerStorageError::invalidAmount(std::int64_t cents) { return {Kind::invalidAmount, {}, cents, 0}; }
LedgerStorageError LedgerStorageError::invalidDirection(std::string direction) {
    return {Kind::invalidDirection, std::move(direction), 0, 0};
}
LedgerStorageError LedgerStorageError::migrationMismatch(std::string reason) {
    return {Kind::migrationMismatch, std::move(reason), 0, 0};
}
LedgerStorageError LedgerStorageError::entryNotFound(std::string entryId) {
    return {Kind::entryNotFound, std::move(entryId), 0, 0};
}
LedgerStorageError LedgerStorageError::immutableLedger(std::string reason) {
    return {Kind::immutableLedger, std::move(reason), 0, 0};
}
LedgerStorageError LedgerStorageError::unusableAmount(std::string entryId) {
    return {Kind::unusableAmount, std::move(entryId), 0, 0};
}
LedgerStorageError LedgerStorageError::corruptRow(std::string what) {
    return {Kind::corruptRow, std::move(what), 0, 0};
}
LedgerStorageError LedgerStorageError::database(std::string message, int extendedCode) {
    // The extended code goes into first, where isDamage(), isNoSpace() and isDiskError() look for
    // it; with 0 there, all three answer false.
    return {Kind::database, std::move(message), extendedCode, 0};
}

std::string LedgerStorageError::description() const {
    switch (kind) {
        case Kind::unbalancedEntry:
            return fmt::format("Cannot commit journal entry {}: Debits ({} cents) do not equal Credits ({} cents).",
                               text, first, second);
        case Kind::invalidAmount:
            return fmt::format("Invalid line amount {} cents. Must be strictly positive integer.", first);
        case Kind::invalidDirection:
            return fmt::format("Invalid posting direction '{}'. Must be 'debit' or 'credit'.", text);
        case Kind::migrationMismatch: return "Ledger migration aborted: " + text;
        case Kind::entryNotFound: return fmt::format("Journal entry {} not found in SQLite store.", text);
        case Kind::immutableLedger:
            return fmt::format(
                "Immutable ledger violation: {}. Direct updates/deletions are prohibited; use reversing entries.",
                text);
        case Kind::unusableAmount:
            return fmt::format("Cannot commit journal entry {}: a line amount is not a usable number of cents.", text);
        case Kind::corruptRow: return fmt::format("The books file holds a damaged row ({}); it was not read.", text);
        case Kind::database: return text;
    }
    // Reached only if kind holds a value outside the enumerators; with no default above, a
    // compiler can warn when a new kind lacks its case.
    return text;
}

bool LedgerStorageError::isDamage() const {
    if (kind == Kind::corruptRow) return true;
    // Other kinds may keep cents in first: a debit total of 11 would otherwise read as
    // SQLITE_CORRUPT.
    if (kind != Kind::database) return false;
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives
    // 19, SQLITE_CONSTRAINT.
    switch (first & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a query of the ledger's own that the file's schema cannot answer
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT: return true;
        default: return false;
    }
}

bool LedgerStorageError::isNoSpace() const { return kind == Kind::database && (first & 0xFF) == SQLITE_FULL; }

// The mask catches every I/O variant: SQLITE_IOERR_READ, 266, gives 10, SQLITE_IOERR.
bool LedgerStorageError::isDiskError() const { return kind == Kind::database && (first & 0xFF) == SQLITE_IOERR; }

}  // namespace vorstel
