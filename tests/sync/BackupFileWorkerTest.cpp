/*
 * Runs backup exports and imports on a worker and checks what reaches the file, the store and the
 * safety archive. The fixture's store is wired to a real archive, so replacing its books asks for
 * a safety copy that can be counted on disk. Work started here finishes through callbacks on the
 * main queue, so a test must let the workers go idle and then run that queue before it looks at a
 * result. The last test leaves out the backup worker and drives the archive directly, to pin down
 * when one copy may answer two requests.
 */
#include "sync/BackupFileWorker.h"

#include "store/transactions/TransactionOperations.h"
#include "sync/BackupFilesFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorstel::testing {
namespace {

// Books whose replacements the archive guards, as in the application, and the worker over them.
class BackupFileWorkerTest : public BackupFilesFixture {
protected:
    // The first call also makes the service and the archive, if they are not there yet, because
    // the worker is built over both. Later calls return the same worker.
    BackupFileWorker& worker() {
        if (!worker_) worker_ = std::make_unique<BackupFileWorker>(service(), &archive(), mainQueue);
        return *worker_;
    }
    // Three transactions, one with a receipt file.
    std::unique_ptr<AccountingStore> guardedBooks() {
        // Takes the usual store services and swaps in the real archive, so the store's own safety
        // call writes files under root/Backups.
        auto withArchive = services();
        withArchive.backups = &archive();
        auto store = std::make_unique<AccountingStore>(withArchive, true);
        writeReceipt("R1.jpg", "receipt-one");
        Transaction withReceipt = expense("Paper", 12.5, day(-1));
        withReceipt.documentAttachmentUrl = "R1.jpg";
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(withReceipt));
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 30, day(-2))));
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Cable", 5, day(-3))));
        finishSaves();
        return store;
    }
    // Runs both workers, the save queue and the main queue until `done` holds (a step may hop
    // between them).
    template <class Done>
    void settle(Done done) {
        // The limit of 50 rounds turns a callback that does not come into a failed assertion
        // instead of an endless loop. The main queue runs last in a round, so completions posted
        // by the workers in that round are picked up at once.
        for (int round = 0; round < 50 && !done(); ++round) {
            worker().waitUntilIdle();
            archive().waitForWorker();
            saveQueue.waitUntilIdle();
            mainQueue.runPending();
        }
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_TRUE(done());
    }
    // Reads the file back with the keys of this device and no recovery key. An unreadable file
    // records a failure and counts as 0.
    std::size_t transactionsIn(const std::filesystem::path& file) {
        auto read = service().readLocalBackup(file, std::nullopt);
        EXPECT_TRUE(read) << file;
        return read ? read->payload.transactions.size() : 0;
    }

    // As a member of the derived class it is destroyed before the fixture's archive, service and
    // folder, which it was built over.
    std::unique_ptr<BackupFileWorker> worker_;
};

TEST_F(BackupFileWorkerTest, AnExportHoldsTheBooksAsTheyStoodWhenAskedAndReportsOnTheMainQueue) {
    auto store = guardedBooks();
    // The main thread's share only shares the lists: a change made before the worker writes
    // copies them, and the file keeps the books as they were.
    auto prepared = service().prepareExport(*store, screenExport());
    ASSERT_TRUE(prepared);
    // One transaction goes and one comes, so the store still holds three. The count alone could
    // not tell the old books from the changed ones; the missing "Later" title does.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(store->transactions().front().id));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Later", 1, day(0))));
    auto written = CloudSyncService::writePreparedExport(std::move(*prepared));
    ASSERT_TRUE(written.file) << written.failure.value_or("");
    auto read = service().readLocalBackup(*written.file, std::nullopt).value();
    EXPECT_EQ(read.payload.transactions.size(), 3u);
    for (const auto& transaction : read.payload.transactions) EXPECT_NE(transaction.title, "Later");
    ASSERT_TRUE(read.payload.receiptFiles);
    EXPECT_TRUE(read.payload.receiptFiles->contains("R1.jpg"));

    std::optional<CloudSyncService::ExportOutcome> outcome;
    std::thread::id reportedOn;
    worker().exportBooks(*store, screenExport(), [&](CloudSyncService::ExportOutcome done) {
        reportedOn = std::this_thread::get_id();
        outcome = std::move(done);
    });
    // Lets the worker finish writing without running the main queue, which separates "written"
    // from "reported".
    worker().waitUntilIdle();
    EXPECT_FALSE(outcome) << "the outcome waits for the main queue";
    mainQueue.runPending();
    ASSERT_TRUE(outcome);
    // Equal ids mean the callback ran inside runPending on the test's own thread, not on the
    // worker.
    EXPECT_EQ(reportedOn, std::this_thread::get_id());
    ASSERT_TRUE(outcome->file) << outcome->failure.value_or("");
    EXPECT_EQ(transactionsIn(*outcome->file), store->transactions().size());
}

TEST_F(BackupFileWorkerTest, AnImportWritesOneSafetyCopyOfTheBooksItReplacesThenReplacesThem) {
    auto store = guardedBooks();
    const auto file = service().exportLocalBackup(*store, screenExport()).file.value();
    // The file holds three transactions and the store now holds four. After the import, three in
    // the store shows that the file was applied, and four in the safety copy shows that it was
    // taken before the replacement.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("After the backup", 7, day(0))));

    std::optional<CloudSyncService::LocalImportResult> result;
    worker().importBackup(file, *store, false, [&](CloudSyncService::LocalImportResult done) { result = done; });
    settle([&] { return result.has_value(); });
    ASSERT_TRUE(result->success) << result->errorMessage.value_or("");
    EXPECT_EQ(result->transactionCount, 3);
    EXPECT_EQ(store->transactions().size(), 3u);

    const auto copies = archive().list();
    ASSERT_EQ(copies.size(), 1u) << "the store's own safety call takes the copy just written";
    EXPECT_EQ(transactionsIn(copies.front().path), 4u) << "the copy holds the books that were replaced";
}

TEST_F(BackupFileWorkerTest, AnImportThatCannotCopyTheBooksFirstOrIsNotAcceptedReplacesNothing) {
    auto store = guardedBooks();
    const auto file = service().exportLocalBackup(*store, screenExport()).file.value();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("After the backup", 7, day(0))));
    // Encoding the payload without sealing it gives plain JSON, which needs the person's consent;
    // half of a sealed file gives the damaged case.
    auto payload = AccountingSyncPayload::fromSnapshot(Uuid::random(), Uuid::random(), store->currentSnapshot(), {},
                                                       clock->now(), std::nullopt, {});
    const auto plain = root / "plain.json";
    writeText(plain, payload.encode(SyncPayloadForm::backupFile).value());
    const auto damaged = root / "damaged.vorstel";
    const std::string sealed = fileText(file);
    writeText(damaged, sealed.substr(0, sealed.size() / 2));

    const auto import = [&](const std::filesystem::path& from, bool acceptUnsealed) {
        std::optional<CloudSyncService::LocalImportResult> result;
        worker().importBackup(from, *store, acceptUnsealed,
                              [&](CloudSyncService::LocalImportResult done) { result = done; });
        settle([&] { return result.has_value(); });
        // If settle gave up, there is no result; the default one lets the test go on to its own
        // checks instead of reading an empty optional.
        return result.value_or(CloudSyncService::LocalImportResult{});
    };

    auto asked = import(plain, false);
    EXPECT_TRUE(asked.needsUnsealedConsent);
    auto broken = import(damaged, false);
    const CloudSyncService::BackupReadFailure corrupt{CloudSyncService::BackupReadError::corrupt, {}};
    EXPECT_EQ(broken.errorMessage, corrupt.description());
    EXPECT_TRUE(archive().list().empty()) << "no safety copy for a file that is not applied";

    // The archive's folder cannot be made while a file has its name, so the safety copy fails.
    // This has to come before a first copy creates the folder, as a file cannot be opened for
    // writing over a directory.
    writeText(root / "Backups", "a file where the folder should be");
    // With the receipt gone, its return would show that the import wrote receipts before it had
    // its safety copy.
    ASSERT_TRUE(receiptStore.deleteReceipt("R1.jpg"));
    auto refused = import(file, false);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.errorMessage, CloudSyncService::safetyCopyFailedSentence);
    EXPECT_EQ(receiptStore.hasReceipt("R1.jpg"), false) << "nothing of the backup was written";
    EXPECT_EQ(store->transactions().size(), 4u);
}

TEST_F(BackupFileWorkerTest, ACopyMadeAheadAnswersTheStoresCallOnlyForTheSameBooksWhileItsCompletionRuns) {
    auto store = guardedBooks();
    std::vector<bool> answers;
    bool ran = false;
    // Asks for a copy, notes the answer and then runs the next step inside the completion, so a
    // nested call is made while the outer copy still counts.
    const auto copy = [&](std::string_view reason, std::function<void()> then) {
        archive().safetySnapshotThen(*store, reason, [&answers, then = std::move(then)](bool written) {
            answers.push_back(written);
            then();
        });
    };
    // The store's own call, made as the guarded step goes on inside the completion, is answered at
    // once without a second file.
    copy("before-import", [&] { copy("before-restore", [&] { ran = true; }); });
    EXPECT_TRUE(answers.empty()) << "written on the worker";
    settle([&] { return ran; });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(archive().list().size(), 1u);

    // The books have not changed since the first copy, yet a request made after that completion
    // ended writes a second file.
    ran = false;
    copy("before-logout", [&] { ran = true; });
    settle([&] { return ran; });
    EXPECT_EQ(archive().list().size(), 2u) << "the copy ahead counted only while its completion ran";

    ran = false;
    copy("before-import", [&] {
        // Changing the books inside the completion means the copy just made no longer matches
        // them. The outer call adds file three and the nested one file four.
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Changed meanwhile", 2, day(0))));
        copy("before-restore", [&] { ran = true; });
    });
    settle([&] { return ran; });
    const auto copies = archive().list();
    ASSERT_EQ(copies.size(), 4u) << "changed books get a copy of their own";
}

}  // namespace
}  // namespace vorstel::testing
