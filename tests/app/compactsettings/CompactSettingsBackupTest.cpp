// The compact settings page's Data & Backup over a signed-in session on disk: the encrypted backup
// written into the file the person chose, owner-only, and the alert saying where it went; a place
// that cannot be written named in the alert with the reason; the safety copies' line counting the
// archive's copies and naming its folder.
#include "compactsettings/CompactSettingsModel.h"

#include "app/settings/ProtectionFixture.h"

#include <QSignalSpy>

#include <sys/stat.h>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class CompactSettingsBackupTest : public ProtectionFixture {
protected:
    // Exports through the page's chooser into `file` and waits for the alert.
    void exportBackupTo(const fs::path& file) {
        page.exportBackup();
        ASSERT_TRUE(services().files().asking());
        services().files().answer(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        session->backupWork()->waitUntilIdle();
        ASSERT_TRUE(settleUntil([this] { return !page.exporting(); }));
    }

    CompactSettingsModel page{services()};
    QSignalSpy reported{&page, &CompactSettingsModel::reported};
};

TEST_F(CompactSettingsBackupTest, TheBackupGoesIntoTheChosenFileOwnerOnly) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    const fs::path file = scratch("Chosen") / page.backupFileName().toStdString();
    fs::create_directories(file.parent_path());
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(file));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0][0], "Backup saved");
    EXPECT_EQ(reported[0][1].toString().toStdString(), "Saved to " + file.string() + ". It is encrypted.");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CompactSettingsBackupTest, APlaceThatCannotBeWrittenIsNamedWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks"));
    const fs::path blocked = unwritablePlace("Vorstel.vorstel");
    ASSERT_NO_FATAL_FAILURE(exportBackupTo(blocked));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0][0], "Backup failed");
    EXPECT_EQ(reported[0][1].toString().toStdString(),
              "The folder " + blocked.parent_path().string() +
                  " is no longer there, so nothing was saved. Choose another folder and try again.");
    EXPECT_EQ(store().transactions().size(), 1u);
}

TEST_F(CompactSettingsBackupTest, TheSafetyCopiesLineCountsTheArchiveAndNamesItsFolder) {
    const std::string folder = session->archive()->directory().string();
    EXPECT_EQ(page.safetyCopiesSubtitle().toStdString(),
              "A dated copy is saved daily and before every restore. In " + folder);
    ASSERT_TRUE(session->archive()->write(store(), "daily"));
    // The copy's time is the file's own, against the test's fixed clock: only its place is fixed.
    const QString line = page.safetyCopiesSubtitle();
    EXPECT_TRUE(line.startsWith("1 saved, newest ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QString::fromStdString(". In " + folder))) << line.toStdString();
}

}  // namespace
}  // namespace vorstel::testing
