// Backup files that cannot be restored, opened through "Import .vorstel backup" and the window's
// own file dialog as a person opens them: a cut file, a damaged one, one from a newer version and
// one sealed elsewhere opened with a wrong recovery key. Each is refused with the import flow's
// sentence, nothing is applied, and the window goes on.
#include "app/BackupFiles.h"
#include "app/settings/SettingsWindowFixture.h"

#include "kit/JsonCoding.h"

#include <QDir>

namespace vorstel::testing {
namespace {

// Drives the import flow through the settings window with files made from one sealed payload:
// three are spoiled copies of its bytes, the fourth is the same payload sealed under another key.
// For the spoiled copies the expected sentence comes from calling readLocalBackup directly, so the
// window is held to the reader's own error. The books and archive count are recorded before the
// window opens and compared after the last refusal, so one pair of checks covers all four files.
class BadBackupWindowTest : public SettingsWindowFixture {
protected:
    QString alertMessage() {
        QQuickItem* message = anywhere("alertMessage");
        return message ? message->property("text").toString() : QString();
    }
    // A failed assertion here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void openThroughTheDialog(const QString& folder, const QString& name) {
        reveal("importBackupRow");
        click("importBackupRow");
        ASSERT_NO_FATAL_FAILURE(chooseFile(openedFileDialog("fileChooserLoader"), folder, name));
    }
    FileKeysForTheRun keys;
};

TEST_F(BadBackupWindowTest, EachBadFileIsRefusedWithItsSentenceAndNothingIsApplied) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    addExpense("Paper", 12.5);
    const auto books = app->session()->store().transactions();
    const std::size_t archived = app->session()->archive()->list().size();
    const std::filesystem::path folder = std::filesystem::path(home.path().toStdString()) / "Bad";
    std::filesystem::create_directories(folder);
    // The payload's one entry differs from the "Paper" expense in the books, so a restore that
    // went through would show in the final comparison.
    Transaction other;
    other.id = Uuid::random();
    other.title = "From the file";
    other.amount = 99;
    other.type = TransactionType::expense;
    other.date = app->session()->clock().now();
    const AccountingSyncPayload payload = backupOf({other}, {}, "Acme", app->session()->clock().now());
    ASSERT_NO_FATAL_FAILURE(writeOwnBackup(*app->session()->backupFiles(), folder / "whole.vorstel", payload));
    const std::string sealed = readBytes(folder / "whole.vorstel");
    writeBytes(folder / "cut.vorstel", sealed.substr(0, sealed.size() / 2));
    std::string damaged = sealed;
    // The replacement depends on the old byte so that the file always changes: 'A' becomes 'B',
    // anything else becomes 'A'. The length stays the same, unlike the cut file.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    writeBytes(folder / "damaged.vorstel", damaged);
    json::Json newer = json::parseText(sealed);
    ASSERT_TRUE(newer.is_object());
    newer["version"] = 99;
    writeBytes(folder / "newer.vorstel", newer.dump());
    ASSERT_NO_FATAL_FAILURE(writeForeignBackup(folder / "foreign.vorstel", payload, "ABCD-EFGH-JKLM-NPQR"));

    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowBackup"));
    for (const char* name : {"cut.vorstel", "damaged.vorstel", "newer.vorstel"}) {
        SCOPED_TRACE(name);
        // Read without a recovery key. This must fail before the window is tried, because error()
        // is read from it below.
        const auto expected = app->session()->backupFiles()->readLocalBackup(folder / name, std::nullopt);
        ASSERT_FALSE(expected);
        ASSERT_NO_FATAL_FAILURE(openThroughTheDialog(QString::fromStdString(folder.string()), name));
        ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Import Failed"; }, 15000))
            << alertTitle().toStdString() << logText();
        EXPECT_EQ(alertMessage().toStdString(), expected.error().description());
        if (std::string_view(name) == "damaged.vorstel") platformShot("bad-backup-refused");
        clickAnywhere("backupOutcomeAlertPrimary");
        // The title must clear before the next pass; otherwise its wait for "Import Failed" could
        // be met by this alert.
        ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));
        settle();
    }

    // Sealed elsewhere: the recovery key is asked; a wrong one opens nothing.
    ASSERT_NO_FATAL_FAILURE(openThroughTheDialog(QString::fromStdString(folder.string()), "foreign.vorstel"));
    ASSERT_TRUE(waitUntil([this] { return anywhere("recoveryKeyField") != nullptr; }, 15000)) << logText();
    // Has the same four groups of four as the sealing key, but different letters.
    typeInto("recoveryKeyField", "WXYZ-WXYZ-WXYZ-WXYZ");
    clickAnywhere("backupKeyAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return alertTitle() == "Wrong recovery key"; }, 15000)) << logText();
    EXPECT_EQ(alertMessage(),
              "That recovery key didn't open this backup. Nothing was changed. Check it and try again.");
    clickAnywhere("backupOutcomeAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return alertTitle().isEmpty(); }));

    EXPECT_EQ(app->session()->store().transactions(), books);
    EXPECT_EQ(app->session()->archive()->list().size(), archived) << "no safety copy: nothing was to be replaced";
    EXPECT_TRUE(shown("settingsDrawer")) << "the window goes on";
}

}  // namespace
}  // namespace vorstel::testing
