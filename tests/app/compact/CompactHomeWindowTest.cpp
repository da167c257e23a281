// The compact view's Home and Profile tabs in the real application, as a new user drives them
// (offscreen, and in the Xvfb run on a real display): an expense
// from "Money out" with the keys shows on the main window's overview at once and is saved once; a
// scanned picture opens the quick-add confirmation; the For You sheet opens and closes with the
// keys; the month columns take Tab and Space; the Profile tab opens the hub's rows on its own page
// stack. Screenshots of the home over the main window at both sizes, and alone.
#include "app/compact/CompactWindowFixture.h"

#include "shell/RootModel.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <filesystem>
#include <memory>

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
    // The keypad sheet has opened with this title; Escape closes it and the keys go back to `opener`.
    void keypadOpensAndEscapeGivesTheKeysBack(const QString& title, const QString& opener) {
        ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") != nullptr; })) << logText();
        settle();
        EXPECT_EQ(text("keypadEntryTitle"), title);
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") == nullptr; }));
        settle();
        EXPECT_EQ(focusedName(), opener);
    }
};

// The display tests run on Xvfb, whose OpenGL Mesa draws on the processor. There two windows
// drawing at once, each on a render thread of its own, crashed in the rasteriser now and then
// (about one share in twelve), so on such a display both draw on the GUI thread.
TEST_F(CompactHomeWindowTest, BothWindowsDrawTheirFramesOnTheGuiThreadWhenTheProcessorDraws) {
    ASSERT_NO_FATAL_FAILURE(startAndOpenCompactView());
    for (QQuickWindow* drawn : {mainWindow, compactWindow()}) {
        ASSERT_NE(drawn, nullptr);
        struct Frames {
            std::atomic<int> drawn{0};
            std::atomic<int> offTheGuiThread{0};
        };
        const auto frames = std::make_shared<Frames>();
        const QThread* gui = QCoreApplication::instance()->thread();
        const auto connection = QObject::connect(
            drawn, &QQuickWindow::beforeRendering, drawn,
            [frames, gui] {
                if (QThread::currentThread() != gui) ++frames->offTheGuiThread;
                ++frames->drawn;
            },
            Qt::DirectConnection);
        drawn->update();
        EXPECT_TRUE(waitUntil([&frames] { return frames->drawn > 0; })) << drawn->objectName().toStdString();
        QObject::disconnect(connection);
        EXPECT_EQ(frames->offTheGuiThread, 0) << drawn->objectName().toStdString();
    }
}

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

    // Tab walks the home top to bottom, each control with its ring.
    item("homeAskButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(tabWalk(12),
              QStringList({"homeMonthColumn_5", "homeMonthColumn_4", "homeMonthColumn_3", "homeMonthColumn_2",
                           "homeMonthColumn_1", "homeMonthColumn_0", "homeAssistantBar", "homeMoneyInButton",
                           "homeMoneyOutButton", "homeScanButton", "homeRecentRow_0", "homeSeeAllActivity"}));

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

    // Space pressed and let go at once on "Money out" is a tap.
    QObject* outRules = item("homeMoneyOutButton")->property("rules").value<QObject*>();
    ASSERT_NE(outRules, nullptr);
    QSignalSpy outTaps(outRules, SIGNAL(tapped()));
    item("homeMoneyOutButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    key(Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(keypadOpensAndEscapeGivesTheKeysBack("Money Out", "homeMoneyOutButton"));
    EXPECT_EQ(outTaps.count(), 1);

    // Space held 0.35 s on "Money in" is a hold, not a tap; with dictation off (as it starts) the home
    // opens the entry as a tap would. Escape closes the sheet and gives the keys back.
    QObject* inRules = item("homeMoneyInButton")->property("rules").value<QObject*>();
    ASSERT_NE(inRules, nullptr);
    QSignalSpy inTaps(inRules, SIGNAL(tapped()));
    QSignalSpy holdStarts(inRules, SIGNAL(holdStarted()));
    QSignalSpy holdFinishes(inRules, SIGNAL(holdFinished()));
    item("homeMoneyInButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    QTest::keyPress(window, Qt::Key_Space);
    QTest::qWait(450);
    EXPECT_EQ(holdStarts.count(), 1);
    QTest::keyRelease(window, Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(keypadOpensAndEscapeGivesTheKeysBack("Money In", "homeMoneyInButton"));
    EXPECT_EQ(holdFinishes.count(), 1);
    EXPECT_EQ(inTaps.count(), 0);
    EXPECT_EQ(store().transactions().size(), 1u);

    // What a hold would hand over where dictation runs: the words heard open the voice review as a
    // card of this window; Escape leaves the books as they were.
    QObject* homeRules = item("homeTab")->property("home").value<QObject*>();
    ASSERT_NE(homeRules, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(homeRules, "voiceReviewReady", Q_ARG(QString, "coffee 12 dollars"),
                                          Q_ARG(bool, false)));
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(anywhere("voiceReviewTitle")->property("text").toString(), "Coffee");
    EXPECT_EQ(anywhere("voiceReviewAmount")->property("text").toString(), "$12.00");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("voiceReviewSheet") == nullptr; }));
    EXPECT_EQ(store().transactions().size(), 1u);

    // The assistant bar and "✦" bring the main window's chat forward, its drawer open.
    for (const char* opener : {"homeAssistantBar", "homeAskButton"}) {
        app->root().shell()->setShowAI(false);
        item(opener)->forceActiveFocus(Qt::TabFocusReason);  // scrolled into sight
        settle();
        click(opener);
        EXPECT_TRUE(waitUntil([this] { return app->root().shell()->showAI(); })) << opener;
        window->requestActivate();
        settle();
    }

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
    click("homeMonthColumn_3");
    EXPECT_EQ(item("homeSummary")->property("rules").value<QObject*>()->property("selected").toInt(), 3);
    EXPECT_EQ(text("homeMonth"), "Sept 2025");

    // A file that is not a picture: the scanner gives way and the home says it could not read it.
    const QString notPicture = home.filePath("notes.png");
    {
        QFile bad(notPicture);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("these are notes, not a picture");
    }
    item("homeScanButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    click("homeScanButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("scannerSheet") != nullptr; }));
    settle();
    clickAnywhere("scannerChooseButton");
    window = mainWindow;
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "notes.png");
    window = compactWindow();
    ASSERT_TRUE(waitUntil([this] { return text("homeCaptureMessage") == "Couldn't read that picture."; }, 60000))
        << logText();
    settle();
    EXPECT_TRUE(shown("homeCaptureMessage"));
    EXPECT_LE(inWindow(item("homeCaptureMessage")).bottom(), inWindow(item("homeScroller")).bottom())
        << "the sentence is scrolled into sight";
    // The file chooser stood in the main window; back in this one the keys are on Scan again.
    window->requestActivate();
    settle();
    EXPECT_EQ(focusedName(), "homeScanButton");
    EXPECT_EQ(anywhere("scannerSheet"), nullptr);
    EXPECT_EQ(anywhere("quickAddSheet"), nullptr) << "nothing read, nothing proposed";
    platformShot("compact-home-scan-unreadable");

    // Scan with the keys: the scanner's choose-a-picture path, read into the quick-add
    // confirmation. The keys bring a control scrolled out of sight back into it.
    item("homeScanButton")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    key(Qt::Key_Space);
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
    window->requestActivate();
    settle();
    EXPECT_EQ(focusedName(), "homeScanButton") << "the keys come back to Scan";
    EXPECT_TRUE(ringOnFocus());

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
