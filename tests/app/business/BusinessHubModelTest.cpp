// The business hub: its texts in both uses, the country label, the owner's name and e-mail, the
// backup badge in its order of tests, the "Backup & Sync" buttons, the sync alerts in this
// window's words, the restore folder named as it is, and the import and export asked through the
// file chooser.
#include "business/BusinessHubModel.h"

#include "app/business/BusinessFixture.h"
#include "store/settings/SettingsOperations.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Each test reads a BusinessHubModel, changes one of the sources behind it (settings, the store's
// use or sync state, the signed-in account) and reads the same model again, so a getter has to
// follow later changes rather than keep what it saw when built. The helpers write through
// SettingsOperations and the account service, then run the event loop so that queued notices
// arrive before the next expectation. File actions go through the shared file chooser, which a
// test answers or cancels in place of a person.
class BusinessHubModelTest : public BusinessFixture {
protected:
    void setMode(AppUsageMode mode) {
        // A failed ASSERT returns from this helper only, not from the calling test, so a refused
        // switch also shows up as wrong texts in the expectations that follow.
        ASSERT_TRUE(SettingsOperations(store()).setUsageMode(mode));
        processEvents();
    }
    // A local owner whose account is linked to a cloud account.
    void signInLinked() {
        // The cloud user id is what makes the account count as linked; the badge and button tests
        // depend on it.
        session->auth().signUp("mira@dijk.example", std::string("Mira"), "Dijk", "Australia", "Other",
                               AppUsageMode::business, std::string("cloud-user-1"), std::nullopt);
        processEvents();
    }
};

TEST_F(BusinessHubModelTest, PersonalUseChangesTheTitlesAndRows) {
    BusinessHubModel hub(services);
    setMode(AppUsageMode::business);
    EXPECT_EQ(hub.title(), "Business");
    EXPECT_EQ(hub.ownSection(), "YOUR BUSINESS");
    EXPECT_EQ(column(hub.understandRows(), "title"), QStringList({"Financials", "Reports", "Tax", "Insights"}));
    EXPECT_EQ(column(hub.ownRows(), "title"), QStringList({"Business", "Categories", "Country & Tax", "Preferences"}));
    // The column has one entry for each row, empty where a row has no badge, so the third entry
    // belongs to "Country & Tax". "Australia" is the fallback here: this test stores no country.
    EXPECT_EQ(column(hub.ownRows(), "badge"), QStringList({"", "", "Australia \u00B7 GST", ""}));

    setMode(AppUsageMode::personal);
    EXPECT_EQ(hub.title(), "Personal");
    EXPECT_EQ(hub.subtitle(), "Manage, understand and track your personal finances.");
    EXPECT_EQ(hub.ownSection(), "PERSONAL");
    EXPECT_EQ(column(hub.understandRows(), "title"), QStringList({"Reports", "Deductions & Tax", "Insights"}));
    EXPECT_EQ(column(hub.ownRows(), "title"),
              QStringList({"Profile", "Categories", "Country & Currency", "Preferences"}));
    EXPECT_EQ(column(hub.ownRows(), "symbol").front(), "person.crop.circle.fill");
    EXPECT_EQ(hub.displayName(), "My Wallet");
}

TEST_F(BusinessHubModelTest, TheCountryLabelInBothUses) {
    BusinessHubModel hub(services);
    // Germany has no tax name, so business use shows the bare country, and no bracketed currency
    // sign in personal use. An empty country gives an empty business label, while the personal one
    // still falls back to AUD behind its separator.
    const struct {
        const char* country;
        const char* business;
        const char* personal;
    } table[] = {{"Australia", "Australia \u00B7 GST", "Australia \u00B7 AUD ($)"},
                 {"Nepal", "Nepal \u00B7 PAN / VAT", "Nepal \u00B7 NPR (Rs)"},
                 {"United Kingdom", "UK \u00B7 VAT", "UK \u00B7 GBP (\u00A3)"},
                 {"United States", "US \u00B7 Sales Tax", "US \u00B7 USD ($)"},
                 {"Germany", "Germany", "Germany \u00B7 EUR"},
                 {"", "", " \u00B7 AUD"}};
    for (const auto& row : table) {
        settings().setText("vorstel_selected_country", row.country);
        setMode(AppUsageMode::business);
        EXPECT_EQ(hub.countryTaxLabel(), QString::fromUtf8(row.business)) << row.country;
        setMode(AppUsageMode::personal);
        EXPECT_EQ(hub.countryTaxLabel(), QString::fromUtf8(row.personal)) << row.country;
    }
}

TEST_F(BusinessHubModelTest, NameAndEmailFallBackInOrder) {
    BusinessHubModel hub(services);
    setMode(AppUsageMode::business);
    EXPECT_EQ(hub.displayName(), "My Business");
    EXPECT_EQ(hub.displayEmail(), "you@example.com");
    settings().setText("vorstel_biz_name", "Harbour Bakery");
    settings().setText("vorstel_biz_email", "hello@harbour.example");
    EXPECT_EQ(hub.displayName(), "Harbour Bakery");
    EXPECT_EQ(hub.displayEmail(), "hello@harbour.example");
    // The account now wins over both texts stored above: "Mira" replaces "Harbour Bakery" and her
    // address replaces the profile's.
    signInLinked();
    EXPECT_EQ(hub.displayName(), "Mira");
    EXPECT_EQ(hub.displayEmail(), "mira@dijk.example");
}

TEST_F(BusinessHubModelTest, TheBadgeTestsSyncingFirstThenTheLinkThenTheLastPush) {
    BusinessHubModel hub(services);
    // Sets the store's sync fields directly, so no sync has to run to reach each state.
    StoreTestAccess access{store()};
    access.setLastSyncedAt(clock->now());
    EXPECT_EQ(hub.badgeText(), "On device") << "not linked, whatever the last push";
    EXPECT_EQ(hub.badgeSymbol(), "desktopcomputer");
    EXPECT_EQ(hub.badgeTint(), "#8E8E93");
    // Syncing comes before the link: the account is still not linked, yet "On device" gives way to
    // "Syncing...".
    access.setIsSyncing(true);
    EXPECT_EQ(hub.badgeText(), "Syncing...");
    access.setIsSyncing(false);

    signInLinked();
    // Clears the push time set at the start; with it, the newly linked account would already read
    // "Synced".
    access.setLastSyncedAt(std::nullopt);
    EXPECT_EQ(hub.badgeText(), "Not backed up");
    EXPECT_EQ(hub.badgeTint(), "#FF9500");
    access.setIsSyncing(true);
    EXPECT_EQ(hub.badgeText(), "Syncing...");
    EXPECT_EQ(hub.badgeTint(), "#000000");
    access.setIsSyncing(false);
    access.setLastSyncedAt(clock->now());
    EXPECT_EQ(hub.badgeText(), "Synced");
}

TEST_F(BusinessHubModelTest, TheBackupButtonsFollowTheLink) {
    BusinessHubModel hub(services);
    // The whole list is compared, so the order counts too: linking puts the two cloud actions in
    // front and leaves "Cancel" last.
    EXPECT_EQ(hub.backupButtons(),
              QStringList({"Import .vorstel Ledger Backup", "Export .vorstel Ledger Backup", "Cancel"}));
    signInLinked();
    EXPECT_EQ(hub.backupButtons(),
              QStringList({"Sync with Cloud Now", "Restore from Cloud", "Import .vorstel Ledger Backup",
                           "Export .vorstel Ledger Backup", "Cancel"}));
}

TEST_F(BusinessHubModelTest, SyncAlertsInThisWindowsWords) {
    using Kind = AccountingStore::CloudSyncStatus::Kind;
    // Only the failed kind carries its own text, which is shown word for word; the other kinds get
    // a fixed sentence.
    const struct {
        AccountingStore::CloudSyncStatus status;
        const char* title;
        const char* message;
    } table[] = {
        {{Kind::success, {}}, "Cloud Sync Complete", "Your ledger has been securely backed up to the cloud."},
        {{Kind::unauthenticated, {}}, "Not Signed In", "Please sign in with your cloud account to sync."},
        {{Kind::keyMismatch, {}},
         "Encryption Key Mismatch",
         "The cloud backup was encrypted by a different computer or key. To protect your data, it was not "
         "overwritten."},
        {{Kind::keyMissing, {}},
         "Encryption Key Not Ready",
         "This computer doesn't have the sync key for these books. Cloud copies open only on the computer that made "
         "them."},
        {{Kind::failed, "No active business selected."}, "Sync Failed", "No active business selected."},
    };
    BusinessHubModel hub(services);
    for (const auto& row : table) {
        // The result is handed in directly, without a sync. One model takes every row, so each
        // result has to replace both the title and the message of the one before.
        hub.syncFinished(row.status);
        EXPECT_EQ(hub.alertTitle(), row.title);
        EXPECT_EQ(hub.alertMessage(), row.message);
    }
    hub.closeAlert();
    EXPECT_EQ(hub.alertTitle(), "");
}

TEST_F(BusinessHubModelTest, ASyncNowWithoutALinkedAccountSaysSignIn) {
    BusinessHubModel hub(services);
    hub.syncNow();
    processEvents();
    // The refusal must leave the running flag down once events have been handled, as well as raise
    // the alert.
    EXPECT_FALSE(hub.syncRunning());
    EXPECT_EQ(hub.alertTitle(), "Not Signed In");
}

TEST_F(BusinessHubModelTest, TheRestoreQuestionNamesTheBackupsFolder) {
    BusinessHubModel hub(services);
    // Books in memory have no archive.
    EXPECT_TRUE(hub.restoreMessage().endsWith("A safety copy of your current data is kept in the backups folder."));
    // The match is case-sensitive, so it bars the word "Files" but not "files" in lower case.
    EXPECT_FALSE(hub.restoreMessage().contains("Files"));
}

TEST_F(BusinessHubModelTest, OnDiskTheRestoreQuestionNamesTheArchivesOwnFolder) {
    TempFolder temp;
    // Session, bridge, services and model each build on the ones before, and are destroyed in
    // reverse order, so the declarations must stay in this order.
    DesktopSession onDisk(onDiskOptions(temp.path(), clock));
    ASSERT_NE(onDisk.archive(), nullptr);
    StoreBridge diskBridge(onDisk.store());
    ScreenServices diskServices(diskBridge, onDisk);
    BusinessHubModel hub(diskServices);
    EXPECT_EQ(hub.restoreMessage(),
              "Restoring from the cloud will replace your current local transactions and ledger with the latest "
              "backup. A safety copy of your current data is kept in " +
                  QString::fromStdString(onDisk.archive()->directory().string()) + ".");
}

TEST_F(BusinessHubModelTest, ImportHandsThePickedFileOnAndExportAsksWhereFirst) {
    BusinessHubModel hub(services);
    // A spy records only what is emitted after it is made, so it has to exist before the file is
    // answered.
    QSignalSpy chosen(&hub, &BusinessHubModel::backupFileChosen);
    hub.importBackup();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().nameFilters(), QStringList({"Vorstel backup (*.vorstel)"}));
    services.files().answer(QUrl::fromLocalFile("/tmp/Books.vorstel"));
    // No events are run after the answer, so the signal must be emitted within answer() itself. It
    // carries a plain local path, not the URL.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().front().toString(), "/tmp/Books.vorstel");

    settings().setText("vorstel_biz_name", "Harbour Bakery");
    hub.exportBackup();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().mode(), FileChooser::SaveFile);
    // The space in "Harbour Bakery" becomes an underscore, and the day is written year first. The
    // fixed date holds only while the model takes the day from the test's clock.
    EXPECT_EQ(services.files().suggestedName(), "Vorstel_Backup_Harbour_Bakery_2025-12-13.vorstel");
    services.files().cancel();
    EXPECT_EQ(hub.alertTitle(), "") << "a cancelled dialog writes nothing and says nothing";
    // Books in memory have no backup files: the person is told, not left guessing.
    hub.exportTo(QUrl::fromLocalFile("/tmp/x.vorstel"));
    EXPECT_EQ(hub.alertTitle(), "Export Failed");
    // Only the start is compared, because the reason after the colon comes from the failure
    // itself.
    EXPECT_TRUE(hub.alertMessage().startsWith("Couldn't save /tmp/x.vorstel: "));
}

}  // namespace
}  // namespace vorstel::testing
