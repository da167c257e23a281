// Damaged books in the real window while nobody is signed in: the start screen carries the same
// red banner the shell shows, so the first thing the person sees is not a welcome over books that
// silently look empty.
#include "DesktopAppFixture.h"

#include "ledger/AccountingDatabase.h"
#include "platform/Settings.h"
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

}  // namespace
}  // namespace vorstel::testing
