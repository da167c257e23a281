// Backups as the application's session wires them: the archive guards every replacement of the
// books and the log-out, and a backup file comes back after the books were erased and the
// application restarted. (The daily backup of the running application: ApplicationProcessTest.)
#include "AppFixture.h"

#include "platform/SecretStore.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// Returns a sorted copy, so that two sets of records can be compared with == whatever order the
// store hands them out in. Ids are random here, so the sorted order says nothing about the order
// of entry; it is repeatable only while no two records share an id.
template <class Records>
auto byId(const Records& held) {
    using Record = typename Records::value_type;
    std::vector<Record> records(held.begin(), held.end());
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    return records;
}

// Every open() builds a new session over the same folder, clock and secret store, so a test
// restarts the application by letting one session go out of scope and opening the next.
class BackupSession : public ::testing::Test {
protected:
    BackupSession()
        : clock(std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200))),  // 2025-12-13 10:00
          root(std::filesystem::path(folder.path().toStdString())),
          secrets(std::make_shared<FileSecretStore>(root / "data/Secrets")) {}

    std::unique_ptr<DesktopSession> open() {
        auto options = onDiskOptions(root, clock);
        // Read at each call: a test that needs another secret store must assign the member before
        // it calls open().
        options.secrets = secrets;
        return std::make_unique<DesktopSession>(options);
    }
    static Transaction entry(std::string title, double amount) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.type = TransactionType::expense;
        t.category = "Supplies";
        // 73,200 seconds, or 20 hours 20 minutes, before the fixture's clock, so an entry never
        // lies in the future.
        t.date = Date::fromReferenceSeconds(787'200'000);
        return t;
    }

    // The order of these members matters: root is built from folder and secrets from root.
    // Destruction runs backwards, so the temporary folder is removed last.
    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock;
    std::filesystem::path root;
    std::shared_ptr<SecretStore> secrets;
};

TEST_F(BackupSession, ExportEraseImportAndRestartGiveBackTheSameBooksWithACleanLedger) {
    // Declared outside the session blocks, because the expected records and the file's path must
    // outlive the session they come from.
    std::vector<Transaction> transactions;
    std::vector<JournalEntry> journal;
    std::filesystem::path file;
    {
        auto session = open();
        ASSERT_NE(session->archive(), nullptr);
        session->auth().createLocalWorkspace(AppUsageMode::business);
        ASSERT_TRUE(session->receiptStorage()->restoreReceipt("R1.jpg", "receipt-bytes"));
        Transaction withReceipt = entry("Officeworks", 45.5);
        withReceipt.documentAttachmentUrl = "R1.jpg";
        ASSERT_TRUE(TransactionOperations(session->store()).addTransaction(withReceipt));
        ASSERT_TRUE(TransactionOperations(session->store()).addTransaction(entry("Ink", 30)));
        session->settings().setText("vorstel_biz_phone", "02 9999 0000");
        // An older backup: the books grow after it, and it is restored over them.
        CloudSyncService::ExportOptions options;
        options.folder = root / "exports";
        auto exported = session->backupFiles()->exportLocalBackup(session->store(), options);
        ASSERT_TRUE(exported.file) << exported.failure.value_or("");
        file = *exported.file;
        // Taken after the export and before "Later" is added, so the expected books hold two
        // entries, "Officeworks" and "Ink". If the import merged instead of replacing, a third
        // would show up.
        transactions = session->store().transactions();
        journal = session->store().journalEntries();
        ASSERT_TRUE(TransactionOperations(session->store()).addTransaction(entry("Later", 9)));
        session->saveNow();

        std::optional<AuthService::LogOutOutcome> ended;
        // The outcome arrives through a callback that writes to a local, so the event loop has to
        // run until it is set before anything is checked.
        session->auth().logOut(session->workspaceBooks(), [&](AuthService::LogOutOutcome result) { ended = result; });
        ASSERT_TRUE(eventsUntil([&] { return ended.has_value(); }));
        EXPECT_EQ(ended, AuthService::LogOutOutcome::ended);
        EXPECT_TRUE(session->store().transactions().empty());
        EXPECT_EQ(session->archive()->list().size(), 1u) << "the log-out wrote its safety copy first";
        // The receipt and the phone number are removed by hand, so that finding them again at the
        // end proves they came out of the backup file.
        ASSERT_TRUE(session->receiptStorage()->deleteReceipt("R1.jpg"));
        session->settings().remove("vorstel_biz_phone");
        session->saveNow();
    }
    {
        auto session = open();
        EXPECT_TRUE(session->store().transactions().empty());
        std::optional<CloudSyncService::LocalImportResult> imported;
        session->backupFiles()->importLocalBackup(
            file, session->store(), false, [&](CloudSyncService::LocalImportResult result) { imported = result; });
        // Must be an ASSERT: the next line dereferences the result, which stays empty if the
        // import never reports.
        ASSERT_TRUE(eventsUntil([&] { return imported.has_value(); }));
        ASSERT_TRUE(imported->success) << imported->errorMessage.value_or("");
        EXPECT_EQ(byId(session->store().transactions()), byId(transactions));
        session->saveNow();
    }
    // A third session sees only what the second one saved, so these checks cover the books on disk
    // and not just the import's result in memory.
    auto session = open();
    EXPECT_EQ(byId(session->store().transactions()), byId(transactions));
    EXPECT_EQ(byId(session->store().journalEntries()), byId(journal));
    EXPECT_TRUE(session->store().verifyLedgerIntegrity().empty()) << "a restored older backup is no tampering";
    EXPECT_FALSE(session->store().isReadOnlyForIntegrity());
    EXPECT_EQ(session->receiptStorage()->loadReceiptData("R1.jpg"), "receipt-bytes");
    EXPECT_EQ(session->settings().textValue("vorstel_biz_phone"), "02 9999 0000");
}

TEST_F(BackupSession, WithoutADeviceKeyDailyBackupsPauseAndSaySo) {
    // A secret store that answers nothing, as when no keyring is there.
    auto failing = std::make_shared<InMemorySecretStore>();
    failing->setFailing();
    secrets = failing;
    auto session = open();
    session->auth().createLocalWorkspace(AppUsageMode::business);
    // Gives the books something to back up, so the empty list at the end is not simply due to
    // empty books.
    ASSERT_TRUE(TransactionOperations(session->store()).addTransaction(entry("Ink", 30)));
    session->backupIfDue();
    // The keyring is asked on the archive's worker; the pause comes back through the event loop.
    session->archive()->waitForWorker();
    ASSERT_TRUE(eventsUntil([&] { return session->archive()->pausedReason().has_value(); }));
    EXPECT_EQ(session->archive()->pausedReason(), "Automatic backups are paused because no keyring is available.");
    EXPECT_TRUE(session->archive()->list().empty());
}

TEST_F(BackupSession, BooksInMemoryHaveNoArchiveAndSoNothingReplacesThem) {
    DesktopSession::Options options;
    options.inMemory = true;
    options.clock = clock;
    DesktopSession session(options);
    EXPECT_EQ(session.archive(), nullptr);
    EXPECT_EQ(session.backupFiles(), nullptr);
}

}  // namespace
}  // namespace vorstel::testing
