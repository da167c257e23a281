/*
 * Runs a real WidgetHost against a temporary config folder and checks that it follows what the
 * application saves there. Each save goes through WidgetDataManager into files, the host notices
 * through its file watcher, waits out a short pause and redraws, and the tests poll until the
 * amount appears. Links go to a recording opener, while DesktopLinkOpener is tried separately with
 * a small shell script in place of the application. Watcher and timers need a running event loop,
 * so the waiting is done with QTest::qWait.
 */
#include "WidgetHost.h"

#include "RecordingLinkOpener.h"
#include "WidgetSnapshotSource.h"
#include "platform/Settings.h"
#include "store/WidgetDataManager.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

class WidgetHostTest : public ::testing::Test {
protected:
    // The folder itself is not created here; it first appears with a save, which the test for a
    // late folder relies on.
    fs::path appConfig() const { return home.path() / "vorstel"; }

    // Settings and manager are built anew for each save, so nothing reaches the host except
    // through the files. The true argument is personal mode, which the host shows as "Personal".
    void appWrites(double safeToSpend) {
        FileSettings group(FileSettings::applicationGroupFile(appConfig()), clock);
        InMemorySettings standard;
        DesktopWidgetReloader reloader;
        WidgetDataManager(&group, standard, appConfig(), reloader, clock)
            .updateSnapshot(safeToSpend, 0, 0, 0, 0, 0, true, "$");
    }

    std::unique_ptr<WidgetHost> makeHost() {
        // The lambda below copies this source, because the timeline goes on reading after makeHost
        // has returned.
        const auto source = WidgetSnapshotSource::forFolders(appConfig(), home.path() / "vorstel-widgets");
        return std::make_unique<WidgetHost>(
            WidgetTimeline([source](Date now) { return source.read(now); }, clock, calendar), clock, appConfig(),
            opener);
    }

    // Milliseconds until the tile shows `amount`, or -1 after 3 s.
    static qint64 waitForAmount(const WidgetHost& host, const QString& amount) {
        // qWait keeps processing events between looks at the amount; a plain sleep would hold back
        // the very notifications being waited for.
        QElapsedTimer elapsed;
        elapsed.start();
        while (host.amount() != amount && elapsed.elapsed() < 3000) QTest::qWait(10);
        return host.amount() == amount ? elapsed.elapsed() : -1;
    }

    testing::TempFolder home;
    SystemClock clock;
    Calendar calendar = Calendar::utc();
    // Lives in the fixture so that it outlasts the host made in each test and can be inspected
    // after the host has used it.
    testing::RecordingLinkOpener opener;
};

TEST_F(WidgetHostTest, ShowsTheEntryAndArmsTheTimerForHalfAnHour) {
    appWrites(1234.56);
    auto host = makeHost();
    EXPECT_EQ(host->amount(), "$1235");
    EXPECT_EQ(host->label(), "Personal");
    EXPECT_EQ(host->trayToolTip(), "Safe to Spend: $1235");
    // Half an hour is 1,800,000 ms. The clock is the real one, so a second of slack covers the
    // time that passes during setup.
    EXPECT_NEAR(host->reloadInterval(), 30 * 60 * 1000, 1000);
}

TEST_F(WidgetHostTest, TheApplicationSavingRedrawsWithinASecondThroughTheWatcher) {
    appWrites(10);
    auto host = makeHost();
    ASSERT_EQ(host->amount(), "$10");
    // Two rounds, because the watcher must still be in place after the first change has been
    // handled.
    for (double figure : {20.0, 30.0}) {
        appWrites(figure);
        const auto waited = waitForAmount(*host, QStringLiteral("$%1").arg(figure));
        ASSERT_GE(waited, 0) << figure;
        EXPECT_LT(waited, 1000) << figure;
    }
}

TEST_F(WidgetHostTest, SeveralSavesInABurstReadOnceAfterThePause) {
    appWrites(10);
    auto host = makeHost();
    // Attached after the host has made its first read, so only redraws caused by the saves are
    // counted.
    QSignalSpy redraws(host.get(), &WidgetHost::entryChanged);
    // The loop never returns to the event loop, so the host sees the changes only once the waiting
    // starts.
    for (int i = 1; i <= 5; ++i) appWrites(10 + i);
    ASSERT_GE(waitForAmount(*host, "$15"), 0);
    // Waits three pauses longer so that a late extra redraw would still be counted. Up to two are
    // accepted for the five saves.
    QTest::qWait(3 * WidgetHost::kDebounceMs);
    EXPECT_LE(redraws.count(), 2);
}

TEST_F(WidgetHostTest, AConfigFolderThatAppearsLaterIsPickedUp) {
    auto host = makeHost();
    EXPECT_EQ(host->amount(), "$0");
    EXPECT_EQ(host->label(), "Business");
    // With no config folder yet, the host watches its parent, where the folder will appear.
    EXPECT_EQ(host->watchedPath().toStdString(), home.path().string());

    appWrites(42);
    ASSERT_GE(waitForAmount(*host, "$42"), 0);
    EXPECT_EQ(host->watchedPath().toStdString(), appConfig().string());
    // A second save shows that the new folder is really being watched, not just read once when it
    // appeared.
    appWrites(43);
    EXPECT_GE(waitForAmount(*host, "$43"), 0);
}

TEST_F(WidgetHostTest, OpensOnlyLinksThatParse) {
    auto host = makeHost();
    host->openLink("vorstel://money-in");
    // The bracket of the IPv6 address is never closed, so QUrl finds the link invalid and the
    // opener is not asked.
    host->openLink("http://[::1");
    EXPECT_EQ(opener.links, QStringList{"vorstel://money-in"});
}

// A link that went nowhere says why on the widget, until one goes through.
TEST_F(WidgetHostTest, ALinkThatWentNowhereSaysWhyUntilOneOpens) {
    appWrites(10);
    auto host = makeHost();
    QSignalSpy noticed(host.get(), &WidgetHost::noticeChanged);
    opener.refusal = QStringLiteral("Nothing on this desktop opens Vorstel's links.");
    host->openLink(QStringLiteral("vorstel://money-in"));
    EXPECT_EQ(host->notice(), opener.refusal);
    opener.refusal.clear();
    host->openLink(QStringLiteral("vorstel://home"));
    EXPECT_EQ(host->notice(), "");
    // One signal when the notice appears and one when it is cleared.
    EXPECT_EQ(noticed.count(), 2);
    // The refused link is listed too, since the recorder notes a link before it answers.
    EXPECT_EQ(opener.links, QStringList({"vorstel://money-in", "vorstel://home"}));
}

// A build run in place has no desktop handler for vorstel:// links: the opener starts the
// application beside the widget program (installed side by side, or in the build's app folder)
// with the link, and says why when it cannot.
TEST(DesktopLinkOpenerTest, StartsTheApplicationBesideItWithTheLink) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("app"));
    ASSERT_TRUE(QDir(root.path()).mkpath("widgets"));
    const QString program = root.filePath("app/vorstel");
    const QString written = root.filePath("link");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its first argument to the file "link". printf '%s' adds no newline, so
        // the content can be compared exactly, and arg() replaces only %1.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(written).toUtf8());
        // Closing flushes the script and must come before the launch, as Linux refuses to execute
        // a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(DesktopLinkOpener::applicationBeside(root.filePath("widgets")), QDir::cleanPath(program));
    EXPECT_EQ(DesktopLinkOpener::applicationBeside(root.filePath("app")), QDir::cleanPath(program)) << "side by side";
    EXPECT_EQ(DesktopLinkOpener::applicationBeside(root.filePath("nowhere")), "");

    DesktopLinkOpener opener(DesktopLinkOpener::applicationBeside(root.filePath("widgets")));
    // An empty answer means only that the program was started; the script may still be running,
    // hence the wait below.
    EXPECT_EQ(opener.open(QUrl(QStringLiteral("vorstel://money-out"))), "");
    // The link has 19 characters, so the loop ends once the file holds all of it, or after 5 s. A
    // new QFileInfo is made each round because one object caches the size it has read.
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(written).size() < 19 && waited.elapsed() < 5000) QTest::qWait(20);
    QFile link(written);
    ASSERT_TRUE(link.open(QIODevice::ReadOnly));
    EXPECT_EQ(link.readAll(), "vorstel://money-out");

    // Nothing exists at this path, so the start fails and the answer names the program that was
    // tried.
    DesktopLinkOpener missing(root.filePath("app/gone"));
    EXPECT_EQ(missing.open(QUrl(QStringLiteral("vorstel://home"))),
              "Vorstel could not be started (" + root.filePath("app/gone") + ").");
}

}  // namespace
}  // namespace vorstel
