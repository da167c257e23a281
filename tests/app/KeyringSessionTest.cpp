// Where the window keeps its device keys, what it says without them, and opening large books on a
// worker. The keyring tests need a desktop keyring on the session bus: CTest runs them inside
// tests/app/with-keyring.sh, which starts one unlocked in a private session bus; run elsewhere
// without a keyring they are skipped.

#include "AppFixture.h"
#include "KeyringCheck.h"

#include "books/SyntheticBooks.h"
#include "keyring/KeyringSecretStore.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LocalKeyStore.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <thread>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

AppPaths pathsUnder(const fs::path& root) {
    AppPaths paths;
    paths.applicationSupport = root / "data" / "Vorstel";
    paths.models = root / "data" / "VorstelModels";
    paths.receipts = root / "Documents" / "Receipts";
    paths.config = root / "config" / "vorstel";
    paths.secrets = paths.applicationSupport / "Secrets";
    return paths;
}

DesktopSession::Options fileOptions(const fs::path& root) {
    DesktopSession::Options options;
    options.paths = pathsUnder(root);
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    return options;
}

Transaction paper(double amount) {
    Transaction t;
    t.id = Uuid::random();
    t.title = "Paper";
    t.amount = amount;
    t.type = TransactionType::expense;
    t.category = "Supplies";
    t.date = Date::fromReferenceSeconds(787'273'200);
    return t;
}

TEST(KeyringSecretStoreTest, KeepsReplacesAndRemovesBytes) {
    skipWithoutKeyring();
    KeyringSecretStore keyring;
    const std::string account = "test." + Uuid::random().text();
    const std::vector<std::uint8_t> bytes{0, 1, 2, 0xFF, 0, 42};
    EXPECT_FALSE(keyring.read("com.vorstel.test", account).value().has_value()) << "a missing item reads as nothing";
    ASSERT_TRUE(keyring.write("com.vorstel.test", account, bytes).ok());
    EXPECT_EQ(keyring.read("com.vorstel.test", account).value(), bytes);
    ASSERT_TRUE(keyring.write("com.vorstel.test", account, std::vector<std::uint8_t>{7}).ok());
    EXPECT_EQ(keyring.read("com.vorstel.test", account).value(), std::vector<std::uint8_t>{7});
    EXPECT_EQ(KeyringSecretStore().read("com.vorstel.test", account).value(), std::vector<std::uint8_t>{7})
        << "the keyring holds what was written, not only this store's copy";
    ASSERT_TRUE(keyring.remove("com.vorstel.test", account).ok());
    EXPECT_FALSE(keyring.read("com.vorstel.test", account).value().has_value());
    EXPECT_TRUE(keyring.remove("com.vorstel.test", account).ok()) << "removing a missing item succeeds";
}

// The keyring is asked on a thread of its own: a call handles no other event of its caller's thread
// (a dialog whose handler asked could otherwise be deleted under it), and a worker's call is
// answered while the GUI thread itself is busy.
TEST(KeyringSecretStoreTest, ACallHandlesNoOtherEventOfItsThreadAndNeedsNoFreeGuiThread) {
    skipWithoutKeyring();
    KeyringSecretStore keyring(std::chrono::seconds(10));
    const std::string account = "test." + Uuid::random().text();
    bool inCall = false;
    int ranInsideCall = 0;
    int ran = 0;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        ++ran;
        if (inCall) ++ranInsideCall;
    });
    inCall = true;
    ASSERT_TRUE(keyring.write("com.vorstel.test", account, std::vector<std::uint8_t>{4, 2}).ok());
    EXPECT_EQ(KeyringSecretStore(std::chrono::seconds(10)).read("com.vorstel.test", account).value(),
              std::optional(std::vector<std::uint8_t>{4, 2}));
    inCall = false;
    EXPECT_EQ(ranInsideCall, 0) << "an event of the caller's thread was handled inside the call";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1) << "the event waited for its turn";

    // The GUI thread waits here, handling nothing, while a worker asks.
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> fromWorker =
        makeFailure(SecretStoreError{0, "not asked"});
    std::thread worker(
        [&] { fromWorker = KeyringSecretStore(std::chrono::seconds(10)).read("com.vorstel.test", account); });
    worker.join();
    ASSERT_TRUE(fromWorker.ok()) << fromWorker.error().message;
    EXPECT_EQ(fromWorker.value(), std::optional(std::vector<std::uint8_t>{4, 2}));
    EXPECT_TRUE(keyring.remove("com.vorstel.test", account).ok());
}

// The requests return at once; each answer comes on the asking thread through its event loop, and
// the store's copy follows what was answered.
TEST(KeyringSecretStoreTest, RequestsAnswerLaterOnTheAskingThread) {
    skipWithoutKeyring();
    KeyringSecretStore keyring(std::chrono::seconds(10));
    const std::string account = "test." + Uuid::random().text();
    QThread* asking = QThread::currentThread();
    std::optional<SecretRequests::ChangeAnswer> written;
    QThread* answeredOn = nullptr;
    keyring.requestWrite("com.vorstel.test", account, {9, 0, 9}, [&](SecretRequests::ChangeAnswer answer) {
        answeredOn = QThread::currentThread();
        written = std::move(answer);
    });
    EXPECT_FALSE(written.has_value()) << "answered inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 10000));
    ASSERT_TRUE(written->ok()) << written->error().message;
    EXPECT_EQ(answeredOn, asking);
    EXPECT_EQ(keyring.knownRead("com.vorstel.test", account)->value(),
              std::optional(std::vector<std::uint8_t>{9, 0, 9}));

    // A fresh store knows nothing yet and asks the keyring itself.
    KeyringSecretStore fresh(std::chrono::seconds(10));
    EXPECT_FALSE(fresh.knownRead("com.vorstel.test", account).has_value());
    std::optional<SecretRequests::ReadAnswer> read;
    fresh.requestRead("com.vorstel.test", account,
                      [&](SecretRequests::ReadAnswer answer) { read = std::move(answer); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 10000));
    ASSERT_TRUE(read->ok()) << read->error().message;
    EXPECT_EQ(read->value(), std::optional(std::vector<std::uint8_t>{9, 0, 9}));

    std::optional<SecretRequests::ChangeAnswer> removed;
    fresh.requestRemove("com.vorstel.test", account,
                        [&](SecretRequests::ChangeAnswer answer) { removed = std::move(answer); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed.has_value(); }, 10000));
    EXPECT_TRUE(removed->ok());
    EXPECT_FALSE(KeyringSecretStore(std::chrono::seconds(10)).read("com.vorstel.test", account).value().has_value());
}

TEST(KeyringSecretStoreTest, TheWindowsKeysLastAcrossRestartsAndChainFromTheFirstEntry) {
    skipWithoutKeyring();
    TempFolder root("vorstel-keyring");
    // The keyring answers after the session is made; its keys then join the books.
    const auto keysJoined = [](DesktopSession& session) {
        return QTest::qWaitFor([&] { return !session.awaitsKeyring() && !session.store().isCheckingChain(); }, 15000);
    };
    {
        DesktopSession session(fileOptions(root.path()));
        EXPECT_EQ(session.keyPlace(), DesktopSession::KeyPlace::keyring);
        ASSERT_TRUE(keysJoined(session));
        ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(paper(12)));
        session.store().saveDataNow();
    }
    {
        DesktopSession session(fileOptions(root.path()));
        ASSERT_TRUE(keysJoined(session));
        EXPECT_EQ(session.store().lastIntegrityCheck(), LedgerIntegrity::Check::clean());
        EXPECT_FALSE(session.store().integrityNotice());
        ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(paper(13)));
        session.store().saveDataNow();
    }
    auto books = AccountingDatabase::openFile(pathsUnder(root.path()).applicationSupport / "vorstel_ledger.sqlite",
                                              std::make_shared<SystemClock>());
    auto head = books->chainHead().value();
    ASSERT_TRUE(head) << "the first entry was linked";
    EXPECT_EQ(head->count, 2) << "both starts linked under the one key the keyring kept";
}

TEST(KeyringSessionTest, WithoutAKeyringTheShellSaysTheBooksAreNotProtected) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vorstel-test-bus");
    TempFolder root("vorstel-nokeyring");
    // An earlier session of this process had keys; this one must not go on using them.
    LocalKeyStore::configureShared(std::make_shared<InMemorySecretStore>());
    LogCapture quiet;
    DesktopSession session(fileOptions(root.path()));
    EXPECT_EQ(session.keyPlace(), DesktopSession::KeyPlace::none);
    ASSERT_TRUE(TransactionOperations(session.store()).addTransaction(paper(12)));
    EXPECT_EQ(session.store().integrityNotice(), std::string(AccountingStore::kNoKeyNotice));

    StoreBridge bridge(session.store());
    ShellModel shell(bridge, session.settings(), session.coordinator());
    EXPECT_TRUE(shell.bannerText().startsWith(QString::fromUtf8(AccountingStore::kNoKeyNotice.data())));
    EXPECT_TRUE(shell.bannerText().endsWith(QString::fromUtf8(ShellModel::kKeyringAdvice.data())));
    EXPECT_FALSE(shell.bannerText().contains(QStringLiteral("VORSTEL_SECRET_STORE")));
    EXPECT_TRUE(shell.bannerLearnMoreText().contains(QStringLiteral("VORSTEL_SECRET_STORE")));
}

TEST(KeyringSessionTest, LargeBooksOpenOnAWorkerWhileTheEventLoopRuns) {
    TempFolder root("vorstel-large-open");
    const auto paths = pathsUnder(root.path());
    {
        bench::SyntheticBooksOptions options;
        options.transactions = 100'000;
        auto books = bench::generateSyntheticBooks(options, Date::fromReferenceSeconds(787'273'200));
        ASSERT_FALSE(bench::writeSyntheticBooks(books, root.path() / "made"));
        fs::create_directories(paths.applicationSupport);
        fs::rename(root.path() / "made" / "books.sqlite", paths.applicationSupport / "vorstel_ledger.sqlite");
    }
    auto options = fileOptions(root.path());
    options.secrets = std::make_shared<InMemorySecretStore>();

    std::unique_ptr<DesktopSession> opened;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
    });
    QObject context;
    sinceTick.start();
    ticker.start();
    DesktopSession::open(options, &context,
                         [&](std::unique_ptr<DesktopSession> session) { opened = std::move(session); });
    QElapsedTimer waited;
    waited.start();
    while (!opened && waited.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();

    ASSERT_TRUE(opened) << "the books did not open within two minutes";
    EXPECT_GE(opened->store().transactions().size(), 100'000u);
    EXPECT_FALSE(opened->store().readOnlyReason());
    EXPECT_GT(ticks, 10) << "the event loop ran while the books opened";
    // Reading and checking take many seconds at this size; only putting the read books into the
    // store happens on the window's thread. On a loaded machine everything slows alike, so the
    // longest pause is measured against the whole opening.
    EXPECT_LT(longestGap, std::max<qint64>(1500, waited.elapsed() / 4))
        << "the window's thread was never held up for long";
}

}  // namespace
}  // namespace vorstel::testing
