#pragma once
// The books file's own chain checks, each passed on as it is: a test's verifier derives from it
// and changes only the check it holds or counts.

#include "store/StoreServices.h"

namespace vorstel::testing {

class OwnChainVerifier : public LedgerChainVerifier {
public:
    Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase& database) override {
        return own_.chainExistingEntries(database);
    }
    LedgerIntegrity::Check verifyChain(AccountingDatabase& database,
                                       const NewestFirst<JournalEntry>* storedJournal) override {
        return own_.verifyChain(database, storedJournal);
    }
    AccountingDatabase::OpeningCheck verifyChainAtOpening(AccountingDatabase& database,
                                                          const NewestFirst<JournalEntry>* storedJournal) override {
        return own_.verifyChainAtOpening(database, storedJournal);
    }
    LedgerIntegrity::Check verifyChainInFull(AccountingDatabase& database) override {
        return own_.verifyChainInFull(database);
    }
    LedgerIntegrity::Check verifyOpenedChainInFull(AccountingDatabase& database, const OpenedJournal& opened) override {
        return own_.verifyOpenedChainInFull(database, opened);
    }

private:
    DatabaseChainVerifier own_;
};

}  // namespace vorstel::testing
