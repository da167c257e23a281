// The compact view's rules over in-memory books: one window while signed in, closed by signing
// out and kept (covered) by the lock; the tab bar bound to the root's tab, which links to the home
// page select without feedback; the workspace rows and their page stack.
#include "app/AppFixture.h"

#include "compact/FloatingTabBarModel.h"
#include "compact/WorkspaceModel.h"
#include "shell/RootModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vorstel::testing {
namespace {

// Checks the compact view's models without drawing a window. The fixture attaches one RootModel to
// the inherited session, and the tests drive that root or the models bound to it, then read back
// route, selected tab, signal counts and page stack. Most steps need a signed-in shell, so
// signIn() comes first where the route matters. The sign-out test builds its own session and root.
class CompactViewModelsTest : public AppFixture {
protected:
    CompactViewModelsTest() { root.attach(*session); }
    // Starting locally opens the books asynchronously, so the route is read after the wait and one
    // more round of events. The function returns void because ASSERT_EQ needs that.
    void signIn() {
        root.onboarding()->startLocallyPressed();
        EXPECT_TRUE(eventsUntil([&] { return !session->store().isOpeningBooks(); }));
        processEvents();
        ASSERT_EQ(root.route(), "shell");
    }

    // Declared in the derived class, so it is destroyed before the inherited session it is
    // attached to.
    RootModel root;
};

TEST_F(CompactViewModelsTest, OneCompactViewWhileSignedInCoveredByTheLockClosedBySigningOut) {
    root.openCompactView();
    EXPECT_FALSE(root.compactViewOpen()) << "nobody is signed in";
    signIn();
    // The spy starts after the refused opening, so the count of 1 below covers just the two
    // openings made while signed in.
    QSignalSpy raised(&root, &RootModel::compactViewRaised);
    root.openCompactView();
    EXPECT_TRUE(root.compactViewOpen());
    root.openCompactView();
    EXPECT_TRUE(root.compactViewOpen());
    EXPECT_EQ(raised.count(), 1) << "a second opening brings the one window forward";

    session->appLock().setEnabled(true);
    session->appLock().lock();
    processEvents();
    ASSERT_EQ(root.route(), "locked");
    EXPECT_TRUE(root.compactViewOpen()) << "the lock covers it; it stays";
}

TEST_F(CompactViewModelsTest, SigningOutClosesTheCompactView) {
    // Logging out writes a safety backup first: books on disk.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Declaration order matters: destruction runs backwards, so the root goes before the session,
    // and the session before its folder is removed.
    DesktopSession books(onDiskOptions(folder.path().toStdString(), clock));
    RootModel onDisk;
    onDisk.attach(books);
    onDisk.onboarding()->startLocallyPressed();
    EXPECT_TRUE(eventsUntil([&] { return !books.store().isOpeningBooks(); }));
    processEvents();
    onDisk.openCompactView();
    ASSERT_TRUE(onDisk.compactViewOpen());
    books.auth().logOut(books.workspaceBooks());
    ASSERT_TRUE(eventsUntil([&] { return onDisk.route() == "onboarding"; }));
    EXPECT_FALSE(onDisk.compactViewOpen());
}

TEST_F(CompactViewModelsTest, TheTabBarSelectsWithFeedbackAndFollowsAHomeLinkWithout) {
    signIn();
    FloatingTabBarModel bar;
    bar.setRoot(&root);
    QStringList titles;
    for (const QVariant& tab : bar.tabs()) titles << tab.toMap().value("title").toString();
    EXPECT_EQ(titles, QStringList({"Home", "Workspace", "Activity", "Profile"}));
    EXPECT_EQ(bar.selectedTab(), 0);

    QSignalSpy changed(&root, &RootModel::selectedTabChanged);
    bar.choose(2);
    EXPECT_EQ(root.selectedTab(), 2);
    EXPECT_EQ(bar.feedbackRequests(), 1);
    bar.choose(2);
    EXPECT_EQ(changed.count(), 1) << "the selected tab again changes nothing";
    bar.choose(7);
    EXPECT_EQ(root.selectedTab(), 2) << "no such tab";

    root.openArgument("vorstel://home");
    EXPECT_EQ(bar.selectedTab(), 0);
    // The count is cumulative: 1 after the first choose(2), then the repeated choose(2), choose(7)
    // and the link together may add one more.
    EXPECT_EQ(bar.feedbackRequests(), 2) << "a link selects without the bar's feedback";
    // Moves off Home first, so that the next link has a change to make.
    bar.choose(3);
    root.openArgument("vorstel://safe-to-spend");
    EXPECT_EQ(root.selectedTab(), 0);
    // Four tabs give indexes 0 to 3, so 4 is the first one out of range and leaves the selection
    // at 0.
    root.setSelectedTab(4);
    EXPECT_EQ(root.selectedTab(), 0);
}

TEST_F(CompactViewModelsTest, WorkspaceRowsOpenTheirPagesOnAStackThatDonePops) {
    WorkspaceModel workspace;
    QStringList keys;
    for (const QVariant& row : workspace.rows()) keys << row.toMap().value("key").toString();
    EXPECT_EQ(keys, QStringList({"money_owed", "coming_up", "appointments", "recurring", "schedule", "stock", "people",
                                 "financials", "insights", "where_money_came_from", "categories"}));
    for (const WorkspaceRow& row : WorkspaceModel::table()) {
        const QUrl page(QString::fromUtf8(row.page.data(), qsizetype(row.page.size())));
        // Qt's file classes name resources with a leading colon: "qrc:/a/B.qml" has the path
        // "/a/B.qml" and is looked up as ":/a/B.qml".
        EXPECT_TRUE(QFile::exists(QLatin1Char(':') + page.path())) << "no page at " << row.page;
    }

    workspace.open("coming_up");
    workspace.open("money_owed");
    workspace.open("nowhere");
    EXPECT_EQ(workspace.pages(), QStringList({"coming_up", "money_owed"}));
    EXPECT_EQ(workspace.topTitle(), "Money Owed");
    EXPECT_FALSE(workspace.topHasOwnHeader()) << "the tab's title row and \"Done\" stand over the list";
    EXPECT_EQ(workspace.topPage().toString(), "qrc:/vorstel/imports/Vorstel/Schedule/MoneyOwedView.qml");
    workspace.done();
    EXPECT_EQ(workspace.topTitle(), "Coming Up");
    workspace.done();
    // Two pages were opened, so this third call meets an empty stack and must change nothing.
    workspace.done();
    EXPECT_TRUE(workspace.pages().isEmpty());
    EXPECT_EQ(workspace.topPage(), QUrl());
}

}  // namespace
}  // namespace vorstel::testing
