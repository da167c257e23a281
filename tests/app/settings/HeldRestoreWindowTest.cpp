// A backup restored through "Import .vorstel backup" and the window's own file dialog while a save
// of the books is still under way: the books are replaced behind that save, on its queue, and the
// window goes on drawing meanwhile (a timer on its thread keeps firing), busy with "Restoring your
// books…" and refusing changes, until the books come back equal to the file.
#include "app/BackupFiles.h"
#include "app/settings/SettingsWindowFixture.h"

#include "support/HeldSaveQueue.h"
#include "support/StoreTestAccess.h"

#include <QTimer>

#include <algorithm>

namespace vorstel::testing {
namespace {

class HeldRestoreWindowTest : public SettingsWindowFixture {
protected:
    FileKeysForTheRun keys;
};

TEST_F(HeldRestoreWindowTest, TheWindowGoesOnWhileTheRestoreWaitsBehindASaveAndTheBooksComeBackEqual) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    addExpense("Paper", 12.5);
    addExpense("Ink", 30);
    AccountingStore& store = app->session()->store();
    const auto saved = books();
    const std::filesystem::path folder = std::filesystem::path(home.path().toStdString()) / "Held";
    std::filesystem::create_directories(folder);
    const AccountingSyncPayload payload =
        backupOf(store.transactions().toVector(), {}, "Acme", app->session()->clock().now());
    ASSERT_NO_FATAL_FAILURE(writeOwnBackup(*app->session()->backupFiles(), folder / "books.vorstel", payload));
    addExpense("Later", 99);
    ASSERT_NE(books(), saved);

    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowBackup"));
    reveal("importBackupRow");
    click("importBackupRow");
    ASSERT_NO_FATAL_FAILURE(
        chooseFile(openedFileDialog("fileChooserLoader"), QString::fromStdString(folder.string()), "books.vorstel"));
    ASSERT_TRUE(waitUntil([this] { return anywhere("backupConfirmAlert") != nullptr; }, 20000)) << logText();

    // A save is under way on the books' queue when the person chooses "Replace my data".
    HeldSaveQueue held(StoreTestAccess(store).saveQueue());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    clickAnywhere("backupConfirmAlertSecondary");
    ASSERT_TRUE(waitUntil(
        [&] { return store.readOnlyReason() == std::optional<std::string>(AccountingStore::kReplacingReason); }, 20000))
        << "the replacement never reached the queue\n"
        << logText();
    const int ticksQueued = ticks;
    ASSERT_TRUE(waitUntil([&] { return ticks >= ticksQueued + 10; })) << "the window's thread is held";
    QQuickItem* busy = anywhere("backupBusy");
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->isVisible());
    QQuickItem* busyText = anywhere("backupBusyText");
    ASSERT_NE(busyText, nullptr);
    EXPECT_EQ(busyText->property("text").toString(), QStringLiteral("Restoring your books…"));
    EXPECT_EQ(books().size(), 3u) << "the books stay as they were until the replacement is made";
    Transaction meanwhile = payload.transactions.front();
    meanwhile.id = Uuid::random();
    const auto refused = TransactionOperations(store).addTransaction(meanwhile);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), StoreRefusal::readOnly);
    platformShot("restore-held-behind-a-save");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Backup Restored"; }, 20000))
        << alertTitle().toStdString() << logText();
    EXPECT_EQ(books(), saved);
    EXPECT_FALSE(store.readOnlyReason().has_value());
    EXPECT_FALSE(app->root().backupImport()->busy());
    clickAnywhere("backupOutcomeAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
    addExpense("After the restore", 7);
    EXPECT_EQ(books().size(), saved.size() + 1);
}

}  // namespace
}  // namespace vorstel::testing
