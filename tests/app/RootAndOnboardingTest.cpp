/*
 * Takes a RootModel from the start screen to the shell over the session that AppFixture provides.
 * The tests press the start screen's buttons or hand in links and files, then compare what the
 * root model, the session, its settings and the store say. Opening the books finishes on another
 * thread, so a test that looks at them after a sign-in waits for that first. A link that comes too
 * early is kept, by the root model before it has a session and by the session's coordinator before
 * there is a shell.
 */
#include "AppFixture.h"

#include "shell/RootModel.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vorstel::testing {
namespace {

class RootAndOnboardingTest : public AppFixture {
protected:
    // The session is attached before a test body starts, so the route reads "onboarding" at once.
    // The test of the time before that makes a second, unattached model.
    RootAndOnboardingTest() { root.attach(*session); }
    // A key that was never written reads as false, the same as one written as false.
    bool firstRunFlag() { return session->settings().boolValue(OnboardingModel::kFirstRunPendingKey).value_or(false); }

    // Built after the members of AppFixture, so the constructor above finds a session to attach,
    // and destroyed before them.
    RootModel root;
};

TEST_F(RootAndOnboardingTest, SignedOutShowsTheStartScreenWithOnlyTheLocalWayIn) {
    ASSERT_EQ(root.route(), "onboarding");
    OnboardingModel* onboarding = root.onboarding();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_EQ(onboarding->headline(), "Your business money, looked after.");
    QStringList promises;
    // Gathered row by row into one list, so that a promise missing, added or out of order fails
    // the single comparison below.
    for (int i = 0; i < onboarding->promises()->count(); ++i)
        promises << onboarding->promises()->value(i, "text").toString();
    EXPECT_EQ(promises, QStringList({"Share a bank statement. Vorstel reads it for you.",
                                     "See what to set aside for tax, as you earn.",
                                     "Ask anything about your money in plain words."}));
    EXPECT_FALSE(onboarding->restoreAvailable());
    EXPECT_FALSE(onboarding->cloudAvailable());
    EXPECT_FALSE(onboarding->note().contains("Mac"));
    EXPECT_EQ(root.shell(), nullptr);
}

TEST_F(RootAndOnboardingTest, StartLocallyOnEmptyBooksOpensTheShellOverANewBusiness) {
    root.onboarding()->startLocallyPressed();
    processEvents();
    // The books are read again off the window's thread; changes wait for them.
    ASSERT_TRUE(eventsUntil([this] { return !store().isOpeningBooks(); }));
    EXPECT_TRUE(session->auth().isAuthenticated());
    // The flag is written for new books. Opening books that already hold records leaves it unset,
    // as a later test checks.
    EXPECT_TRUE(firstRunFlag());
    EXPECT_TRUE(root.firstRunPending());
    ASSERT_EQ(root.route(), "shell");
    ASSERT_NE(root.shell(), nullptr);
    EXPECT_EQ(root.shell()->businessName(), "My Business");
    EXPECT_EQ(root.overview()->businessName(), "My Business");
    // Once the shell is up the start screen's model is no longer handed out: code that runs after
    // the sign-in must ask the root model again and expect null.
    EXPECT_EQ(root.onboarding(), nullptr);
}

TEST_F(RootAndOnboardingTest, AReportSavedInTheBooksReachesTheSignedInBusiness) {
    root.onboarding()->startLocallyPressed();
    processEvents();
    // The books are read again off the window's thread; changes wait for them.
    ASSERT_TRUE(eventsUntil([this] { return !store().isOpeningBooks(); }));
    SavedReport report;
    report.name = "Quarter GST";
    report.kind = "GST Report";
    ASSERT_TRUE(SettingsOperations(store()).saveReport(report));
    ASSERT_TRUE(session->auth().currentBusiness());
    // The report was saved through the store, yet it is read here from the signed-in business, so
    // the two must agree without a new sign-in. The name is compared too, because saving a report
    // must leave the rest of the business as it was.
    EXPECT_EQ(session->auth().currentBusiness()->savedReports, std::vector<SavedReport>{report});
    EXPECT_EQ(session->auth().currentBusiness()->name, "My Business");
}

TEST_F(RootAndOnboardingTest, BooksWithRecordsAskFirstAndCancelChangesNothing) {
    addFixtureBooks();
    OnboardingModel* onboarding = root.onboarding();
    // With records in the books the press only raises the question. Signing in waits for
    // openExistingBooks, and cancelling goes back to the plain start screen.
    onboarding->startLocallyPressed();
    EXPECT_TRUE(onboarding->existingBooksShown());
    EXPECT_EQ(onboarding->existingBooksTitle(), "Existing books found on this computer");
    EXPECT_EQ(onboarding->existingBooksMessage(),
              "This computer already holds a ledger (2 transactions, 0 invoices). Nothing is changed until you "
              "choose.");
    EXPECT_FALSE(session->auth().isAuthenticated());

    onboarding->cancelExistingBooks();
    EXPECT_FALSE(onboarding->existingBooksShown());
    EXPECT_FALSE(session->auth().isAuthenticated());
    EXPECT_FALSE(firstRunFlag());
    EXPECT_EQ(store().transactions().size(), 2u);
}

TEST_F(RootAndOnboardingTest, TheExistingBooksCountAgreesWithItsNumber) {
    // One entry gives "1 transaction" beside "0 invoices", so the singular and the plural are both
    // checked in one sentence.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Officeworks", 45.5, TransactionType::expense, "Supplies", sydney(12))));
    root.onboarding()->startLocallyPressed();
    EXPECT_EQ(root.onboarding()->existingBooksMessage(),
              "This computer already holds a ledger (1 transaction, 0 invoices). Nothing is changed until you "
              "choose.");
}

TEST_F(RootAndOnboardingTest, OpenExistingBooksSignsInOverThemWithoutTheFirstRunFlag) {
    addFixtureBooks();
    root.onboarding()->startLocallyPressed();
    root.onboarding()->openExistingBooks();
    processEvents();
    // The books are read again off the window's thread; changes wait for them.
    ASSERT_TRUE(eventsUntil([this] { return !store().isOpeningBooks(); }));
    EXPECT_TRUE(session->auth().isAuthenticated());
    EXPECT_FALSE(firstRunFlag());
    EXPECT_EQ(root.route(), "shell");
    EXPECT_EQ(store().transactions().size(), 2u);
    EXPECT_EQ(root.overview()->recent()->count(), 2);
}

TEST_F(RootAndOnboardingTest, OpeningBooksWithAChangeWaitingWritesItOnTheSaveQueueThenReadsThemAgain) {
    addFixtureBooks();
    // A precondition of the test: the fixture's change must still be waiting, or nothing would
    // show that opening the books writes it first. No events are processed before the call for the
    // same reason.
    ASSERT_TRUE(store().hasPendingSave());
    OnboardingModel* onboarding = root.onboarding();
    onboarding->startLocallyPressed();
    onboarding->openExistingBooks();
    // The call returns before the write is made; the start screen says it is busy meanwhile.
    EXPECT_TRUE(onboarding->busy());
    // Nothing is pending any more although the model is still busy: the change has been handed to
    // the save queue.
    EXPECT_FALSE(store().hasPendingSave());
    int changes = 0;
    // Subscribed after the call, so the count starts at zero for what the reopening itself
    // reports.
    const auto token = store().subscribe([&](StoreChange) { ++changes; });
    QElapsedTimer timer;
    timer.start();
    while (changes == 0 && timer.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The callback holds a reference to the local count, so it is taken off before the assertion
    // below, which can leave the test early.
    store().unsubscribe(token);
    ASSERT_GT(changes, 0) << "the books were never read again";
    // Read back from the books: the waiting change was written before they were read.
    EXPECT_EQ(store().transactions().size(), 2u);
    EXPECT_FALSE(store().persistenceError().has_value());
    EXPECT_EQ(root.route(), "shell");
}

TEST_F(RootAndOnboardingTest, AMoneyInLinkWaitsForTheSignInAndIsHandledOnce) {
    root.openArgument("vorstel://money-in");
    processEvents();
    EXPECT_FALSE(root.showingAddIncome());
    // Signed out, the link is not lost: its destination stays in the coordinator until there is a
    // shell to show it.
    EXPECT_TRUE(session->coordinator().activeDestination().has_value());

    root.onboarding()->startLocallyPressed();
    processEvents();
    EXPECT_TRUE(root.showingAddIncome());
    // The destination is cleared when it is taken, so the same link cannot open the sheet a second
    // time.
    EXPECT_FALSE(session->coordinator().activeDestination().has_value());
    ASSERT_NE(root.shell(), nullptr);
    EXPECT_FALSE(root.shell()->addingTx()) << "links open the entry sheets, not the workbench";

    // Money out next closes the money-in sheet first, then opens its own a turn later.
    root.openArgument("vorstel://add-expense");
    EXPECT_FALSE(root.showingAddIncome());
    EXPECT_FALSE(root.showingAddExpense());
    processEvents();
    EXPECT_TRUE(root.showingAddExpense());

    // Closing the sheet puts the flag down.
    root.closeEntry();
    EXPECT_FALSE(root.showingAddExpense());
    EXPECT_FALSE(root.showingAddIncome());
}

TEST_F(RootAndOnboardingTest, HomeLinksAndBackupFilesAreRecognisedAndOtherLinksIgnored) {
    QTemporaryDir folder;
    // The capital letters show that the ending is matched whatever its case. The file is left
    // empty: being there under such a name is enough to be recognised.
    const QString backup = folder.filePath("books-2025.VORSTEL");
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QSignalSpy home(&root, &RootModel::homeRequested);
    QSignalSpy backups(&root, &RootModel::backupFileOpened);
    root.openArgument("vorstel://home");
    root.openArgument("https://safe-to-spend/x");
    root.openArgument(backup);
    root.openArgument(folder.filePath("missing.vorstel"));  // a file that is not there is no backup
    root.openArgument("/tmp/books.zip");
    root.openArgument("vorstel://nowhere");
    processEvents();
    // Of the six arguments two ask for home, the https one included, one is a backup, and the
    // other three raise no signal.
    EXPECT_EQ(home.count(), 2);
    ASSERT_EQ(backups.count(), 1);
    EXPECT_EQ(backups.at(0).at(0).toString(), backup);
    EXPECT_FALSE(session->coordinator().activeDestination().has_value());
}

TEST_F(RootAndOnboardingTest, ArgumentsWaitUntilTheBooksAreOpen) {
    RootModel starting;
    EXPECT_EQ(starting.route(), "starting");
    EXPECT_EQ(starting.windowTitle(), "Vorstel AI Accountant · Beta");
    starting.openArgument("vorstel://money-out");
    // Without a session there is no coordinator to give the link to, so the model keeps it and
    // passes it on in attach. Nobody is signed in after that, so the destination is still waiting
    // when it is read below.
    EXPECT_FALSE(session->coordinator().activeDestination().has_value());
    starting.attach(*session);
    EXPECT_EQ(starting.route(), "onboarding");
    EXPECT_EQ(session->coordinator().activeDestination(), AppIntentCoordinator::Destination::moneyOut);
}

}  // namespace
}  // namespace vorstel::testing
