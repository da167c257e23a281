// The widget program beside the application, as a new user meets them: the application starts
// and is set up, the widget program reads what it saves, a new entry changes the tile, and each
// tile's link reaches the running window (as the desktop hands it on through the single-instance
// channel) and opens its screen.

#include "app/DesktopAppFixture.h"

#include "LinkOpener.h"
#include "WidgetProgram.h"
#include "platform/Settings.h"
#include "store/WidgetDataManager.h"

#include <QPainter>
#include <QScreen>

namespace vorstel::testing {
namespace {

// Hands each link to the running application, as a second launch does.
class RunningAppOpener final : public LinkOpener {
public:
    explicit RunningAppOpener(std::function<DesktopApp*()> app) : app_(std::move(app)) {}
    QString open(const QUrl& link) override {
        links.append(link.toString());
        if (auto* app = app_()) app->openArguments({link.toString()});
        return {};
    }
    QStringList links;

private:
    std::function<DesktopApp*()> app_;
};

class WidgetsEndToEndTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void TearDown() override { widgets.reset(); }

    void startWidgets() {
        widgets = std::make_unique<WidgetProgram>(paths().config.parent_path(), opener, realClock,
                                                  Calendar::systemCurrent(), "vorstel-widgets");
        ASSERT_NE(widgets->window(), nullptr);
        widgetWindow = widgets->window();
        widgetWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widgetWindow));
    }
    QQuickItem* tile(const char* kind) const { return findQuickItem(widgetWindow->contentItem(), kind); }
    QString amount() const {
        return findQuickItem(tile("VorstelLockScreenWidget"), "glanceAmount")->property("text").toString();
    }
    void clickTile(const char* kind) {
        QQuickItem* target = tile(kind);
        ASSERT_NE(target, nullptr) << kind;
        const QPointF middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(widgetWindow, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        settle();
    }
    // The application's group settings, written as the application writes them.
    void groupHolds(const WidgetSnapshot& snapshot) {
        FileSettings group(FileSettings::applicationGroupFile(paths().config), realClock);
        InMemorySettings standard;
        DesktopWidgetReloader reloader;
        WidgetDataManager(&group, standard, std::nullopt, reloader, realClock).saveSnapshot(snapshot);
    }
    // The screen as the person sees it: under X the display itself, offscreen the two windows
    // painted where they stand.
    void screenShot(WindowSize size) {
        settle();
        QImage image;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            image = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, size.width, size.height).toImage();
        } else {
            image = QImage(size.width, size.height, QImage::Format_ARGB32);
            image.fill(Qt::darkGray);
            QPainter painter(&image);
            painter.drawImage(window->position(), window->grabWindow());
            painter.drawImage(widgetWindow->position(), widgetWindow->grabWindow());
        }
        ASSERT_FALSE(image.isNull());
        const QString prefix = QGuiApplication::platformName() == QLatin1String("offscreen") ? "" : "X-";
        const QString name =
            QStringLiteral("screenshot-%1widgets-%2.png").arg(prefix, QString::fromStdString(sizeName(size)));
        ASSERT_TRUE(image.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath(name)));
    }

    SystemClock realClock;
    RunningAppOpener opener{[this] { return app.get(); }};
    std::unique_ptr<WidgetProgram> widgets;
    QQuickWindow* widgetWindow = nullptr;
};

TEST_P(WidgetsEndToEndTest, TheTileFollowsTheBooksAndEachTileOpensItsScreen) {
    const WindowSize size = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWidgets());
    EXPECT_EQ(amount(), "$0") << "the application has never run";

    ASSERT_NO_FATAL_FAILURE(startLocallyAt(size));
    window->setPosition(0, 0);
    widgetWindow->setPosition(size.width - widgetWindow->width() - 16, size.height - widgetWindow->height() - 16);
    // The application came up later, over it: a desktop keeps its widgets in sight.
    widgetWindow->raise();

    // The fixture snapshot for the picture.
    groupHolds(WidgetSnapshot{1234.56, 40, 900, 300, 2, 80, true, "$", realClock.now()});
    ASSERT_TRUE(waitUntil([&] { return amount() == "$1235"; }, 1000)) << amount().toStdString();
    ASSERT_NO_FATAL_FAILURE(screenShot(size));

    // A new entry in the application: its save rewrites the snapshot and the tile follows.
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks paper", 45.5));
    ASSERT_TRUE(waitUntil([&] { return amount() != "$1235"; }, 5000)) << logText();

    const auto entrySheet = [&] {
        QQuickItem* title = anywhere("keypadEntryTitle");
        return title ? title->property("text").toString() : QString();
    };
    ASSERT_NO_FATAL_FAILURE(clickTile("VorstelQuickMoneyInWidget"));
    EXPECT_TRUE(waitUntil([&] { return entrySheet() == "Money In"; })) << logText();
    ASSERT_NO_FATAL_FAILURE(clickTile("VorstelQuickMoneyOutWidget"));
    EXPECT_TRUE(waitUntil([&] { return entrySheet() == "Money Out"; })) << logText();
    ASSERT_NO_FATAL_FAILURE(clickTile("VorstelScanWidget"));
    EXPECT_TRUE(waitUntil([&] { return logCount("link vorstel://scan: an entry screen is asked for") == 1; }))
        << logText();
    EXPECT_TRUE(waitUntil([&] { return anywhere("scannerChooseButton") != nullptr; }))
        << "a scan opens money out with its picture chooser: this window has no camera";
    EXPECT_EQ(entrySheet(), "Money Out");
    ASSERT_NO_FATAL_FAILURE(clickTile("VorstelLockScreenWidget"));
    EXPECT_TRUE(waitUntil([&] { return logCount("link vorstel://home: the overview") == 1; })) << logText();
    EXPECT_TRUE(shown("overviewLoader"));
    EXPECT_EQ(opener.links,
              (QStringList{"vorstel://money-in", "vorstel://money-out", "vorstel://scan", "vorstel://home"}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WidgetsEndToEndTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
