// The application's start-up, ways out and links, in the real window (offscreen, and in the Xvfb
// run on a real display).
#include "DesktopAppFixture.h"

#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

#include <QSignalSpy>
#include <QUuid>

#include <csignal>

namespace vorstel::testing {
namespace {

class DesktopAppTest : public DesktopAppFixture {
protected:
    // A later launch with `link` as its argument, as the running window receives it.
    void handOver(const QString& key, const char* link) {
        const int before = logCount("a later launch handed over: ");
        SingleInstance later(key);
        ASSERT_FALSE(later.claim({QString::fromLatin1(link)}));
        ASSERT_TRUE(waitUntil([&] { return logCount("a later launch handed over: ") > before; })) << link;
        settle(150);  // the entry flags rise one turn of the event loop later
    }
};

TEST_F(DesktopAppTest, TheBooksOpenOnceWhateverTheRenderLoop) {
    start();
    // More frames, each reported like the first.
    for (int i = 0; i < 5; ++i) {
        window->contentItem()->update();
        settle(50);
    }
    EXPECT_EQ(sessionsMade, 1);
    EXPECT_EQ(logCount("first frame after"), 1) << logText();
    EXPECT_EQ(logCount("books open after"), 1) << logText();

    // A second session handed over is closed unused: the window keeps the books it routes over.
    DesktopSession* first = app->session();
    DesktopSession::Options memory;
    memory.inMemory = true;
    app->attachSession(std::make_unique<DesktopSession>(memory));
    EXPECT_EQ(app->session(), first);
    EXPECT_EQ(logCount("a second session is closed unused"), 1);
}

TEST_F(DesktopAppTest, AnEmptyFolderShowsTheStartScreenWithoutTheExistingBooksAlert) {
    start();
    ASSERT_TRUE(shown("startLocallyButton"));
    EXPECT_FALSE(shown("existingBooksAlert"));
    startLocally();
    EXPECT_FALSE(shown("existingBooksAlert"));
    EXPECT_TRUE(shown("netProfitValue"));
    EXPECT_EQ(app->root().route(), "shell");
}

TEST_F(DesktopAppTest, LeavingBeforeTheFirstFrameOpensNothing) {
    app = std::make_unique<DesktopApp>(sinceStart);
    QObject::connect(app.get(), &DesktopApp::firstFrameShown, app.get(), [this] { ++sessionsMade; });
    ASSERT_TRUE(app->showWindow());
    app->quit();  // say a termination signal, before anything was drawn
    settle(500);
    EXPECT_EQ(sessionsMade, 0);
    EXPECT_EQ(app->session(), nullptr);
    EXPECT_EQ(logCount("leaving: saving the books"), 1);
}

// Every way out, taken with a change still waiting for its delayed write: the books are saved
// once, and the next start finds the change.
class WaysOut : public DesktopAppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WaysOut, SaveTheBooksOnceAndTheNextStartFindsTheChange) {
    const std::string way = GetParam();
    start();
    startLocally();
    addExpense();
    ASSERT_TRUE(app->session()->store().hasPendingSave());

    TerminationSignals termination;
    app->follow(termination);
    if (way == "Ctrl+Q") {
        key(Qt::Key_Q, Qt::ControlModifier);
    } else if (way == "closing the window") {
        window->close();
    } else {
        ASSERT_EQ(way, "SIGTERM");
        ASSERT_EQ(std::raise(SIGTERM), 0);
    }
    ASSERT_TRUE(waitUntil([this] { return app->leaving(); })) << way;
    EXPECT_FALSE(app->session()->store().hasPendingSave());
    app->quit();  // what the end of the event loop would add: nothing more
    stop();
    EXPECT_EQ(logCount("leaving: saving the books"), 1) << logText();

    start();
    EXPECT_EQ(app->root().route(), "shell");
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    EXPECT_EQ(app->session()->store().transactions().front().title, "Officeworks paper");
}

INSTANTIATE_TEST_SUITE_P(DesktopAppTest, WaysOut, ::testing::Values("Ctrl+Q", "closing the window", "SIGTERM"));

// Links as a later launch hands them over to the running window.
TEST_F(DesktopAppTest, LinksOpenWhatTheyNameThroughTheSingleInstanceHandOver) {
    start();
    startLocally();
    const QString key = QStringLiteral("vorstel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance running(key);
    ASSERT_TRUE(running.claim({}));
    app->follow(running);
    ShellModel* shell = app->root().shell();
    ASSERT_NE(shell, nullptr);

    const auto entrySheet = [&] {
        QQuickItem* title = anywhere("keypadEntryTitle");
        return title ? title->property("text").toString() : QString();
    };
    struct Case {
        const char* link;
        const char* sheet;    // the entry sheet that shows, or empty
        const char* section;  // the page shown afterwards
    };
    const std::vector<Case> cases{
        {"vorstel://add-income", "Money In", "Transactions"},
        {"VORSTEL://Add-Income", "Money In", "Transactions"},
        {"vorstel://money-in", "Money In", "Transactions"},
        {"vorstel://in", "Money In", "Transactions"},
        {"vorstel://add-expense", "Money Out", "Transactions"},
        {"vorstel://ADD-EXPENSE", "Money Out", "Transactions"},
        {"vorstel://money-out", "Money Out", "Transactions"},
        {"vorstel://out", "Money Out", "Transactions"},
        {"vorstel://scan", "Money Out", "Transactions"},
        {"vorstel:///receipt/", "Money Out", "Transactions"},
        {"vorstel://home", "", "Overview"},
        {"vorstel://safe-to-spend", "", "Overview"},
        {"vorstel://frobnicate?amount=12", "", "Transactions"},
        {"vorstel://", "", "Transactions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        app->root().closeEntry();
        ASSERT_TRUE(waitUntil([&] { return entrySheet().isEmpty() && !anywhere("scannerSheet"); }));
        shell->selectSection("Transactions");
        handOver(key, c.link);
        EXPECT_TRUE(waitUntil([&] { return entrySheet() == c.sheet; }));
        EXPECT_FALSE(shell->addingTx()) << "links open the entry sheets, not the workbench";
        EXPECT_EQ(shell->section(), c.section);
    }

    // A money-in link while the money-out sheet shows closes it and opens money in.
    app->root().closeEntry();
    settle(100);
    handOver(key, "vorstel://add-expense");
    EXPECT_TRUE(waitUntil([&] { return entrySheet() == "Money Out"; }));
    handOver(key, "vorstel://add-income");
    EXPECT_TRUE(waitUntil([&] { return entrySheet() == "Money In"; }));
    EXPECT_EQ(visibleNamed("keypadEntryTitle").size(), 1);
}

TEST_F(DesktopAppTest, ALinkGivenAtAColdStartOpensItsFormOnceSomeoneIsSignedIn) {
    app = std::make_unique<DesktopApp>(sinceStart);
    QObject::connect(app.get(), &DesktopApp::firstFrameShown, app.get(),
                     [this] { app->attachSession(std::make_unique<DesktopSession>(sessionOptions())); });
    app->openArguments({"vorstel://Add-Income"});  // waits for the books
    ASSERT_TRUE(app->showWindow());
    window = app->window();
    ASSERT_TRUE(waitUntil([this] { return app->session() != nullptr; }, 15000));
    settle();
    EXPECT_TRUE(shown("startLocallyButton"));  // nobody is signed in: the link waits
    EXPECT_EQ(anywhere("keypadEntryTitle"), nullptr);
    startLocally();
    EXPECT_TRUE(waitUntil([this] {
        QQuickItem* title = anywhere("keypadEntryTitle");
        return title && title->property("text").toString() == "Money In";
    }));
}

}  // namespace
}  // namespace vorstel::testing
