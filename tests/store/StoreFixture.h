#pragma once
// A store over an in-memory books file, in-memory settings, a fake clock, a manual main queue and
// fakes of every outside service, with helpers to run the save pipeline to its end.

#include "kit/JsonCoding.h"
#include "ledger/AccountingDatabase.h"
#include "model/AccountingLedger.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/WidgetDataManager.h"
#include "support/CountingReloader.h"
#include "support/HeldSaveQueue.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorstel::testing {

// A figure that is not a number, for the refusals of bad input.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The two sides of a posting, short, for tables of expected lines.
inline constexpr auto Dr = BalanceDirection::debit;
inline constexpr auto Cr = BalanceDirection::credit;

class FakeAccounts final : public StoreAccounts {
public:
    std::optional<User> user;
    std::optional<Business> business;
    std::vector<Business> adopted;

    std::optional<User> currentUser() const override { return user; }
    std::optional<Business> currentBusiness() const override { return business; }
    void adoptBusiness(const Business& b) override {
        adopted.push_back(b);
        business = b;
    }
    void mirrorSavedReports(const std::vector<SavedReport>& reports) override {
        ++mirrors;
        if (business) business->savedReports = reports;
    }
    int mirrors = 0;
};

class FakeCloud final : public CloudSync {
public:
    struct Trigger {
        Uuid businessId;
        Uuid userId;
        double delay = 0;
    };
    std::vector<Trigger> triggers;
    int pushes = 0;
    bool pushAccepted = true;
    bool keyMismatch = false;
    bool keyUnavailable = false;
    std::optional<AccountingRestoreResponse> restoreReply;

    void triggerDebouncedSync(AccountingStore&, const Uuid& businessId, const Uuid& userId, double delay) override {
        triggers.push_back({businessId, userId, delay});
    }
    void pushBackup(AccountingStore& store, const Uuid&, const Uuid&, std::function<void(bool)> done) override {
        ++pushes;
        StoreTestAccess{store}.setIsSyncing(false);
        done(pushAccepted);
    }
    bool hasKeyMismatch() const override { return keyMismatch; }
    bool isKeyUnavailable() const override { return keyUnavailable; }
    void pullRestore(const Uuid&, const Uuid&,
                     std::function<void(std::optional<AccountingRestoreResponse>)> done) override {
        done(restoreReply);
    }
};

class FakeBackups final : public SafetyBackupWriter {
public:
    bool succeed = true;
    bool hold = false;  // a copy's answer waits in `held` until answer() gives it
    std::function<void(bool)> held;
    std::vector<std::string> reasons;
    std::vector<std::string> fileCopyReasons;  // copies of the books file itself
    void safetySnapshotThen(const AccountingStore&, std::string_view reason, std::function<void(bool)> done) override {
        reasons.emplace_back(reason);
        if (hold) {
            held = std::move(done);
            return;
        }
        done(succeed);
    }
    // Gives the held copy's answer: written or not.
    void answer(bool written) {
        if (auto done = std::exchange(held, {})) done(written);
    }
    bool safetyCopyOfBooksFile(const AccountingDatabase&, std::string_view reason) override {
        fileCopyReasons.emplace_back(reason);
        return succeed;
    }
};

class FakeLearning final : public LearningMemory {
public:
    struct Correction {
        std::string merchant;
        std::string category;
        std::optional<bool> isDeductible;
        bool operator==(const Correction&) const = default;
    };
    struct Usage {
        std::string category;
        TransactionType type;
        bool operator==(const Usage&) const = default;
    };
    std::vector<Transaction> learnt;
    std::vector<Correction> corrections;
    std::vector<Usage> usages;
    int seeded = 0;
    int resets = 0;
    void learn(const Transaction& t, std::optional<RepeatFrequency>) override { learnt.push_back(t); }
    void learnIfMemoryEmpty(const NewestFirst<Transaction>&) override { ++seeded; }
    void resetMemory() override { ++resets; }
    void learnCorrection(std::string_view merchant, std::string_view category,
                         std::optional<bool> deductible) override {
        corrections.push_back({std::string(merchant), std::string(category), deductible});
    }
    void recordCategoryUsage(std::string_view category, TransactionType type) override {
        usages.push_back({std::string(category), type});
    }
};

// A tool table with the tools a test registers; it keeps the commit outcomes it is handed.
class FakeAgentTools final : public AgentToolCommits {
public:
    using Step = std::function<AgentToolOutcome(const std::map<std::string, std::string>&, AccountingStore&)>;
    std::map<std::string, Step> tools;  // a tool without a commit step is simply absent
    std::map<Uuid, AgentToolOutcome> commitResults;
    std::vector<std::map<std::string, std::string>> calls;

    std::optional<AgentToolOutcome> commit(std::string_view tool, const std::map<std::string, std::string>& arguments,
                                           AccountingStore& store) override {
        auto found = tools.find(std::string(tool));
        if (found == tools.end()) return std::nullopt;
        calls.push_back(arguments);
        return found->second(arguments, store);
    }
    void recordCommitResult(const Uuid& proposalId, const AgentToolOutcome& outcome) override {
        commitResults.insert_or_assign(proposalId, outcome);
    }
};

class FakeNotifications final : public InProcessNotifications {
public:
    struct Posted {
        std::string name;
        std::map<std::string, std::string> userInfo;
    };
    std::vector<Posted> posted;
    void post(std::string_view name, const std::map<std::string, std::string>& userInfo) override {
        posted.push_back({std::string(name), userInfo});
    }
};

class FakeChain final : public LedgerChainVerifier {
public:
    std::vector<LedgerIntegrity::Problem> problems;
    std::optional<LedgerIntegrity::Check::Reason> notCheckedBecause;  // set: the check cannot run
    int chained = 0;
    Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase&) override {
        ++chained;
        return {};
    }
    int verifiedAgainstLoadedJournal = 0;
    LedgerIntegrity::Check verifyChain(AccountingDatabase&, const NewestFirst<JournalEntry>* storedJournal) override {
        if (storedJournal) ++verifiedAgainstLoadedJournal;
        if (notCheckedBecause) return LedgerIntegrity::Check::notChecked(*notCheckedBecause);
        return LedgerIntegrity::Check::found(problems);
    }
};

// Remembers which files the store asked to remove; every file asked about is there.
class RecordingReceiptFolder final : public ReceiptFolder {
public:
    mutable std::vector<std::string> deleted;
    std::optional<bool> hasReceipt(std::string_view) const override { return true; }
    bool deleteReceipt(std::string_view fileName) const override {
        deleted.emplace_back(fileName);
        return true;
    }
};

class StoreFixture : public ::testing::Test {
protected:
    StoreFixture()
        : clock(std::make_shared<FakeClock>(Date::fromReferenceSeconds(800'000'000))),  // 2026-05-09
          database(AccountingDatabase::makeInMemory(clock).value()),
          widgets(&groupSettings, widgetSettings, std::nullopt, reloader, *clock) {}

    AccountingStore::Services services() {
        return AccountingStore::Services{.database = database,
                                         .settings = settings,
                                         .clock = *clock,
                                         .calendar = Calendar::utc(),
                                         .mainQueue = mainQueue,
                                         .saveQueue = saveQueue,
                                         .localeId = "en_AU",
                                         .accounts = &accounts,
                                         .cloud = &cloud,
                                         .backups = &backups,
                                         .learning = &learning,
                                         .receipts = receipts,
                                         .chain = &chain,
                                         .widgets = &widgets,
                                         .widgetFigures = {}};
    }

    std::unique_ptr<AccountingStore> makeStore(bool load = true) {
        auto store = std::make_unique<AccountingStore>(services(), load);
        store->setAgentTools(&agentTools);
        store->setNotifications(&notifications);
        return store;
    }

    // Runs every save the store asked for: the quiet period, the write, the outcome.
    void finishSaves() {
        mainQueue.advance(std::chrono::milliseconds(1000));
        saveQueue.waitUntilIdle();
        mainQueue.runPending();
    }

    // Runs the save queue and the main queue until neither has anything left (timers aside).
    void settle() {
        for (int round = 0; round < 8; ++round) {
            saveQueue.waitUntilIdle();
            mainQueue.runPending();
        }
    }

    // What a step that answers on the main queue told its `done`, once the save queue and the main
    // queue have run out; a step that never answers fails the test.
    template <class Start>
    StoreResult answerOf(Start start) {
        std::optional<StoreResult> outcome;
        start([&](StoreResult result) { outcome = result; });
        for (int round = 0; round < 8 && !outcome; ++round) {
            saveQueue.waitUntilIdle();
            mainQueue.runPending();
        }
        EXPECT_TRUE(outcome.has_value()) << "the step never answered";
        return outcome.value_or(makeFailure(StoreRefusal::readOnly));
    }
    StoreResult appliedBackup(AccountingStore& store, const AccountingSyncPayload& payload, bool merge) {
        return answerOf([&](AccountingStore::ReplaceDone done) { store.applyBackup(payload, false, merge, done); });
    }
    StoreResult appliedRestore(AccountingStore& store, const AccountingRestoreResponse& reply, bool confirmed = false) {
        return answerOf([&](AccountingStore::ReplaceDone done) { store.applyRestoredPayload(reply, confirmed, done); });
    }
    StoreResult resetBooks(AccountingStore& store) {
        return answerOf([&](AccountingStore::ReplaceDone done) { store.resetAllData(done); });
    }

    // A refused operation: `call()`'s error is `expected`, `books()` reads the same after as before
    // and nothing waits to be saved. Each fixture says which of the books a refusal must not move.
    template <class Books, class Call, class Error>
    void expectRefusedLeaving(const AccountingStore& store, Books books, Call call, const Error& expected,
                              const std::string& label) {
        finishSaves();
        const auto before = books();
        auto result = call();
        ASSERT_FALSE(result.ok()) << label;
        EXPECT_EQ(result.error(), expected) << label;
        EXPECT_EQ(books(), before) << label;
        EXPECT_FALSE(store.hasPendingSave()) << label;
    }

    // The snapshot row as stored now; nothing when there is none.
    std::optional<LedgerSnapshot> storedSnapshot() {
        auto row = database->loadStateSnapshot();
        if (!row || !row->has_value()) return std::nullopt;
        auto decoded = LedgerSnapshot::decode(**row, clock->now());
        if (!decoded) return std::nullopt;
        return decoded.value();
    }

    std::vector<JournalEntry> storedJournal() { return database->fetchAllJournalEntries("AUD").value(); }

    static Transaction expense(std::string title, double amount, Date date) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.type = TransactionType::expense;
        t.category = "Supplies";
        t.date = date;
        return t;
    }

    // A sent invoice for "Acme", issued two days ago and due in twelve.
    Invoice sentInvoice(std::string number, double total) const {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = "Acme";
        invoice.item = "Logo";
        invoice.total = total;
        invoice.issueDate = day(-2);
        invoice.dueDate = day(12);
        invoice.status = InvoiceStatus::sent;
        return invoice;
    }

    Date day(int offsetDays) const { return clock->now().addingSeconds(offsetDays * 86'400.0); }

    std::shared_ptr<FakeClock> clock;
    InMemorySettings settings;
    InMemorySettings groupSettings;
    InMemorySettings widgetSettings;
    ManualMainQueue mainQueue;
    SerialQueue saveQueue{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database;
    FakeAccounts accounts;
    FakeCloud cloud;
    FakeBackups backups;
    FakeLearning learning;
    FakeAgentTools agentTools;
    FakeNotifications notifications;
    FakeChain chain;
    const ReceiptFolder* receipts = nullptr;
    CountingReloader reloader;
    WidgetDataManager widgets;
};

// What the books hold in memory, as one digest: the snapshot's document and the journal.
inline std::string booksDigest(const AccountingStore& store) {
    std::string text = json::encode(store.currentSnapshot()).value().dump();
    text += json::encode(store.journalEntries().toVector()).value().dump();
    return crypto::hexText(crypto::sha256(crypto::bytesOf(text)));
}

// The journal and the transactions agree when every unreversed posting is the entry of exactly
// one transaction that is not deleted: `live` and `posted` are then equal.
struct JournalAgreement {
    std::set<Uuid> live;    // entries no reversal cancels
    std::set<Uuid> posted;  // entries the transactions that are not deleted point at
};
inline JournalAgreement journalAgreement(const AccountingStore& store) {
    std::set<Uuid> reversed;
    for (const auto& e : store.journalEntries())
        if (e.isReversal && e.reversesEntryId) reversed.insert(*e.reversesEntryId);
    JournalAgreement agreement;
    for (const auto& e : store.journalEntries())
        if (!e.isReversal && !reversed.contains(e.id)) agreement.live.insert(e.id);
    for (const auto& t : store.transactions())
        if (!t.isDeleted && t.journalEntryId) agreement.posted.insert(*t.journalEntryId);
    return agreement;
}

}  // namespace vorstel::testing
