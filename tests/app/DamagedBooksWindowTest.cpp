// Damaged books in the real window while nobody is signed in: the start screen carries the same
// red banner the shell shows, so the first thing the person sees is not a welcome over books that
// silently look empty.
#include "DesktopAppFixture.h"

#include "ledger/AccountingDatabase.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class DamagedBooksWindowTest : public DesktopAppFixture {
protected:
    fs::path booksFile() const {
        return paths().applicationSupport / std::string(AccountingDatabase::kFileName);
    }

    // Overwrites the first page of the journal's table with garbage, as a failing disk would.
    void damageTheJournal() {
        const fs::path file = booksFile();
        ASSERT_TRUE(fs::exists(file)) << file;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Everything into the main file first, so the garbage below is what the next start reads.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'journal_entries'", -1,
                                     &query, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        const std::int64_t page = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &query, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        const std::int64_t pageSize = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
        sqlite3_close(db);

        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp((page - 1) * pageSize);
        const std::string garbage(static_cast<std::size_t>(pageSize), '\x5A');
        out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
};

TEST_F(DamagedBooksWindowTest, TheStartScreenOverDamagedBooksShowsTheBanner) {
    start();
    const auto bannerText = [this] {
        QQuickItem* text = item("bannerText");
        return text ? text->property("text").toString().toStdString() : std::string();
    };
    const std::string damaged(AccountingStore::kDamagedFileMessage);
    EXPECT_NE(bannerText(), damaged) << "sound books";
    startLocally();
    for (int i = 0; i < 3; ++i) addExpense("Paper", 10 + i);
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return app->leaving(); })) << logText();
    stop();

    damageTheJournal();
    // Nobody signed in: the settings that named the person are gone.
    ASSERT_TRUE(fs::remove(paths().config / std::string(FileSettings::kStandardFileName)));

    start();
    ASSERT_TRUE(waitUntil([this] { return shown("startLocallyButton"); })) << logText();
    ASSERT_TRUE(app->session()->store().isDamaged());
    ASSERT_TRUE(shown("onboardingBanner")) << logText();
    EXPECT_EQ(bannerText(), damaged);
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return app->leaving(); })) << logText();
}

}  // namespace
}  // namespace vorstel::testing
