#pragma once
// The real application with its compact view: Window › Compact View opens it over the main window,
// and the screenshots show the main window with the compact view drawn over its right-hand side.

#include "app/DesktopAppFixture.h"

#include <QPainter>

#include <algorithm>

namespace vorstel::testing {

class CompactWindowFixture : public DesktopAppFixture {
protected:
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

    QQuickWindow* mainWindow = nullptr;
};

}  // namespace vorstel::testing
