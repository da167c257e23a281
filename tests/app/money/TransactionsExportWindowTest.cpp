// The transactions page's CSV export in the real window while the export worker is held: the
// window's timers keep running, the button says "Exporting…" and takes no second click, and no
// file is there yet; once let go the file is written whole and the page says where it went.
#include "app/DesktopAppFixture.h"

#include "money/TransactionsPageModel.h"
#include "platform/AtomicFile.h"
#include "shell/RootModel.h"

#include "support/HeldSaveQueue.h"

namespace vorstel::testing {
namespace {

class TransactionsExportWindowTest : public DesktopAppFixture {
protected:
    ScreenServices& services() { return *app->root().services(); }
};

TEST_F(TransactionsExportWindowTest, TheExportIsWrittenWhileTheWindowGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks paper", 45.5));
    click("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("exportButton"); }));
    settle();

    HeldSaveQueue held(TransactionsPageModel::exportWork());
    click("exportButton");
    ASSERT_TRUE(waitUntil([this] { return services().files().asking(); }));
    const QString csv = home.filePath("transactions.csv");
    services().files().answer(QUrl::fromLocalFile(csv));

    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    QQuickItem* button = item("exportButton");
    EXPECT_FALSE(button->isEnabled());
    click("exportButton");
    settle();
    EXPECT_FALSE(services().files().asking()) << "a second export while the first is under way";
    EXPECT_FALSE(QFile::exists(csv));
    platformShot("transactions-exporting");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return anywhere("exportErrorAlert") != nullptr; })) << logText();
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Transactions exported");
    EXPECT_EQ(anywhere("alertMessage")->property("text").toString(), "Saved to " + csv);
    EXPECT_TRUE(item("exportButton")->isEnabled());
    const auto written = readFile(csv.toStdString());
    ASSERT_TRUE(written.ok());
    EXPECT_NE(written.value().find("Officeworks paper"), std::string::npos) << written.value();
    platformShot("transactions-exported");
    clickAnywhere("exportErrorAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return anywhere("exportErrorAlert") == nullptr; }));
}

}  // namespace
}  // namespace vorstel::testing
