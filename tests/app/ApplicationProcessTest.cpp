// The built application as a process: a termination signal still saves the books, and a second
// launch over the same books hands over its link and ends instead of opening a second store.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ApplicationProcessTest : public ::testing::Test {
protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        return env;
    }
    void start(QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(VORSTEL_APP_BINARY, arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // Reads the process's output until `text` shows or the time is up.
    static bool waitFor(QProcess& process, QByteArray& output, const char* text, int milliseconds = 15000) {
        QElapsedTimer timer;
        timer.start();
        while (!output.contains(text) && timer.elapsed() < milliseconds) {
            process.waitForReadyRead(200);
            output += process.readAll();
        }
        return output.contains(text);
    }

    QTemporaryDir home;
};

TEST_F(ApplicationProcessTest, SigtermSavesTheBooksBeforeTheProcessEnds) {
    QProcess app;
    start(app);
    QByteArray output;
    ASSERT_TRUE(waitFor(app, output, "books open after")) << output.toStdString();
    app.terminate();  // SIGTERM
    ASSERT_TRUE(app.waitForFinished(10000));
    output += app.readAll();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(output.count("leaving: saving the books"), 1) << output.toStdString();
    EXPECT_EQ(output.count("saving the books"), 1) << output.toStdString();  // once, however it ends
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
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    output += app.readAll();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count("[ConversationStore]"), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("conversations.json could not be read in full")) << output.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);  // nothing was saved over it
}

TEST_F(ApplicationProcessTest, ASecondLaunchHandsOverItsLinkAndEnds) {
    QProcess first;
    start(first);
    QByteArray firstOutput;
    ASSERT_TRUE(waitFor(first, firstOutput, "books open after")) << firstOutput.toStdString();

    QProcess second;
    start(second, {"vorstel://home"});
    ASSERT_TRUE(second.waitForFinished(10000));
    const QByteArray secondOutput = second.readAll();
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(secondOutput.contains("another window is open over these books")) << secondOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains("books open after")) << secondOutput.toStdString();

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
