// The widget program's links the whole way a desktop takes them: the application runs as its own
// process, registered for vorstel:// links by its real launcher entry in a scratch data folder;
// the widget program (as a process of its own for its launcher actions, and as the tiles in this
// one) hands each link to the desktop's opener, which starts the application with it, and that
// second start passes the link to the running window, which opens its screen.
#include "LinkOpener.h"
#include "WidgetProgram.h"
#include "kit/Calendar.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class WidgetLinksThroughTheDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Offscreen, Qt hands links to nobody: the desktop's opener is reached from a real display.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "links reach the desktop only from a real display (the Xvfb run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            GTEST_SKIP() << "xdg-open is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.path() + "/data/applications"));
        ASSERT_TRUE(QDir().mkpath(home.path() + "/config"));
        // The application's own launcher entry, pointing at the built program.
        QFile templateFile(QStringLiteral(VORSTEL_DESKTOP_TEMPLATE));
        ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
        QByteArray entry = templateFile.readAll();
        entry.replace("@VORSTEL_EXECUTABLE@", VORSTEL_APP_BINARY);
        QFile entryFile(home.path() + "/data/applications/vorstel.desktop");
        ASSERT_TRUE(entryFile.open(QIODevice::WriteOnly));
        ASSERT_EQ(entryFile.write(entry), entry.size());
    }
    void TearDown() override {
        widgets.reset();
        for (const auto& [name, value] : savedEnvironment) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.insert("VORSTEL_SECRET_STORE", "file");
        env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
        env.remove("QT_QUICK_BACKEND");
        env.remove("QSG_RENDER_LOOP");
        return env;
    }
    // This process's environment becomes the scratch one too, for the links its tiles hand on.
    void adoptEnvironment() {
        const QProcessEnvironment env = environment();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const QByteArray key(name);
            savedEnvironment.emplace_back(
                key, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
            qputenv(name, env.value(name).toUtf8());
        }
    }
    void startApp() {
        app.setProcessEnvironment(environment());
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(VORSTEL_APP_BINARY, {});
        ASSERT_TRUE(app.waitForStarted(5000));
        ASSERT_TRUE(appSays("books open after")) << appOutput.toStdString();
    }
    // Reads the application's output until `text` shows `times` times or the time is up; the
    // event loop runs meanwhile, for the tiles in this process.
    bool appSays(const QByteArray& text, int times = 1, int milliseconds = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (appOutput.count(text) < times && timer.elapsed() < milliseconds) {
            app.waitForReadyRead(50);
            appOutput += app.readAll();
            QCoreApplication::processEvents();
        }
        return appOutput.count(text) >= times;
    }
    void clickTile(const char* kind) {
        QQuickItem* target = findTile(widgets->window()->contentItem(), kind);
        ASSERT_NE(target, nullptr) << kind;
        const QPointF middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(widgets->window(), Qt::LeftButton, Qt::NoModifier, middle.toPoint());
    }
    static QQuickItem* findTile(QQuickItem* item, const char* name) {
        if (!item) return nullptr;
        if (item->objectName() == QLatin1String(name)) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findTile(child, name)) return found;
        return nullptr;
    }

    QTemporaryDir home;
    QProcess app;
    QByteArray appOutput;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> savedEnvironment;
    SystemClock clock;
    DesktopLinkOpener opener;
    std::unique_ptr<WidgetProgram> widgets;
};

struct WidgetShortcut {
    const char* tile;
    const char* link;
    const char* outcome;  // what the running window's log says it did with the link
};
const WidgetShortcut kWidgetShortcuts[] = {
    {"VorstelQuickMoneyInWidget", "vorstel://money-in", "link vorstel://money-in: an entry screen is asked for"},
    {"VorstelQuickMoneyOutWidget", "vorstel://money-out", "link vorstel://money-out: an entry screen is asked for"},
    {"VorstelScanWidget", "vorstel://scan", "link vorstel://scan: an entry screen is asked for"},
    {"VorstelLockScreenWidget", "vorstel://home", "link vorstel://home: the overview"},
};

TEST_F(WidgetLinksThroughTheDesktopTest, EachShortcutReachesTheRunningApplicationThroughTheDesktop) {
    ASSERT_NO_FATAL_FAILURE(startApp());

    // The launcher actions: the widget program as a process of its own hands the link on and ends.
    int handed = 0;
    for (const WidgetShortcut& shortcut : kWidgetShortcuts) {
        SCOPED_TRACE(shortcut.link);
        QProcess widgetProcess;
        widgetProcess.setProcessEnvironment(environment());
        widgetProcess.setProcessChannelMode(QProcess::MergedChannels);
        widgetProcess.start(VORSTEL_WIDGETS_BINARY, {"--open", shortcut.link});
        ASSERT_TRUE(widgetProcess.waitForFinished(15000));
        EXPECT_EQ(widgetProcess.exitCode(), 0) << widgetProcess.readAll().toStdString();
        ++handed;
        EXPECT_TRUE(appSays(QByteArray("a later launch handed over: ") + shortcut.link)) << appOutput.toStdString();
        EXPECT_TRUE(appSays(shortcut.outcome)) << appOutput.toStdString();
    }
    EXPECT_EQ(appOutput.count("a later launch handed over"), handed);

    // The tiles: a click hands the same link to the desktop, and the window opens its screen again.
    adoptEnvironment();
    const auto paths = AppPaths::fromProcessEnvironment();
    ASSERT_TRUE(paths);
    widgets = std::make_unique<WidgetProgram>(paths->config.parent_path(), opener, clock, Calendar::systemCurrent(),
                                              VORSTEL_WIDGETS_BINARY);
    ASSERT_NE(widgets->window(), nullptr);
    widgets->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widgets->window()));
    for (const WidgetShortcut& shortcut : kWidgetShortcuts) {
        SCOPED_TRACE(shortcut.tile);
        ASSERT_NO_FATAL_FAILURE(clickTile(shortcut.tile));
        EXPECT_TRUE(appSays(QByteArray("a later launch handed over: ") + shortcut.link, 2)) << appOutput.toStdString();
        EXPECT_TRUE(appSays(shortcut.outcome, 2)) << appOutput.toStdString();
    }

    app.terminate();
    ASSERT_TRUE(app.waitForFinished(15000));
    appOutput += app.readAll();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << appOutput.toStdString();
    EXPECT_EQ(appOutput.count("books open after"), 1) << "every link reached the one running window";
}

}  // namespace
}  // namespace vorstel::testing
