#pragma once
// What the accounting store asks of the services around it. Each is a small interface so the
// store can be built over fakes in tests and over the real services in the application; every
// pointer in AccountingStore::Services may be null, which means "this service is not there"
// (no accounts, no cloud, no assistant memory); without a backup writer nothing can replace the
// books, without a receipts folder no receipt link is judged missing and no receipt file is
// removed, and without a chain verifier the books file's own chain (DatabaseChainVerifier) is
// checked.
//
// Thread-safety: all of these are called on the main thread only.

#include "kit/NewestFirst.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerStorageError.h"
#include "model/Business.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#include "model/User.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AccountingStore;
struct AccountingRestoreResponse;

// The account service as the store sees it: who is signed in, which business is open.
class StoreAccounts {
public:
    virtual ~StoreAccounts() = default;
    virtual std::optional<User> currentUser() const = 0;
    virtual std::optional<Business> currentBusiness() const = 0;
    // Stores `business` in the list of businesses, makes it the current one and stores it as such.
    virtual void adoptBusiness(const Business& business) = 0;
    // The current business's saved reports become `reports` (every other field as it was), and it
    // is stored as the current business; nothing when no business is signed in.
    virtual void mirrorSavedReports(const std::vector<SavedReport>& reports) = 0;
};

// The cloud sync service as the store sees it.
class CloudSync {
public:
    virtual ~CloudSync() = default;
    // Replaces any pending push with one after `delaySeconds`; the service clears the store's
    // syncing flag when the push ends.
    virtual void triggerDebouncedSync(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                                      double delaySeconds) = 0;
    // Pushes now; `done(accepted)` runs on the main thread.
    virtual void pushBackup(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                            std::function<void(bool accepted)> done) = 0;
    virtual bool hasKeyMismatch() const = 0;
    virtual bool isKeyUnavailable() const = 0;
    // Pulls the cloud copy; `done` gets nothing when nothing usable came back.
    virtual void pullRestore(const Uuid& businessId, const Uuid& userId,
                             std::function<void(std::optional<AccountingRestoreResponse>)> done) = 0;
};

// Writes a safety copy of the open books before anything replaces them.
class SafetyBackupWriter {
public:
    virtual ~SafetyBackupWriter() = default;
    // Writes a copy of the books as they stand off the main thread; `done(written)` runs on the
    // main thread once it is written (false: it could not be), or at once when the books hold
    // nothing worth keeping or were just copied (true).
    virtual void safetySnapshotThen(const AccountingStore& store, std::string_view reason,
                                    std::function<void(bool written)> done) = 0;
    // A copy of the books file as it stands on disk (journal, snapshot row and the snapshots kept
    // aside as unreadable), for books whose saved snapshot could not be read: the store then holds
    // next to nothing in memory, and a copy of that would keep nothing. True when it was written.
    virtual bool safetyCopyOfBooksFile(const AccountingDatabase& database, std::string_view reason) = 0;
};

// The assistant's learning memory of merchants and categories.
class LearningMemory {
public:
    virtual ~LearningMemory() = default;
    virtual void learn(const Transaction& transaction, std::optional<RepeatFrequency> frequency) = 0;
    virtual void learnIfMemoryEmpty(const NewestFirst<Transaction>& transactions) = 0;
    virtual void resetMemory() = 0;
    // The person corrected a merchant's category and asked for it to be remembered. Does nothing
    // for a blank merchant; without a flag the remembered deductible flag is kept.
    virtual void learnCorrection(std::string_view merchant, std::string_view category,
                                 std::optional<bool> isDeductible) = 0;
    // One more use of `category` for money of `type`.
    virtual void recordCategoryUsage(std::string_view category, TransactionType type) = 0;
};

// What an agent tool's commit step reports: its success text, or why it was not done. A failure
// normally means nothing was changed; `changedBooks` says part of it was made before it stopped
// (a batch that saved some of its records), and the proposal is then decided all the same, so
// confirming the card again cannot make those records twice.
struct AgentToolFailure {
    std::string message;
    bool changedBooks = false;
    bool operator==(const AgentToolFailure&) const = default;
};
using AgentToolOutcome = Result<std::string, AgentToolFailure>;

// The assistant's tool table as the proposal commit sees it.
class AgentToolCommits {
public:
    virtual ~AgentToolCommits() = default;
    // Runs the commit step of the first tool named exactly `tool` with `arguments` on `store`;
    // nothing when there is no such tool or it has no commit step.
    virtual std::optional<AgentToolOutcome> commit(std::string_view tool,
                                                   const std::map<std::string, std::string>& arguments,
                                                   AccountingStore& store) = 0;
    // Hands the outcome of a proposal's commit step back to the agent loop, keyed by proposal id.
    virtual void recordCommitResult(const Uuid& proposalId, const AgentToolOutcome& outcome) = 0;
};

// In-process notifications that other parts of the application observe, such as the desktop
// companion's "vorstel.companion.cheer".
class InProcessNotifications {
public:
    virtual ~InProcessNotifications() = default;
    virtual void post(std::string_view name, const std::map<std::string, std::string>& userInfo) = 0;
};

// The folder receipt files live in. The object holds only where the folder is, so asking it to
// remove a file does not change the object itself (hence const).
class ReceiptFolder {
public:
    virtual ~ReceiptFolder() = default;
    // Whether a file of that name is in the folder; nothing when the folder cannot be read or made
    // (then nobody can tell which receipts are missing).
    virtual std::optional<bool> hasReceipt(std::string_view fileName) const = 0;
    // Removes the file named by the last path component of `fileName` when it is there. True when
    // no such file is left (also when there was none); false only when removing it failed.
    virtual bool deleteReceipt(std::string_view fileName) const = 0;
};

// The file a stored receipt reference names: its last path component (records may hold a bare
// name, a path or a file URL). Empty, "." and ".." name no file and come back empty.
std::string receiptFileName(std::string_view reference);

// A receipts folder on disk, made (with its parents) when missing.
class DirectoryReceiptFolder final : public ReceiptFolder {
public:
    explicit DirectoryReceiptFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<bool> hasReceipt(std::string_view fileName) const override;
    bool deleteReceipt(std::string_view fileName) const override;

private:
    std::filesystem::path folder_;
};

// The journal's keyed hash chain, run over the books file.
class LedgerChainVerifier {
public:
    virtual ~LedgerChainVerifier() = default;
    // Links stored entries that have no link yet; refused by the database's write gate.
    virtual Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase& database) = 0;
    // What the chain check finds over the stored journal: clean, problems, or not checked (no key,
    // another key, a read failure). `storedJournal`, when given, is the journal as just read from
    // the database, so the check need not read it again.
    virtual LedgerIntegrity::Check verifyChain(AccountingDatabase& database,
                                               const NewestFirst<JournalEntry>* storedJournal) = 0;
    // The check made while opening, before the window works: by default the whole check, leaving
    // nothing for later. A verifier may leave the links an earlier whole check found sound
    // (deferredLinks > 0) for verifyChainInFull, which the store then runs on a worker.
    virtual AccountingDatabase::OpeningCheck verifyChainAtOpening(AccountingDatabase& database,
                                                                  const NewestFirst<JournalEntry>* storedJournal) {
        return {verifyChain(database, storedJournal), 0, std::nullopt};
    }
    // The whole check, on a worker thread while the books are open; any thread.
    virtual LedgerIntegrity::Check verifyChainInFull(AccountingDatabase& database) {
        return verifyChain(database, nullptr);
    }
    // The same whole check, given the journal opening read in its storing order, so the entries
    // need not be read again; by default as verifyChainInFull.
    virtual LedgerIntegrity::Check verifyOpenedChainInFull(AccountingDatabase& database, const OpenedJournal&) {
        return verifyChainInFull(database);
    }
};

// The chain as the books file keeps it.
class DatabaseChainVerifier final : public LedgerChainVerifier {
public:
    Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase& database) override;
    LedgerIntegrity::Check verifyChain(AccountingDatabase& database,
                                       const NewestFirst<JournalEntry>* storedJournal) override;
    AccountingDatabase::OpeningCheck verifyChainAtOpening(AccountingDatabase& database,
                                                          const NewestFirst<JournalEntry>* storedJournal) override;
    LedgerIntegrity::Check verifyChainInFull(AccountingDatabase& database) override;
    LedgerIntegrity::Check verifyOpenedChainInFull(AccountingDatabase& database, const OpenedJournal& opened) override;
};

// The headline figures the widgets show, worked out by the read side (figures/BookFigures.h,
// bookWidgetFigures) and handed to the store through its services; without a source they are 0.
struct WidgetFigures {
    double safeToSpend = 0;
    double dailyPocketMoney = 0;
    double thisMonthIncome = 0;
    double thisMonthExpenses = 0;
    // The payments due in the same 30 days as safe to spend: recurring expenses and posted
    // supplier bills still owed by then.
    std::int64_t upcomingBillsCount = 0;
    double upcomingBillsTotal = 0;
};
using WidgetFigureSource = std::function<WidgetFigures(const AccountingStore&)>;

// How an explicit push to the cloud ended (AccountingStore::syncWithCloud).
struct CloudSyncStatus {
    enum class Kind { failed, success, unauthenticated, keyMismatch, keyMissing };
    Kind kind = Kind::failed;
    std::string message;  // for failed
    bool operator==(const CloudSyncStatus&) const = default;
};

}  // namespace vorstel
