// The ways the window's process meets the books: scene phases, termination signals and the one
// instance per books.
#include "AppFixture.h"

#include "shell/InstanceLines.h"
#include "shell/SceneLifecycle.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "store/transactions/TransactionOperations.h"
#include "support/HeldSaveQueue.h"
#include "support/StoreTestAccess.h"

#include <QSignalSpy>
#include <QUuid>

#include <csignal>

namespace vorstel::testing {
namespace {

TEST(SceneLifecycle, HiddenOrMinimisedSavesWithoutWaitingFocusLossDoesNot) {
    int saves = 0;
    int waitedSaves = 0;
    // The first callback is the save that waits for the writes, the second the one that does not.
    // Swapping them would hold up the window each time it is minimised.
    SceneLifecycle scene([&waitedSaves] { ++waitedSaves; }, [&saves] { ++saves; });
    scene.activeChanged(false);
    EXPECT_EQ(scene.phaseName(), "inactive");
    EXPECT_EQ(saves, 0);
    scene.visibilityChanged(QWindow::Minimized);
    EXPECT_EQ(scene.phaseName(), "background");
    EXPECT_EQ(saves, 1);
    scene.visibilityChanged(QWindow::Hidden);  // still in the background: no second save
    EXPECT_EQ(saves, 1);
    scene.visibilityChanged(QWindow::Windowed);
    EXPECT_EQ(scene.phaseName(), "active");
    // The window was active again in between, so this counts as a new move to the background and
    // saves again.
    scene.visibilityChanged(QWindow::Hidden);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(waitedSaves, 0) << "only a way out waits for the writes";
}

TEST(SceneLifecycle, EveryWayOutSavesExactlyOnce) {
    int saves = 0;
    int backgroundSaves = 0;
    SceneLifecycle scene([&saves] { ++saves; }, [&backgroundSaves] { ++backgroundSaves; });
    // The first call saves and marks the scene as saved for exit; the later calls find the mark
    // and do nothing, and so does the hiding below.
    scene.leaving();                           // say a signal
    scene.leaving();                           // then the quit it causes
    scene.leaving();                           // then the end of main
    scene.visibilityChanged(QWindow::Hidden);  // the window goes as the process ends
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(backgroundSaves, 0);
    EXPECT_TRUE(scene.savedForExit());
}

TEST(SceneLifecycle, ClosingTheWindowSavesOnceAndItsHidingSavesNothingMore) {
    int saves = 0;
    // Both callbacks add to one counter, so a background save following the closing save would
    // show as 2.
    SceneLifecycle scene([&saves] { ++saves; }, [&saves] { ++saves; });
    QWindow window;
    scene.watch(&window);
    window.show();
    // Lets the show take effect before the close, so the window really goes from visible to
    // hidden.
    QCoreApplication::processEvents();
    window.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(scene.savedForExit());
}

class SceneSavesTheBooks : public AppFixture {};

TEST_F(SceneSavesTheBooks, GoingToTheBackgroundWritesAChangeThatWasStillWaitingWithoutHoldingTheWindow) {
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Officeworks", 45.5, TransactionType::expense, "Supplies", sydney(12))));
    // The change must still be waiting here, or the test would pass without the scene saving
    // anything.
    ASSERT_TRUE(store().hasPendingSave());
    SceneLifecycle scene([this] { session->saveNow(); }, [this] { session->saveSoon(); });
    std::optional<HeldSaveQueue> held;
    // Blocks the save queue with a step of its own. A save that waited for its write would then
    // never return from the next call.
    held.emplace(StoreTestAccess(store()).saveQueue());
    scene.visibilityChanged(QWindow::Hidden);  // returns while the write waits behind the held step
    EXPECT_FALSE(store().hasPendingSave()) << "the write is handed over at once";
    // Let go before waiting for the queue: with the step still held it would never become idle.
    held->letGo();
    held.reset();
    StoreTestAccess(store()).saveQueue().waitUntilIdle();
    // Read from the database, not from the store in memory, to show that the write arrived. The
    // outer result says the read worked, the inner optional that a snapshot was there.
    const auto stored = session->database().loadStateSnapshot();
    ASSERT_TRUE(stored && stored->has_value());
    const auto snapshot = LedgerSnapshot::decode(**stored, clock->now());
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot.value().transactions.size(), 1u);
    EXPECT_FALSE(store().persistenceError().has_value());
}

TEST(TerminationSignals, ASignalArrivesOnTheEventLoop) {
    // The trailing underscore is needed because Qt defines signals as a macro.
    TerminationSignals signals_;
    ASSERT_TRUE(signals_.installed());
    QSignalSpy received(&signals_, &TerminationSignals::received);
    ASSERT_EQ(std::raise(SIGTERM), 0);  // handled: the test process goes on
    // The wait succeeds only for a signal emitted while it runs, so this also shows that nothing
    // was emitted from inside raise.
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
}

TEST(SingleInstance, ALaterLaunchHandsItsLinkToTheFirstAndStops) {
    // A random key keeps this test apart from a running app and from other test runs.
    const QString key = QStringLiteral("vorstel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(key);
    ASSERT_TRUE(first.claim({}));
    QSignalSpy arguments(&first, &SingleInstance::argumentReceived);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_FALSE(second.claim({"vorstel://money-in", "/tmp/b.vorstel"}));
    EXPECT_FALSE(second.isPrimary());
    // The wait misses an argument that arrived before it began, so the count is checked as well.
    ASSERT_TRUE(arguments.wait(2000) || arguments.count() > 0);
    // The two arguments may come in separate turns of the event loop; the loop gives up after two
    // seconds without a new one.
    while (arguments.count() < 2 && arguments.wait(2000)) {}
    ASSERT_EQ(arguments.count(), 2);
    EXPECT_EQ(arguments.at(0).at(0).toString(), "vorstel://money-in");
    EXPECT_EQ(arguments.at(1).at(0).toString(), "/tmp/b.vorstel");

    SingleInstance third(key);
    EXPECT_FALSE(third.claim({}));  // a plain second launch only brings the window forward
    // Counted after the claim, so only an activation that arrives from here on satisfies the
    // check.
    const int before = activations.count();
    ASSERT_TRUE(activations.wait(2000));
    EXPECT_GT(activations.count(), before);
    EXPECT_EQ(arguments.count(), 2);
}

// The stream a later launch writes may arrive in any pieces: every way of cutting it gives the
// same lines, an empty line included, and an unfinished line is held back.
TEST(SingleInstance, LinesAreTheSameHoweverTheStreamIsCut) {
    // Holds an empty line, a space and a two-byte character, so some cuts fall between the bytes
    // of one letter.
    const std::string stream = "vorstel://money-in\n\n/tmp/b c.vorstel\nCaf\xC3\xA9\nunfinished";
    const std::vector<std::string> expected{"vorstel://money-in", "", "/tmp/b c.vorstel", "Caf\xC3\xA9"};
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        for (std::size_t second = cut; second <= stream.size(); ++second) {
            InstanceLines lines;
            std::vector<std::string> got = lines.take(std::string_view(stream).substr(0, cut));
            for (auto& line : lines.take(std::string_view(stream).substr(cut, second - cut))) got.push_back(line);
            for (auto& line : lines.take(std::string_view(stream).substr(second))) got.push_back(line);
            ASSERT_EQ(got, expected) << "cut at " << cut << " and " << second;
            // The tail is kept whole even when it came in several pieces.
            EXPECT_EQ(lines.pending(), "unfinished");
        }
    }
}

TEST(SingleInstance, TheKeyFollowsTheBooksFolder) {
    // Two spellings of one folder must give one key, or the same books could be opened by two
    // instances.
    EXPECT_EQ(SingleInstance::keyFor("/home/a/.local/share/Vorstel"),
              SingleInstance::keyFor("/home/a/.local/share/./Vorstel"));
    EXPECT_NE(SingleInstance::keyFor("/home/a/.local/share/Vorstel"),
              SingleInstance::keyFor("/home/b/.local/share/Vorstel"));
}

}  // namespace
}  // namespace vorstel::testing
