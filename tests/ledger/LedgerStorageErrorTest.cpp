/*
 * Fixes the exact wording of the ledger's storage errors and what makes two of them equal: one
 * table pairs errors with their full text, and a second test compares errors that differ in just
 * one respect.
 */
#include "ledger/LedgerStorageError.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

TEST(LedgerStorageError, DescriptionsReadExactly) {
    struct Case {
        LedgerStorageError error;
        const char* text;
    };
    // Amounts appear as whole cents, and text passed in is quoted unchanged, as with the capital D
    // of 'Debit'. For database() the description is the message alone; the number 13 given with it
    // doesn't appear.
    const Case cases[] = {
        {LedgerStorageError::invalidAmount(0), "Invalid line amount 0 cents. Must be strictly positive integer."},
        {LedgerStorageError::invalidAmount(-5), "Invalid line amount -5 cents. Must be strictly positive integer."},
        {LedgerStorageError::unbalancedEntry("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", 1000, 999),
         "Cannot commit journal entry E621E1F8-C36C-495A-93FC-0C247A3E6E5F: Debits (1000 cents) do not equal Credits "
         "(999 cents)."},
        {LedgerStorageError::invalidDirection("Debit"),
         "Invalid posting direction 'Debit'. Must be 'debit' or 'credit'."},
        {LedgerStorageError::migrationMismatch("Application Support directory unavailable"),
         "Ledger migration aborted: Application Support directory unavailable"},
        {LedgerStorageError::entryNotFound("ABC"), "Journal entry ABC not found in SQLite store."},
        {LedgerStorageError::immutableLedger("Books are read-only"),
         "Immutable ledger violation: Books are read-only. Direct updates/deletions are prohibited; use reversing "
         "entries."},
        {LedgerStorageError::database("database or disk is full", 13), "database or disk is full"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.description(), c.text);
}

// The third check gives two kinds of error the same payload "A", so the kind has to count. The
// last one changes only the credits, from 2 to 3, so every part of the payload has to be compared.
TEST(LedgerStorageError, EqualOnlyWithTheSameCaseAndPayload) {
    EXPECT_EQ(LedgerStorageError::invalidAmount(3), LedgerStorageError::invalidAmount(3));
    EXPECT_NE(LedgerStorageError::invalidAmount(3), LedgerStorageError::invalidAmount(4));
    EXPECT_NE(LedgerStorageError::entryNotFound("A"), LedgerStorageError::immutableLedger("A"));
    EXPECT_NE(LedgerStorageError::unbalancedEntry("A", 1, 2), LedgerStorageError::unbalancedEntry("A", 1, 3));
}

}  // namespace
}  // namespace vorstel
