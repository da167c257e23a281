// Showing a saved file in the file manager, over a private session bus of the test's own with a
// stand-in file manager on it: the file manager is asked to show the item, and where none answers
// (gone from the bus, or no bus at all) the item's folder is opened instead.
#include "NotingOpener.h"
#include "shell/FileRevealer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vorstel::testing {

// A stand-in for the desktop's file manager: notes what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

namespace {

class FileRevealerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is missing (scripts/setup.sh installs it)";
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(bus.waitForReadyRead(5000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        manager = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("manager")));
        ASSERT_TRUE(client->isConnected());
        ASSERT_TRUE(manager->registerObject(FileRevealer::kPath, &fake, QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(manager->registerService(FileRevealer::kService));
        QFile(saved()).open(QIODevice::WriteOnly);
    }
    void TearDown() override {
        client.reset();
        manager.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("manager"));
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished();
        }
    }
    QString saved() const { return QDir(folder.path()).filePath(QStringLiteral("My Shop 2025-12-12.vorstel")); }
    // Reveals through `on` and waits for the answer.
    bool reveal(const QDBusConnection& on, const QString& path) {
        FileRevealer revealer(on, [this]() -> FileOpener& { return opener; });
        QSignalSpy done(&revealer, &FileRevealer::revealed);
        revealer.reveal(path);
        return done.count() > 0 || done.wait(5000);
    }

    QProcess bus;
    QString address;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<QDBusConnection> manager;
    FakeFileManager fake;
    NotingOpener opener;
    QTemporaryDir folder;
};

TEST_F(FileRevealerTest, TheFileManagerIsAskedToShowTheSavedFile) {
    ASSERT_TRUE(reveal(*client, saved()));
    EXPECT_EQ(fake.shown, QStringList{QUrl::fromLocalFile(saved()).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(FileRevealerTest, WithoutAFileManagerTheFolderOpensInstead) {
    ASSERT_TRUE(manager->unregisterService(FileRevealer::kService));
    ASSERT_TRUE(reveal(*client, saved()));
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

    // A saved folder opens itself; without any bus the opener is asked at once.
    opener.opened.clear();
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    ASSERT_TRUE(reveal(none, folder.path()));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

}  // namespace
}  // namespace vorstel::testing

#include "FileRevealerTest.moc"
