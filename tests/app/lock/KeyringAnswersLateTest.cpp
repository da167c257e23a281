// A keyring that answers late, as a locked keyring asking for its password or a new one being made
// does: the window's thread asks it and goes on (a timer fires meanwhile), and the answer arrives.
// The store here holds one account back until the test lets it go, and lets go by itself after
// two seconds, so a build that waits for it on the window's thread fails instead of hanging.
#include "../AppFixture.h"
#include "../GatedSecretStore.h"
#include "accounts/FakeDeviceAuthenticator.h"
#include "ledger/LocalKeyStore.h"
#include "lock/LockScreenModel.h"
#include "settings/SettingsPageModel.h"
#include "shell/QtMainQueue.h"
#include "shell/RootModel.h"
#include "store/AccountingStoreTexts.h"
#include "store/transactions/TransactionOperations.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorstel::testing {
namespace {

constexpr const char* kPIN = "582917";

template <class Condition>
bool waitFor(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
}

// The books file's own chain, whose check holds while `holding` until the test lets it go (or two
// seconds pass), and notes the thread it ran on.
class HeldKeyedChain final : public LedgerChainVerifier {
public:
    Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase& database) override {
        return own_.chainExistingEntries(database);
    }
    LedgerIntegrity::Check verifyChain(AccountingDatabase& database,
                                       const NewestFirst<JournalEntry>* storedJournal) override {
        {
            std::unique_lock lock(mutex_);
            checkedOn_ = QThread::currentThread();
            if (holding_) released_.wait_for(lock, std::chrono::seconds(2), [this] { return !holding_; });
        }
        return own_.verifyChain(database, storedJournal);
    }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
        checkedOn_ = nullptr;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        released_.notify_all();
    }
    QThread* checkedOn() {
        std::lock_guard lock(mutex_);
        return checkedOn_;
    }

private:
    DatabaseChainVerifier own_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    QThread* checkedOn_ = nullptr;
};

// Earlier books on disk, chained under the key `secrets` keeps.
void writeChainedBooks(DesktopSession::Options options, const std::shared_ptr<FakeClock>& clock) {
    options.keyringProbe = nullptr;
    DesktopSession earlier(options);
    earlier.auth().createLocalWorkspace(AppUsageMode::business);
    Transaction paper;
    paper.id = Uuid::random();
    paper.title = "Paper";
    paper.amount = 12.5;
    paper.type = TransactionType::expense;
    paper.category = "Supplies";
    paper.date = clock->now();
    ASSERT_TRUE(TransactionOperations(earlier.store()).addTransaction(paper));
    earlier.saveNow();
    ASSERT_FALSE(earlier.store().integrityNotice().has_value());
}

TEST(KeyringAnswersLateTest, APINCheckLeavesTheWindowRunningAndItsAnswerArrives) {
    QtMainQueue main;
    auto gated = std::make_shared<GatedSecretStore>();
    DesktopSession::Options options;
    options.inMemory = true;
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    options.secrets = gated;
    options.secretRequests = std::make_shared<QueuedSecretRequests>(gated, main);
    options.authenticator = std::make_shared<FakeDeviceAuthenticator>();
    DesktopSession session(options);
    AppLockService& lock = session.appLock();
    std::optional<std::optional<PINSetupError>> set;
    lock.setPIN(kPIN, kPIN, [&](std::optional<PINSetupError> refused) { set = refused; });
    ASSERT_TRUE(waitFor([&] { return set.has_value(); }));
    ASSERT_EQ(*set, std::nullopt);
    EXPECT_TRUE(lock.hasPIN());
    lock.setEnabled(true);
    lock.lock();
    LockScreenModel screen(lock, session.clock());

    gated->hold(std::string(AppLockService::kPINAccount));
    bool timerFired = false;
    QTimer::singleShot(0, [&] {
        timerFired = true;
        gated->release();
    });
    screen.setPin(kPIN);
    EXPECT_EQ(screen.pin(), "") << "the digits went at once";
    EXPECT_FALSE(lock.isUnlocked()) << "the answer waits for the keyring, not the window";
    ASSERT_TRUE(waitFor([&] { return lock.isUnlocked(); }));
    EXPECT_TRUE(timerFired);

    // A wrong PIN's answer arrives the same way, with its text.
    lock.lock();
    gated->hold(std::string(AppLockService::kPINAccount));
    QTimer::singleShot(0, [&] { gated->release(); });
    screen.setPin("000001");
    EXPECT_EQ(screen.message(), "");
    ASSERT_TRUE(waitFor([&] { return !screen.message().isEmpty(); }));
    EXPECT_EQ(screen.message(), "That PIN isn't right.");
    EXPECT_FALSE(lock.isUnlocked());
    LocalKeyStore::configureShared(nullptr);
}

TEST(KeyringAnswersLateTest, DeletingTheBooksLeavesTheWindowRunningWhileThePINIsRemoved) {
    QTemporaryDir folder;
    QtMainQueue main;
    auto gated = std::make_shared<GatedSecretStore>();
    auto clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    auto options = onDiskOptions(folder.path().toStdString(), clock);
    options.secrets = gated;
    options.secretRequests = std::make_shared<QueuedSecretRequests>(gated, main);
    options.authenticator = std::make_shared<FakeDeviceAuthenticator>();
    DesktopSession session(options);
    RootModel root;
    root.attach(session);
    root.onboarding()->startLocallyPressed();
    ASSERT_TRUE(waitFor([&] { return root.route() == "shell" && !session.store().isOpeningBooks(); }));
    Transaction paper;
    paper.id = Uuid::random();
    paper.title = "Paper";
    paper.amount = 12.5;
    paper.type = TransactionType::expense;
    paper.category = "Supplies";
    paper.date = clock->now();
    ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(paper));
    std::optional<std::optional<PINSetupError>> set;
    session.appLock().setPIN(kPIN, kPIN, [&](std::optional<PINSetupError> refused) { set = refused; });
    ASSERT_TRUE(waitFor([&] { return set.has_value(); }));
    ASSERT_TRUE(session.appLock().hasPIN());

    SettingsPageModel page(*root.services());
    gated->hold(std::string(AppLockService::kPINAccount));
    bool timerFired = false;
    QTimer::singleShot(0, [&] {
        timerFired = true;
        gated->release();
    });
    page.askReset();
    ASSERT_TRUE(page.deleteLocalBooks());
    EXPECT_TRUE(session.appLock().hasPIN()) << "the keyring has not answered yet";
    ASSERT_TRUE(waitFor([&] { return !session.appLock().hasPIN(); }));
    EXPECT_TRUE(timerFired);
    EXPECT_FALSE(gated->inner.read(AppLockService::kSecretService, AppLockService::kPINAccount).value().has_value());
    EXPECT_TRUE(waitFor([&] { return root.route() == "onboarding"; }));
    LocalKeyStore::configureShared(nullptr);
}

// A keyring the desktop has to make first answers only once the person gave it a password: the
// books open meanwhile without their keys (the banner says so), and the keys join them when it
// answers.
TEST(KeyringAnswersLateTest, BooksOpenWhileTheKeyringIsMadeAndTheKeysJoinThemWhenItAnswers) {
    QTemporaryDir folder;
    auto clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    auto secrets = std::make_shared<InMemorySecretStore>();
    auto options = onDiskOptions(folder.path().toStdString(), clock);
    options.secrets = secrets;
    options.authenticator = std::make_shared<FakeDeviceAuthenticator>();
    {
        // Earlier books, chained under the keyring's key.
        DesktopSession earlier(options);
        earlier.auth().createLocalWorkspace(AppUsageMode::business);
        Transaction paper;
        paper.id = Uuid::random();
        paper.title = "Paper";
        paper.amount = 12.5;
        paper.type = TransactionType::expense;
        paper.category = "Supplies";
        paper.date = clock->now();
        ASSERT_TRUE(TransactionOperations(earlier.store()).addTransaction(paper));
        earlier.saveNow();
        ASSERT_FALSE(earlier.store().integrityNotice().has_value());
    }

    std::mutex mutex;
    std::function<void(bool)> answer;
    options.keyringProbe = [&](std::function<void(bool)> heard) {
        std::lock_guard lock(mutex);
        answer = std::move(heard);
    };
    options.keyringWait = std::chrono::milliseconds(0);
    QObject window;
    std::unique_ptr<DesktopSession> session;
    DesktopSession::open(options, &window,
                         [&](std::unique_ptr<DesktopSession> opened) { session = std::move(opened); });
    ASSERT_TRUE(waitFor([&] { return session != nullptr; })) << "the books open without the keyring's answer";
    EXPECT_TRUE(session->awaitsKeyring());
    EXPECT_EQ(session->store().transactions().size(), 1u);
    EXPECT_EQ(session->store().integrityNotice(), std::string(AccountingStore::kNoKeyNotice));

    {
        std::lock_guard lock(mutex);
        ASSERT_TRUE(answer) << "the keyring was asked";
        answer(true);
    }
    ASSERT_TRUE(waitFor([&] { return !session->awaitsKeyring() && !session->store().integrityNotice().has_value(); }))
        << session->store().integrityNotice().value_or("");
    EXPECT_EQ(session->keyPlace(), DesktopSession::KeyPlace::keyring);
    EXPECT_FALSE(session->store().isReadOnlyForIntegrity());
    session.reset();
    LocalKeyStore::configureShared(nullptr);
}

// The session made on the calling thread (the window's, in tests and the screenshot tool) does
// not wait for a keyring that answers late: the books open without their keys, the window's
// timers keep firing, and when the keyring answers the keys join the books, whose chain is then
// checked on a worker and its verdict applied back on the window's thread.
TEST(KeyringAnswersLateTest, ASessionMadeOnTheWindowsThreadGoesOnAndTheLateKeysAreCheckedOnAWorker) {
    QTemporaryDir folder;
    auto clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    auto secrets = std::make_shared<InMemorySecretStore>();
    HeldKeyedChain chain;
    auto options = onDiskOptions(folder.path().toStdString(), clock);
    options.secrets = secrets;
    options.chain = &chain;
    options.authenticator = std::make_shared<FakeDeviceAuthenticator>();
    ASSERT_NO_FATAL_FAILURE(writeChainedBooks(options, clock));

    // The keyring answers by itself after two seconds, so a constructor that waits for it is
    // slow instead of stuck.
    struct Late {
        std::mutex mutex;
        std::condition_variable asked;
        std::function<void(bool)> heard;
        bool answered = false;
    };
    auto late = std::make_shared<Late>();
    std::jthread keyring;
    options.keyringProbe = [late, &keyring](std::function<void(bool)> heard) {
        {
            std::lock_guard lock(late->mutex);
            late->heard = std::move(heard);
        }
        keyring = std::jthread([late] {
            std::unique_lock lock(late->mutex);
            late->asked.wait_for(lock, std::chrono::seconds(2), [&] { return late->answered; });
            if (late->answered) return;
            late->answered = true;
            auto then = std::move(late->heard);
            lock.unlock();
            then(true);
        });
    };
    const auto answer = [late] {
        std::unique_lock lock(late->mutex);
        if (late->answered) return;
        late->answered = true;
        auto then = std::move(late->heard);
        lock.unlock();
        late->asked.notify_all();
        then(true);
    };

    QElapsedTimer making;
    making.start();
    auto session = std::make_unique<DesktopSession>(options);
    EXPECT_LT(making.elapsed(), 1000) << "the session waited for the keyring on the calling thread";
    EXPECT_TRUE(session->awaitsKeyring());
    EXPECT_EQ(session->store().transactions().size(), 1u);
    EXPECT_EQ(session->store().integrityNotice(), std::string(AccountingStore::kNoKeyNotice));

    chain.hold();
    answer();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    ASSERT_TRUE(waitFor([&] { return chain.checkedOn() != nullptr; })) << "the chain was checked with the keys";
    EXPECT_NE(chain.checkedOn(), QThread::currentThread()) << "the window's thread checked the whole chain";
    EXPECT_TRUE(session->store().isCheckingChain());
    const int before = ticks;
    QTest::qWait(60);
    EXPECT_GT(ticks, before) << "the window's timers stopped while the chain was checked";
    chain.release();
    ASSERT_TRUE(waitFor([&] { return !session->awaitsKeyring() && !session->store().isCheckingChain(); }));
    ticker.stop();
    EXPECT_FALSE(session->store().integrityNotice().has_value()) << session->store().integrityNotice().value_or("");
    EXPECT_EQ(session->keyPlace(), DesktopSession::KeyPlace::keyring);
    EXPECT_FALSE(session->store().isReadOnlyForIntegrity());
    session.reset();
    keyring.join();
    LocalKeyStore::configureShared(nullptr);
}

}  // namespace
}  // namespace vorstel::testing
