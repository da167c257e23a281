// The update reminders over a private session bus with a stand-in notification service: nothing
// for a check the person started, the badge alone when the checker shows the update, the badge and
// one notification (replaced, never doubled) otherwise, a click starting the person's check, and
// attention or the cycle's end clearing both. A bus without the service leaves the badge alone.
#include "settings/UpdateReminders.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// Stands in for the desktop's notification service. serve() exports its slots on the private bus,
// so what UpdateReminders sends arrives through the event loop and is only recorded for the test
// to compare. The class info sets the interface the exported slots answer under; without it Qt
// derives a name from the class and calls to org.freedesktop.Notifications would find no method.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Posted {
        uint replaces;
        QString summary;
        QString body;
    };
    QList<Posted> posted;
    QList<uint> closed;
    QList<QVariantMap> badges;

public slots:
    // Qt matches a D-Bus call to a slot by its parameter types, so their number, order and types
    // are part of the contract even where a parameter is unnamed.
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        posted << Posted{replaces, summary, body};
        // A replacing call keeps its id, as a real service does. A new one gets 40 plus the size
        // after the append, so the first is 41; it can't be 0, which the tests read as no
        // notification.
        return replaces != 0 ? replaces : uint(40 + posted.size());
    }
    void CloseNotification(uint id) { closed << id; }
    void badge(const QString&, const QVariantMap& properties) { badges << properties; }
};

class FeedChecker final : public UpdateChecker {
public:
    bool hasFeed() const override { return true; }
    void checkNow() override { ++checks; }
    int checks = 0;
};

class UpdateRemindersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon prints its address on descriptor 1, its standard output, and the first line
        // read there is the address both ends connect to. Staying in the foreground keeps it the
        // child that TearDown terminates.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        // Qt keeps named connections for the whole process. Left open, the next test's
        // connectToBus would get the old connection to a daemon that has ended.
        QDBusConnection::disconnectFromBus(QStringLiteral("reminders"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    // Asking again for a name already connected returns the same connection, so click() sends from
    // the connection that owns the service name.
    QDBusConnection bus(const char* name) { return QDBusConnection::connectToBus(address, QString::fromLatin1(name)); }
    void serve() {
        QDBusConnection service = bus("service");
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService(UpdateReminders::kService));
        ASSERT_TRUE(service.registerObject(UpdateReminders::kPath, &fake, QDBusConnection::ExportAllSlots));
        // The badge is a broadcast signal, not a call, so the fake subscribes to it; the empty
        // service name accepts it from whichever connection sends it.
        ASSERT_TRUE(service.connect(QString(), UpdateReminders::kLauncherPath, UpdateReminders::kLauncherInterface,
                                    QStringLiteral("Update"), &fake, SLOT(badge(QString, QVariantMap))));
    }
    void click(uint id) {
        QDBusMessage clicked = QDBusMessage::createSignal(UpdateReminders::kPath, UpdateReminders::kService,
                                                          QStringLiteral("ActionInvoked"));
        clicked << id << QStringLiteral("default");
        bus("service").send(clicked);
    }
    // Both ends of the bus are served by this thread, so the wait has to run the event loop; a
    // plain sleep would hold back the very message awaited.
    static bool waitUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (done()) return true;
        }
        return false;
    }
    // For checks that nothing arrives there is no condition to wait for, so a fixed 200 ms gives a
    // wrong message time to show up.
    static void settle() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QProcess daemon;
    QString address;
    FakeNotifications fake;
    FeedChecker checker;
};

TEST_F(UpdateRemindersTest, AScheduledFindBadgesAndNotifiesOnce) {
    serve();
    UpdateReminders reminders(checker, bus("reminders"));
    // Construction alone makes the reminders the checker's delegate.
    EXPECT_EQ(checker.delegate(), &reminders);
    EXPECT_TRUE(reminders.shouldShowScheduledUpdate(true));
    EXPECT_FALSE(reminders.shouldShowScheduledUpdate(false));

    // The first flag says the checker shows the update itself, the last that the person asked for
    // the check. The badge is set at once, but the id comes with the service's reply and has to be
    // awaited.
    reminders.willHandleUpdate(false, {"2.1.0"}, false);
    EXPECT_TRUE(reminders.badged());
    ASSERT_TRUE(waitUntil([&] { return reminders.notificationId() != 0; }));
    ASSERT_EQ(fake.posted.size(), 1);
    EXPECT_EQ(fake.posted[0].summary, "Vorstel 2.1.0 is available");
    EXPECT_EQ(fake.posted[0].body, "Click to see what's new and install.");
    ASSERT_TRUE(waitUntil([&] { return !fake.badges.isEmpty(); }));
    EXPECT_EQ(fake.badges.last().value("count").toLongLong(), 1);
    EXPECT_TRUE(fake.badges.last().value("count-visible").toBool());

    // A later find replaces the notification showing.
    const uint first = reminders.notificationId();
    reminders.willHandleUpdate(false, {"2.1.1"}, false);
    ASSERT_TRUE(waitUntil([&] { return fake.posted.size() == 2; }));
    EXPECT_EQ(fake.posted[1].replaces, first);

    click(first);
    ASSERT_TRUE(waitUntil([&] { return checker.checks == 1; }));

    // The badge state drops at once, while the closing call and the launcher signal still have to
    // cross the bus.
    reminders.cycleEnds();
    EXPECT_FALSE(reminders.badged());
    ASSERT_TRUE(waitUntil([&] { return fake.closed == QList<uint>{first}; }));
    ASSERT_TRUE(waitUntil([&] { return !fake.badges.last().value("count-visible").toBool(); }));
}

TEST_F(UpdateRemindersTest, ThePersonsOwnCheckAndAShownUpdateGetNoNotification) {
    serve();
    UpdateReminders reminders(checker, bus("reminders"));
    reminders.willHandleUpdate(false, {"2.1.0"}, true);
    settle();
    EXPECT_FALSE(reminders.badged());
    EXPECT_TRUE(fake.posted.isEmpty());
    EXPECT_TRUE(fake.badges.isEmpty());

    reminders.willHandleUpdate(true, {"2.1.0"}, false);  // the checker shows it itself
    EXPECT_TRUE(reminders.badged());
    settle();
    EXPECT_TRUE(fake.posted.isEmpty());
    reminders.gaveAttention();
    EXPECT_FALSE(reminders.badged());
    // 41 is the id the fake would have given its first notification (40 + 1). None was posted, so
    // the click must not start a check.
    click(41);  // not a notification of ours
    settle();
    EXPECT_EQ(checker.checks, 0);
}

TEST_F(UpdateRemindersTest, WithoutTheServiceOnlyTheBadgeShows) {
    UpdateReminders reminders(checker, bus("reminders"));
    // Nobody owns the service name here, so no id comes back and notificationId() stays 0.
    reminders.willHandleUpdate(false, {"2.1.0"}, false);
    settle();
    EXPECT_TRUE(reminders.badged());
    EXPECT_EQ(reminders.notificationId(), 0u);
}

TEST_F(UpdateRemindersTest, TheProcessCheckerHasNoFeedUnlessOneIsSet) {
    EXPECT_FALSE(Updater::checker().hasFeed());
    Updater::setChecker(&checker);
    EXPECT_TRUE(Updater::checker().hasFeed());
    // The checker is set for the whole process and this one belongs to the fixture, so it has to
    // be taken out before the fixture is destroyed.
    Updater::setChecker(nullptr);
    EXPECT_FALSE(Updater::checker().hasFeed());
}

}  // namespace
}  // namespace vorstel::testing

#include "UpdateRemindersTest.moc"
