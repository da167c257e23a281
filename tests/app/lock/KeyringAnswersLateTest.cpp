// A keyring that answers late, as a locked keyring asking for its password or a new one being made
// does: the window's thread asks it and goes on (a timer fires meanwhile), and the answer arrives.
// The store here holds one account back until the test lets it go, and lets go by itself after
// two seconds, so a build that waits for it on the window's thread fails instead of hanging.
#include "../AppFixture.h"
#include "accounts/FakeDeviceAuthenticator.h"
#include "ledger/LocalKeyStore.h"
#include "lock/LockScreenModel.h"
#include "settings/SettingsPageModel.h"
#include "shell/QtMainQueue.h"
#include "shell/RootModel.h"
#include "store/AccountingStoreTexts.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace vorstel::testing {
namespace {

constexpr const char* kPIN = "582917";

class GatedSecretStore final : public SecretStore {
public:
    void hold(std::string account) {
        std::lock_guard lock(mutex_);
        held_ = std::move(account);
        open_ = false;
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        pass(account);
        return inner.read(service, account);
    }
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override {
        pass(account);
        return inner.write(service, account, bytes);
    }
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        pass(account);
        return inner.remove(service, account);
    }

    InMemorySecretStore inner;

private:
    void pass(std::string_view account) {
        std::unique_lock lock(mutex_);
        if (account == held_) opened_.wait_for(lock, std::chrono::seconds(2), [this] { return open_; });
    }

    std::mutex mutex_;
    std::condition_variable opened_;
    std::string held_;
    bool open_ = true;
};

template <class Condition>
bool waitFor(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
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
    ASSERT_TRUE(waitFor([&] { return root.route() == "shell"; }));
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

}  // namespace
}  // namespace vorstel::testing
