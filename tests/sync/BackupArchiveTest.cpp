/*
 * Checks which backups are kept, when they are written and what the user is told when they can't
 * be. The retention tests work on made-up dates alone; the others write real files below the
 * fixture's root, with its clock, settings, key store and main queue under their control. A daily
 * backup takes three steps: the call hands the books over, a worker writes the file, and the main
 * queue takes the outcome. Tests must drive these in that order before looking at settings or
 * messages. A safety snapshot is finished when its call returns.
 */
#include "sync/BackupArchive.h"

#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "sync/BackupFilesFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace vorstel::testing {
namespace {

using Files = std::vector<BackupArchive::DatedFile>;
// Seconds in 24 hours; adding it moves a date by a fixed time, not by a calendar day.
constexpr double kDay = 86'400;

// Names for the retention tests, which pass only pairs of path and date; no such file exists on
// disk.
std::filesystem::path named(int i) { return "f" + std::to_string(i) + ".vorstel"; }

std::set<std::filesystem::path> keptOf(const Files& files, Date now, const Calendar& calendar, std::string_view keep) {
    return BackupArchive::retained(files, now, calendar, keep);
}

TEST(BackupRetention, FortyDailyFilesKeepSevenDaysFourWeeksTwelveMonthsAndTheLastTwoDays) {
    const Calendar calendar = Calendar::make("Australia/Sydney").value();
    const Date now = Date::fromReferenceSeconds(800'000'000);
    Files files;
    // The index is the age in days and the list runs from newest to oldest. The extra 60 seconds
    // keep the first file from being dated exactly now.
    for (int i = 0; i < 40; ++i) files.push_back({named(i), now.addingSeconds(-i * kDay - 60)});
    const auto kept = keptOf(files, now, calendar, "standard");
    // Days 0-6; the newest of each of the 4 most recent weeks; of the months (May and April here,
    // and March for day 39 and earlier); the 48-hour rule adds nothing beyond day 1.
    std::set<std::filesystem::path> expected;
    for (int i = 0; i < 7; ++i) expected.insert(named(i));
    // Works out the expected set separately from the archive: since the files run from newest to
    // oldest, the first one met in a week or month is its newest. Weeks stop at four; months need
    // no limit here, as forty days touch far fewer than twelve.
    std::vector<Calendar::WeekOfYear> weeks;
    std::vector<std::pair<int, int>> months;
    for (int i = 0; i < 40; ++i) {
        auto week = calendar.weekOfYear(files[i].date);
        if (weeks.size() < 4 && std::find(weeks.begin(), weeks.end(), week) == weeks.end()) {
            weeks.push_back(week);
            expected.insert(named(i));
        }
        auto parts = calendar.components(files[i].date);
        std::pair month(parts.year, parts.month);
        if (std::find(months.begin(), months.end(), month) == months.end()) {
            months.push_back(month);
            expected.insert(named(i));
        }
    }
    EXPECT_EQ(kept, expected);
    // The bounds guard against a mistake shared by both calculations. At most 7 days, 4 weeks and
    // 3 months add up to 14. At least 9 remain, because the newest files of the third and fourth
    // week are always 8 or more days old and so come on top of the seven.
    EXPECT_LT(kept.size(), 15u);
    EXPECT_GE(kept.size(), 9u);

    EXPECT_EQ(keptOf(files, now, calendar, "all").size(), 40u);
    // Only the first thirty files are required here; whether the setting keeps older ones as well
    // is left open.
    const auto thirty = keptOf(files, now, calendar, "30");
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(thirty.contains(named(i))) << i;
    // A setting the archive doesn't know falls back to the standard rule, even one that looks like
    // a number of days.
    for (std::string_view other : {"", "junk", "7"}) EXPECT_EQ(keptOf(files, now, calendar, other), kept) << other;
}

TEST(BackupRetention, EdgeFilesTable) {
    const Calendar calendar = Calendar::make("Australia/Sydney").value();
    const Date now = Date::fromReferenceSeconds(800'000'000);
    // Two on one day, 5 days ago: the newer wins every pass; the older only if under 48 hours.
    Files sameDay{{"newer", now.addingSeconds(-5 * kDay)}, {"older", now.addingSeconds(-5 * kDay - 3600)}};
    // Eight files from 40 to 320 days old give the passes a longer history, in which "older" is
    // still dropped: at 121 hours it is past the 48-hour rule, and "newer" stands for the same
    // day, week and month.
    for (int i = 1; i <= 8; ++i) sameDay.push_back({named(i), now.addingSeconds(-i * 40 * kDay)});
    auto kept = keptOf(sameDay, now, calendar, "standard");
    EXPECT_TRUE(kept.contains("newer"));
    EXPECT_FALSE(kept.contains("older"));

    // Both files share a day, week and month, so those passes would keep just one; the 48-hour
    // rule has to save the other.
    Files young{{"a", now.addingSeconds(-3600)}, {"b", now.addingSeconds(-7200)}};
    EXPECT_EQ(keptOf(young, now, calendar, "standard").size(), 2u) << "both are under 48 hours";

    // The limits count periods that hold a file, not time back from now. Three files more than a
    // year old use only three of the seven days, so all of them stay.
    Files old{{"y1", now.addingSeconds(-400 * kDay)},
              {"y2", now.addingSeconds(-500 * kDay)},
              {"y3", now.addingSeconds(-600 * kDay)}};
    EXPECT_EQ(keptOf(old, now, calendar, "standard").size(), 3u);

    // A date ahead of now, as after a clock change, must not get a file deleted.
    Files future{{"ahead", now.addingSeconds(30 * kDay)}};
    // Files in twelve and more months, so the month pass ends before the undated one.
    for (int i = 0; i < 14; ++i) future.push_back({named(i), now.addingSeconds(-i * 31 * kDay - 60)});
    // As the oldest of sixteen files it comes last, when the others have used up the day, week and
    // month limits.
    future.push_back({"undated", Date::fromReferenceSeconds(-63'113'904'000.0)});
    kept = keptOf(future, now, calendar, "standard");
    EXPECT_TRUE(kept.contains("ahead"));
    EXPECT_FALSE(kept.contains("undated")) << "an unreadable date counts as the distant past";
}

// Adds helpers to the backup fixture: books worth backing up, one complete daily run, and a sorted
// folder listing.
class BackupArchiveTest : public BackupFilesFixture {
protected:
    // The entry matters, because books without any are not backed up. A failed insert is recorded
    // by the expectation, but the store is returned all the same.
    std::unique_ptr<AccountingStore> booksWithOneEntry() {
        auto store = makeStore();
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 12.5, day(0))));
        return store;
    }
    // The daily backup under way is written and its outcome taken on the main queue.
    void daily(AccountingStore& store) {
        archive().writeDailyIfDue(store);
        // The worker must be done before the queue runs; otherwise its outcome might not be
        // waiting there yet, and the settings and messages would still be the old ones.
        archive().waitForWorker();
        mainQueue.runPending();
    }
    // Sorted, because directory order is unspecified. With the error code a missing folder gives
    // an empty list instead of an exception.
    std::vector<std::string> names(const std::filesystem::path& folder) const {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(BackupArchiveTest, ADailyBackupIsWrittenOncePerDayAndAnotherTheNextDay) {
    auto store = booksWithOneEntry();
    archive().writeDailyIfDue(*store);
    archive().writeDailyIfDue(*store);  // one under way already
    archive().waitForWorker();
    mainQueue.runPending();
    daily(*store);  // one written today already
    ASSERT_EQ(archive().list().size(), 1u);
    const auto name = archive().list().front().path.filename().string();
    // The business id can be read back from the file name, which is what lets pruning tell
    // businesses apart.
    EXPECT_EQ(BackupArchive::archiveBusiness(name), accounts.business->id.text()) << name;
    EXPECT_TRUE(settings.doubleValue(BackupArchive::lastDailyKey));

    clock->set(clock->now().addingSeconds(kDay));
    daily(*store);
    EXPECT_EQ(archive().list().size(), 2u);
}

// With nothing to save, a snapshot reports success without a file, so the step it precedes isn't
// held up. The daily run leaves its date unset, so the day doesn't count as done.
TEST_F(BackupArchiveTest, NoBooksMeansNoDailyFileAndASafetySnapshotThatSucceedsUnwritten) {
    auto store = makeStore();
    daily(*store);
    EXPECT_TRUE(archive().safetySnapshot(*store, "before-restore"));
    EXPECT_TRUE(archive().list().empty());
    EXPECT_FALSE(settings.contains(BackupArchive::lastDailyKey));
}

TEST_F(BackupArchiveTest, AutomaticBackupsOffStopsDailyFilesOnly) {
    auto store = booksWithOneEntry();
    settings.setBool(BackupArchive::autoKey, false);
    daily(*store);
    EXPECT_TRUE(archive().list().empty());
    // The setting governs the daily run alone; a safety copy is still made before a risky step.
    EXPECT_TRUE(archive().safetySnapshot(*store, "before-logout"));
    EXPECT_EQ(archive().list().size(), 1u);
}

TEST_F(BackupArchiveTest, TwoSafetyCopiesInOneSecondAreBothKept) {
    auto store = booksWithOneEntry();
    ASSERT_TRUE(archive().safetySnapshot(*store, "before-restore"));
    ASSERT_TRUE(archive().safetySnapshot(*store, "before-restore"));
    const auto files = names(root / "Backups");
    ASSERT_EQ(files.size(), 2u);
    // Both names carry the same time because the clock stands still, so the second copy gets "-2".
    // It sorts first, since '-' comes before '.' in ASCII.
    EXPECT_TRUE(files[0].ends_with("_161320-2.vorstel")) << files[0];
    EXPECT_TRUE(files[1].ends_with("_161320.vorstel")) << files[1];
}

TEST_F(BackupArchiveTest, AFailingWriteLogsAndKeepsTheDate) {
    auto store = booksWithOneEntry();
    // A last backup 24 hours ago makes one due now, so the run really reaches the failing write.
    settings.setDouble(BackupArchive::lastDailyKey, clock->now().addingSeconds(-kDay).secondsSinceReference);
    // A plain file where the folder belongs makes the write fail whatever rights the user running
    // the tests has.
    writeText(root / "Backups", "a file where the folder should be");
    LogCapture log;
    daily(*store);
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[BackupArchive] daily: write failed"), lines.end());
    // The old date stays, so the backup remains due and can be tried again.
    EXPECT_EQ(settings.doubleValue(BackupArchive::lastDailyKey),
              clock->now().addingSeconds(-kDay).secondsSinceReference);
    EXPECT_FALSE(archive().safetySnapshot(*store, "before-restore"));
}

TEST_F(BackupArchiveTest, AFailedDailyBackupIsToldUntilOneIsWritten) {
    auto store = booksWithOneEntry();
    // Counts the calls to the handler: one when the problem appears and one when it goes away.
    int heard = 0;
    archive().onPausedChange([&] { ++heard; });
    writeText(root / "Backups", "a file where the folder should be");
    daily(*store);
    ASSERT_TRUE(archive().dailyProblem());
    EXPECT_TRUE(archive().dailyProblem()->starts_with("The last automatic backup could not be written (could not "))
        << *archive().dailyProblem();
    // The end of the sentence holds the system's own text for a path whose parent is a file.
    EXPECT_TRUE(archive().dailyProblem()->ends_with("Not a directory). Vorstel will try again."))
        << *archive().dailyProblem();
    EXPECT_EQ(archive().notice(), archive().dailyProblem());
    EXPECT_EQ(heard, 1);

    std::filesystem::remove(root / "Backups");
    // Runs at the same clock time as the failed attempt. It is allowed because a failure records
    // no date.
    daily(*store);
    EXPECT_FALSE(archive().dailyProblem());
    EXPECT_FALSE(archive().notice());
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(archive().list().size(), 1u);
}

// Checks the singular and plural forms, and that names after the third give way to an ellipsis
// while the count still covers all four.
TEST(BackupArchiveSentences, LeftOutReceiptsAreCountedAndTheFirstThreeNamed) {
    EXPECT_EQ(BackupArchive::receiptsLeftOutSentence({"A.jpg"}),
              "The last automatic backup left out 1 receipt file over its 150 MB limit for receipts (A.jpg).");
    EXPECT_EQ(BackupArchive::receiptsLeftOutSentence({"A.jpg", "B.pdf", "C.png", "D.jpg"}),
              "The last automatic backup left out 4 receipt files over its 150 MB limit for receipts (A.jpg, B.pdf, "
              "C.png, …).");
}

TEST_F(BackupArchiveTest, DailyBackupsPauseWithASentenceWhileTheLedgerFailsOrNoKeyCanBeHad) {
    auto store = booksWithOneEntry();
    // The verdict is taken when the ledger is verified, so the check has to be run after each
    // change to the chain's problems; changing them alone would not reach the store.
    chain.problems = {LedgerIntegrity::Problem::modified(Uuid::random())};
    store->verifyLedgerIntegrity();  // as start-up checks the books
    daily(*store);
    EXPECT_EQ(archive().pausedReason(), "Automatic backups are paused because the ledger failed its integrity check.");
    EXPECT_TRUE(archive().list().empty());

    chain.problems.clear();
    store->verifyLedgerIntegrity();
    // From here the ledger is sound and only the keyring fails, so the reason given must change
    // with the cause.
    secrets->setFailing();
    keys = std::make_shared<LocalKeyStore>(secrets);
    // Dropped so that the next `archive()` call works with the new key store instead of the one
    // used so far.
    archive_.reset();
    sync.reset();
    daily(*store);
    EXPECT_EQ(archive().pausedReason(), "Automatic backups are paused because no keyring is available.");
    // A safety copy refused meanwhile says what to do about it.
    EXPECT_EQ(archive().safetyCopyRefusal("Nothing was copied."),
              "Nothing was copied. " + std::string(BackupArchive::keyringAdvice));

    // The same archive recovers once the keyring answers; nothing is rebuilt, so a refusal must
    // not be remembered for good.
    secrets->setFailing(std::nullopt);
    daily(*store);
    EXPECT_FALSE(archive().pausedReason());
    EXPECT_EQ(archive().safetyCopyRefusal("Nothing was copied."), "Nothing was copied.");
    EXPECT_EQ(archive().list().size(), 1u);
}

// Mixes three kinds of files in one folder: daily files of another business, files with names the
// archive doesn't write, and one fresh safety copy. Taking that copy is what sets off the pruning.
TEST_F(BackupArchiveTest, PruningRunsPerBusinessAndTouchesOnlyNamesTheArchiveWrote) {
    auto store = booksWithOneEntry();
    const auto folder = root / "Backups";
    const std::string other = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    // Another business's forty daily files, and files the archive never wrote.
    for (int i = 0; i < 40; ++i) {
        // Ages run from 3 to 42 days, so none of the forty is saved by the 48-hour rule.
        const Date at = clock->now().addingSeconds(-(i + 3) * kDay);
        const auto path = folder / CloudSyncService::backupFileName("Other", at, sydney, true, other);
        writeText(path, "x");
        // Gives the file the time its name states; otherwise all forty would carry the moment of
        // the test run. The detour through `file_clock` is needed because `last_write_time` takes
        // that clock's time points.
        const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::seconds>(
            std::chrono::seconds(static_cast<std::int64_t>(at.unixSeconds()))));
        std::filesystem::last_write_time(path, when);
    }
    writeText(folder / "Vorstel_Backup_Mine_2026-01-01.vorstel", "saved by hand");
    writeText(folder / "UPPER.VORSTEL", "x");
    ASSERT_TRUE(archive().safetySnapshot(*store, "before-restore"));

    const auto left = names(folder);
    EXPECT_NE(std::find(left.begin(), left.end(), "Vorstel_Backup_Mine_2026-01-01.vorstel"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "UPPER.VORSTEL"), left.end());
    std::size_t otherLeft = 0;
    for (const auto& name : left)
        if (BackupArchive::archiveBusiness(name) == other) ++otherLeft;
    // More than seven must stay, since weeks and months add to the seven days; fewer than forty
    // shows that something was pruned.
    EXPECT_GT(otherLeft, 7u);
    EXPECT_LT(otherLeft, 40u) << "the other business's files fall under its own rule";
    // The list covers the archive's own files for every business, so it holds the other one's
    // survivors and the new copy, but not the two foreign names.
    EXPECT_EQ(archive().list().size(), otherLeft + 1);
}

TEST_F(BackupArchiveTest, TheChosenFolderGetsACopyButNeverOverAFileOfThatName) {
    auto store = booksWithOneEntry();
    const auto chosen = root / "Chosen";
    std::filesystem::create_directories(chosen);
    settings.setText(BackupArchive::extraFolderKey, chosen.string());
    ASSERT_TRUE(archive().safetySnapshot(*store, "before-restore"));
    const auto written = archive().newest()->path;
    EXPECT_EQ(names(chosen), std::vector<std::string>{written.filename().string()});

    // Replaces the copy made a moment ago with other text, so an overwrite by the second copy
    // would show in the content.
    writeText(chosen / written.filename(), "already here");
    LogCapture log;
    archive().copyToChosenFolder(written);
    const auto lines = log.lines();
    EXPECT_EQ(fileText(chosen / written.filename()), "already here");
    // The refusal is logged exactly once, and the call itself reports nothing to its caller.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[BackupArchive] chosen folder copy failed: ")) << lines[0];
}

// A keyring that notes which threads asked it anything; a locked one answers nothing.
class ThreadNotingSecretStore final : public SecretStore {
public:
    explicit ThreadNotingSecretStore(bool locked = false) : locked(locked) {}
    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        // Noted before the lock is checked, so that refused requests are recorded too.
        note();
        if (locked) return makeFailure(refusal());
        return inner.read(service, account);
    }
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override {
        note();
        if (locked) return makeFailure(refusal());
        return inner.write(service, account, bytes);
    }
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        note();
        if (locked) return makeFailure(refusal());
        return inner.remove(service, account);
    }
    // Returns a copy made under the lock, so the test can go through it while the worker might
    // still add to the original.
    std::vector<std::thread::id> askedFrom() {
        std::lock_guard lock(mutex);
        return threads;
    }

private:
    void note() {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
    }
    // The code for a keyring that may not ask the user, which is a refusal and not the same as an
    // entry that doesn't exist.
    static SecretStoreError refusal() { return {kSecretStoreInteractionNotAllowed, "the keyring is locked"}; }
    bool locked;
    InMemorySecretStore inner;
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

// The daily backup asks the keyring for its key, prunes and copies into the chosen folder on its
// worker: the main thread only hands the books over, and once the worker is done the copy is
// there before the main queue has run anything.
TEST_F(BackupArchiveTest, TheDailyBackupAsksTheKeyringAndCopiesOnItsWorker) {
    auto noting = std::make_shared<ThreadNotingSecretStore>();
    // Replaced before the archive is first used in this test, so every request for the key goes
    // through the noting store.
    keys = std::make_shared<LocalKeyStore>(noting);
    auto store = booksWithOneEntry();
    const auto chosen = root / "Chosen";
    std::filesystem::create_directories(chosen);
    settings.setText(BackupArchive::extraFolderKey, chosen.string());

    // Goes through the steps by hand instead of calling `daily`, because the checks below have to
    // look between the worker's end and the main queue's turn.
    archive().writeDailyIfDue(*store);
    archive().waitForWorker();
    const auto asked = noting->askedFrom();
    // Without this the loop below would pass even if the keyring had never been asked.
    ASSERT_FALSE(asked.empty());
    for (const auto& thread : asked) EXPECT_NE(thread, std::this_thread::get_id()) << "the keyring was asked here";
    ASSERT_EQ(archive().list().size(), 1u);
    EXPECT_EQ(names(chosen), std::vector<std::string>{archive().list().front().path.filename().string()})
        << "copied on the worker";
    EXPECT_FALSE(settings.contains(BackupArchive::lastDailyKey)) << "the outcome waits for the main queue";

    mainQueue.runPending();
    EXPECT_TRUE(settings.contains(BackupArchive::lastDailyKey));
    EXPECT_EQ(archive().pausedReason(), std::nullopt);
    EXPECT_EQ(archive().dailyProblem(), std::nullopt);
}

// Without a key from the keyring the daily backup is paused with its reason, once the worker has
// asked, and nothing is written.
TEST_F(BackupArchiveTest, WithoutAKeyTheDailyBackupIsPausedForTheKeyring) {
    auto locked = std::make_shared<ThreadNotingSecretStore>(true);
    keys = std::make_shared<LocalKeyStore>(locked);
    auto store = booksWithOneEntry();
    daily(*store);
    for (const auto& thread : locked->askedFrom())
        EXPECT_NE(thread, std::this_thread::get_id()) << "the keyring was asked here";
    EXPECT_EQ(archive().pausedReason(), std::string(BackupArchive::pausedForKeyring));
    // A locked keyring counts as a pause, not as a failed write, so only one of the two messages
    // is set.
    EXPECT_EQ(archive().dailyProblem(), std::nullopt);
    EXPECT_TRUE(archive().list().empty());
    EXPECT_FALSE(settings.contains(BackupArchive::lastDailyKey));
}

TEST_F(BackupArchiveTest, SchedulingTwiceLeavesOneTimerThatRunsTheDailyCheck) {
    auto store = booksWithOneEntry();
    // Lets the saves caused by the new entry finish first; their tasks on the queue would
    // otherwise disturb the count taken next.
    finishSaves();
    const int before = mainQueue.pendingCount();
    archive().scheduleBackground(*store);
    archive().scheduleBackground(*store);
    EXPECT_EQ(mainQueue.pendingCount(), before + 1);
    // Moves the test queue's time ahead without waiting. The timer then starts the daily check,
    // which still needs the worker and another turn of the queue before its outcome is in.
    mainQueue.advance(std::chrono::hours(6));
    archive().waitForWorker();
    mainQueue.runPending();
    EXPECT_EQ(archive().list().size(), 1u);
    EXPECT_EQ(mainQueue.pendingCount(), before + 1) << "armed again for the next six hours";
}

TEST_F(BackupArchiveTest, AnUnreadableFolderListsNothing) {
    writeText(root / "Backups", "not a folder");
    EXPECT_TRUE(archive().list().empty());
    std::filesystem::remove(root / "Backups");
    std::filesystem::create_directories(root / "Backups");
    // A link back to its own folder has a backup's extension but leads to a directory, so it must
    // be neither listed nor followed.
    std::filesystem::create_directory_symlink(root / "Backups", root / "Backups" / "loop.vorstel");
    EXPECT_TRUE(archive().list().empty());
}

}  // namespace
}  // namespace vorstel::testing
