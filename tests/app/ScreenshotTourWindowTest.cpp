// Not a check but a tour, run by hand after a change of layout: the window's pages at its smallest
// and first sizes, then the compact view's tabs, workspace pages and the sheets they open, the
// compact view at its own smallest size beside the window's smallest and at its first beside the
// other, each saved as build/tour-<window size>-<what>.png to be looked at. Disabled in the suite; run it with
//   xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
//     build/tests/app/vorstel_tests_app --gtest_also_run_disabled_tests --gtest_filter='*ScreenshotTour*'
// (one line).
#include "app/compact/CompactWindowFixture.h"

#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include <QQmlContext>
#include <QQmlExpression>

namespace vorstel::testing {
namespace {

class ScreenshotTourWindowTest : public CompactWindowFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void tourShot(const QString& what) {
        settle(300);
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString name = QStringLiteral("tour-%1-%2.png").arg(QString::fromStdString(sizeName(GetParam())), what);
        ASSERT_TRUE(image.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath(name)));
    }
    // Opens a sheet with the named control, shoots it, and puts it away with Escape.
    void sheetShot(const char* opener, const char* shown, const QString& what) {
        QQuickItem* at = anywhere(QString::fromLatin1(opener));
        if (!at) return;
        // An opener below the fold is brought into sight by the keys first.
        if (at->activeFocusOnTab()) at->forceActiveFocus(Qt::TabFocusReason);
        settle();
        click(at);
        if (!waitUntil([&] { return anywhere(QString::fromLatin1(shown)) != nullptr; })) return;
        tourShot(what);
        key(Qt::Key_Escape);
        waitUntil([&] { return anywhere(QString::fromLatin1(shown)) == nullptr; });
        settle();
    }
};

TEST_P(ScreenshotTourWindowTest, DISABLED_EveryPageAndSheet) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    window->resize(GetParam().width, GetParam().height);
    settle();
    ASSERT_NO_FATAL_FAILURE(startLocally());
    addExpense();
    addExpense("Coffee beans", 81.36);

    for (const ShellModel::Section& section : ShellModel::sections()) {
        app->root().shell()->selectSection(QString::fromLatin1(section.title));
        tourShot(QStringLiteral("page-") +
                 QString::fromLatin1(section.title).replace(' ', '_').replace(QLatin1Char('&'), QLatin1String("and")));
    }
    app->root().shell()->selectSection(QStringLiteral("Transactions"));
    settle();
    const QList<QQuickItem*> rows = visibleNamed("transactionRow");
    if (!rows.isEmpty()) {
        click(rows.front());
        tourShot(QStringLiteral("transactions-drawer"));
        key(Qt::Key_Escape);
    }

    // The compact view at its smallest size beside the main window's smallest, else at its first.
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    const WindowSize compact = GetParam().width < 1300 ? kCompactSmallest : kCompactFirst;
    window->resize(compact.width, compact.height);
    ASSERT_TRUE(waitUntil([&] { return window->width() == compact.width; }));
    settle(300);
    for (const char* tab : {"tab_Home", "tab_Workspace", "tab_Activity", "tab_Profile"}) {
        click(tab);
        tourShot(QStringLiteral("compact-") + QString::fromLatin1(tab));
    }
    click("tab_Home");
    sheetShot("homeMoneyOutButton", "keypadEntrySheet", QStringLiteral("compact-entry-sheet"));
    click("tab_Activity");
    settle();
    sheetShot("activityImport", "importSheet", QStringLiteral("compact-import-sheet"));
    click("tab_Workspace");
    for (const char* page : kWorkspacePages) {
        // A row below the fold is reached with the keys, which scroll it into sight.
        if (QQuickItem* row = anywhere(QStringLiteral("workspaceRow_") + QLatin1String(page))) {
            row->forceActiveFocus(Qt::TabFocusReason);
            settle();
        }
        if (!openWorkspacePage(page)) continue;
        tourShot(QStringLiteral("compact-workspace-") + QString::fromLatin1(page));
        sheetShot("bookAppointment", "bookAppointmentSheet", QStringLiteral("compact-booking-sheet"));
        sheetShot("addMoneyOut", "categoryNameField", QStringLiteral("compact-category-sheet"));
        if (QQuickItem* menu = anywhere("categoryMenu_Supplies")) {
            click(menu);
            sheetShot("categoryMenu_Set budget", "budgetField", QStringLiteral("compact-budget-sheet"));
        }
        // The page's own "Done" where it has its own title row, else the tab's.
        QQuickItem* done =
            shown("workspacePageDone") ? item("workspacePageDone") : findQuickItemByText(window->contentItem(), "Done");
        if (done) click(done);
        waitUntil([this] { return !shown("workspacePage"); });
        settle(300);
    }
    click("tab_Profile");
    for (const char* row : {"hubAccount", "hubRow_Country & Tax", "hubRow_Preferences"}) {
        QQuickItem* at = anywhere(QString::fromLatin1(row));
        if (!at) continue;
        at->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        tourShot(QStringLiteral("compact-profile-") +
                 QString::fromLatin1(row).replace(' ', '_').replace(QLatin1Char('&'), QLatin1String("and")));
        if (QQuickItem* stack = anywhere("profileStack")) QQmlExpression(qmlContext(stack), stack, "pop()").evaluate();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotTourWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
