// The compact view in the real application, driven as a new user drives it (offscreen, and in the
// Xvfb run on a real display): Window › Compact View opens the second
// window; the chooser and the form sheet record entries there with the keys; its Activity finds
// them, splits one, corrects and deletes; the tabs switch, the workspace opens its pages; closing
// the compact view leaves the application running, and what was recorded is there after a
// restart. The lock covers it. File › New Entry… records through the plain sheet. Screenshots of
// the main window with the compact view over it, and of the compact view alone.
#include "app/IdleWatch.h"
#include "app/activity/ActivitySteps.h"
#include "app/compact/CompactWindowFixture.h"
#include "app/schedule/ScheduleBooks.h"
#include "store/transactions/TransactionOperations.h"

#include "shell/RootModel.h"
#include "store/settings/SettingsOperations.h"

#include <QColor>

#include <QFile>

#include <filesystem>

namespace vorstel::testing {
namespace {

class CompactViewWindowTest : public ActivitySteps<CompactWindowFixture> {
protected:
    const Transaction* stored(const std::string& title) const {
        for (const Transaction& t : store().activeTransactions())
            if (t.title == title) return &t;
        return nullptr;
    }
    // Signed in with one expense, the Compact View's Activity tab showing that entry's detail.
    void openAnEntrysDetail() {
        ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
        startLocally();
        addExpense("Officeworks", 45.5);
        ASSERT_NO_FATAL_FAILURE(openCompactView());
        click("tab_Activity");
        ASSERT_NO_FATAL_FAILURE(openRow("Officeworks"));
    }
};

TEST_F(CompactViewWindowTest, RecordWithTheFormSheetSwitchTabsCloseItAndFindTheEntryAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    EXPECT_FALSE(shown("menuBar")) << "no menu bar on the start screen";
    startLocally();
    EXPECT_TRUE(shown("menuBar"));
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    EXPECT_EQ(window->title(), "Vorstel Compact");
    EXPECT_EQ(window->width(), 390);
    EXPECT_EQ(window->height(), 780);
    EXPECT_EQ(window->minimumSize(), QSize(360, 640));
    EXPECT_EQ(window->maximumWidth(), 600);
    EXPECT_EQ(app->root().selectedTab(), 0);
    EXPECT_TRUE(shown("homeTab"));
    platformShot("compact-home");

    // A second Window › Compact View opens no second window.
    window = mainWindow;
    ASSERT_NO_FATAL_FAILURE(menu("&Window", "menuCompactView"));
    int compacts = 0;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->objectName() == QLatin1String("compactWindow")) ++compacts;
    EXPECT_EQ(compacts, 1);
    window = compactWindow();

    // Activity, empty: "Add one by hand" opens the form sheet itself.
    click("tab_Activity");
    ASSERT_TRUE(waitUntil([this] { return shown("activityTab"); }));
    EXPECT_EQ(app->root().selectedTab(), 2);
    EXPECT_EQ(text("activityEmptyTitle"), "No transactions yet.");
    EXPECT_TRUE(shown("activityImportStatement"));
    click("activityAddByHand");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") != nullptr; }));
    EXPECT_EQ(anywhere("addMoneyChooser"), nullptr) << "no chooser on the way";
    settle();
    // New books have no two accounts to move money between.
    clickAnywhere("pill_Transfer");
    ASSERT_TRUE(waitUntil([this] { return anywhere("transferNote") != nullptr; }));
    EXPECT_EQ(textAnywhere("transferNote"),
              QString::fromUtf8("A transfer needs two accounts. Add them in Workspace \u203A Accounts first."));
    EXPECT_EQ(anywhere("fromSelect"), nullptr);
    EXPECT_FALSE(anywhere("saveTransaction")->isEnabled());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") == nullptr; }));

    // The chooser closed without a choice opens nothing.
    click("activityAdd");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyChooser") != nullptr; }));
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyChooser") == nullptr; }));
    settle();
    EXPECT_EQ(anywhere("newTransactionSheet"), nullptr);
    EXPECT_EQ(anywhere("importSheet"), nullptr);
    EXPECT_FALSE(app->root().shell()->showAI());

    // "Add", then "Type it in" in the chooser.
    click("activityAdd");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addMoneyChooser") != nullptr; }));
    settle();
    EXPECT_TRUE(textShown("Add money in or out"));
    EXPECT_TRUE(textShown("Screenshots of your banking app work too."));
    EXPECT_NE(anywhere("addMoney_photo"), nullptr);
    EXPECT_NE(anywhere("addMoney_file"), nullptr);
    EXPECT_EQ(anywhere("addMoney_say"), nullptr) << "dictation is off until Settings turns it on";
    EXPECT_EQ(focusedName(), "addMoney_photo");
    EXPECT_TRUE(ringOnFocus());
    platformShot("compact-chooser");
    clickAnywhere("addMoney_type");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") != nullptr; }));
    EXPECT_EQ(anywhere("addMoneyChooser"), nullptr) << "the chooser closed first";
    settle();

    // The form with the keys: the description first; Shift+Tab reaches the kinds.
    EXPECT_EQ(focusedName(), "descriptionField");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "pill_Transfer");
    EXPECT_TRUE(ringOnFocus());
    EXPECT_EQ(tabWalk(2), QStringList({"descriptionField", "amountField"}));
    type(" 12");
    EXPECT_FALSE(anywhere("saveTransaction")->isEnabled());
    ASSERT_NE(anywhere("amountProblem"), nullptr);
    EXPECT_EQ(anywhere("amountProblem")->property("text").toString(),
              "Enter an amount above 0 and no more than 10,000,000.");
    key(Qt::Key_A, Qt::ControlModifier);
    type("45.50");
    EXPECT_EQ(anywhere("amountProblem"), nullptr);
    clickAnywhere("descriptionField");
    type("Officeworks");
    clickAnywhere("gstSelect");
    clickAnywhere("option Includes GST");
    clickAnywhere("categorySelect");
    clickAnywhere("option Expenses");
    clickAnywhere("referenceField");
    type("INV-7");
    EXPECT_TRUE(anywhere("saveTransaction")->isEnabled());
    platformShot("compact-form-sheet");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    const Transaction saved = store().transactions().front();
    EXPECT_EQ(saved.title, "Officeworks");
    EXPECT_DOUBLE_EQ(saved.amount, 45.5);
    EXPECT_EQ(saved.taxAmount, 4.14);
    EXPECT_TRUE(saved.isTaxDeductible);
    EXPECT_EQ(saved.notes, "Ref: INV-7");

    // A second entry with "Save & add another": the sheet stays on the kind and category, emptied;
    // Escape then closes it without saving what was typed since.
    click("activityAdd");
    clickAnywhere("addMoney_type");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") != nullptr; }));
    settle();
    type("Paper");
    clickAnywhere("amountField");
    type("12.50");
    clickAnywhere("categorySelect");
    clickAnywhere("option Expenses");
    clickAnywhere("saveAndAddAnother");
    ASSERT_TRUE(waitUntil([this] { return store().transactions().size() == 2u; })) << logText();
    settle();
    ASSERT_NE(anywhere("newTransactionSheet"), nullptr);
    EXPECT_EQ(anywhere("descriptionField")->property("text").toString(), "");
    EXPECT_EQ(anywhere("amountField")->property("text").toString(), "");
    EXPECT_EQ(anywhere("categorySelect")->property("selection").toString(), "Expenses");
    clickAnywhere("descriptionField");
    type("Lost");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("newTransactionSheet") == nullptr; }));
    EXPECT_EQ(store().transactions().size(), 2u);

    // Both are in Activity, today; a search finds the paper by its amount.
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 2; }));
    EXPECT_EQ(texts("activityGroup"), QStringList{"TODAY"});
    EXPECT_EQ(text("activitySummary"), QString::fromUtf8("Money in $0 \u00B7 Money out $58"));
    platformShot("compact-activity");
    click("activitySearch");
    type("12.5");
    ASSERT_TRUE(waitUntil([this] { return texts("activityTitle") == QStringList{"Paper"}; }));
    click("activitySearchClear");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("activityRow").size() == 2; }));

    // The detail of the Officeworks entry and its bill split, as sheets of the compact view.
    ASSERT_NO_FATAL_FAILURE(openRow("Officeworks"));
    EXPECT_EQ(textAnywhere("activityDetailAmount"), "-$45.50");
    EXPECT_EQ(anywhere("detailGst")->property("value").toString(), "Includes GST $4.14");
    EXPECT_EQ(anywhere("detailTax")->property("value").toString(), "Tax Deductible");
    EXPECT_EQ(anywhere("detailNotes")->property("value").toString(), "Ref: INV-7");
    ASSERT_NO_FATAL_FAILURE(expectDetailRowsApart());
    platformShot("compact-activity-detail");
    clickAnywhere("activityDetailSplit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") != nullptr; }));
    settle();
    clickAnywhere("billSplitWays3");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billSplitName").size() == 2; }));
    click(visibleNamed("billSplitToggle").first());
    ASSERT_TRUE(waitUntil([this] { return textAnywhere("billSplitOwed") == "$15.17"; }));
    EXPECT_EQ(textAnywhere("billSplitMyShare"), "$15.16");
    platformShot("compact-bill-split");
    clickAnywhere("billSplitSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(closeDetail());
    ASSERT_NO_FATAL_FAILURE(openRow("Officeworks"));
    EXPECT_EQ(textAnywhere("activityDetailRepaid"), "1/2 repaid");

    // Corrected in the keypad sheet, then the paper deleted.
    ASSERT_NO_FATAL_FAILURE(correctAmount("50"));
    ASSERT_TRUE(waitUntil([this] { return texts("activityAmount").contains("-$50"); }));
    EXPECT_TRUE(texts("activityEdited").contains("EDITED"));
    ASSERT_NO_FATAL_FAILURE(openRow("Paper"));
    ASSERT_NO_FATAL_FAILURE(deleteShownEntry());
    ASSERT_TRUE(waitUntil([this] { return texts("activityTitle") == QStringList{"Officeworks"}; }));
    EXPECT_EQ(stored("Paper"), nullptr);
    ASSERT_NE(stored("Officeworks"), nullptr);
    EXPECT_DOUBLE_EQ(stored("Officeworks")->amount, 50);
    ASSERT_TRUE(stored("Officeworks")->splitMembers().has_value());
    EXPECT_EQ(stored("Officeworks")->splitMembers()->size(), 2u);

    // "Ask Vorstel" brings the main window's chat forward, its drawer open.
    EXPECT_FALSE(app->root().shell()->showAI());
    click("activityAsk");
    ASSERT_TRUE(waitUntil([this] { return app->root().shell()->showAI(); }));
    window->requestActivate();
    settle();

    // The tab bar: four 76 × 50 buttons in a white capsule, the black pill under the selected one.
    EXPECT_EQ(item("tabBarCapsule")->property("color").value<QColor>().rgb(), QColor("white").rgb());
    for (const char* tab : {"tab_Home", "tab_Workspace", "tab_Activity", "tab_Profile"}) {
        EXPECT_EQ(item(tab)->size(), QSizeF(76, 50)) << tab;
        EXPECT_TRUE(item("tabBarCapsule")->isAncestorOf(item(tab))) << tab;
    }
    const auto pillUnder = [this](const char* tab) { return inWindow(item("tabBarPill")) == inWindow(item(tab)); };
    EXPECT_TRUE(waitUntil([&] { return pillUnder("tab_Activity"); }));
    EXPECT_EQ(item("tabBarPill")->property("color").value<QColor>(), QColor("black"));

    // The tab bar with the keys: each button shows its ring; Space selects.
    item("tab_Home")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "tab_Workspace");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    EXPECT_EQ(app->root().selectedTab(), 1);
    EXPECT_TRUE(waitUntil([&] { return pillUnder("tab_Workspace"); }));
    const int feedback =
        item("floatingTabBar")->property("rules").value<QObject*>()->property("feedbackRequests").toInt();
    click("tab_Workspace");
    EXPECT_EQ(app->root().selectedTab(), 1) << "the selected tab again changes nothing";
    platformShot("compact-workspace");

    // The workspace opens its pages; "Done" goes back.
    click("workspaceRow_money_owed");
    ASSERT_TRUE(waitUntil([this] { return shown("workspacePage"); }));
    EXPECT_EQ(text("workspacePageTitle"), "Money Owed");
    ASSERT_TRUE(waitUntil(
        [this] { return shown("moneyOwedView") || item("workspacePageLoader")->property("status").toInt() == 1; }));
    platformShot("compact-money-owed");
    click("workspacePageDone");
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    click("workspaceRow_coming_up");
    ASSERT_TRUE(waitUntil([this] { return shown("workspacePage"); }));
    EXPECT_EQ(text("workspacePageTitle"), "Coming Up");
    click("workspacePageDone");

    // A link to the home page selects Home: the pill follows, without the bar's feedback.
    QObject* bar = item("floatingTabBar")->property("rules").value<QObject*>();
    const int beforeLink = bar->property("feedbackRequests").toInt();
    EXPECT_GT(beforeLink, feedback);
    app->root().openArgument("vorstel://home");
    ASSERT_TRUE(waitUntil([this] { return shown("homeTab"); }));
    EXPECT_TRUE(waitUntil([&] { return pillUnder("tab_Home"); }));
    EXPECT_EQ(bar->property("feedbackRequests").toInt(), beforeLink);

    // Closing the compact view leaves the application running.
    window->close();
    ASSERT_TRUE(waitUntil([] { return compactWindow() == nullptr; }));
    settle();
    EXPECT_FALSE(app->root().compactViewOpen());
    EXPECT_FALSE(app->leaving());
    EXPECT_TRUE(mainWindow->isVisible());
    window = mainWindow;

    // It opens again, and the corrected, split entry survives a restart; the deleted one does not.
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    window = mainWindow;
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    mainWindow = window;
    EXPECT_FALSE(app->root().compactViewOpen()) << "a new start opens the main window only";
    ASSERT_EQ(store().activeTransactions().size(), 1u);
    ASSERT_NE(stored("Officeworks"), nullptr);
    EXPECT_DOUBLE_EQ(stored("Officeworks")->amount, 50);
    ASSERT_TRUE(stored("Officeworks")->splitMembers().has_value());
    EXPECT_EQ(stored("Officeworks")->splitMembers()->size(), 2u);
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    click("tab_Activity");
    ASSERT_TRUE(waitUntil([this] { return texts("activityTitle") == QStringList{"Officeworks"}; }));
    EXPECT_EQ(texts("activityAmount"), QStringList{"-$50"});
    ASSERT_NO_FATAL_FAILURE(openRow("Officeworks"));
    EXPECT_EQ(textAnywhere("activityDetailRepaid"), "1/2 repaid");
    EXPECT_TRUE(anywhere("activityDetailChanges") != nullptr) << "the correction is kept";
    ASSERT_NO_FATAL_FAILURE(closeDetail());
}

// The app lock covers the compact view: its books and sheets go, a cover says where to unlock, and
// the PIN typed in the main window brings the tabs back. The PIN state lives in the secret file
// beside the books.
class CompactViewLockTest : public CompactViewWindowTest {
protected:
    CompactViewLockTest() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~CompactViewLockTest() override { qunsetenv("VORSTEL_SECRET_STORE"); }
};

TEST_F(CompactViewLockTest, TheLockCoversTheCompactViewAndItsSheets) {
    ASSERT_NO_FATAL_FAILURE(openAnEntrysDetail());

    AppLockService& lock = app->session()->appLock();
    lock.setEnabled(true);
    ASSERT_EQ(lock.setPIN("582917", "582917"), std::nullopt);
    lock.lock();
    ASSERT_TRUE(waitUntil([this] { return shown("compactLockCover"); }));
    settle();
    EXPECT_TRUE(textShown("Vorstel is locked"));
    EXPECT_TRUE(textShown("Unlock it in the main window."));
    EXPECT_EQ(anywhere("activityDetailSheet"), nullptr);
    EXPECT_EQ(item("compactTabs"), nullptr) << "no books behind the cover";
    EXPECT_TRUE(app->root().compactViewOpen());
    platformShot("compact-locked");

    // The main window's lock screen: the password dialog put away, then the PIN.
    window = mainWindow;
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([this] { return anywhere("passwordDialogReason") != nullptr; })) << logText();
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("passwordDialogReason") == nullptr; }));
    click("lockPinField");
    type("582917");
    ASSERT_TRUE(waitUntil([this] { return app->root().route() == "shell"; })) << logText();
    window = compactWindow();
    ASSERT_TRUE(waitUntil([this] { return shown("floatingTabBar"); }));
    EXPECT_FALSE(shown("compactLockCover"));
    EXPECT_EQ(app->root().selectedTab(), 2) << "back on the tab it showed";
    ASSERT_TRUE(waitUntil([this] { return rowTitled("Officeworks") != nullptr; }));
}

// Nobody touching it, the Compact View on its Activity tab with an entry's detail open draws
// nothing (the main window's own quiet is the idle window test's).
TEST_F(CompactViewWindowTest, AnIdleCompactViewDrawsNothing) {
    ASSERT_NO_FATAL_FAILURE(openAnEntrysDetail());
    settle(800);
    const bench::IdleWatch quiet = bench::IdleWatch::over(window, [] { QTest::qWait(3000); });
    EXPECT_LE(quiet.frames, 2);
    EXPECT_LT(quiet.coreShare(), 0.05) << "the idle windows used " << quiet.coreShare() * 100 << " % of a core";
}

// The pages that carry their own title row open from the workspace under that row alone, and their
// own "Done" goes back to the rows.
TEST_F(CompactViewWindowTest, EveryWorkspacePageOpensAndItsOwnDoneGoesBack) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    app->root().setSelectedTab(1);
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    for (const char* key : kWorkspacePages) {
        SCOPED_TRACE(key);
        QQuickItem* loader = openWorkspacePage(key);
        ASSERT_NE(loader, nullptr) << logText();
        EXPECT_FALSE(shown("workspacePageTitle")) << "the page's own title row stands alone";
        platformShot(QStringLiteral("compact-workspace-") + QLatin1String(key));
        QQuickItem* done = findQuickItemByText(loader, "Done");
        ASSERT_NE(done, nullptr);
        click(done);
        ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    }
}

// The booking sheet at the compact view's smallest and first sizes: the day's box holds its date,
// and the time with its buttons stands beside the day or under it, never over it, inside the card.
TEST_F(CompactViewWindowTest, TheBookingSheetHoldsTheDayAndTheTimeAtEachSize) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    for (const WindowSize size : {kCompactSmallest, kCompactFirst}) {
        SCOPED_TRACE(sizeName(size));
        window->resize(size.width, size.height);
        ASSERT_TRUE(waitUntil([&] { return window->width() == size.width; }));
        settle();
        app->root().setSelectedTab(1);
        ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
        QQuickItem* loader = openWorkspacePage("appointments");
        ASSERT_NE(loader, nullptr) << logText();
        settle(300);
        click("bookAppointment");
        ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") != nullptr; }));
        settle(300);
        platformShot(QStringLiteral("compact-booking-sheet-") + QString::fromStdString(sizeName(size)));
        const QRectF card = inWindow(anywhere("bookAppointmentSheet"));
        QQuickItem* day = anywhere("appointmentDay");
        ASSERT_NE(day, nullptr);
        const QRectF dayBox = inWindow(day);
        QQuickItem* date =
            findQuickItemByText(day, day->property("model").value<QObject*>()->property("selectionText").toString());
        ASSERT_NE(date, nullptr);
        EXPECT_LE(inWindow(date).left() + date->property("contentWidth").toReal(), dayBox.right() - 4)
            << "the date inside its box";
        const QRectF time = inWindow(anywhere("appointmentTime"));
        EXPECT_FALSE(time.intersects(dayBox)) << "the time clear of the day";
        EXPECT_GE(time.left(), card.left());
        EXPECT_LE(time.right(), card.right() - 16) << "the time inside the card's padding";
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return anywhere("bookAppointmentSheet") == nullptr; }));
        click(findQuickItemByText(loader, "Done"));
        ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    }
}

// A book switched to the United Kingdom in the main window's Settings: the Compact View's home,
// activity and every workspace page (the statements, the insights) write pounds, never "$", and
// the statements put the sales under sales.
TEST_F(CompactViewWindowTest, APoundBookShowsNoDollarInTheCompactView) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    click("settingsRow");
    ASSERT_TRUE(waitUntil([this] { return shown("rowCountry"); }));
    settle();
    click("rowCountry");
    ASSERT_TRUE(waitUntil([this] { return shown("country United Kingdom"); }));
    settle();
    click("country United Kingdom");
    ASSERT_TRUE(waitUntil([this] { return store().currencyCode() == "GBP"; }));
    key(Qt::Key_Escape);
    settle();
    Transaction sale(Uuid::random(), "Acme invoice", 950, TransactionType::income, "Client",
                     app->root().services()->clock().now());
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(sale).ok());
    addExpense("Officeworks", 45.5);
    settle();

    // Every visible text of the driven window and its popups that holds a "$".
    const auto holding = [this](QChar sign) {
        QQuickItem* content = window->contentItem();
        return visibleTextsHolding(sign, content->parentItem() ? content->parentItem() : content);
    };
    const auto dollars = [&] { return holding(QLatin1Char('$')); };
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    EXPECT_EQ(dollars(), QStringList{}) << "home";
    EXPECT_FALSE(holding(QChar(0x00a3)).isEmpty()) << "the home's figures are in pounds";
    click("tab_Activity");
    settle(300);
    EXPECT_EQ(dollars(), QStringList{}) << "activity";
    app->root().setSelectedTab(1);
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    for (const char* key : kWorkspacePages) {
        SCOPED_TRACE(key);
        QQuickItem* loader = openWorkspacePage(key);
        ASSERT_NE(loader, nullptr) << logText();
        settle(200);
        EXPECT_EQ(dollars(), QStringList{});
        if (std::string_view(key) == "financials") {
            platformShot("compact-financials-uk");
            EXPECT_FALSE(textShown("Other Income")) << "an invoice's payment is a sale";
        }
        QQuickItem* done = findQuickItemByText(loader, "Done");
        ASSERT_NE(done, nullptr);
        click(done);
        ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    }
}

TEST_F(CompactViewWindowTest, NewEntryFromTheFileMenuRecordsOnceAndReturnSaves) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    ASSERT_NO_FATAL_FAILURE(menu("&File", "menuNewEntry"));
    ASSERT_TRUE(waitUntil([this] { return anywhere("simpleEntrySheet") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "simpleDescriptionField");
    EXPECT_TRUE(ringOnFocus());
    for (const char* shownText : {"New Entry", "Outflow", "Inflow", "DETAILS", "Done", "Tax Deductible Write-Off"})
        EXPECT_TRUE(textShown(shownText)) << shownText;
    EXPECT_FALSE(anywhere("simpleEntrySheetConfirm")->isEnabled());
    EXPECT_EQ(tabWalk(1), QStringList({"simpleAmountField"}));
    type("inf");
    ASSERT_NE(anywhere("simpleAmountProblem"), nullptr);
    key(Qt::Key_Return);
    EXPECT_NE(anywhere("simpleEntrySheet"), nullptr) << "an amount that cannot be saved keeps the sheet";
    key(Qt::Key_A, Qt::ControlModifier);
    type("30");
    clickAnywhere("simpleDescriptionField");
    type("Adobe");
    clickAnywhere("simpleCategorySelect");
    clickAnywhere("option Other");
    ASSERT_TRUE(waitUntil([this] { return anywhere("customCategoryField") != nullptr; }));
    clickAnywhere("customCategoryField");
    type(" car insurance ");
    platformShot("simple-entry-sheet");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("simpleEntrySheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().transactions().front().category, "Car Insurance");
    EXPECT_TRUE(store().transactions().front().isTaxDeductible);
}

// "Choose a photo" is the keypad sheet's scan: money out with its picture chooser open.
TEST_F(CompactViewWindowTest, ChooseAPhotoIsTheKeypadSheetsScan) {
    const QString picture = home.filePath("receipt.png");
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / "receipt.png").string()),
        picture));
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    click("tab_Activity");
    click("activityAdd");
    clickAnywhere("addMoney_photo");
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") != nullptr; }));
    EXPECT_EQ(textAnywhere("keypadEntryTitle"), "Money Out");
    ASSERT_TRUE(waitUntil([this] { return anywhere("scannerChooseButton") != nullptr; })) << "the scanner opens itself";
    clickAnywhere("scannerChooseButton");
    // The window's file dialog (the main window's, without a desktop dialog).
    window = mainWindow;
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "receipt.png");
    window = compactWindow();
    ASSERT_TRUE(waitUntil([this] { return textAnywhere("amountText") == "119.00"; }, 60000))
        << "the receipt was not read: " << textAnywhere("amountText").toStdString() << "\n"
        << logText();
    clickAnywhere("keypadSaveButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("keypadEntrySheet") == nullptr; })) << logText();
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().transactions().front().type, TransactionType::expense);
    EXPECT_DOUBLE_EQ(store().transactions().front().amount, 119.0);
    ASSERT_TRUE(waitUntil([this] { return texts("activityAmount") == QStringList{"-$119"}; }));
}

class CompactViewLayoutTest : public CompactViewWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(CompactViewLayoutTest, TheCompactViewOverTheMainWindowAndAlone) {
    ASSERT_NO_FATAL_FAILURE(start());
    mainWindow = window;
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    addExpense();
    app->root().shell()->setShowAI(true);
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    click("tab_Workspace");
    ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    expectTextsWhole(window->contentItem(), QRectF(0, 0, window->width(), window->height()), "compact workspace");
    window->resize(390, std::min(780, GetParam().height - 40));  // beside the main window on its screen
    ASSERT_NO_FATAL_FAILURE(
        shotOfBoth(QStringLiteral("compact-over-main-%1").arg(QString::fromStdString(sizeName(GetParam())))));

    // The workspace's pages over the main window, on books with appointments, recurring items, two
    // spending categories and their budgets.
    AccountingStore& books = store();
    ASSERT_NO_FATAL_FAILURE(seedAppointmentsAndRecurring(books));
    addExpense("Shell Coles Express", 180);
    addExpense("Harbour lease", 250);
    std::vector<Transaction> spent(books.transactions().begin(), books.transactions().begin() + 2);
    spent[0].category = "Fuel";
    spent[1].category = "Rent";
    for (const Transaction& t : spent) ASSERT_TRUE(TransactionOperations(books).updateTransaction(t).ok());
    ASSERT_TRUE(SettingsOperations(books).setBudget(200, "Fuel").ok());
    ASSERT_TRUE(SettingsOperations(books).setBudget(200, "Rent").ok());
    for (const char* key : {"appointments", "schedule", "financials", "categories"}) {
        SCOPED_TRACE(key);
        // The keys bring a row scrolled out of sight back into it.
        item(QStringLiteral("workspaceRow_") + QLatin1String(key))->forceActiveFocus(Qt::TabFocusReason);
        settle();
        click(QStringLiteral("workspaceRow_") + QLatin1String(key));
        QQuickItem* loader = item("workspacePageLoader");
        ASSERT_TRUE(waitUntil([loader] { return loader->property("status").toInt() == 1; }));
        expectTextsWhole(window->contentItem(), QRectF(0, 0, window->width(), window->height()), key);
        ASSERT_NO_FATAL_FAILURE(shotOfBoth(
            QStringLiteral("compact-over-main-%1-%2").arg(key, QString::fromStdString(sizeName(GetParam())))));
        QQuickItem* done = findQuickItemByText(loader, "Done");
        ASSERT_NE(done, nullptr);
        click(done);
        ASSERT_TRUE(waitUntil([this] { return shown("workspaceRows"); }));
    }
    // An entry's detail and its bill split, as sheets of the compact view, whole within it.
    click("tab_Activity");
    ASSERT_TRUE(waitUntil([this] { return !visibleNamed("activityRow").isEmpty(); }));
    click(visibleNamed("activityRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityDetailSheet") != nullptr; }));
    settle();
    QQuickItem* detail = anywhere("activityDetailSheet");
    expectTextsWhole(detail, inWindow(detail), "compact detail sheet");
    ASSERT_NO_FATAL_FAILURE(expectDetailRowsApart());
    EXPECT_LE(inWindow(detail).bottom(), window->height());
    ASSERT_NO_FATAL_FAILURE(shotOfBoth(
        QStringLiteral("compact-over-main-activity-detail-%1").arg(QString::fromStdString(sizeName(GetParam())))));
    clickAnywhere("activityDetailSplit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") != nullptr; }));
    settle();
    QQuickItem* split = anywhere("billSplitSheet");
    expectTextsWhole(split, inWindow(split), "compact split sheet");
    EXPECT_LE(inWindow(split).bottom(), window->height());
    ASSERT_NO_FATAL_FAILURE(shotOfBoth(
        QStringLiteral("compact-over-main-bill-split-%1").arg(QString::fromStdString(sizeName(GetParam())))));
    clickAnywhere("billSplitCancel");
    ASSERT_TRUE(waitUntil([this] { return anywhere("billSplitSheet") == nullptr; }));
    clickAnywhere("activityDetailDone");
    ASSERT_TRUE(waitUntil([this] { return anywhere("activityDetailSheet") == nullptr; }));

    window->resize(360, 640);
    settle();
    click("tab_Activity");
    expectTextsWhole(window->contentItem(), QRectF(0, 0, 360, 640), "compact activity at its smallest");
    const QRectF bar = inWindow(item("floatingTabBar"));
    EXPECT_GE(bar.left(), 0);
    EXPECT_LE(bar.right(), 360);
    platformShot("compact-smallest");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompactViewLayoutTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
