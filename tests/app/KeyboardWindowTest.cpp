// The window with the keyboard alone, as the application runs it: the start screen with Tab, Return
// and Space; the entry form's fields in reading order, each showing the focus ring; Space on a
// focused button does what that button says and nothing else; Escape closes the assistant drawer.
#include "DesktopAppFixture.h"

#include "money/AddTransactionPanelModel.h"

#include <functional>

namespace vorstel::testing {
namespace {

class KeyboardWindowTest : public DesktopAppFixture {
protected:
    // The focus rings on screen now.
    QList<QQuickItem*> visibleFocusRings() const {
        QList<QQuickItem*> rings;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->property("shown").toBool() && item->property("gap").isValid()) rings << item;
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        return rings;
    }
    // Exactly one ring shows, and it is the focused control's own.
    void expectTheRingOnTheFocusedControl() {
        const QList<QQuickItem*> rings = visibleFocusRings();
        ASSERT_EQ(rings.size(), 1) << focusedName().toStdString();
        QQuickItem* focused = window->activeFocusItem();
        bool own = false;
        for (QQuickItem* at = focused; at && !own; at = at->parentItem()) own = rings.front()->parentItem() == at;
        EXPECT_TRUE(own) << focusedName().toStdString();
    }
    void tabTo(const char* name) {
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        expectTheRingOnTheFocusedControl();
    }
    void openWorkbench() {
        startLocally();
        click("newButton");
        ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
        settle();
    }
    AddTransactionPanelModel* form() {
        QQuickItem* panel = item("moneyOutPanel");
        return panel ? panel->property("form").value<AddTransactionPanelModel*>() : nullptr;
    }
};

TEST_F(KeyboardWindowTest, TheStartScreenWorksWithTabAndReturnOrSpace) {
    for (const Qt::Key press : {Qt::Key_Return, Qt::Key_Space}) {
        start();
        EXPECT_TRUE(visibleFocusRings().isEmpty());
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), "startLocallyButton");
        expectTheRingOnTheFocusedControl();
        key(press);
        EXPECT_TRUE(waitUntil([this] { return shown("sidebar"); })) << int(press);
        stop();
        home.remove();
        ASSERT_TRUE(QDir().mkpath(home.path()));
    }
}

TEST_F(KeyboardWindowTest, TheExistingBooksQuestionWorksWithTheKeyboard) {
    start();
    addExpense();
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("existingBooksAlert"); }));
    settle();
    // The question starts on its action; Tab goes to "Create a new workspace", then "Cancel";
    // Escape is "Cancel".
    EXPECT_EQ(focusedName(), "existingBooksAlertPrimary");
    expectTheRingOnTheFocusedControl();
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "existingBooksAlertSecondary");
    expectTheRingOnTheFocusedControl();
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "existingBooksAlertCancel");
    expectTheRingOnTheFocusedControl();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("existingBooksAlert"); }));
    EXPECT_EQ(app->root().route(), "onboarding");

    click("startLocallyButton");
    ASSERT_TRUE(waitUntil([this] { return shown("existingBooksAlert"); }));
    settle();
    key(Qt::Key_Space);  // on "Open existing books"
    EXPECT_TRUE(waitUntil([this] { return shown("sidebar"); }));
    EXPECT_EQ(app->session()->store().transactions().size(), 1u);
}

TEST_F(KeyboardWindowTest, TabVisitsTheEntryFormInReadingOrderAndAnEntryCanBeMadeWithKeysAlone) {
    start();
    openWorkbench();
    // A new entry starts in its description.
    ASSERT_EQ(focusedName(), "descriptionField");
    type("Officeworks paper");
    tabTo("amountField");
    type("45.50");
    tabTo("gstSelect");
    key(Qt::Key_Space);  // opens the list; its options come next
    ASSERT_TRUE(item("gstSelect")->property("open").toBool());
    for (int i = 0; i < 3 && focusedName() != "option Includes GST"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "option Includes GST");
    expectTheRingOnTheFocusedControl();
    platformShot("J-keyboard-focus");
    key(Qt::Key_Space);
    EXPECT_FALSE(item("gstSelect")->property("open").toBool());
    EXPECT_EQ(focusedName(), "gstSelect");  // the choice leaves the keyboard on the box
    tabTo("categorySelect");
    key(Qt::Key_Return);
    for (int i = 0; i < 4 && focusedName() != "option Supplies"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "option Supplies");
    key(Qt::Key_Return);
    EXPECT_EQ(focusedName(), "categorySelect");
    tabTo("dateField");
    tabTo("paidFromSelect");
    tabTo("moreDetails");
    tabTo("billsLink");
    tabTo("cancelButton");
    tabTo("saveAndAddButton");
    tabTo("saveButton");
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->title(), "Officeworks paper");
    EXPECT_EQ(form()->gst(), "Includes GST");
    EXPECT_EQ(form()->category(), "Supplies");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); }));
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    EXPECT_DOUBLE_EQ(*app->session()->store().transactions().front().taxAmount, 4.14);
}

TEST_F(KeyboardWindowTest, SpaceOnAFocusedControlNeverAsksToDiscardUnlessItIsCancel) {
    start();
    openWorkbench();
    type("Printer paper");  // something to lose
    // Every control before Cancel, pressed twice with Space (opened and closed, or toggled twice);
    // text fields are left alone, since Space types there.
    for (int steps = 0; steps < 20 && focusedName() != "cancelButton"; ++steps) {
        key(Qt::Key_Tab);
        const QString name = focusedName();
        if (name == "cancelButton") break;
        if (name.endsWith(QLatin1String("Field")) || name == "billsLink") continue;
        key(Qt::Key_Space);
        key(Qt::Key_Space);
        EXPECT_FALSE(shown("discardDialog")) << name.toStdString();
        EXPECT_EQ(focusedName(), name);
    }
    ASSERT_EQ(focusedName(), "cancelButton");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("discardDialog"); }));
    settle();
    // The question about throwing work away starts on "Cancel", and Return there keeps the entry.
    EXPECT_EQ(focusedName(), "discardDialogCancel");
    expectTheRingOnTheFocusedControl();
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("discardDialog"); }));
    EXPECT_TRUE(shown("moneyOutPanel"));
    EXPECT_EQ(form()->title(), "Printer paper");
}

TEST_F(KeyboardWindowTest, EscapeClosesTheAssistantDrawerButNotTheWorkbench) {
    start();
    startLocally();
    ShellModel* shell = app->root().shell();
    shell->setShowAI(true);
    settle();
    key(Qt::Key_Escape);
    EXPECT_FALSE(shell->showAI());
    shell->setAddingTx(true);
    settle();
    key(Qt::Key_Escape);
    EXPECT_TRUE(shell->addingTx());
}

// Opened from the sidebar, the assistant takes the keys in its question field, so a question can be
// typed at once; Escape still closes it, keeping the question, and the closed drawer takes no keys.
TEST_F(KeyboardWindowTest, OpeningTheAssistantPutsTheKeysInItsQuestionField) {
    start();
    startLocally();
    ShellModel* shell = app->root().shell();
    settle();
    click("assistantEntry");
    ASSERT_TRUE(waitUntil([&] { return shell->showAI(); }));
    ASSERT_TRUE(waitUntil([this] { return focusedName() == "chatComposer"; })) << focusedName().toStdString();
    type("Who still needs to pay me?");
    EXPECT_EQ(item("chatComposer")->property("text").toString(), "Who still needs to pay me?");
    key(Qt::Key_Escape);
    EXPECT_FALSE(shell->showAI());
    settle();
    EXPECT_NE(focusedName(), "chatComposer");
    type("x");
    EXPECT_EQ(item("chatComposer")->property("text").toString(), "Who still needs to pay me?");
    // Opened again, the question is there to finish.
    click("assistantEntry");
    ASSERT_TRUE(waitUntil([this] { return focusedName() == "chatComposer"; })) << focusedName().toStdString();
}

TEST_F(KeyboardWindowTest, TabReachesTheSidebarPagesAndReturnOrSpaceOpensOne) {
    start();
    startLocally();
    ShellModel* shell = app->root().shell();
    // Each page row, then the assistant entry, feedback and Settings, take the focus in turn.
    const auto tabUntil = [this](const QString& name) {
        for (int i = 0; i < 40 && focusedName() != name; ++i) key(Qt::Key_Tab);
        return focusedName() == name;
    };
    ASSERT_TRUE(tabUntil("sidebarRow_Transactions"));
    expectTheRingOnTheFocusedControl();
    key(Qt::Key_Return);
    EXPECT_EQ(shell->section(), "Transactions");
    ASSERT_TRUE(tabUntil("sidebarRow_Bills"));
    expectTheRingOnTheFocusedControl();
    key(Qt::Key_Space);
    EXPECT_EQ(shell->section(), "Bills");
    ASSERT_TRUE(tabUntil("settingsRow"));
    key(Qt::Key_Return);
    EXPECT_EQ(shell->section(), "Settings");
}

}  // namespace
}  // namespace vorstel::testing
