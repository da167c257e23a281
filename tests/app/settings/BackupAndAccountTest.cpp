// The Backup & export panel and the account's "Reset this computer" over a signed-in session on
// disk: the backup file export and its failures, the data export (twice into one folder), the
// second folder, what to keep, the import hand-over, and deleting the local books.
#include "settings/BackupPanelModel.h"
#include "settings/SettingsPageModel.h"

#include "app/settings/ProtectionFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QThread>

#include <fstream>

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

TEST_F(BackupAndAccountTest, ABackupThatCannotBeMadeSaysSoUntilOneIsSaved) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    EXPECT_EQ(page.backupValue(), "Local only \u2014 not backed up");
    LocalKeyStore::configureShared(nullptr);  // no keyring: no device key to seal with
    const fs::path file = scratch("Vorstel.vorstel");
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(file));
    EXPECT_EQ(page.alertTitle(), "Backup failed");
    EXPECT_EQ(page.alertMessage(),
              "Vorstel couldn't create the backup file, so nothing was saved. Your books are unchanged.");
    EXPECT_EQ(page.backupValue(), "Backup failed \u2014 action required");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store().transactions().size(), 1u);

    // A place that cannot be written says why and leaves the line as it was.
    LocalKeyStore::configureShared(secrets);
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(unwritablePlace("Vorstel.vorstel")));
    EXPECT_EQ(page.alertTitle(), "Backup failed");
    EXPECT_EQ(page.alertMessage(), "Couldn't save to that location: Not a directory");
    EXPECT_EQ(page.backupValue(), "Backup failed \u2014 action required");

    ASSERT_NO_FATAL_FAILURE(exportBackupTo(file));
    EXPECT_EQ(page.alertTitle(), "Backup saved");
    EXPECT_EQ(page.backupValue(), "Local only \u2014 not backed up");  // a chosen file is no archive backup
    ASSERT_TRUE(session->archive()->write(store(), "daily"));
    EXPECT_TRUE(page.backupValue().startsWith("Backed up locally \u2014 last backup "))
        << page.backupValue().toStdString();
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

    ASSERT_NO_FATAL_FAILURE(exportDataTo(unwritablePlace("Exports")));
    EXPECT_EQ(page.alertTitle(), "Export failed");
    EXPECT_EQ(page.alertMessage().toStdString(),
              "Couldn't write to that location: Not a directory. Your books are unchanged.");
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

TEST_F(BackupAndAccountTest, EmptyBooksAreDeletedWithoutABackupAndTheStartScreenShows) {
    EXPECT_EQ(page.accountAction(), "Reset this computer");
    page.askReset();
    EXPECT_TRUE(page.resetAsked());
    page.cancelReset();
    EXPECT_FALSE(page.resetAsked());
    EXPECT_EQ(root.route(), "shell");
    page.askReset();
    EXPECT_TRUE(page.deleteLocalBooks());
    settle();
    EXPECT_EQ(root.route(), "onboarding");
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
    settle();
    EXPECT_EQ(root.route(), "onboarding");
    EXPECT_EQ(session->archive()->list().size(), 1u);
    EXPECT_TRUE(store().transactions().empty());
    for (const std::string_view key : AuthService::businessProfileKeys)
        EXPECT_FALSE(session->settings().textValue(key).has_value()) << key;
}

TEST_F(BackupAndAccountTest, ASafetyBackupThatFailsDeletesNothing) {
    session->settings().setText("vorstel_biz_name", "Old Shop");
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    LocalKeyStore::configureShared(nullptr);  // no keyring: no safety backup can be sealed
    page.askReset();
    EXPECT_FALSE(page.deleteLocalBooks());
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
