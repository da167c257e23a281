// Damaged books in the real window while nobody is signed in: the start screen carries the same
// red banner the shell shows, so the first thing the person sees is not a welcome over books that
// silently look empty.
#include "DesktopAppFixture.h"

#include "ledger/AccountingDatabase.h"
#include "ledger/SqliteConnection.h"
#include "platform/Settings.h"
#include "shell/ShellModel.h"
#include "store/AccountingStore.h"

#include "support/DamagedPage.h"

#include <filesystem>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class DamagedBooksWindowTest : public DesktopAppFixture {
protected:
    fs::path booksFile() const { return paths().applicationSupport / std::string(AccountingDatabase::kFileName); }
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
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());

    overwriteFirstPageOf(booksFile(), "journal_entries");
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

// Books whose chain was verified at an earlier start open at once; the links under that checkpoint
// are checked again on a worker, and damage there still turns the window's books read-only with
// the integrity banner when the worker reports.
TEST_F(DamagedBooksWindowTest, DamageUnderTheVerifiedCheckpointShowsTheBannerWhenTheWorkerReports) {
    // The chain needs a ledger key: kept in a file beside the books, as a person without a desktop
    // keyring chooses.
    const FileKeysForTheRun fileKeys;
    start();
    startLocally();
    for (int i = 0; i < 3; ++i) addExpense("Paper", 10 + i);
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    // This start checks the whole chain and keeps it as the verified checkpoint.
    start();
    ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); })) << logText();
    ASSERT_TRUE(waitUntil([this] { return !app->session()->store().isCheckingChain(); })) << logText();
    ASSERT_FALSE(app->session()->store().readOnlyReason());
    ASSERT_NO_FATAL_FAILURE(quitWithKeys());

    {
        // The oldest entry's amount changed behind the application's back.
        auto db = SqliteConnection::openFile(booksFile());
        ASSERT_TRUE(db);
        std::vector<std::string> triggers;
        auto query = db->prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (query.step()) triggers.push_back(query.columnText(0));
        for (const auto& name : triggers) db->execute("DROP TRIGGER " + name);
        db->execute(
            "UPDATE journal_lines SET amountCents = amountCents + 100 WHERE entryId = "
            "(SELECT id FROM journal_entries ORDER BY rowid LIMIT 1)");
    }

    const auto bannerText = [this] {
        QQuickItem* text = item("bannerText");
        return text ? text->property("text").toString().toStdString() : std::string();
    };
    const std::string integrity(ShellModel::kIntegrityBanner);
    for (int run = 0; run < 2; ++run) {
        start();
        ASSERT_TRUE(waitUntil([this] { return shown("sidebar"); })) << logText();
        ASSERT_TRUE(waitUntil([&] { return bannerText() == integrity; })) << "run " << run << ": " << bannerText();
        EXPECT_EQ(app->session()->store().readOnlyReason(),
                  std::optional<std::string>(AccountingStore::kIntegrityReadOnlyReason));
        ASSERT_NO_FATAL_FAILURE(quitWithKeys());
    }
}

}  // namespace
}  // namespace vorstel::testing
