// The file layer that gathers a commit's log writes: what one connection commits is there for the
// others at once (even without a sync, which the books never go without), and a transaction too
// large for memory reads back what it wrote, before and after its commit. A connection that paces
// its writes to the books file syncs them as a checkpoint copies the log in, not only at its end.
// Room written past a log's end, from any thread, is never read as frames (before or after a crash)
// and never lands on one.

#include "ledger/BatchedLogVfs.h"
#include "ledger/SqliteConnection.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

std::int64_t single(SqliteConnection& db, const std::string& sql) {
    auto query = db.prepare(sql);
    return query.step() ? query.columnInt(0) : -1;
}

std::unique_ptr<SqliteConnection> logged(const std::filesystem::path& file, std::string_view synchronous) {
    auto db = SqliteConnection::openFile(file);
    db->execute("PRAGMA journal_mode = WAL");
    db->execute(std::string("PRAGMA synchronous = ") + std::string(synchronous));
    EXPECT_TRUE(BatchedLogVfs::gatherLogWrites(db->handle()));
    return db;
}

TEST(BatchedLogVfs, EachCommitIsReadByAnotherConnectionAtOnceSyncedOrNot) {
    // Without a sync the only moment the gathered frames can reach the file is before the shared
    // index names them; a reader that met the index first would read frames the log lacks.
    for (const std::string_view synchronous : {"OFF", "NORMAL", "FULL"}) {
        testing::TempFolder folder;
        const auto file = folder.path() / "books.sqlite";
        auto writer = logged(file, synchronous);
        writer->execute("CREATE TABLE rows (n INTEGER NOT NULL, payload BLOB NOT NULL)");
        auto reader = SqliteConnection::openReader(file);
        for (std::int64_t n = 1; n <= 40; ++n) {
            {
                SqliteTransaction transaction(*writer);
                auto insert = writer->prepare("INSERT INTO rows (n, payload) VALUES (?, zeroblob(3000))");
                insert.bind(1, n).run();
                transaction.commit();
            }
            ASSERT_EQ(single(*reader, "SELECT count(*) FROM rows"), n) << synchronous;
            ASSERT_EQ(single(*reader, "SELECT sum(n) FROM rows"), n * (n + 1) / 2) << synchronous;
        }
    }
}

TEST(BatchedLogVfs, ATransactionLargerThanItsCacheReadsBackWhatItWrote) {
    testing::TempFolder folder;
    const auto file = folder.path() / "books.sqlite";
    {
        auto writer = logged(file, "FULL");
        writer->execute("PRAGMA cache_size = 8");  // pages spill into the log mid-transaction
        writer->execute("CREATE TABLE rows (n INTEGER NOT NULL, payload BLOB NOT NULL)");
        SqliteTransaction transaction(*writer);
        for (std::int64_t n = 1; n <= 2000; ++n) {
            auto insert = writer->prepare("INSERT INTO rows (n, payload) VALUES (?, randomblob(900))");
            insert.bind(1, n).run();
        }
        // Pages already in the log are changed again, and read back, before the commit.
        writer->execute("UPDATE rows SET n = n + 1 WHERE n % 3 = 0");
        EXPECT_EQ(single(*writer, "SELECT count(*) FROM rows"), 2000);
        EXPECT_EQ(single(*writer, "SELECT sum(n) FROM rows"), 2000 * 2001 / 2 + 666);
        transaction.commit();
        auto reader = SqliteConnection::openReader(file);
        EXPECT_EQ(single(*reader, "SELECT sum(n) FROM rows"), 2000 * 2001 / 2 + 666);
    }
    // Closed (the log moved into the file) and opened again.
    auto again = SqliteConnection::openFile(file);
    auto check = again->prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), "ok");
    EXPECT_EQ(single(*again, "SELECT sum(n) FROM rows"), 2000 * 2001 / 2 + 666);
    EXPECT_EQ(single(*again, "SELECT sum(length(payload)) FROM rows"), 2000 * 900);
}

TEST(BatchedLogVfs, APacedCheckpointSyncsTheBooksFileAsItCopiesTheLogIn) {
    // About 4 MiB of pages in the log, moved into the file by a connection that syncs the books
    // file every 256 KiB, then by one that does not: the first syncs as it goes, the second only
    // the log and the file once each. Both leave the same whole books.
    constexpr std::int64_t kPace = 256 * 1024;
    std::vector<std::uint64_t> syncs;
    for (const bool paced : {true, false}) {
        testing::TempFolder folder;
        const auto file = folder.path() / "books.sqlite";
        auto writer = logged(file, "FULL");
        writer->execute("PRAGMA wal_autocheckpoint = 0");
        writer->execute("CREATE TABLE rows (n INTEGER NOT NULL, payload BLOB NOT NULL)");
        {
            SqliteTransaction transaction(*writer);
            for (std::int64_t n = 1; n <= 1000; ++n)
                writer->prepare("INSERT INTO rows (n, payload) VALUES (?, randomblob(4000))").bind(1, n).run();
            transaction.commit();
        }
        auto mover = SqliteConnection::openFile(file);
        mover->execute("PRAGMA synchronous = FULL");
        if (paced) {
            ASSERT_TRUE(BatchedLogVfs::paceBooksWrites(mover->handle(), kPace));
        }
        const std::uint64_t before = BatchedLogVfs::syncsOnThisThread();
        int frames = 0;
        int moved = 0;
        ASSERT_EQ(sqlite3_wal_checkpoint_v2(mover->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &moved),
                  SQLITE_OK);
        EXPECT_EQ(moved, frames);
        EXPECT_GT(frames, 1000);
        syncs.push_back(BatchedLogVfs::syncsOnThisThread() - before);

        auto check = mover->prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.columnText(0), "ok");
        EXPECT_EQ(single(*mover, "SELECT sum(n) FROM rows"), 1000 * 1001 / 2);
        EXPECT_EQ(single(*mover, "SELECT sum(length(payload)) FROM rows"), 1000 * 4000);
    }
    EXPECT_GE(syncs[0], 4 * 1024 * 1024 / kPace);
    EXPECT_EQ(syncs[1], 2U);
}

std::uintmax_t bytesOf(const std::filesystem::path& file) { return std::filesystem::file_size(file); }

// The books and their log as a process killed now would leave them, opened in a folder of their own.
std::unique_ptr<SqliteConnection> openedAfterACrash(const std::filesystem::path& file,
                                                    const std::filesystem::path& into) {
    std::filesystem::copy_file(file, into / "books.sqlite");
    std::filesystem::copy_file(file.string() + "-wal", into / "books.sqlite-wal");
    auto opened = SqliteConnection::openFile(into / "books.sqlite");
    auto check = opened->prepare("PRAGMA integrity_check");
    EXPECT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), "ok");
    return opened;
}

// A table of rows in books whose log nothing moves into the file but a test.
struct RowsInALog {
    testing::TempFolder folder;
    std::filesystem::path file = folder.path() / "books.sqlite";
    std::string log = file.string() + "-wal";
    std::unique_ptr<SqliteConnection> writer = logged(file, "FULL");

    RowsInALog() {
        writer->execute("PRAGMA wal_autocheckpoint = 0");
        writer->execute("CREATE TABLE rows (n INTEGER NOT NULL, payload BLOB NOT NULL)");
    }
};

void commitRows(SqliteConnection& writer, std::int64_t from, std::int64_t to) {
    for (std::int64_t n = from; n <= to; ++n) {
        SqliteTransaction transaction(writer);
        writer.prepare("INSERT INTO rows (n, payload) VALUES (?, randomblob(3000))").bind(1, n).run();
        transaction.commit();
    }
}

TEST(BatchedLogVfs, RoomPastTheLogsEndIsNeverReadAsFramesAfterACrash) {
    constexpr std::int64_t kRoom = 4 * 1024 * 1024;
    struct Case {
        const char* name;
        bool roomFirst;     // room written before the commits, which then write into it
        bool restartedLog;  // the log moved into the file and started again over its older frames
    };
    for (const Case& c : {Case{"room after the frames", false, false}, Case{"commits into the room", true, false},
                          Case{"a restarted log over older frames", true, true}}) {
        RowsInALog books;
        const auto& [folder, file, log, writer] = books;
        std::int64_t rows = 0;
        if (c.restartedLog) {
            commitRows(*writer, 1, 200);
            auto mover = SqliteConnection::openFile(file);
            int frames = 0;
            int moved = 0;
            ASSERT_EQ(sqlite3_wal_checkpoint_v2(mover->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &moved),
                      SQLITE_OK);
            ASSERT_EQ(moved, frames) << c.name;
            rows = 200;
        }
        if (c.roomFirst) {
            ASSERT_FALSE(BatchedLogVfs::extendLog(log, kRoom)) << c.name;
            EXPECT_GE(bytesOf(log), static_cast<std::uintmax_t>(kRoom)) << c.name;
        }
        const auto sizeBefore = bytesOf(log);
        commitRows(*writer, rows + 1, rows + 30);
        rows += 30;
        if (c.roomFirst) EXPECT_EQ(bytesOf(log), sizeBefore) << c.name << ": the commits wrote into the room";
        else ASSERT_FALSE(BatchedLogVfs::extendLog(log, static_cast<std::int64_t>(bytesOf(log)) + kRoom)) << c.name;

        testing::TempFolder crashed;
        auto opened = openedAfterACrash(file, crashed.path());
        EXPECT_EQ(single(*opened, "SELECT count(*) FROM rows"), rows) << c.name;
        EXPECT_EQ(single(*opened, "SELECT sum(n) FROM rows"), rows * (rows + 1) / 2) << c.name;
        // The room is no commit of its own: the next one there is read as the next.
        commitRows(*opened, rows + 1, rows + 1);
        opened.reset();
        EXPECT_EQ(single(*SqliteConnection::openFile(crashed.path() / "books.sqlite"), "SELECT count(*) FROM rows"),
                  rows + 1)
            << c.name;
    }
}

TEST(BatchedLogVfs, RoomWrittenWhileAnotherThreadCommitsNeverLandsOnAFrame) {
    RowsInALog books;
    const auto& file = books.file;
    const std::string log = books.log;
    const auto& writer = books.writer;
    // Room is written a little past the log's end over and over, so its steps keep meeting the
    // commits' frames at the end of the file.
    std::atomic<bool> committing{true};
    std::atomic<int> extended{0};
    std::thread room([&] {
        while (committing) {
            std::error_code error;
            const auto size = static_cast<std::int64_t>(std::filesystem::file_size(log, error));
            if (!error && !BatchedLogVfs::extendLog(log, size + 8 * 1024)) ++extended;
        }
    });
    constexpr std::int64_t kRows = 300;
    commitRows(*writer, 1, kRows);
    committing = false;
    room.join();
    EXPECT_GT(extended.load(), 0);

    auto reader = SqliteConnection::openReader(file);
    EXPECT_EQ(single(*reader, "SELECT sum(n) FROM rows"), kRows * (kRows + 1) / 2);
    testing::TempFolder crashed;
    auto opened = openedAfterACrash(file, crashed.path());
    EXPECT_EQ(single(*opened, "SELECT count(*) FROM rows"), kRows);
    EXPECT_EQ(single(*opened, "SELECT sum(length(payload)) FROM rows"), kRows * 3000);
}

TEST(BatchedLogVfs, RoomForALogThatIsNotThereSaysWhy) {
    testing::TempFolder folder;
    const auto failed = BatchedLogVfs::extendLog(folder.path() / "missing.sqlite-wal", 4096);
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->find("missing.sqlite-wal"), std::string::npos) << *failed;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.sqlite-wal"));
}

}  // namespace
}  // namespace vorstel
