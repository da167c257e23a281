// The Settings page's values, its panels with their drawer subtitles, the backup tip and the
// "Connect Apple" offer, over the in-memory session.
#include "settings/SettingsPageModel.h"

#include "accounts/IdentityProvider.h"
#include "app/NotingOpener.h"
#include "app/books/BooksFixture.h"
#include "shell/DesktopSession.h"
#include "store/transactions/TransactionOperations.h"

#include <QCoreApplication>

namespace vorstel::testing {
namespace {

// Checks the strings and flags the page's model hands to its view, with no QML involved. A typical
// test writes through the session's settings, store or sign-up, then reads the matching value back
// from the page, which is built on the fixture's services. Tests that add transactions or sign up
// run the event loop before they read. Signals are counted with local counters, and an opener or
// identity provider made inside a test is taken away again before that test ends.
class SettingsPageModelTest : public BooksFixture {
protected:
    Settings& settings() { return session->settings(); }
    SettingsPageModel page{services};
};

// Answers only the question of availability. A request drops its completion, so a sign-in begun
// with it would never finish; the test here needs no more than the offer.
class AvailableIdentity final : public IdentityProvider {
public:
    bool isAvailable() const override { return true; }
    void requestIdentity(Completion) override {}
};

// The expected count rises by one with each write to a key the page shows: two texts make 2, the
// switch makes 3. The unrelated key at the end leaves it at 3, so the page does not announce
// changes that cannot alter its values.
TEST_F(SettingsPageModelTest, ProfileAndCompanionValuesFollowTheSettings) {
    EXPECT_EQ(page.profileValue(), "Not set");
    EXPECT_EQ(page.companionValue(), "Orange");
    int changes = 0;
    QObject::connect(&page, &SettingsPageModel::changed, [&changes] { ++changes; });
    settings().setText("vorstel_biz_name", "Harbour Bakery");
    // Stored in lower case and shown with each word capitalised: "dark blue" becomes "Dark Blue".
    settings().setText("vorstel_companion_color", "dark blue");
    EXPECT_EQ(page.profileValue(), "Harbour Bakery");
    EXPECT_EQ(page.companionValue(), "Dark Blue");
    EXPECT_EQ(changes, 2);
    settings().setBool("vorstel_companion_on", false);
    EXPECT_EQ(page.companionValue(), "Off");  // whatever colour is stored
    settings().setText("vorstel_other_key", "x");
    EXPECT_EQ(changes, 3);
}

TEST_F(SettingsPageModelTest, CategoriesCountDistinctNamesOfEveryTransaction) {
    EXPECT_EQ(page.categoriesValue(), "0 in use");
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Shell", 60, TransactionType::expense, "Fuel", sydney(3))));
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("BP", 40, TransactionType::expense, "fuel", sydney(4))));
    // An empty category is no name at all. Were it counted, the result below would be 3 in use.
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Untitled", 5, TransactionType::expense, "", sydney(5))));
    // Kept in a variable because the deletion needs its id.
    Transaction rent = entry("Rent", 900, TransactionType::expense, "Rent", sydney(6));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(rent));
    // Deletion does not take the category out of the count, so Rent must remain beside Fuel.
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(rent.id).ok());
    processEvents();
    EXPECT_EQ(page.categoriesValue(), "2 in use");  // Fuel once, the deleted Rent still counted
}

TEST_F(SettingsPageModelTest, BooksValueSaysWhereTheBooksAreClosed) {
    EXPECT_EQ(page.booksValue(), "Open");
    // A flag and not a counter: closing the books may announce itself more than once without
    // failing the test.
    bool told = false;
    QObject::connect(&page, &SettingsPageModel::changed, [&told] { told = true; });
    closeThrough(sydney(30, 0, 6, 2025));
    EXPECT_TRUE(told);
    EXPECT_EQ(page.booksValue(), "Closed to 30 Jun 2025");
}

TEST_F(SettingsPageModelTest, CountryValues) {
    EXPECT_EQ(page.countryValue(), "Australia \u00B7 GST");  // never written
    // The stored name is matched exactly, capitals included. "australia" therefore misses the
    // entry for "Australia" and comes back as it was stored, followed by AUD in place of a tax
    // name. The two shortened names, UK and US, exist only in what is shown.
    const struct {
        const char* stored;
        const char* shown;
    } table[] = {{"Australia", "Australia \u00B7 GST"},
                 {"Nepal", "Nepal \u00B7 PAN / VAT"},
                 {"United Kingdom", "UK \u00B7 VAT"},
                 {"United States", "US \u00B7 Sales Tax"},
                 {"australia", "australia \u00B7 AUD"}};
    for (const auto& row : table) {
        settings().setText(AccountingStore::kSelectedCountryKey, row.stored);
        // The narrow literals hold the middle dot as UTF-8 bytes, so they are decoded before the
        // comparison. The stored name is printed to tell which row failed.
        EXPECT_EQ(page.countryValue(), QString::fromUtf8(row.shown)) << row.stored;
    }
}

TEST_F(SettingsPageModelTest, ModelAccountAgentsAndSupport) {
    EXPECT_EQ(page.modelValue(), "Basic");  // no model file in memory
    EXPECT_EQ(page.agentsValue(), "Claude \u00B7 OpenAI");
    EXPECT_EQ(page.accountName(), "Not signed in");
    EXPECT_FALSE(page.signedIn());

    session->auth().signUp("mira@example.com", std::string(), "Harbour Bakery", "Australia", "Retail",
                           AppUsageMode::business, std::nullopt, std::nullopt);
    processEvents();
    EXPECT_EQ(page.accountName(), "mira@example.com");  // an empty name falls back to the e-mail
    // The same e-mail signs up again, this time with a name, and the name takes precedence over
    // the address.
    session->auth().signUp("mira@example.com", std::string("Mira Dijk"), "Harbour Bakery", "Australia", "Retail",
                           AppUsageMode::business, std::nullopt, std::nullopt);
    processEvents();
    EXPECT_EQ(page.accountName(), "Mira Dijk");

    NotingOpener opener;
    services.setOpener(&opener);
    EXPECT_EQ(page.supportValue(), "vorstel.app");
    page.openSupport();
    // Stops the test here if nothing was opened, since the next line reads the first entry.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].host(), "vorstel.app");
    // The opener is a local and the services belong to the fixture, so the pointer is cleared
    // before the opener goes out of scope.
    services.setOpener(nullptr);
}

// Three states are told apart: no provider set, a provider that reports itself unavailable, and
// one that is available. Only the last brings the offer.
TEST_F(SettingsPageModelTest, ConnectShowsOnlyWithAnIdentityProvider) {
    EXPECT_FALSE(page.offersConnect());
    UnavailableIdentityProvider none(services.mainQueue());
    page.setIdentityProvider(&none);
    EXPECT_FALSE(page.offersConnect());
    AvailableIdentity available;
    page.setIdentityProvider(&available);
    EXPECT_TRUE(page.offersConnect());
    // The page outlives this local provider, so it must not keep its address.
    page.setIdentityProvider(nullptr);
}

TEST_F(SettingsPageModelTest, BackupLine) {
    EXPECT_EQ(page.backupValue(), "Local only \u2014 not backed up");
    page.setBackupFailed(true);
    EXPECT_EQ(page.backupValue(), "Backup failed \u2014 action required");
    // The subtitle belongs to the open panel, so the panel is opened before it is read. The
    // failure replaces the usual line in both places, the row's value and the drawer.
    page.open("Backup & export");
    EXPECT_EQ(page.panelSubtitle(), "Backup failed \u2014 action required");
}

TEST_F(SettingsPageModelTest, PanelsOpenOneAtATimeWithTheirSubtitles) {
    EXPECT_EQ(page.panels().size(), 12);
    EXPECT_EQ(page.panel(), "");
    const struct {
        const char* title;
        const char* subtitle;
    } table[] = {
        {"Profile", "Shown on your invoices and exports."},
        {"Categories", ""},
        {"Country & currency", "Sets the currency and the tax rules the figures use."},
        {"Preferences", "Invoice defaults, reminders and display."},
        {"Companion", "The little helper in the sidebar and the chat."},
        {"Assistant model", "The on-device model behind Ask Vorstel."},
        {"Close the books",
         "Stops anything dated in a finished period from being changed. It is separate from lodging a BAS."},
        {"Send feedback", "Tell us what broke or what you want next."},
        {"Backup & export", "Local only \u2014 not backed up"},
    };
    // Counted from here, before the first panel opens, so that the total can be compared with the
    // number of rows.
    int changes = 0;
    QObject::connect(&page, &SettingsPageModel::panelChanged, [&changes] { ++changes; });
    // No panel is closed between two openings: each open replaces the one before and signals once,
    // which makes nine signals for the nine rows.
    for (const auto& row : table) {
        page.open(row.title);
        EXPECT_EQ(page.panel(), row.title);
        EXPECT_EQ(page.panelSubtitle(), QString::fromUtf8(row.subtitle)) << row.title;
    }
    EXPECT_EQ(changes, int(std::size(table)));
    // An unknown title is ignored and does not close what is open, so the last row's panel stays.
    page.open("Nothing of the kind");
    EXPECT_EQ(page.panel(), "Backup & export");
    // The version is state of the whole process and is read when the subtitle is asked for. The
    // second value therefore appears without a new model, and the panel need not be open.
    QCoreApplication::setApplicationVersion("");
    EXPECT_EQ(page.subtitle("Software update"), "Version ");
    QCoreApplication::setApplicationVersion("1.4.2");
    EXPECT_EQ(page.subtitle("Software update"), "Version 1.4.2");
    page.close();
    EXPECT_EQ(page.panel(), "");
}

TEST_F(SettingsPageModelTest, OpeningBackupRetiresTheTipForGood) {
    EXPECT_TRUE(page.backupTipShown());
    // Another panel must leave the tip alone; only the backup panel retires it.
    page.open("Profile");
    EXPECT_TRUE(page.backupTipShown());
    page.open("Backup & export");
    EXPECT_FALSE(page.backupTipShown());
    // A second model over the same services stands for a later visit to the page. The tip stays
    // away because its retirement is kept outside the model that caused it.
    SettingsPageModel later(services);
    EXPECT_FALSE(later.backupTipShown());
}

// What the start screen says of receipt files a deletion left agrees with how many there were.
TEST(LocalBooksDeletionSentence, AgreesWithTheCount) {
    // Only the closing advice changes with the count: 1 gives "Delete it" and "if it should", 3
    // gives "Delete them" and "if they should". The words "of their receipt files" stay plural in
    // both.
    const struct {
        std::size_t count;
        const char* said;
    } table[] = {
        {1,
         "Your books were deleted, but Vorstel couldn't remove 1 of their receipt files from \u201c/home/a/Receipts"
         "\u201d (Permission denied). Delete it there yourself if it should not stay on this computer."},
        {3,
         "Your books were deleted, but Vorstel couldn't remove 3 of their receipt files from \u201c/home/a/Receipts"
         "\u201d (Permission denied). Delete them there yourself if they should not stay on this computer."},
    };
    for (const auto& row : table)
        EXPECT_EQ(LocalBooksDeletion::leftBehindSentence(row.count, "/home/a/Receipts", "Permission denied"), row.said);
}

}  // namespace
}  // namespace vorstel::testing
