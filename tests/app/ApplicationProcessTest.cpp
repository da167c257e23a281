// The built application as a process, on a scratch data folder and on the platform this test
// program runs on: offscreen, or a real X display (Xvfb) with Qt's own defaults, where the window
// renders on its own thread. One start opens the books once; every way out saves them once and
// exits cleanly; a second start hands its argument to the first and ends.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/HugePageHeap.h"
#include "shell/DesktopSession.h"
#include "store/transactions/TransactionOperations.h"

#include <gtest/gtest.h>

#include <gnu/libc-version.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class ApplicationProcessTest : public ::testing::Test {
protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home.path());
        // Device keys in a file beside the books: a scratch home has no keyring.
        env.insert("VORSTEL_SECRET_STORE", "file");
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("QT_QUICK_BACKEND", "software");
        } else {
            // The display this test runs in, with Qt's default scene graph and render loop.
            env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
            env.remove("QT_QUICK_BACKEND");
            env.remove("QSG_RENDER_LOOP");
        }
        return env;
    }
    void start(QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(VORSTEL_APP_BINARY, arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // Reads the process's output until `text` shows `times` times or the time is up.
    static bool waitFor(QProcess& process, QByteArray& output, const char* text, int times = 1,
                        int milliseconds = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (output.count(text) < times && timer.elapsed() < milliseconds) {
            process.waitForReadyRead(100);
            output += process.readAll();
        }
        return output.count(text) >= times;
    }
    // Keeps reading for a while, so that anything logged late (a second opening) is seen.
    static void keepReading(QProcess& process, QByteArray& output, int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            process.waitForReadyRead(50);
            output += process.readAll();
        }
    }
    // SIGTERM, then the process must end on its own, normally, with status 0.
    static void terminate(QProcess& process, QByteArray& output) {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(15000)) << output.toStdString();
        output += process.readAll();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains("double free")) << output.toStdString();
    }
    QString booksFile() const { return home.path() + "/data/Vorstel/vorstel_ledger.sqlite"; }
    // The folders the application works out from this environment.
    vorstel::AppPaths paths() const {
        const QProcessEnvironment env = environment();
        return vorstel::AppPaths::fromEnvironment([&](std::string_view name) -> std::optional<std::string> {
                   const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
                   if (!env.contains(key)) return std::nullopt;
                   return env.value(key).toStdString();
               })
            .value();
    }

    QTemporaryDir home;
};

TEST_F(ApplicationProcessTest, OneStartOpensTheBooksOnceAndSigtermSavesThemOnce) {
    QProcess app;
    start(app);
    QByteArray output;
    ASSERT_TRUE(waitFor(app, output, "books open after")) << output.toStdString();
    keepReading(app, output, 1500);
    EXPECT_EQ(output.count("first frame after"), 1) << output.toStdString();
    EXPECT_EQ(output.count("books open after"), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("books open after") && output.contains("(0 transactions)")) << output.toStdString();
    // Nobody is signed in over the empty folder: the start screen, over books that hold nothing
    // (so "Start locally" makes a workspace without asking about existing books).
    EXPECT_EQ(output.count("showing the start screen over books of 0 transactions and 0 invoices"), 1)
        << output.toStdString();

    terminate(app, output);
    EXPECT_EQ(output.count("leaving: saving the books"), 1) << output.toStdString();
    EXPECT_EQ(output.count("saving the books"), 1) << output.toStdString();  // once, however it ends
    EXPECT_TRUE(QFileInfo(booksFile()).isFile());
}

TEST_F(ApplicationProcessTest, AnUnreadableConversationsFileIsReportedOnceAndLeftAsItWas) {
    QDir().mkpath(home.path() + "/data/Vorstel");
    QFile file(home.path() + "/data/Vorstel/conversations.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray broken = R"({"conversations":[{"id":"not a uuid"}],"activeID":null})";
    file.write(broken);
    file.close();

    QProcess app;
    start(app);
    QByteArray output;
    ASSERT_TRUE(waitFor(app, output, "books open after")) << output.toStdString();
    terminate(app, output);
    EXPECT_EQ(output.count("[ConversationStore]"), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("conversations.json could not be read in full")) << output.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);  // nothing was saved over it
}

TEST_F(ApplicationProcessTest, ASecondStartHandsItsArgumentToTheFirstAndEnds) {
    QProcess first;
    start(first);
    QByteArray firstOutput;
    ASSERT_TRUE(waitFor(first, firstOutput, "books open after")) << firstOutput.toStdString();

    const QString missing = home.path() + "/nowhere/books.vorstel";
    struct Case {
        QString argument;
        const char* outcome;  // what the first window's log says it did with it
    };
    const std::vector<Case> cases{
        {"VORSTEL://Add-Income", "an entry screen is asked for"},
        {"vorstel://frobnicate/now?please=1", "names nothing this window shows: ignored"},
        {missing, "does not exist: ignored"},
    };
    int handed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        QProcess second;
        start(second, {c.argument});
        ASSERT_TRUE(second.waitForFinished(15000));
        const QByteArray secondOutput = second.readAll();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(secondOutput.contains("another window is open over these books")) << secondOutput.toStdString();
        EXPECT_FALSE(secondOutput.contains("books open after")) << secondOutput.toStdString();
        ++handed;
        EXPECT_TRUE(waitFor(first, firstOutput, "a later launch handed over", handed)) << firstOutput.toStdString();
        EXPECT_TRUE(waitFor(first, firstOutput, c.outcome)) << firstOutput.toStdString();
    }
    EXPECT_TRUE(firstOutput.contains(("a later launch handed over: " + missing).toUtf8()));

    terminate(first, firstOutput);
    EXPECT_EQ(firstOutput.count("books open after"), 1) << firstOutput.toStdString();
    EXPECT_EQ(firstOutput.count("saving the books"), 1) << firstOutput.toStdString();
}

// The environment a running process was started with (its last start, after any restart).
std::string startEnvironment(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// On a kernel that gives huge pages only on request, outside a machine whose free memory goes back
// to its host, the application starts itself again with its heap asking for them, and works as
// before; a setting the person made is left alone.
TEST_F(ApplicationProcessTest, TheApplicationRunsWithTheHugePageHeapSettingWhereItHelps) {
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string mode((std::istreambuf_iterator<char>(modeFile)), std::istreambuf_iterator<char>());
    const auto expected = vorstel::HugePageHeap::tunablesToSet(std::nullopt, mode, gnu_get_libc_version(),
                                                               vorstel::HugePageHeap::freeMemoryGoesToHost());
    struct Case {
        std::optional<QString> given;
        std::optional<std::string> running;  // GLIBC_TUNABLES in the running process
    };
    const Case cases[] = {
        {std::nullopt, expected},
        {QStringLiteral("glibc.malloc.hugetlb=0"), std::string("glibc.malloc.hugetlb=0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.value_or(QStringLiteral("(unset)")).toStdString());
        QProcessEnvironment env = environment();
        if (c.given) env.insert("GLIBC_TUNABLES", *c.given);
        else env.remove("GLIBC_TUNABLES");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(VORSTEL_APP_BINARY, {});
        ASSERT_TRUE(app.waitForStarted(5000));
        QByteArray output;
        ASSERT_TRUE(waitFor(app, output, "books open after")) << output.toStdString();
        // Each entry ends in a NUL; one put in front lets every entry be found as NUL, entry, NUL.
        const std::string started = std::string(1, '\0') + startEnvironment(app.processId());
        const std::string entry = "GLIBC_TUNABLES=";
        if (c.running) {
            // The C library reads the settings in place, and may leave a NUL where each ':' was.
            std::string parsed = *c.running;
            std::replace(parsed.begin(), parsed.end(), ':', '\0');
            const bool found = started.find(std::string(1, '\0') + entry + *c.running + '\0') != std::string::npos ||
                               started.find(std::string(1, '\0') + entry + parsed + '\0') != std::string::npos;
            EXPECT_TRUE(found) << *c.running;
        } else {
            EXPECT_EQ(started.find(entry), std::string::npos);
        }
        // Started again or not, the process keeps its name in process lists.
        std::ifstream nameFile("/proc/" + std::to_string(app.processId()) + "/comm");
        std::string name;
        std::getline(nameFile, name);
        EXPECT_EQ(name, std::filesystem::path(VORSTEL_APP_BINARY).filename().string());
        terminate(app, output);
        EXPECT_EQ(output.count("saving the books"), 1) << output.toStdString();
    }
}

TEST_F(ApplicationProcessTest, SigtermDuringTheFirstFrameEndsCleanly) {
    QProcess app;
    start(app);
    QByteArray output;
    ASSERT_TRUE(waitFor(app, output, "window shown after")) << output.toStdString();
    terminate(app, output);
    // Either the books were not opened yet (and stay closed), or they opened and were saved once.
    EXPECT_LE(output.count("books open after"), 1) << output.toStdString();
    EXPECT_LE(output.count("saving the books"), 1) << output.toStdString();
    if (output.contains("books open after")) {
        EXPECT_EQ(output.count("saving the books"), 1) << output.toStdString();
    }

    // Whatever the moment, the next start opens the books.
    QProcess again;
    start(again);
    QByteArray againOutput;
    ASSERT_TRUE(waitFor(again, againOutput, "books open after")) << againOutput.toStdString();
    terminate(again, againOutput);
}

// Books with one entry on disk; the running application writes their daily backup once the books
// are open, and a second start the same day writes none.
TEST_F(ApplicationProcessTest, TheDailyBackupIsWrittenOnceTheBooksAreOpenAndOnlyOncePerDay) {
    const vorstel::AppPaths folders = paths();
    {
        vorstel::DesktopSession::Options options;
        options.paths = folders;
        options.secrets = std::make_shared<vorstel::FileSecretStore>(folders.secrets);
        vorstel::DesktopSession session(options);
        session.auth().createLocalWorkspace(vorstel::AppUsageMode::business);
        vorstel::Transaction t;
        t.id = vorstel::Uuid::random();
        t.title = "Paper";
        t.amount = 5;
        t.type = vorstel::TransactionType::expense;
        t.category = "Supplies";
        t.date = vorstel::SystemClock().now();
        ASSERT_TRUE(vorstel::TransactionOperations(session.store()).addTransaction(t));
        session.saveNow();
    }
    const auto backups = [&] {
        int count = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folders.backups, error))
            if (entry.path().extension() == ".vorstel") ++count;
        return count;
    };
    for (int launch = 0; launch < 2; ++launch) {
        QProcess app;
        start(app);
        QByteArray output;
        ASSERT_TRUE(waitFor(app, output, launch == 0 ? "daily: wrote" : "books open after")) << output.toStdString();
        keepReading(app, output, 1500);  // long enough for a second write to show, were there one
        terminate(app, output);
        EXPECT_EQ(output.count("daily: wrote"), launch == 0 ? 1 : 0) << output.toStdString();
        EXPECT_EQ(backups(), 1) << output.toStdString();
    }
}

}  // namespace
