// The Backup & export panel and the account's "Reset this computer" over a signed-in session on
// disk: the backup file export and its failures, the data export (twice into one folder), the
// second folder, what to keep, the import hand-over, and deleting the local books.
#include "settings/BackupPanelModel.h"
#include "settings/SettingsPageModel.h"
#include "shell/BackupImportCoordinator.h"
#include "shell/OnboardingModel.h"

#include "app/settings/ProtectionFixture.h"
#include "support/HeldSaveQueue.h"
#include "support/SmallDisk.h"
#include "support/StoreTestAccess.h"

#include <QDir>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class BackupAndAccountTest : public ProtectionFixture {
protected:
    FileChooser& files() { return services().files(); }
    // Waits for the backup worker and the panel's own, then lets their outcomes in.
    void finishWork() {
        if (session->backupWork()) session->backupWork()->waitUntilIdle();
        panel.waitUntilIdle();
        ASSERT_TRUE(settleUntil([this] { return !page.busy() && !panel.busy(); }));
    }
    void exportBackupTo(const fs::path& file) {
        page.exportBackup();
        ASSERT_TRUE(files().asking());
        files().answer(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        ASSERT_NO_FATAL_FAILURE(finishWork());
    }
    void exportDataTo(const fs::path& folder) {
        panel.exportData();
        ASSERT_TRUE(files().asking());
        files().answer(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
        ASSERT_NO_FATAL_FAILURE(finishWork());
    }
    std::string receipt(const char* bytes) {
        return *session->receiptStorage()->saveReceiptData(bytes, Uuid::random());
    }
    // The names of the files a person sees in the folder (its hidden index left out).
    static std::set<std::string> shownFilesIn(const fs::path& folder) {
        std::set<std::string> names;
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(folder, missing))
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
                names.insert(entry.path().filename().string());
        return names;
    }
    static std::set<std::string> keyringAccounts(const InMemorySecretStore& store) {
        std::set<std::string> accounts;
        for (const auto& [item, bytes] : store.allValues()) accounts.insert(item.second);
        return accounts;
    }
    static int filesIn(const fs::path& folder) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) ++count;
        return count;
    }

    SettingsPageModel page{services()};
    BackupPanelModel panel{services()};
    void SetUp() override { panel.setPage(&page); }
};

TEST_F(BackupAndAccountTest, TheProposedNamesCarryTheUTCDate) {
    // 10:00 on 13 December in Sydney is still the 12th in UTC.
    EXPECT_EQ(SettingsPageModel::proposedName("", clock->now(), ".vorstel"), "Vorstel 2025-12-12.vorstel");
    const Date afternoon = Date::fromReferenceSeconds(787'273'200 + 6 * 3600);
    EXPECT_EQ(SettingsPageModel::proposedName("", afternoon, ".vorstel"), "Vorstel 2025-12-13.vorstel");
    session->settings().setText("vorstel_biz_name", "My Shop");
    page.exportBackup();
    EXPECT_EQ(files().suggestedName(), "My Shop 2025-12-12.vorstel");
    files().cancel();
    panel.exportData();
    EXPECT_EQ(files().suggestedName(), "My Shop data 2025-12-12");
    files().cancel();
    EXPECT_EQ(page.alertTitle(), "");  // a cancel says nothing
}

TEST_F(BackupAndAccountTest, TheBackupGoesStraightIntoTheChosenFileReplacingOneThere) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    const fs::path file = scratch("Chosen/Vorstel 2025-12-12.vorstel");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "an older file";
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(file));
    EXPECT_EQ(page.alertTitle(), "Backup saved");
    EXPECT_EQ(page.alertMessage(), "Vorstel 2025-12-12.vorstel");
    EXPECT_GT(fs::file_size(file), 100u);
    EXPECT_EQ(filesIn(file.parent_path()), 1);  // written in place, nothing staged beside it
    // It opens again as these books.
    bool read = false;
    session->backupWork()->read(file, std::nullopt, [&read](BackupFileWorker::ReadOutcome outcome) {
        read = outcome.ok() && outcome->payload.transactions.size() == 1;
    });
    session->backupWork()->waitUntilIdle();
    ASSERT_TRUE(settleUntil([&read] { return read; }));
}

// Every name in the folder, hidden ones too, with its size.
std::map<std::string, std::uintmax_t> listing(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return names;
}

TEST_F(BackupAndAccountTest, ABackupThatCannotBeMadeSaysSoUntilOneIsSaved) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    EXPECT_EQ(page.backupValue(), "Local only \u2014 not backed up");
    LocalKeyStore::configureShared(nullptr);  // no keyring: no device key to seal with
    const fs::path file = scratch("Vorstel.vorstel");
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(file));
    EXPECT_EQ(page.alertTitle(), "Backup failed");
    EXPECT_EQ(page.alertMessage(),
              "The desktop keyring didn't answer, so the backup could not be sealed. Unlock or "
              "install the keyring and try again.");
    EXPECT_EQ(page.backupValue(), "Backup failed \u2014 action required");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store().transactions().size(), 1u);

    LocalKeyStore::configureShared(secrets);
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(file));
    EXPECT_EQ(page.alertTitle(), "Backup saved");
    EXPECT_EQ(page.backupValue(), "Local only \u2014 not backed up");  // a chosen file is no archive backup
    ASSERT_TRUE(session->archive()->write(store(), "daily"));
    EXPECT_TRUE(page.backupValue().startsWith("Backed up locally \u2014 last backup "))
        << page.backupValue().toStdString();

    // The open panel's subtitle is the same line, and follows the books as the row does.
    page.open("Backup & export");
    QSignalSpy subtitle(&page, &SettingsPageModel::panelSubtitleChanged);
    EXPECT_EQ(page.panelSubtitle(), page.backupValue());
    ASSERT_NO_FATAL_FAILURE(addExpense("Stamps"));
    QCoreApplication::processEvents();
    EXPECT_GE(subtitle.count(), 1) << "the drawer would keep showing the line of before";
}

// A place that cannot take the file says what is wrong with it and what to do, in one sentence,
// and leaves the books and the folder as they were.
TEST_F(BackupAndAccountTest, APlaceThatCannotTakeTheBackupSaysWhyAndIsLeftAsItWas) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    SmallDisk full(scratch("Full"), SmallDisk::Kind::full);
    SmallDisk readOnly(scratch("ReadOnly"), SmallDisk::Kind::readOnly);
    if (!full.mounted() || !readOnly.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    fs::create_directories(scratch("Taken/Vorstel.vorstel"));  // a folder of that name
    const std::string f = full.folder().string();
    const std::string r = readOnly.folder().string();
    const std::string t = scratch("Taken").string();
    const struct {
        fs::path file;
        std::string said;
    } cases[] = {
        {full.folder() / "Vorstel.vorstel",
         "The disk holding " + f +
             " is full, so nothing was saved. Free some space or choose another disk and try "
             "again."},
        {readOnly.folder() / "Vorstel.vorstel",
         "Vorstel can't write in " + r + ", so nothing was saved. Choose a folder you can write to and try again."},
        {scratch("Taken/Vorstel.vorstel"), "There is already a folder named “Vorstel.vorstel” in " + t +
                                               ", so nothing was saved. Choose another name and try again."},
    };
    const auto booksBefore = store().transactions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const auto before = listing(c.file.parent_path());
        page.dismissAlert();
        ASSERT_NO_FATAL_FAILURE(exportBackupTo(c.file));
        EXPECT_EQ(page.alertTitle(), "Backup failed");
        EXPECT_EQ(page.alertMessage().toStdString(), c.said);
        EXPECT_EQ(listing(c.file.parent_path()), before);
        EXPECT_EQ(store().transactions(), booksBefore);
    }
    // The place was at fault, not the backups: the line does not ask for action.
    EXPECT_EQ(page.backupValue(), "Local only \u2014 not backed up");
}

// The data export's files go when it fails part way: the folder it made is not left half full.
TEST_F(BackupAndAccountTest, ADataExportThatFailsPartWayTakesBackWhatItWrote) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Paper", receipt(std::string(4096, 'r').c_str())));
    SmallDisk full(scratch("Full"), SmallDisk::Kind::full);
    if (!full.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    fs::remove(full.folder() / "filler");
    // Room for a few of the files, not for all of them with the receipt.
    std::ofstream(full.folder() / "filler") << std::string(8 * 1024, 'x');
    const auto before = listing(full.folder());
    ASSERT_NO_FATAL_FAILURE(exportDataTo(full.folder() / "My data"));
    EXPECT_EQ(page.alertTitle(), "Export failed");
    EXPECT_EQ(page.alertMessage().toStdString(), "The disk holding " + full.folder().string() +
                                                     " is full, so nothing was saved. Free some space or choose "
                                                     "another disk and try again.");
    EXPECT_EQ(listing(full.folder()), before);
}

TEST_F(BackupAndAccountTest, AllDataTwiceIntoOneFolderReplacesTheFilesAndReceipts) {
    session->settings().setText("vorstel_biz_name", "My Shop");
    ASSERT_NO_FATAL_FAILURE(addExpense("Paper", receipt("paper")));
    ASSERT_NO_FATAL_FAILURE(addExpense("Ink", receipt("ink")));
    ASSERT_NO_FATAL_FAILURE(addExpense("Toner", receipt("toner")));
    ASSERT_NO_FATAL_FAILURE(addExpense("Gone", std::string("missing.jpg")));  // skipped, not counted
    const fs::path folder = scratch("Exports/My Shop data 2025-12-13");
    ASSERT_NO_FATAL_FAILURE(exportDataTo(folder));
    EXPECT_EQ(page.alertTitle(), "Export saved");
    EXPECT_EQ(page.alertMessage(), "8 files and 3 receipts in My Shop data 2025-12-13. They are not encrypted.");
    EXPECT_EQ(filesIn(folder), 8);
    EXPECT_EQ(filesIn(folder / "receipts"), 3);
    EXPECT_TRUE(fs::exists(folder / "journal-ledger.csv"));

    // The second export into the same folder replaces the receipt copies as it does the CSV files.
    page.dismissAlert();
    ASSERT_NO_FATAL_FAILURE(exportDataTo(folder));
    EXPECT_EQ(page.alertTitle(), "Export saved");
    EXPECT_EQ(filesIn(folder / "receipts"), 3);

    const fs::path blocked = unwritablePlace("Exports");
    ASSERT_NO_FATAL_FAILURE(exportDataTo(blocked));
    EXPECT_EQ(page.alertTitle(), "Export failed");
    EXPECT_EQ(page.alertMessage().toStdString(),
              "The folder " + blocked.parent_path().string() +
                  " is no longer there, so nothing was saved. Choose another folder and try again.");
}

TEST_F(BackupAndAccountTest, BooksWithoutReceiptsMakeNoReceiptsFolder) {
    const fs::path folder = scratch("Vorstel data 2025-12-12");
    ASSERT_NO_FATAL_FAILURE(exportDataTo(folder));
    EXPECT_EQ(page.alertMessage(), "8 files and 0 receipts in Vorstel data 2025-12-12. They are not encrypted.");
    EXPECT_FALSE(fs::exists(folder / "receipts"));
}

TEST_F(BackupAndAccountTest, ASecondFolderTakesTheNewestBackupAtOnce) {
    EXPECT_EQ(panel.folderRow(), "Also back up to a folder (drive, NAS, PC share)\u2026");
    const fs::path second = scratch("NAS");
    fs::create_directories(second);
    // Without an archived backup nothing is copied yet, and the folder is still set.
    panel.chooseFolder();
    files().answer(QUrl::fromLocalFile(QString::fromStdString(second.string())));
    EXPECT_EQ(page.alertTitle(), "Folder set");
    EXPECT_EQ(page.alertMessage(), "New daily backups are also copied to NAS.");
    EXPECT_EQ(filesIn(second), 0);
    EXPECT_EQ(panel.folderRow(), QStringLiteral("Also backing up to %1 \u2014 change").arg(second.c_str()));
    EXPECT_TRUE(panel.hasFolder());

    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    panel.stopFolder();
    EXPECT_FALSE(panel.hasFolder());
    const auto written = session->archive()->write(store(), "daily");
    ASSERT_TRUE(written);
    session->archive()->waitForWorker();
    settle();
    EXPECT_EQ(filesIn(second), 0);
    panel.setFolder(QString::fromStdString(second.string()));
    ASSERT_TRUE(settleUntil([&] { return fs::exists(second / written->filename()); }));
}

TEST_F(BackupAndAccountTest, KeepOffersItsThreeLabelsAndReadsOtherValuesAsEverything) {
    EXPECT_EQ(panel.keepLabels(), QStringList({"7 daily, 4 weekly, 12 monthly", "30 daily + weekly + monthly",
                                               "Everything (uses more space)"}));
    EXPECT_EQ(panel.keep(), "standard");
    panel.setKeep("30");
    EXPECT_EQ(session->settings().textValue(BackupArchive::keepKey), "30");
    panel.setKeep("weekly");
    EXPECT_EQ(panel.keepChoice(), "all");
    EXPECT_EQ(panel.keep(), "weekly");  // shown as "Everything", kept as stored
    EXPECT_TRUE(panel.autoBackup());
    panel.setAutoBackup(false);
    EXPECT_EQ(session->settings().boolValue(BackupArchive::autoKey), false);
}

TEST_F(BackupAndAccountTest, APickedBackupReachesTheImportAFileFromOutsideTakes) {
    const fs::path file = scratch("Old books.vorstel");
    std::ofstream(file) << "backup";
    QSignalSpy chosen(&panel, &BackupPanelModel::backupFileChosen);
    QSignalSpy opened(&root, &RootModel::backupFileOpened);
    panel.importBackup();
    ASSERT_TRUE(files().asking());
    EXPECT_EQ(files().nameFilters(), QStringList{"Vorstel backup (*.vorstel)"});
    files().answer(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    ASSERT_EQ(chosen.size(), 1);
    // The settings page hands it to the shell, which the root model hears.
    root.shell()->importBackupFile(chosen.at(0).at(0).toString());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString().toStdString(), file.string());
}

// A picker that gives no file on this computer ends the import as "Import Cancelled" with why.
TEST_F(BackupAndAccountTest, APickerThatFailsEndsTheImportAsCancelledWithItsReason) {
    QSignalSpy chosen(&panel, &BackupPanelModel::backupFileChosen);
    BackupImportCoordinator& flow = *root.backupImport();
    const auto booksBefore = store().transactions();
    panel.importBackup();
    ASSERT_TRUE(files().asking());
    files().answer(QUrl("sftp://nas.local/Backups/Old books.vorstel"));
    EXPECT_FALSE(files().asking());
    EXPECT_EQ(chosen.size(), 0);
    ASSERT_TRUE(flow.outcomeShown());
    EXPECT_EQ(flow.outcomeTitle(), "Import Cancelled");
    EXPECT_EQ(flow.outcomeMessage(),
              "“sftp://nas.local/Backups/Old books.vorstel” is not a file on this computer, so "
              "Vorstel can't open it. Copy it to a folder here and choose it again.");
    EXPECT_EQ(store().transactions(), booksBefore);
    flow.dismissOutcome();

    // A cancel is no failure: nothing is said.
    panel.importBackup();
    files().cancel();
    EXPECT_FALSE(flow.outcomeShown());
}

TEST_F(BackupAndAccountTest, EmptyBooksAreDeletedWithoutABackupAndTheStartScreenShows) {
    EXPECT_EQ(page.accountAction(), "Reset this computer");
    page.askReset();
    EXPECT_TRUE(page.resetAsked());
    page.cancelReset();
    EXPECT_FALSE(page.resetAsked());
    EXPECT_EQ(root.route(), "shell");
    page.askReset();
    EXPECT_TRUE(page.deleteLocalBooks());
    ASSERT_TRUE(settleUntil([&] { return root.route() == "onboarding"; }));
    EXPECT_TRUE(session->archive()->list().empty());
}

TEST_F(BackupAndAccountTest, DeletingBooksKeepsASafetyCopyAndClearsTheBusinessProfile) {
    for (const std::string_view key : AuthService::businessProfileKeys) session->settings().setText(key, "Old Shop");
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    {
        SettingsPageModel doomed{services()};
        doomed.askReset();
        ASSERT_TRUE(doomed.deleteLocalBooks());
    }
    // The page went before the books were emptied: they are emptied all the same.
    ASSERT_TRUE(settleUntil([&] { return root.route() == "onboarding"; }));
    EXPECT_EQ(session->archive()->list().size(), 1u);
    EXPECT_TRUE(store().transactions().empty());
    for (const std::string_view key : AuthService::businessProfileKeys)
        EXPECT_FALSE(session->settings().textValue(key).has_value()) << key;
}

// What "Delete local books" removes: the books, their receipt files (the safety copy keeps them),
// the business profile, the lock's PIN (from the keyring) and choices, the sign-in token; what it
// keeps: the safety copy and the device key that opens it.
TEST_F(BackupAndAccountTest, DeletingBooksRemovesWhatItsQuestionSaysAndKeepsWhatItNames) {
    session->settings().setText("vorstel_biz_name", "Old Shop");
    AppLockService& lock = session->appLock();
    ASSERT_EQ(lock.setPIN("582917", "582917"), std::nullopt);
    lock.setEnabled(true);
    lock.setLockOnSleep(false);
    const std::string receiptName = receipt("paper");
    const std::string otherBooksReceipt = receipt("not in these books");
    ASSERT_NO_FATAL_FAILURE(addExpense("Paper", receiptName));
    const fs::path receipts = scratch("Receipts");
    EXPECT_EQ(shownFilesIn(receipts), (std::set<std::string>{receiptName, otherBooksReceipt}));
    const std::vector<std::uint8_t> token{'t', 'o', 'k'};
    ASSERT_TRUE(secrets->write(AuthService::tokenSecretService, AuthService::tokenSecretAccount, token));
    const std::set<std::string> keyringBefore = keyringAccounts(*secrets);
    EXPECT_TRUE(keyringBefore.contains("applock.pin"));
    EXPECT_TRUE(keyringBefore.contains(std::string(AuthService::tokenSecretAccount)));
    page.askReset();
    ASSERT_TRUE(page.deleteLocalBooks());
    ASSERT_TRUE(settleUntil([&] { return root.route() == "onboarding"; }));
    EXPECT_TRUE(store().transactions().empty());
    const std::set<std::string> keyringAfter = keyringAccounts(*secrets);
    EXPECT_FALSE(keyringAfter.contains("applock.pin")) << "the PIN's check value stays in the keyring";
    EXPECT_FALSE(keyringAfter.contains(std::string(AuthService::tokenSecretAccount)));
    EXPECT_TRUE(keyringAfter.contains("master.mk1")) << "the key that opens the safety copy stays";
    EXPECT_FALSE(session->appLock().isEnabled());
    EXPECT_FALSE(session->appLock().hasPIN());
    const std::vector<std::string> settingsAfter = session->settings().keys();
    for (const std::string_view gone :
         {AppLockService::kEnabledKey, AppLockService::kLockOnSleepKey, std::string_view("vorstel_biz_name")})
        EXPECT_EQ(std::find(settingsAfter.begin(), settingsAfter.end(), gone), settingsAfter.end()) << gone;
    // The books' receipt file goes with them; a file the books never named is not theirs to remove.
    EXPECT_EQ(shownFilesIn(receipts), (std::set<std::string>{otherBooksReceipt}));
    EXPECT_EQ(session->archive()->list().size(), 1u);
}

// After a reset the start screen offers the safety copy, and restoring it brings the same books back.
TEST_F(BackupAndAccountTest, TheStartScreenAfterAResetRestoresTheSameBooks) {
    const std::string receiptName = receipt("paper");
    ASSERT_NO_FATAL_FAILURE(addExpense("Paper", receiptName));
    ASSERT_NO_FATAL_FAILURE(addExpense("Ink"));
    const auto before = store().transactions();
    page.askReset();
    ASSERT_TRUE(page.deleteLocalBooks());
    ASSERT_TRUE(settleUntil([&] { return root.route() == "onboarding"; }));
    OnboardingModel& start = *root.onboarding();
    EXPECT_TRUE(start.restoreTitle().startsWith("Restore your books from ")) << start.restoreTitle().toStdString();
    start.restorePressed();
    start.restoreFound();
    ASSERT_TRUE(settleUntil([&] {
        if (session->backupWork()) session->backupWork()->waitUntilIdle();
        if (session->archive()) session->archive()->waitForWorker();
        return root.route() == "shell";
    })) << start.failure().toStdString();
    auto ids = [](const std::vector<Transaction>& list) {
        std::vector<std::string> out;
        for (const Transaction& t : list) out.push_back(t.id.text() + " " + t.title.str());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(ids(session->store().transactions()), ids(before));
    EXPECT_EQ(session->receiptStorage()->loadReceiptData(receiptName), "paper") << "the receipt comes back with them";
}

// A backup file handed to the window while the start screen shows (`vorstel FILE`, the file
// manager) is read and restored there, and the books it gave open.
TEST_F(BackupAndAccountTest, ABackupHandedToTheStartScreenRestoresThere) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Paper"));
    ASSERT_NO_FATAL_FAILURE(addExpense("Ink"));
    const auto before = store().transactions();
    page.askReset();
    ASSERT_TRUE(page.deleteLocalBooks());
    ASSERT_TRUE(settleUntil([&] { return root.route() == "onboarding"; }));
    const auto copies = session->archive()->list();
    ASSERT_EQ(copies.size(), 1u);
    BackupImportCoordinator& flow = *root.backupImport();
    root.openArgument(QString::fromStdString(copies.front().path.string()));
    ASSERT_TRUE(settleUntil([&] {
        if (session->backupWork()) session->backupWork()->waitUntilIdle();
        return flow.confirming() || flow.outcomeShown();
    })) << "the start screen does not wait for a shell";
    ASSERT_TRUE(flow.confirming()) << flow.outcomeMessage().toStdString();
    EXPECT_EQ(root.route(), "onboarding");
    flow.confirm(false);
    ASSERT_TRUE(settleUntil([&] {
        if (session->backupWork()) session->backupWork()->waitUntilIdle();
        if (session->archive()) session->archive()->waitForWorker();
        return root.route() == "shell";
    })) << flow.outcomeMessage().toStdString();
    EXPECT_EQ(flow.outcomeTitle(), "Backup Restored");
    ASSERT_EQ(store().transactions().size(), before.size());
    for (const Transaction& t : before)
        EXPECT_TRUE(std::any_of(store().transactions().begin(), store().transactions().end(),
                                [&](const Transaction& now) { return now.id == t.id && now.title == t.title; }))
            << t.title.str();
}

// The safety copy is written on the archive's worker and the books are emptied on the save queue,
// behind a save still under way: the page says it is busy, the window's thread goes on, and the
// start screen comes once they are gone.
TEST_F(BackupAndAccountTest, DeletingBooksWaitsForTheSaveQueueWithoutHoldingTheWindow) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    std::optional<HeldSaveQueue> held;
    held.emplace(StoreTestAccess(store()).saveQueue());
    page.askReset();
    ASSERT_TRUE(page.deleteLocalBooks());
    EXPECT_TRUE(page.busy());
    ASSERT_TRUE(settleUntil([&] { return session->archive()->list().size() == 1u; }));
    ASSERT_TRUE(settleUntil([&] { return store().readOnlyReason().has_value(); }));
    EXPECT_TRUE(page.busy());
    EXPECT_EQ(root.route(), "shell") << "the start screen comes only once the books are gone";
    EXPECT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().readOnlyReason(), std::optional<std::string>(AccountingStore::kResettingReason));
    EXPECT_TRUE(session->auth().isAuthenticated());

    held->letGo();
    ASSERT_TRUE(settleUntil([&] { return root.route() == "onboarding"; }));
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_FALSE(store().readOnlyReason().has_value());
    EXPECT_EQ(session->archive()->list().size(), 1u);
}

// Books whose file refuses to be emptied stay, and so does the person's sign-in: the page says so.
TEST_F(BackupAndAccountTest, BooksThatCannotBeEmptiedStaySignedInAndThePageSaysSo) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    session->saveNow();
    ASSERT_TRUE(session->database().withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    page.askReset();
    ASSERT_TRUE(page.deleteLocalBooks());
    const bool answered = settleUntil([&] { return !page.busy(); });
    ASSERT_TRUE(session->database().withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    ASSERT_TRUE(answered);
    EXPECT_EQ(page.alertTitle(), "Nothing was deleted");
    EXPECT_EQ(page.alertMessage(),
              "Vorstel couldn't empty the books file, so your books are untouched. Quit Vorstel, open it again and "
              "try once more.");
    EXPECT_EQ(root.route(), "shell");
    EXPECT_TRUE(session->auth().isAuthenticated());
    EXPECT_EQ(store().transactions().size(), 1u);
}

TEST_F(BackupAndAccountTest, ASafetyBackupThatFailsDeletesNothing) {
    session->settings().setText("vorstel_biz_name", "Old Shop");
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    LocalKeyStore::configureShared(nullptr);  // no keyring: no safety backup can be sealed
    page.askReset();
    EXPECT_TRUE(page.deleteLocalBooks()) << "the copy is tried off the window's thread";
    ASSERT_TRUE(settleUntil([&] { return !page.busy(); }));
    EXPECT_FALSE(page.resetAsked());
    EXPECT_EQ(page.alertTitle(), "Nothing was deleted");
    EXPECT_EQ(page.alertMessage(), "Vorstel couldn't write a safety backup first, so your books are untouched.");
    EXPECT_EQ(page.backupValue(), "Backup failed \u2014 action required");
    EXPECT_EQ(root.route(), "shell");
    EXPECT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(session->settings().textValue("vorstel_biz_name"), "Old Shop");
}

TEST_F(BackupAndAccountTest, ExportBackupFirstClosesTheQuestionAndAsksWhereToSave) {
    page.askReset();
    page.exportFirst();
    EXPECT_FALSE(page.resetAsked());
    EXPECT_TRUE(files().asking());
    EXPECT_EQ(root.route(), "shell");
}

}  // namespace
}  // namespace vorstel::testing
