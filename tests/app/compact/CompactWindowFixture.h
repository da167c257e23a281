#pragma once
// The real application with its compact view: finding the second window, opening it through
// Window › Compact View, the business hub on its Profile tab, screenshots of it over the main
// window, and texts shown in a window or its popups.
#include "app/DesktopAppFixture.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace vorstel::testing {

// The compact view's own sizes: its smallest and its first.
inline constexpr WindowSize kCompactSmallest{360, 640};
inline constexpr WindowSize kCompactFirst{390, 780};

class CompactWindowFixture : public DesktopAppFixture {
protected:
    AccountingStore& store() const { return app->session()->store(); }

    static QQuickWindow* compactWindow() {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->objectName() == QLatin1String("compactWindow") && w->isVisible())
                return qobject_cast<QQuickWindow*>(w);
        return nullptr;
    }
    // Opens the compact view through Window › Compact View and drives it from now on.
    void openCompactView() {
        window = mainWindow;
        ASSERT_NO_FATAL_FAILURE(menu("&Window", "menuCompactView"));
        ASSERT_TRUE(waitUntil([] { return compactWindow() != nullptr; })) << logText();
        window = compactWindow();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitUntil([this] { return shown("floatingTabBar"); }));
        settle();
    }
    // The business hub on the compact view's Profile tab, the one place that opens it. The compact
    // view opens through Window › Compact View first when it is not open (again after a restart),
    // at `size` when one is given; the driven window is the compact view's from then on.
    void openBusinessHub(std::optional<WindowSize> size = std::nullopt) {
        if (!compactWindow()) {
            mainWindow = window;
            ASSERT_NO_FATAL_FAILURE(openCompactView());
        }
        if (size) {
            window->resize(size->width, size->height);
            ASSERT_TRUE(waitUntil([this, size] { return window->width() == size->width; }));
        }
        window->requestActivate();
        ASSERT_TRUE(waitUntil([this] { return window->isActive(); }));
        click("tab_Profile");
        ASSERT_TRUE(waitUntil([this] { return anywhere("businessHubPage") != nullptr; })) << logText();
        settle();
    }
    // Quits with Ctrl+Q from the main window and starts again; the compact view is closed then.
    void quitAndStartAgainFromTheMainWindow() {
        window = mainWindow;
        ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
        mainWindow = window;
    }

    // The Workspace tab's pages, each opened from its row.
    static constexpr const char* kWorkspacePages[] = {
        "appointments",          "recurring", "schedule", "stock", "financials", "insights",
        "where_money_came_from", "categories"};
    // Opens the workspace page of that row and waits until it has loaded; gives its loader, or null
    // when the page did not open or load.
    QQuickItem* openWorkspacePage(const char* key) {
        click(QStringLiteral("workspaceRow_") + QLatin1String(key));
        if (!waitUntil([this] { return shown("workspacePage"); })) return nullptr;
        QQuickItem* loader = item("workspacePageLoader");
        if (!loader || !waitUntil([loader] { return loader->property("status").toInt() == 1; })) return nullptr;
        return loader;
    }
    // The main window with the compact view drawn over its right-hand side, as they stand on screen.
    void shotOfBoth(const QString& what) {
        settle();
        const QImage back = mainWindow->grabWindow();
        const QImage front = compactWindow()->grabWindow();
        ASSERT_FALSE(back.isNull());
        ASSERT_FALSE(front.isNull());
        QImage both = back.convertToFormat(QImage::Format_ARGB32);
        QPainter painter(&both);
        const QPoint at(both.width() - front.width() - 24, std::max(0, (both.height() - front.height()) / 2));
        painter.fillRect(QRect(at - QPoint(1, 1), front.size() + QSize(2, 2)), QColor("#C7C7CC"));
        painter.drawImage(at, front);
        painter.end();
        const QString prefix = QGuiApplication::platformName() == QLatin1String("offscreen") ? "" : "X-";
        ASSERT_TRUE(
            both.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath(QStringLiteral("screenshot-%1%2.png").arg(prefix, what))));
    }
    // A visible text in the window (the one driven, unless named) or in one of its popups.
    bool textShown(const QString& shownText) const { return textShown(window, shownText); }
    static bool textShown(QQuickWindow* in, const QString& shownText) {
        if (!in) return false;
        if (findQuickItemByText(in->contentItem(), shownText)) return true;
        if (QQuickItem* top = in->contentItem()->parentItem())
            for (QQuickItem* child : top->childItems())
                if (findQuickItemByText(child, shownText)) return true;
        return false;
    }
    void startWithMainWindow() {
        ASSERT_NO_FATAL_FAILURE(start());
        mainWindow = window;
    }

    QQuickWindow* mainWindow = nullptr;
};

}  // namespace vorstel::testing
