// The lock, backup and account actions of the Settings page end to end in the running application,
// as a new person uses them at the window's two first sizes: a PIN set and the lock on, recovery
// turned on with the key typed back, a backup file and the data exported through the window's own
// file dialog, the local books deleted, and a start again. Keys: Tab through each panel and sheet
// with the focus ring, Return in a PIN or group field does nothing, Escape closes a sheet or the
// question and gives the keys back. Screenshots of each go beside the others.
#include "app/settings/SettingsWindowFixture.h"

#include <QDir>

#include <algorithm>
#include <filesystem>

namespace vorstel::testing {
namespace {

class ProtectionWindowTest : public SettingsWindowFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    ProtectionWindowTest() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~ProtectionWindowTest() override { qunsetenv("VORSTEL_SECRET_STORE"); }

    void shot(const char* what) {
        platformShot(QStringLiteral("protection-") + QString::fromLatin1(what) + QStringLiteral("-") +
                     QString::fromStdString(sizeName(GetParam())));
    }
    QString alertMessage() {
        QQuickItem* message = anywhere("alertMessage");
        return message ? message->property("text").toString() : QString();
    }
    // Saves in the window's own dialog, in `folder`, under the name it proposes.
    void saveInDialog(const QString& folder, const QString& proposed) {
        QObject* dialog = openedFileDialog("fileChooserLoader");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(anywhere("fileChooserName")->property("text").toString(), proposed);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        settle();
        clickAnywhere("fileChooserAccept");
        ASSERT_TRUE(waitUntil([this] { return !app->root().services()->files().asking(); }));
    }
    void dismissResult(const QString& title) {
        ASSERT_TRUE(waitUntil([&] { return alertTitle() == title; }, 15000)) << alertTitle().toStdString();
        settle();  // the alert opens and takes the keys
        EXPECT_EQ(focusedName(), "settingsResultAlertPrimary");
        key(Qt::Key_Return);  // "OK"
        ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
        settle();
    }
    // The label of the form field holding the named field ("Group 4").
    QString labelOf(const char* field) {
        for (QQuickItem* at = anywhere(QString::fromLatin1(field)); at; at = at->parentItem())
            if (at->property("label").isValid()) return at->property("label").toString();
        return {};
    }
};

TEST_P(ProtectionWindowTest, PINRecoveryBothExportsAndResetAsANewPersonDoesThem) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    AppLockService& lock = app->session()->appLock();

    // The lock panel: a PIN, refused once, then saved; the lock then goes on.
    ASSERT_NO_FATAL_FAILURE(openRow("rowLock"));
    EXPECT_EQ(text("setPinButton"), "Set PIN");
    EXPECT_EQ(item("unlockWithPassword")->property("title").toString(), "Unlock with your password");
    click("setPinButton");
    ASSERT_TRUE(waitUntil([this] { return shown("pinField"); }));
    EXPECT_EQ(focusedName(), "pinField");
    type("582917");
    key(Qt::Key_Return);  // nothing: "Save PIN" saves
    EXPECT_TRUE(shown("pinField"));
    EXPECT_FALSE(lock.hasPIN());
    EXPECT_EQ(tabWalk(1), QStringList({"confirmPinField"}));
    type("582918");
    click("savePinButton");
    ASSERT_TRUE(waitUntil([this] { return text("pinError") == "The two PINs don't match."; }));
    EXPECT_TRUE(shown("pinError"));
    QStringList walk = tabWalk(2);
    EXPECT_EQ(walk, QStringList({"cancelPinButton", "savePinButton"})) << walk.join(", ").toStdString();
    shot("lock-pin");
    typeInto("confirmPinField", "582917");
    click("savePinButton");
    ASSERT_TRUE(waitUntil([this] { return text("setPinButton") == "Change PIN"; }));
    EXPECT_TRUE(lock.hasPIN());
    EXPECT_TRUE(shown("removePinButton"));
    EXPECT_FALSE(shown("pinField"));
    click("appLockSwitch");
    EXPECT_TRUE(lock.isEnabled());
    EXPECT_FALSE(shown("hideAmounts"));
    closeDrawer();

    // Recovery: turned on, the key shown once, two groups typed back.
    ASSERT_NO_FATAL_FAILURE(openRow("rowBackup"));
    shot("backup");
    // The panel's rows take Tab in order, each with its ring.
    item("importBackupRow")->forceActiveFocus(Qt::TabFocusReason);
    for (const char* next : {"exportBackupRow", "exportDataRow", "backupFolderRow", "autoBackupSwitch"}) {
        key(Qt::Key_Tab);
        EXPECT_EQ(focusedName(), next);
        QQuickItem* ring = window->activeFocusItem()
                               ? findQuickItem(window->activeFocusItem(), QStringLiteral("rowFocusRing"))
                               : nullptr;
        EXPECT_TRUE((ring && ring->isVisible()) || ringOnFocus()) << "no focus ring on " << next;
    }
    // Opened from the keyboard, so the keys have a place to go back to.
    reveal("recoveryRow");
    item("recoveryRow")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    // Whether recovery is on is read off the window's thread: the sheet says so until it is known.
    ASSERT_TRUE(waitUntil([this] { return anywhere("recoveryTurnOn") != nullptr; }));
    ASSERT_TRUE(waitUntil([this] {
        QQuickItem* status = anywhere("recoveryStatus");
        return status && !status->property("text").toString().startsWith("Checking");
    }));
    EXPECT_EQ(anywhere("recoveryStatus")->property("text").toString(), "Off. Backups open only on this computer.");
    EXPECT_TRUE(anywhere("recoveryTurnOn")->isEnabled());
    clickAnywhere("recoveryTurnOn");
    ASSERT_TRUE(waitUntil([this] { return anywhere("recoveryKey") != nullptr; }, 20000));
    const QStringList groups = anywhere("recoveryKey")->property("text").toString().split('-');
    ASSERT_EQ(groups.size(), 13);
    const int first = labelOf("firstGroupField").mid(6).toInt();
    const int second = labelOf("secondGroupField").mid(6).toInt();
    ASSERT_TRUE(first >= 1 && first < second && second <= 13) << first << " " << second;
    EXPECT_EQ(focusedName(), "firstGroupField");
    shot("recovery");
    type(groups.at(first - 1).toLower());
    key(Qt::Key_Return);  // nothing
    EXPECT_NE(anywhere("recoveryKey"), nullptr);
    walk = tabWalk(1);
    EXPECT_EQ(walk, QStringList({"secondGroupField"}));
    type(groups.at(second - 1));
    clickAnywhere("recoveryConfirm");
    ASSERT_TRUE(waitUntil([this] { return anywhere("recoveryDone") != nullptr; }));
    EXPECT_EQ(anywhere("recoveryStatus")->property("text").toString(),
              "On. New backups can be opened on another computer with your recovery key.");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("recoveryStatus") == nullptr; }));
    EXPECT_EQ(focusedName(), "recoveryRow");

    // The backup file and the data, saved through the window's own dialog.
    const QString exports = QDir(home.path()).filePath("Exports");
    ASSERT_TRUE(QDir().mkpath(exports));
    reveal("exportBackupRow");
    click("exportBackupRow");
    ASSERT_NO_FATAL_FAILURE(saveInDialog(exports, "My Business 2025-12-12.vorstel"));
    ASSERT_NO_FATAL_FAILURE(dismissResult("Backup saved"));
    EXPECT_TRUE(QFileInfo::exists(QDir(exports).filePath("My Business 2025-12-12.vorstel")));
    reveal("exportDataRow");
    click("exportDataRow");
    ASSERT_NO_FATAL_FAILURE(saveInDialog(exports, "My Business data 2025-12-12"));
    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Export saved"; }, 15000));
    EXPECT_EQ(alertMessage(), "8 files and 0 receipts in My Business data 2025-12-12. They are not encrypted.");
    ASSERT_NO_FATAL_FAILURE(dismissResult("Export saved"));
    EXPECT_EQ(QDir(QDir(exports).filePath("My Business data 2025-12-12")).entryList(QDir::Files).size(), 8);
    closeDrawer();

    // Reset this computer: Escape gives the keys back; "Delete local books" goes to the start.
    addExpense();
    reveal("resetButton");
    EXPECT_EQ(text("resetButton"), "Reset this computer");
    item("resetButton")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Delete local books from this computer?"; }));
    settle();
    EXPECT_EQ(focusedName(), "deleteBooksAlertCancel");
    EXPECT_EQ(tabWalk(2), QStringList({"deleteBooksAlertPrimary", "deleteBooksAlertSecondary"}));
    shot("delete");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
    settle();
    EXPECT_EQ(focusedName(), "resetButton");
    EXPECT_EQ(app->root().route(), "shell");
    click("resetButton");
    clickAnywhere("deleteBooksAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return shown("startLocallyButton"); })) << logText();
    EXPECT_TRUE(app->session()->store().transactions().empty());

    // Started again: the start screen, and the safety copy of the deleted books in the archive.
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(app->root().route(), "onboarding");
    EXPECT_FALSE(app->session()->archive()->list().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProtectionWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
