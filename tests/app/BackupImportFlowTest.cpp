// A backup file handed to the window, through the root's one entry, over books on disk: what the
// person is asked, what they are told, and what the books and the backup archive hold afterwards.
#include "AppFixture.h"
#include "BackupFiles.h"
#include "store/transactions/TransactionOperations.h"

#include "platform/SecretStore.h"
#include "shell/BackupImportCoordinator.h"
#include "shell/FirstRunModel.h"
#include "shell/RootModel.h"
#include "store/invoices/InvoiceOperations.h"
#include "support/HeldSaveQueue.h"
#include "support/SmallDisk.h"
#include "support/StoreTestAccess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace vorstel::testing {
namespace {

// foreignFile wraps its sealing key under this text, and the recovery key test types it back in
// lower case without hyphens, so the two must stay the same sixteen letters.
constexpr const char* kRecoveryKey = "ABCD-EFGH-JKLM-NPQR";
constexpr const char* kPIN = "582917";

// The default id is evaluated at each call, so two calls without an id give two different rows.
// Pass an id when a row in the books and a row in a file must count as the same one. The fixed
// date is 12 Dec 2025, 13:40 in Sydney, before the fake clock's 13 Dec.
Transaction expense(std::string title, double amount, Uuid id = Uuid::random()) {
    Transaction t;
    t.id = id;
    t.title = std::move(title);
    t.amount = amount;
    t.type = TransactionType::expense;
    t.category = "Supplies";
    t.date = Date::fromReferenceSeconds(787'200'000);
    return t;
}

// As with expense, each call without an id makes a new invoice, though the number INV-0001
// repeats. It is issued on 12 Dec and due 1,200,000 seconds later, on 26 Dec.
Invoice invoice(Uuid id = Uuid::random()) {
    Invoice i;
    i.id = id;
    i.number = "INV-0001";
    i.clientName = "Harbour Cafe";
    i.total = 880;
    i.issueDate = Date::fromReferenceSeconds(787'200'000);
    i.dueDate = Date::fromReferenceSeconds(788'400'000);
    return i;
}

// Holds one application session and its window model over a scratch folder. A typical test signs
// in, hands over a file, waits for the workers, answers the prompt, waits again, and then reads
// the books and the archive. Calls that start background work must be followed by settle or
// settleFlow before the result is checked.
class BackupImportFlowTest : public ::testing::Test {
protected:
    // The initialisers build on each other: root reads folder, and secrets reads root. Members are
    // initialised in the order they are declared, so that order must stay folder, root, secrets.
    BackupImportFlowTest()
        : clock(std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200))),  // 2025-12-13 10:00
          root(std::filesystem::path(folder.path().toStdString())),
          secrets(std::make_shared<FileSecretStore>(root / "data/Secrets")) {
        open();
    }

    // The clock and the secret store belong to the fixture and not to the session, so a session
    // opened by restart sees the same time and the same keys as the one before it.
    void open() {
        auto options = onDiskOptions(root, clock);
        options.secrets = secrets;
        session = std::make_unique<DesktopSession>(options);
        rootModel = std::make_unique<RootModel>();
        rootModel->attach(*session);
    }
    // Quits (everything waiting is written) and starts again over the same folders.
    void restart() {
        // Save first, since the next session learns about the books from the disk. The window
        // model goes before the session it was attached to, and both are gone before open runs;
        // assigning a new session directly would build it while the old one still had the folder
        // open.
        session->saveNow();
        rootModel.reset();
        session.reset();
        open();
    }

    // Looked up through rootModel at each call, so it stays right after restart has replaced the
    // model. Don't keep the reference across a restart.
    BackupImportCoordinator& flow() { return *rootModel->backupImport(); }
    AccountingStore& store() { return session->store(); }

    // Creating the workspace does not by itself show the shell; the route changes as events are
    // processed, so tests wait for it here before handing over files.
    void signIn() {
        session->auth().createLocalWorkspace(AppUsageMode::business);
        settle([&] { return rootModel->route() == "shell"; });
    }

    // Runs the backup and archive workers and the main queue until `done` holds.
    template <class Done>
    void settle(Done done) {
        // One pass may not be enough: a worker's result can reach the window through the event
        // loop and start more work there. So each round waits for the workers, then runs events,
        // and asks again, for up to 10 seconds. The save queue is not waited for here, which lets
        // a test hold it and still use this loop.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10'000) {
            if (session->backupWork()) session->backupWork()->waitUntilIdle();
            if (session->archive()) session->archive()->waitForWorker();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The condition is asked once more after the loop, so it must have no side effects. A
        // failure here ends this helper but not the test that called it, so the checks that follow
        // still run.
        ASSERT_TRUE(done());
    }
    // When the flow is not busy this returns at once, without running any events. A prompt waiting
    // for an answer therefore has to leave busy false, or hand would run into the time limit.
    void settleFlow() {
        settle([&] { return !flow().busy(); });
    }

    // "Acme": three transactions and one invoice, saved at 12 Dec 2025 9:00 in Sydney.
    AccountingSyncPayload acme(std::optional<std::string> business = "Acme") {
        // Paper and the invoice keep the fixture's ids, while Ink and Cable get new ones at each
        // call. Books that already hold paperId and invoiceId thus lack exactly two transactions
        // of this file. The saved time is 90,000 seconds, or 25 hours, before the fake clock.
        return backupOf({expense("Paper", 12.5, paperId), expense("Ink", 30), expense("Cable", 5)},
                        {invoice(invoiceId)}, std::move(business),
                        Date::fromReferenceSeconds(787'183'200));  // 2025-12-12 09:00 Sydney
    }
    std::string encoded(const AccountingSyncPayload& payload) { return encodedBackup(payload); }
    // Written in the root folder and not in Backups, so the file neither appears in the archive's
    // list nor disappears when a test removes the backups folder. The session must be open,
    // because its backup service supplies the key.
    std::filesystem::path ownFile(const std::string& name, const AccountingSyncPayload& payload) {
        writeOwnBackup(*session->backupFiles(), root / name, payload);
        return root / name;
    }
    // The sealing key is a fixed byte pattern that this computer's key store does not hold, so the
    // file opens by way of its recovery wrap.
    std::filesystem::path foreignFile(const std::string& name, const AccountingSyncPayload& payload) {
        writeForeignBackup(root / name, payload, kRecoveryKey);
        return root / name;
    }
    // A plain JSON backup, as an older version wrote them.
    std::filesystem::path plainFile(const std::string& name, const AccountingSyncPayload& payload) {
        writeBytes(root / name, encoded(payload));
        return root / name;
    }

    // Goes in as the text of a path, the same entry a launch argument uses, so the check on the
    // file's ending is part of what is tested. On return the flow is idle: it shows a prompt, an
    // outcome or nothing.
    void hand(const std::filesystem::path& file) {
        rootModel->openArgument(QString::fromStdString(file.string()));
        settleFlow();
    }

    // A file of the backup archive, written at 12 Dec 2025 9:00 in Sydney.
    std::filesystem::path archived(const AccountingSyncPayload& payload) {
        // The time in the name, the file's modification time and the saved time inside acme() all
        // say 12 Dec 2025, 9:00 in Sydney, which is 22:00 UTC the day before. Change them
        // together, or the dates expected by the start screen tests may no longer agree with the
        // file.
        std::filesystem::create_directories(root / "Backups");
        const std::string name = "Vorstel_Backup_Acme_" + Uuid::random().text() + "_2025-12-12_090000.vorstel";
        const auto file = ownFile(name, payload);
        std::filesystem::rename(file, root / "Backups" / name);
        const auto at = std::chrono::sys_seconds(std::chrono::seconds(1'765'490'400));  // 2025-12-11 22:00 UTC
        std::filesystem::last_write_time(root / "Backups" / name, std::chrono::file_clock::from_sys(at));
        return root / "Backups" / name;
    }
    // A setting that was never written counts as false, so a false result does not show that the
    // flag was stored and then cleared.
    bool firstRunFlag() { return session->settings().boolValue(OnboardingModel::kFirstRunPendingKey).value_or(false); }

    QString backupsFolder() const { return QString::fromStdString((root / "Backups").string()); }

    // Destruction runs from the bottom up: the window model goes before the session it is attached
    // to, and the scratch folder goes last, after everything that may still use it.
    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock;
    std::filesystem::path root;
    std::shared_ptr<SecretStore> secrets;
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<RootModel> rootModel;
    Uuid paperId = Uuid::random();
    Uuid invoiceId = Uuid::random();
};

TEST_F(BackupImportFlowTest, ReplaceAsksWithBothCountsThenRestoresTheFileAfterASafetyCopy) {
    signIn();
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Toner", 80)));
    // The capital ending is deliberate: the file must be accepted whatever the case of its ending.
    hand(ownFile("Books.VORSTEL", acme()));

    ASSERT_TRUE(flow().confirming());
    EXPECT_EQ(flow().confirmTitle(), "Restore this backup?");
    EXPECT_EQ(flow().confirmMessage(),
              "This file (Acme) holds 3 transactions and 1 invoice, saved 12 Dec 2025, 9:00\u202Fam.\n\nYou currently "
              "have 2 transactions and 0 invoices.\n\nAdd keeps what you have and brings in anything new from the "
              "file. Replace swaps everything for the file; a safety copy of your current data is kept in " +
                  backupsFolder() + ".");
    EXPECT_TRUE(session->archive()->list().empty()) << "nothing is written before the choice";

    // The argument says whether to merge: false is Replace and true is Add.
    flow().confirm(false);
    settleFlow();
    EXPECT_FALSE(flow().confirming());
    ASSERT_TRUE(flow().outcomeShown());
    EXPECT_EQ(flow().outcomeTitle(), "Backup Restored");
    EXPECT_EQ(flow().outcomeMessage(),
              "Restored 3 transactions and 1 invoice for Acme. The data you had before is "
              "saved in " +
                  backupsFolder() + ".");
    EXPECT_EQ(store().transactions().size(), 3u);
    EXPECT_EQ(store().invoices().size(), 1u);
    // The copy is opened again and counted: it must hold the 2 transactions from before, not the 3
    // from the file, which shows that it was made before the books were swapped.
    ASSERT_EQ(session->archive()->list().size(), 1u) << "one safety copy, of the books as they were";
    auto copy = session->backupFiles()->readLocalBackup(session->archive()->list().front().path, std::nullopt);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->payload.transactions.size(), 2u);

    flow().dismissOutcome();
    EXPECT_FALSE(flow().outcomeShown());
}

TEST_F(BackupImportFlowTest, AddBringsInOnlyTheRowsTheBooksDoNotHave) {
    signIn();
    // Same ids as in acme(), so these two rows count as already there. The file's 3 transactions
    // bring 2 new ones and its 1 invoice brings none, leaving 3 and 1 in the books.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Paper", 12.5, paperId)));
    ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice(invoiceId)));
    hand(ownFile("acme.vorstel", acme()));
    ASSERT_TRUE(flow().confirming());
    flow().confirm(true);
    settleFlow();
    EXPECT_EQ(flow().outcomeTitle(), "Backup Added");
    EXPECT_EQ(flow().outcomeMessage(),
              "Added 2 new transactions and 0 new invoices for Acme. Rows you already had were left as they were.");
    EXPECT_EQ(store().transactions().size(), 3u);
    EXPECT_EQ(store().invoices().size(), 1u);
    EXPECT_EQ(session->archive()->list().size(), 1u);
}

TEST_F(BackupImportFlowTest, OnEmptyBooksEitherChoiceJustLoadsAndAFileWithoutABusinessNamesNone) {
    signIn();
    hand(ownFile("nameless.vorstel", acme(std::nullopt)));
    ASSERT_TRUE(flow().confirming());
    EXPECT_EQ(flow().confirmMessage(),
              "This file holds 3 transactions and 1 invoice, saved 12 Dec 2025, 9:00\u202Fam."
              "\n\nYou have no data yet, so either choice just loads the file.");
    flow().confirm(false);
    settleFlow();
    // The first 47 characters run up to "The data", enough to show that the full stop follows the
    // counts directly, with no "for" and a business name in between.
    EXPECT_EQ(flow().outcomeMessage().left(47), "Restored 3 transactions and 1 invoice. The data");
}

TEST_F(BackupImportFlowTest, CancelDropsTheBackupAndWritesNothing) {
    signIn();
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    hand(ownFile("acme.vorstel", acme()));
    flow().cancelConfirmation();
    settleFlow();
    EXPECT_FALSE(flow().confirming());
    EXPECT_FALSE(flow().outcomeShown());
    EXPECT_TRUE(session->archive()->list().empty());
    EXPECT_EQ(store().transactions().size(), 1u);
    // A late answer must find nothing to apply. Had the cancelled backup been kept, Replace would
    // leave 3 transactions here instead of 1.
    flow().confirm(false);  // nothing waits any more
    settleFlow();
    EXPECT_EQ(store().transactions().size(), 1u);
}

TEST_F(BackupImportFlowTest, WhenTheSafetyCopyCannotBeWrittenNothingChanges) {
    signIn();
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    // Made before the backups folder is removed, and outside it, so the same file can be handed
    // over in both rounds.
    const auto file = ownFile("acme.vorstel", acme());
    // A file where the backups folder should be: no copy can go there.
    std::filesystem::remove_all(root / "Backups");
    writeBytes(root / "Backups", "not a folder");
    // Add and Replace both need the safety copy first, so both must refuse. The second round also
    // shows that a refusal leaves the flow ready for another file.
    for (bool merge : {true, false}) {
        hand(file);
        ASSERT_TRUE(flow().confirming());
        flow().confirm(merge);
        settleFlow();
        EXPECT_EQ(flow().outcomeTitle(), "Nothing was changed");
        EXPECT_EQ(flow().outcomeMessage(),
                  "Vorstel couldn't save a safety backup of your current books first, so the backup was not applied. "
                  "Your books are untouched.");
        ASSERT_EQ(store().transactions().size(), 1u);
        EXPECT_EQ(store().transactions().front().title, "Stamps");
        flow().dismissOutcome();
    }
}

// A safety copy that cannot be written says why: the backups folder's disk is full, or the
// keyring gives no key to seal it with.
TEST_F(BackupImportFlowTest, WhenTheSafetyCopyCannotBeWrittenTheOutcomeSaysWhy) {
    signIn();
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    const auto file = ownFile("acme.vorstel", acme());
    {
        SmallDisk full(root / "Backups", SmallDisk::Kind::full);
        // The skip returns from the whole test, so without the mount the keyring half below does
        // not run either.
        if (!full.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
        hand(file);
        ASSERT_TRUE(flow().confirming());
        flow().confirm(false);
        settleFlow();
        EXPECT_EQ(flow().outcomeTitle(), "Nothing was changed");
        EXPECT_EQ(flow().outcomeMessage(),
                  "The disk holding " + backupsFolder() +
                      " is full, so Vorstel couldn't save a safety copy of your current books first and the backup "
                      "was not applied. Free some space and try again.");
        flow().dismissOutcome();
    }
    hand(file);
    ASSERT_TRUE(flow().confirming());
    // The order matters: the file is sealed with this computer's key, so it has to be opened while
    // the keys are still there. Taking them away between the prompt and the answer makes the
    // sealing of the safety copy the step that fails.
    LocalKeyStore::configureShared(nullptr);  // as without a keyring: no key to seal with
    flow().confirm(true);
    settleFlow();
    EXPECT_EQ(flow().outcomeMessage(),
              "The desktop keyring didn't answer, so Vorstel couldn't save a safety copy of your current books first "
              "and the backup was not applied. Unlock or install the keyring and try again.");
    // The key store was configured through a static call and not on this session, so the secrets
    // are put back before the checks that could end the test early.
    LocalKeyStore::configureShared(secrets);
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_EQ(store().transactions().front().title, "Stamps");
}

TEST_F(BackupImportFlowTest, AFileFromAnotherComputerAsksForItsRecoveryKey) {
    signIn();
    const auto file = foreignFile("other.vorstel", acme());
    hand(file);
    ASSERT_TRUE(flow().askingKey());
    EXPECT_FALSE(flow().confirming());
    EXPECT_EQ(flow().keyMessage(),
              "This backup was made on another computer. Enter its recovery key to open it. Nothing changes until you "
              "confirm the restore.");

    // A wrong key (an empty one is a key too) closes the prompt and says so.
    for (const QString& typed : {QStringLiteral("WXYZ-WXYZ"), QString()}) {
        flow().openWithKey(typed);
        settleFlow();
        EXPECT_FALSE(flow().askingKey());
        EXPECT_EQ(flow().outcomeTitle(), "Wrong recovery key");
        EXPECT_EQ(flow().outcomeMessage(),
                  "That recovery key didn't open this backup. Nothing was changed. Check it and try again.");
        flow().dismissOutcome();
        // Handing the file over again leaves the prompt open for the next wrong key and, after the
        // last round, for the right one below.
        hand(file);
        ASSERT_TRUE(flow().askingKey());
    }
    // Typed in lower case without its hyphens, it opens the file.
    flow().openWithKey("abcdefghjklmnpqr");
    settleFlow();
    EXPECT_TRUE(flow().confirming());
    EXPECT_FALSE(flow().outcomeShown());

    // "Cancel" in the prompt forgets the file.
    hand(file);
    flow().cancelKey();
    EXPECT_FALSE(flow().askingKey());
    // The earlier file was opened and still waited for a choice when this one was handed over. No
    // confirmation may come back after the cancel, so the new file must have pushed out the old
    // one as well.
    EXPECT_FALSE(flow().confirming());
    EXPECT_TRUE(store().transactions().empty());
}

TEST_F(BackupImportFlowTest, FilesThatAreNoBackupFailWithTheReadersSentenceAndLeaveTheBooks) {
    signIn();
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    // A complete sealed file is kept in memory, and the truncated case writes its first half, so
    // that file starts like a real backup and then breaks off.
    const std::string sealed = readBytes(ownFile("whole.vorstel", acme()));
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"empty.vorstel", [](const auto& f) { writeBytes(f, ""); }},
        {"truncated.vorstel", [&](const auto& f) { writeBytes(f, sealed.substr(0, sealed.size() / 2)); }},
        {"garbage.vorstel", [](const auto& f) { writeBytes(f, std::string(4096, '\x7f')); }},
        {"json.vorstel", [](const auto& f) { writeBytes(f, R"({"hello": "world"})"); }},
        {"huge.vorstel",
         [](const auto& f) {
             writeBytes(f, "{");
             // Grows the one-byte file to a single byte over the largest size accepted, without
             // having to build that much content in memory.
             std::filesystem::resize_file(f, CloudSyncService::largestBackupFile + 1);
         }},
    };
    for (const Case& c : cases) {
        const auto file = root / c.name;
        c.make(file);
        // The expected sentence comes from reading the same file directly, so the test pins that
        // the window passes on the reader's own words, not what they are. The check for an empty
        // message below covers the case where both would say nothing.
        const auto expected = session->backupFiles()->readLocalBackup(file, std::nullopt);
        ASSERT_FALSE(expected) << c.name;
        hand(file);
        EXPECT_FALSE(flow().confirming()) << c.name;
        EXPECT_EQ(flow().outcomeTitle(), "Import Failed") << c.name;
        EXPECT_EQ(flow().outcomeMessage().toStdString(), expected.error().description()) << c.name;
        EXPECT_FALSE(flow().outcomeMessage().isEmpty()) << c.name;
        flow().dismissOutcome();
        std::filesystem::remove(file);
    }
    ASSERT_EQ(store().transactions().size(), 1u);
    EXPECT_TRUE(session->archive()->list().empty());
}

TEST_F(BackupImportFlowTest, ASecondFileReplacesTheOneWaitingForTheChoice) {
    signIn();
    hand(ownFile("first.vorstel", acme("First")));
    ASSERT_TRUE(flow().confirming());
    hand(ownFile("second.vorstel", acme("Second")));
    ASSERT_TRUE(flow().confirming());
    // Both files hold the same counts and share the Paper and invoice ids, so the business name is
    // what tells which backup is waiting and, below, which one was restored.
    EXPECT_TRUE(flow().confirmMessage().startsWith("This file (Second) holds"));
    flow().confirm(false);
    settleFlow();
    EXPECT_EQ(flow().outcomeTitle(), "Backup Restored");
    EXPECT_EQ(store().currentBusiness().name, "Second");
}

TEST_F(BackupImportFlowTest, APlainFileSaysItIsNotSealedBeforeAnythingIsApplied) {
    signIn();
    hand(plainFile("old.vorstel", acme()));
    ASSERT_TRUE(flow().confirming());
    EXPECT_TRUE(flow().confirmMessage().endsWith(
        "\n\nThis backup file isn't encrypted, so Vorstel can't tell whether it was changed after it was made. "
        "Restore it anyway?"));
    EXPECT_TRUE(store().transactions().empty());
}

TEST_F(BackupImportFlowTest, AFileWithFieldsOfANewerVersionSaysSoBeforeAnythingIsApplied) {
    signIn();
    std::string text = encoded(acme());
    ASSERT_EQ(text.front(), '{');
    // Inserted just after the opening brace, with a trailing comma that joins it to the first
    // existing field, so the text stays valid JSON. The check above makes sure position 1 really
    // is inside the object.
    text.insert(1, "\"fieldOfALaterVersion\":{\"kept\":true},");
    writeBytes(root / "later.vorstel", text);
    hand(root / "later.vorstel");
    ASSERT_TRUE(flow().confirming()) << flow().outcomeMessage().toStdString();
    EXPECT_TRUE(flow().confirmMessage().contains(
        "\n\nThis backup was made by a newer version of Vorstel; some of it may not be shown.\n\n"))
        << flow().confirmMessage().toStdString();
    EXPECT_TRUE(store().transactions().empty());
    flow().confirm(false);
    settleFlow();
    EXPECT_EQ(flow().outcomeTitle(), "Backup Restored");
    EXPECT_EQ(store().transactions().size(), 3u);
}

TEST_F(BackupImportFlowTest, AFileIsAskedAboutAtTheStartScreenAndWaitsForTheLockToOpen) {
    const auto file = ownFile("Books.vorstel", acme());
    // Handed over at the start screen: it is asked about there, without waiting for a shell.
    hand(file);
    settleFlow();
    EXPECT_EQ(rootModel->route(), "onboarding");
    EXPECT_TRUE(flow().confirming());
    // Clears the prompt before signing in, so a confirmation seen after the unlock can only come
    // from the file handed over behind the lock.
    flow().cancelConfirmation();
    signIn();

    // Behind the lock it waits, until the PIN opens the books.
    session->appLock().setEnabled(true);
    ASSERT_EQ(session->appLock().setPIN(kPIN, kPIN), std::nullopt);
    session->appLock().lock();
    settle([&] { return rootModel->route() == "locked"; });
    hand(file);
    // hand has already returned, so a file held behind the lock does not keep the flow busy. It
    // has to be remembered, though, because it is not handed over again after the PIN.
    EXPECT_FALSE(flow().confirming());
    session->appLock().attemptPIN(kPIN, clock->now());
    settle([&] { return rootModel->route() == "shell"; });
    settleFlow();
    EXPECT_TRUE(flow().confirming());
}

TEST_F(BackupImportFlowTest, OnlyFilesEndingInVorstelReachTheFlow) {
    signIn();
    // The content is a valid backup, so it is the name alone that keeps the file out of the flow.
    writeBytes(root / "notes.txt", encoded(acme()));
    hand(root / "notes.txt");
    EXPECT_FALSE(flow().confirming());
    EXPECT_FALSE(flow().outcomeShown());
    EXPECT_FALSE(flow().busy());
}

// ---- The start screen's restore and new-workspace paths ----

using OnboardingRestoreTest = BackupImportFlowTest;

TEST_F(OnboardingRestoreTest, TheNewestBackupIsOfferedFirstAndRestoringSignsInItsWorkspace) {
    // Put in place after the window model was made, so the offer has to take in files that were
    // not there when the session opened.
    archived(acme());
    OnboardingModel* onboarding = rootModel->onboarding();
    ASSERT_NE(onboarding, nullptr);
    ASSERT_TRUE(onboarding->restoreAvailable());
    EXPECT_EQ(onboarding->restoreTitle(), "Restore your books from 12 Dec 2025");
    EXPECT_FALSE(onboarding->cloudAvailable());

    onboarding->restorePressed();
    ASSERT_TRUE(onboarding->confirmingFound());
    EXPECT_EQ(onboarding->foundTitle(), "Restore your books?");
    EXPECT_EQ(
        onboarding->foundMessage(),
        "Vorstel found a backup from 12 Dec 2025, 9:00\u202Fam on this computer. Restoring puts those books back.");
    onboarding->restoreFound();
    settle([&] { return rootModel->route() == "shell"; });
    ASSERT_TRUE(session->auth().currentBusiness());
    EXPECT_EQ(session->auth().currentBusiness()->name, "Acme");
    EXPECT_EQ(store().transactions().size(), 3u);
    // Restored books already have a name and entries, so the first-run sheet must not follow.
    EXPECT_FALSE(firstRunFlag());
}

// The books are replaced on the save queue, behind a save still under way: the start screen stays
// busy meanwhile, without waiting, and signs in once they are.
TEST_F(OnboardingRestoreTest, TheRestoreWaitsBehindASaveWithTheStartScreenBusy) {
    archived(acme());
    OnboardingModel* onboarding = rootModel->onboarding();
    onboarding->restorePressed();
    std::optional<HeldSaveQueue> held;
    // Held before the restore starts, so the replacement has to line up behind it. The read-only
    // reason is the sign that it is waiting: the books are still empty and the route is still the
    // start screen.
    held.emplace(StoreTestAccess(store()).saveQueue());
    onboarding->restoreFound();
    settle([&] { return store().readOnlyReason() == std::optional<std::string>(AccountingStore::kReplacingReason); });
    EXPECT_TRUE(onboarding->busy());
    EXPECT_EQ(rootModel->route(), "onboarding");
    EXPECT_TRUE(store().transactions().empty());

    held->letGo();
    // Signed in, the books are read again off the window's thread.
    settle([&] { return rootModel->route() == "shell" && !store().isOpeningBooks(); });
    EXPECT_EQ(store().transactions().size(), 3u);
    EXPECT_FALSE(store().readOnlyReason().has_value());
}

TEST_F(OnboardingRestoreTest, ABackupWithoutABusinessStillOpensItsBooksAsMyBusiness) {
    archived(acme(std::nullopt));
    OnboardingModel* onboarding = rootModel->onboarding();
    onboarding->restorePressed();
    onboarding->restoreFound();
    settle([&] { return rootModel->route() == "shell"; });
    ASSERT_TRUE(session->auth().currentBusiness());
    EXPECT_EQ(session->auth().currentBusiness()->name, "My Business");
    EXPECT_EQ(store().transactions().size(), 3u);
}

TEST_F(OnboardingRestoreTest, ABackupThatCannotBeReadSaysWhyAndOneThatWentAwayDoesNothing) {
    const auto file = archived(acme());
    OnboardingModel* onboarding = rootModel->onboarding();
    const std::string sealed = readBytes(file);
    // Damaged in place, under its own name, so the archive still offers it and the fault shows
    // only when the file is read.
    writeBytes(file, sealed.substr(0, sealed.size() / 2));
    const auto expected = session->backupFiles()->readLocalBackup(file, std::nullopt);
    ASSERT_FALSE(expected);
    onboarding->restorePressed();
    onboarding->restoreFound();
    settle([&] { return !onboarding->busy(); });
    ASSERT_TRUE(onboarding->failureShown());
    EXPECT_EQ(onboarding->failureTitle(), "Couldn't continue");
    EXPECT_EQ(onboarding->failure().toStdString(), expected.error().description());
    EXPECT_EQ(rootModel->route(), "onboarding");
    onboarding->dismissFailure();

    onboarding->restorePressed();
    // Removed between the offer and the answer. Unlike the damaged file above, a missing one ends
    // quietly: no failure is shown and nobody is signed in.
    std::filesystem::remove(file);
    onboarding->restoreFound();
    settle([&] { return !onboarding->busy(); });
    EXPECT_FALSE(onboarding->failureShown());
    EXPECT_FALSE(session->auth().isAuthenticated());
}

TEST_F(OnboardingRestoreTest, BooksWithRecordsOfferNoRestoreButANewWorkspaceAfterASafetyBackup) {
    archived(acme());
    // These entries are added without signing in. Books that hold records hide the restore offer
    // even though the archive has a file, and make "Start locally" ask before it goes on.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Toner", 80)));
    OnboardingModel* onboarding = rootModel->onboarding();
    EXPECT_FALSE(onboarding->restoreAvailable());
    onboarding->startLocallyPressed();
    ASSERT_TRUE(onboarding->existingBooksShown());
    onboarding->createNewWorkspacePressed();
    EXPECT_FALSE(onboarding->existingBooksShown());
    ASSERT_TRUE(onboarding->confirmingNew());
    EXPECT_EQ(onboarding->newTitle(), "Start a new empty workspace?");
    EXPECT_EQ(onboarding->newMessage(),
              "Your current books are saved as a backup first, and you can restore them "
              "later from Settings. The new workspace starts empty.");
    const std::size_t before = session->archive()->list().size();

    onboarding->startNew();
    settle([&] { return rootModel->route() == "shell"; });
    EXPECT_TRUE(store().transactions().empty());
    EXPECT_TRUE(firstRunFlag());
    EXPECT_TRUE(session->auth().isAuthenticated());
    const auto files = session->archive()->list();
    ASSERT_EQ(files.size(), before + 1);
    auto copy = session->backupFiles()->readLocalBackup(files.front().path, std::nullopt);
    ASSERT_TRUE(copy);
    // The archived Acme file holds 3 transactions, so a count of 2 also shows that the front of
    // the list is the new safety backup and not the older file.
    EXPECT_EQ(copy->payload.transactions.size(), 2u) << "the safety backup holds the books as they were";
}

TEST_F(OnboardingRestoreTest, ANewWorkspaceIsRefusedWhenTheSafetyBackupCannotBeWritten) {
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(expense("Stamps", 4)));
    // An ordinary file takes the folder's place, so no backup can be written under that path.
    writeBytes(root / "Backups", "not a folder");
    OnboardingModel* onboarding = rootModel->onboarding();
    onboarding->startLocallyPressed();
    onboarding->createNewWorkspacePressed();
    onboarding->startNew();
    settle([&] { return !onboarding->busy(); });
    ASSERT_TRUE(onboarding->failureShown());
    EXPECT_EQ(onboarding->failure(), "Vorstel couldn't save a safety backup first, so your books were left untouched.");
    EXPECT_EQ(store().transactions().size(), 1u);
    EXPECT_FALSE(session->auth().isAuthenticated());
    EXPECT_FALSE(firstRunFlag());
}

// ---- The first-run sheet's rules ----

class FirstRunTest : public BackupImportFlowTest {
protected:
    // The books are empty here, so the press makes a workspace without asking. The rules are built
    // after the wait because they take the shell, and the wait also covers the opening of the
    // books, which goes on after the route has changed.
    void startLocally() {
        rootModel->onboarding()->startLocallyPressed();
        settle([&] { return rootModel->route() == "shell" && !store().isOpeningBooks(); });
        rules = std::make_unique<FirstRunModel>();
        rules->setServices(rootModel->services());
        rules->setShell(rootModel->shell());
    }
    // Declared in the derived class, so it is destroyed before the session and window model it was
    // given. After a restart it still refers to the old ones and must not be used.
    std::unique_ptr<FirstRunModel> rules;
};

TEST_F(FirstRunTest, TheTrimmedNameIsStoredInTheBooksTheAccountAndTheSettingsAndLastsARestart) {
    startLocally();
    ASSERT_TRUE(rootModel->firstRunPending());
    EXPECT_EQ(rules->step(), "name");
    rules->setName("  Acme Co  ");
    ASSERT_TRUE(rules->canContinue());
    rules->continueFromName();
    EXPECT_EQ(rules->step(), "numbers");
    EXPECT_EQ(store().currentBusiness().name, "Acme Co");
    ASSERT_TRUE(session->auth().currentBusiness());
    EXPECT_EQ(session->auth().currentBusiness()->name, "Acme Co");
    EXPECT_EQ(session->settings().textValue("vorstel_biz_name"), "Acme Co");

    // Quit before the end: the flow starts again at the name; the name stays stored, and the
    // field shows it.
    restart();
    ASSERT_EQ(rootModel->route(), "shell");
    EXPECT_TRUE(rootModel->firstRunPending());
    ASSERT_TRUE(session->auth().currentBusiness());
    EXPECT_EQ(session->auth().currentBusiness()->name, "Acme Co");
    EXPECT_EQ(store().currentBusiness().name, "Acme Co");
    // A new model is made because the old one was given services from before the restart.
    FirstRunModel again;
    again.setServices(rootModel->services());
    EXPECT_EQ(again.step(), "name");
    EXPECT_EQ(again.name(), "Acme Co");
    EXPECT_TRUE(again.canContinue());
}

TEST_F(FirstRunTest, ANameOfWhiteSpaceOrLineBreaksKeepsContinueOffAndStoresNothing) {
    startLocally();
    for (const QString& typed :
         {QString(), QStringLiteral("   "), QStringLiteral("\n\n"), QStringLiteral(" \t\r\n ")}) {
        rules->setName(typed);
        EXPECT_FALSE(rules->canContinue()) << typed.toStdString();
        // Called although continuing is not allowed: the step itself must refuse, not just the
        // button, or the name would be stored as white space.
        rules->continueFromName();
        EXPECT_EQ(rules->step(), "name") << typed.toStdString();
    }
    EXPECT_EQ(store().currentBusiness().name, "My Business");
    FirstRunModel fresh;
    fresh.setServices(rootModel->services());
    EXPECT_EQ(fresh.name(), "") << "a new workspace's placeholder is not shown as its name";
}

TEST_F(FirstRunTest, AnImportThatBringsNothingLeadsToTheWarningAndGoToHomeEndsTheFlow) {
    startLocally();
    rules->setName("Acme Co");
    rules->continueFromName();
    rules->chooseFile();
    EXPECT_TRUE(rootModel->shell()->importingStatement());
    // Stands for the import closing. No entry was added meanwhile, so the flow passes over the
    // summary and goes to the warning.
    rootModel->shell()->setImportingStatement(false);
    EXPECT_EQ(rules->step(), "warning");
    EXPECT_EQ(FirstRunModel::orbStates().size(), 9);
    rules->goHome();
    EXPECT_FALSE(firstRunFlag());
    EXPECT_FALSE(rootModel->firstRunPending());
}

TEST_F(FirstRunTest, AnImportWithEntriesShowsTheBooksSoFar) {
    startLocally();
    rules->setName("Acme Co");
    rules->continueFromName();
    rules->chooseFile();
    Transaction sale = expense("Sale", 1234.56);
    sale.type = TransactionType::income;
    sale.category = "Sales";
    Transaction refund = expense("Refunded", 50);
    // A refund is recorded as income under a "Refund: " category but lowers the money out. Money
    // in is the sale alone, 1234.56 shown as $1,235; money out is 0 less 50, shown as $-50.
    refund.type = TransactionType::income;
    refund.category = "Refund: Supplies";
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(sale));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(refund));
    // The flow decides on its next step when the import closes, so both entries must be in the
    // books before this line.
    rootModel->shell()->setImportingStatement(false);
    ASSERT_EQ(rules->step(), "payoff");
    EXPECT_EQ(rules->payoffTitle(), "Here's Acme Co so far.");
    EXPECT_EQ(rules->moneyIn(), "$1,235");
    EXPECT_EQ(rules->moneyOut(), "$-50");
    rules->skipToWarning();
    EXPECT_EQ(rules->step(), "warning");
}

TEST(FirstRunMoney, WholeUnitsInTheLocalesGroupingAfterTheBooksSign) {
    struct Case {
        double amount;
        const char* sign;
        const char* shown;
    };
    // 1234.56 rounds up to 1,235 and 1,000,000.4 rounds down. The minus stands after the currency
    // sign, and zero gets none. The sign comes from the books and the grouping from the locale, so
    // pounds appear under en_AU too.
    for (const Case& c : {Case{1234.56, "$", "$1,235"}, Case{-50, "$", "$-50"}, Case{0, "$", "$0"},
                          Case{1'000'000.4, "$", "$1,000,000"}, Case{4800, "\u00a3", "\u00a34,800"}})
        EXPECT_EQ(FirstRunModel::money(c.amount, "en_AU", c.sign), QString::fromUtf8(c.shown)) << c.amount;
}

}  // namespace
}  // namespace vorstel::testing
