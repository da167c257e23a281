// One person's first run, end to end, in the real window (offscreen, and in the Xvfb run on a real
// display): the start screen, "Start locally", "+ New", a money-out
// entry typed and chosen with the mouse and keys, Save; the overview and the transactions page
// show it with its GST; quit with Ctrl+Q; start again, and it is still there. Screenshots of the
// run go beside the offscreen ones, named after the platform.
#include "DesktopAppFixture.h"

namespace vorstel::testing {
namespace {

class EndToEndTest : public DesktopAppFixture {
protected:
    void shot(const char* step) {
        const QString name =
            QStringLiteral("screenshot-run-%1-%2.png")
                .arg(QGuiApplication::platformName() == QLatin1String("offscreen") ? "offscreen" : "xvfb",
                     QString::fromLatin1(step));
        screenshot(name.toLatin1().constData());
    }
    // The visible text `text` somewhere under the named item (for a Repeater: among the rows it
    // made, which are its siblings).
    bool showsText(const QString& under, const QString& text) {
        QQuickItem* root = item(under);
        if (root && root->childItems().isEmpty()) root = root->parentItem();
        return root && findQuickItemByText(root, text) != nullptr;
    }
    void expectTheEntryOnThePages() {
        ASSERT_TRUE(waitUntil([this] { return showsText("recentRows", "Officeworks paper"); })) << logText();
        EXPECT_TRUE(showsText("recentRows", "-$45.50"));
        // Profit leaves out the 4.14 of GST the paper holds, which is claimed back.
        EXPECT_EQ(item("netProfitValue")->property("text").toString(), "-$41.36");
        click("sidebarRow_Transactions");
        ASSERT_TRUE(waitUntil([this] { return showsText("transactionsTable", "Officeworks paper"); }));
        EXPECT_TRUE(showsText("transactionsTable", "$4.14"));
        EXPECT_TRUE(showsText("transactionsTable", "-$45.50"));
        EXPECT_EQ(item("pagerCaption")->property("text").toString(), "1 result");
    }
};

TEST_F(EndToEndTest, AnEntryMadeInTheWindowReachesThePagesAndSurvivesARestart) {
    start();
    shot("1-start-screen");
    click("startLocallyButton");
    ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); }));
    // The first run: the business name, no statement for now, the warning, home.
    ASSERT_TRUE(waitUntil([this] { return anywhere("businessNameField") != nullptr; }));
    settle();
    type("Acme Co");
    clickAnywhere("firstRunNameContinue");
    clickAnywhere("firstRunSkip");
    clickAnywhere("firstRunGoHome");
    ASSERT_TRUE(waitUntil([this] { return anywhere("firstRunSheet") == nullptr; }));
    EXPECT_EQ(app->session()->store().currentBusiness().name, "Acme Co");

    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();  // the workbench slides in
    click("descriptionField");
    type("Officeworks paper");
    key(Qt::Key_Tab);  // to the amount
    type("45.50");
    click("gstSelect");
    click("option Includes GST");
    click("categorySelect");
    click("option Supplies");
    click("dateField");
    click("day12");
    EXPECT_FALSE(item("dateField")->property("open").toBool());
    EXPECT_EQ(item("dateField")->property("model").value<QObject*>()->property("selectionText").toString(),
              "12 Dec 2025");
    shot("2-money-out-filled");

    click("saveButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); })) << logText();
    settle();
    shot("3-overview-with-the-entry");
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    const Transaction saved = app->session()->store().transactions().front();
    EXPECT_EQ(saved.title, "Officeworks paper");
    EXPECT_DOUBLE_EQ(saved.amount, 45.5);
    ASSERT_TRUE(saved.taxAmount.has_value());
    EXPECT_DOUBLE_EQ(*saved.taxAmount, 4.14);
    EXPECT_EQ(saved.category, "Supplies");
    expectTheEntryOnThePages();
    shot("4-transactions");

    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    EXPECT_EQ(logCount("leaving: saving the books"), 1);

    start();
    ASSERT_EQ(app->root().route(), "shell") << logText();
    expectTheEntryOnThePages();
    shot("5-after-restart");
}

// The overview's For You card in the real window: three payments to one gym make it suggest a
// recurring item; its action opens the recurring items in the compact view; after a quit and a new start the card is
// worked out again from the saved books.
TEST_F(EndToEndTest, TheForYouCardShowsItsObservationAndOpensItsPage) {
    start();
    startLocally();
    EXPECT_FALSE(shown("forYouCard")) << "nothing to say about empty books";
    addExpense("gym", 30);
    addExpense("Gym", 30);
    addExpense("GYM", 30);
    ASSERT_TRUE(waitUntil([this] { return shown("forYouCard"); })) << logText();
    EXPECT_EQ(item("forYouHeadline")->property("text").toString(), "Gym looks monthly.");
    EXPECT_EQ(item("forYouExplanation")->property("text").toString(), "Multiple recurring payments detected.");
    EXPECT_EQ(item("forYouAction")->property("text").toString(), "Make recurring →");
    shot("6-for-you-card");
    // "Make recurring →" opens the recurring items (the compact view's page), not the recurring
    // invoice templates of the sidebar.
    click("forYouAction");
    const auto workspacePages = [] {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(w);
            if (!quick || w->objectName() != QLatin1String("compactWindow") || !w->isVisible()) continue;
            QQuickItem* tab = findQuickItem(quick->contentItem(), QStringLiteral("workspaceTab"));
            QObject* rules = tab ? tab->property("workspace").value<QObject*>() : nullptr;
            if (rules) return rules->property("pages").toStringList();
        }
        return QStringList();
    };
    ASSERT_TRUE(waitUntil([&] { return workspacePages() == QStringList{"recurring"}; })) << logText();
    EXPECT_EQ(app->root().selectedTab(), 1);
    EXPECT_NE(app->root().shell()->section(), "Recurring");
    app->root().closeCompactView();
    settle();

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    click("sidebarRow_Overview");
    ASSERT_TRUE(waitUntil([this] { return shown("forYouCard"); })) << logText();
    EXPECT_EQ(item("forYouHeadline")->property("text").toString(), "Gym looks monthly.");
}

}  // namespace
}  // namespace vorstel::testing
