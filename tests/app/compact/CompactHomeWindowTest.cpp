// The compact view's Home and Profile tabs in the real application, as a new user drives them
// (offscreen, and in the Xvfb run on a real display with Qt's default render loop): an expense
// from "Money out" with the keys shows on the main window's overview at once and is saved once; a
// scanned picture opens the quick-add confirmation; the For You sheet opens and closes with the
// keys; the month columns take Tab and Space; the Profile tab opens the hub's rows on its own page
// stack. Screenshots of the home over the main window at both sizes, and alone.
#include "app/compact/CompactWindowFixture.h"

#include "shell/RootModel.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QFile>

#include <filesystem>

namespace vorstel::testing {
namespace {

class CompactHomeWindowTest : public CompactWindowFixture {
protected:
    void startAndOpenCompactView() {
        ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
        startLocally();
        ASSERT_NO_FATAL_FAILURE(openCompactView());
        ASSERT_TRUE(waitUntil([this] { return shown("homeSummary"); }));
        settle();
    }
};

TEST_F(CompactHomeWindowTest, AnExpenseFromMoneyOutShowsOnTheOverviewAtOnceAndIsSavedOnce) {
    ASSERT_NO_FATAL_FAILURE(startAndOpenCompactView());
    EXPECT_EQ(text("homeKept"), "$0");
    EXPECT_FALSE(shown("homeRecent")) << "no entries, no recent section";
    EXPECT_FALSE(shown("homeChangeBadge"));

    // The keys: Return on "Money out" is a tap; the keypad sheet opens as a card of this window.
    item("homeMoneyOutButton")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(text("keypadEntryTitle"), "Money Out");
    type("45");
    key(Qt::Key_Period);
    type("60");
    clickAnywhere("chip Other");
    clickAnywhere("customCategoryField");
    type("Food");
    clickAnywhere("keypadSaveButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_DOUBLE_EQ(store().transactions().front().amount, 45.60);

    ASSERT_TRUE(waitUntil([this] { return shown("homeRecent"); }));
    EXPECT_EQ(text("homeKept"), "-$46");
    EXPECT_EQ(text("homeRecentAmount"), "-$46");
    EXPECT_TRUE(textShown(mainWindow, "-$45.60")) << "the main window's overview shows it at once";
    platformShot("compact-home-after-entry");

    // A recent row takes Tab with its ring; Return opens the entry to correct, Escape closes it.
    item("homeRecentRow_0")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") != nullptr; })) << logText();
    settle();
    EXPECT_NE(anywhere("deleteTransactionButton"), nullptr) << "the sheet corrects the entry";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") == nullptr; }));

    // Space held 0.35 s on "Money in" is a hold; with no dictation engine here it opens the entry as
    // a tap does. Escape closes the sheet and gives the keys back.
    item("homeMoneyInButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    QTest::keyPress(window, Qt::Key_Space);
    QTest::qWait(450);
    QTest::keyRelease(window, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(text("keypadEntryTitle"), "Money In");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") == nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "homeMoneyInButton");
    EXPECT_EQ(store().transactions().size(), 1u);

    // Saved once: the entry is there once after a restart.
    window = mainWindow;
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_EQ(store().transactions().size(), 1u);
}

TEST_F(CompactHomeWindowTest, ScanForYouMonthColumnsAndTheProfileWithTheKeys) {
    const QString picture = home.filePath("receipt.png");
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / "receipt.png").string()),
        picture));
    ASSERT_NO_FATAL_FAILURE(startAndOpenCompactView());

    // Month columns: Tab reaches them with the ring; Space chooses one.
    item("homeMonthColumn_5")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "homeMonthColumn_4");
    key(Qt::Key_Space);
    EXPECT_EQ(item("homeSummary")->property("rules").value<QObject*>()->property("selected").toInt(), 4);

    // Scan: the scanner's choose-a-picture path, read into the quick-add confirmation.
    // The keys bring a control scrolled out of sight back into it.
    item("homeScanButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    click("homeScanButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("scannerSheet") != nullptr; }));
    settle();
    clickAnywhere("scannerChooseButton");
    window = mainWindow;
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "receipt.png");
    window = compactWindow();
    ASSERT_TRUE(waitUntil([this] { return anywhere("quickAddSheet") != nullptr; }, 60000)) << logText();
    settle();
    EXPECT_EQ(anywhere("scannerSheet"), nullptr) << "the scanner closed for the confirmation";
    EXPECT_EQ(anywhere("quickAddTitle")->property("text").toString(), "Corner Bakery");
    platformShot("compact-home-scan");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("quickAddSheet") == nullptr; }));
    EXPECT_TRUE(store().transactions().empty()) << "Escape saves nothing";

    // For You with a budget over its limit; the sheet closes with Escape and gives the keys back.
    ASSERT_TRUE(SettingsOperations(store()).setBudget(100, "fuel").ok());
    addExpense("Shell", 180);
    std::vector<Transaction> spent(store().transactions().begin(), store().transactions().end());
    spent[0].category = "fuel";
    ASSERT_TRUE(TransactionOperations(store()).updateTransaction(spent[0]).ok());
    ASSERT_TRUE(waitUntil([this] { return text("homeForYouText") == "Fuel is $80 over its $100 monthly budget."; }));
    item("homeSeeInsights")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("forYouSheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "forYouDone");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("forYouSheet") == nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "homeSeeInsights") << "the keys come back";

    // A card with an action: the sheet closes, then the action opens its workspace page.
    for (int i = 0; i < 3; ++i) addExpense("Netflix", 17);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("forYouCard_0") != nullptr; }));
    settle();
    EXPECT_TRUE(textShown("RECURRING SUGGESTION"));
    EXPECT_TRUE(textShown("Netflix looks monthly."));
    platformShot("compact-for-you");
    clickAnywhere("forYouAction");
    ASSERT_TRUE(waitUntil([this] { return anywhere("forYouSheet") == nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return app->root().selectedTab() == 1 && shown("workspacePage"); }));
    QQuickItem* recurring = item("workspacePageLoader");
    ASSERT_TRUE(waitUntil([recurring] { return recurring->property("status").toInt() == 1; }));
    click(findQuickItemByText(recurring, "Done"));
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    click("tab_Home");
    ASSERT_TRUE(waitUntil([this] { return shown("homeSummary"); }));

    // The For You line leads by its words: a budget sentence opens the chat.
    item("homeForYouCard")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    click("homeForYouCard");
    ASSERT_TRUE(waitUntil([this] { return app->root().shell()->showAI(); }));
    window->requestActivate();
    settle();

    // "See all activity" opens the Activity tab.
    item("homeSeeAllActivity")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    click("homeSeeAllActivity");
    ASSERT_TRUE(waitUntil([this] { return app->root().selectedTab() == 2; }));

    // Profile: the hub; its rows open on this tab's stack; "Preferences" opens the settings page,
    // which has its own title row with "Done".
    click("tab_Profile");
    ASSERT_TRUE(waitUntil([this] { return shown("businessHubPage"); }));
    click("hubRow_Preferences");
    ASSERT_TRUE(waitUntil([this] { return shown("compactSettingsPage"); }));
    EXPECT_FALSE(shown("profileBack"));
    click("compactSettingsDone");
    ASSERT_TRUE(waitUntil([this] { return shown("businessHubPage"); }));
    click("hubRow_Categories");
    ASSERT_TRUE(waitUntil([this] { return !shown("businessHubPage"); }));
    platformShot("compact-profile-page");
    item("profileBack")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return shown("businessHubPage"); }));
    click("hubRow_Categories");
    ASSERT_TRUE(waitUntil([this] { return !shown("businessHubPage"); }));
    click("profileBack");
    ASSERT_TRUE(waitUntil([this] { return shown("businessHubPage"); }));

    // Workspace: the People row opens its page.
    click("tab_Workspace");
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    click("workspaceRow_people");
    ASSERT_TRUE(waitUntil([this] { return item("workspacePageLoader")->property("status").toInt() == 1; }))
        << logText();
    EXPECT_EQ(text("workspacePageTitle"), "People");
    click("workspacePageDone");
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
}

class CompactHomeLayoutTest : public CompactHomeWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(CompactHomeLayoutTest, TheHomeOverTheMainWindowAndAlone) {
    ASSERT_NO_FATAL_FAILURE(startAndOpenCompactView());
    addExpense("Officeworks", 45.50);
    mainWindow->resize(GetParam().width, GetParam().height);
    window->resize(390, std::min(780, GetParam().height - 40));
    ASSERT_TRUE(waitUntil([this] { return shown("homeRecent"); }));
    settle();
    expectTextsWhole(window->contentItem(), QRectF(0, 0, window->width(), window->height()), "compact home");
    ASSERT_NO_FATAL_FAILURE(
        shotOfBoth(QStringLiteral("compact-home-over-main-%1").arg(QString::fromStdString(sizeName(GetParam())))));
    platformShot(QStringLiteral("compact-home-%1").arg(QString::fromStdString(sizeName(GetParam()))));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompactHomeLayoutTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
