// A backup saved and opened again through the window's own file dialog, in the running
// application over the desktop keyring (no keys file beside the books): the keys are asked of the
// keyring while the dialog's handlers run, and the process lives through both. CTest runs this
// inside tests/app/with-keyring.sh, offscreen and in a real X display; elsewhere it is skipped.
#include "app/KeyringCheck.h"
#include "app/settings/SettingsWindowFixture.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vorstel::testing {
namespace {

class KeyringBackupWindowTest : public SettingsWindowFixture {
protected:
    // The log lines that say the window's thread waited for the keyring's answer.
    std::size_t keyringWaits() {
        std::lock_guard lock(logMutex);
        return std::size_t(std::count_if(logLines.begin(), logLines.end(), [](const std::string& line) {
            return line.find("The window's thread waits for the keyring") != std::string::npos;
        }));
    }
};

TEST_F(KeyringBackupWindowTest, ABackupSavedAndOpenedThroughTheDialogComesBackEqual) {
    skipWithoutKeyring();
    const std::size_t waitsBefore = keyringWaits();  // the check for a keyring asks it directly
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(app->session()->keyPlace(), DesktopSession::KeyPlace::keyring);
    // The keyring answers after the window opened; its keys join the books before anything is kept.
    ASSERT_TRUE(waitUntil(
        [this] { return !app->session()->awaitsKeyring() && !app->session()->store().isCheckingChain(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(startLocally());
    addExpense("Paper", 12.5);
    addExpense("Ink", 30);
    const auto saved = books();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowBackup"));

    // "Export .vorstel backup", saved with Return in the name field: the dialog's accept handler.
    const QString exports = QDir(home.path()).filePath("Exports");
    ASSERT_TRUE(QDir().mkpath(exports));
    reveal("exportBackupRow");
    click("exportBackupRow");
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    const QString name = anywhere("fileChooserName")->property("text").toString();
    ASSERT_TRUE(name.endsWith(".vorstel")) << name.toStdString();
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(exports));
    settle();
    clickAnywhere("fileChooserName");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Backup saved"; }, 20000))
        << alertTitle().toStdString() << logText();
    const QString file = QDir(exports).filePath(name);
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    clickAnywhere("settingsResultAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
    settle();

    // The books change; the file then comes back through "Import .vorstel backup".
    addExpense("Later", 99);
    ASSERT_NE(books(), saved);
    reveal("importBackupRow");
    click("importBackupRow");
    ASSERT_NO_FATAL_FAILURE(chooseFile(openedFileDialog("fileChooserLoader"), exports, name));
    ASSERT_TRUE(waitUntil([this] { return anywhere("backupConfirmAlert") != nullptr; }, 20000)) << logText();
    EXPECT_EQ(alertTitle(), "Restore this backup?");
    EXPECT_EQ(books().size(), 3u) << "nothing is applied before the choice";
    clickAnywhere("backupConfirmAlertSecondary");  // "Replace my data"
    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Backup Restored"; }, 20000))
        << alertTitle().toStdString() << logText();
    EXPECT_EQ(books(), saved);
    clickAnywhere("backupOutcomeAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(keyringWaits(), waitsBefore) << "the window's thread waited for the keyring\n" << logText();
}

}  // namespace
}  // namespace vorstel::testing
