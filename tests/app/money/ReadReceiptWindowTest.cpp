// "Read a receipt…" in the new-entry form of the real window: the file dialog opens, the picture
// chosen there is recognised on the form's worker and fills the fields, the entry saves, and after a
// quit and a new start it is still there.
#include "app/DesktopAppFixture.h"

#include <QFile>

#include <filesystem>

namespace vorstel::testing {
namespace {

class ReadReceiptWindowTest : public DesktopAppFixture {};

TEST_F(ReadReceiptWindowTest, AReceiptPictureFillsTheFormAndTheEntrySurvivesARestart) {
    // The committed receipt picture, copied where the dialog is pointed.
    const QString picture = home.filePath("receipt.png");
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / "receipt.png").string()),
        picture));

    start();
    startLocally();
    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();  // the workbench slides in
    ASSERT_TRUE(shown("readReceiptButton"));
    click("readReceiptButton");

    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "receipt.png");

    ASSERT_TRUE(waitUntil([this] { return item("amountField")->property("text").toString() == "119.00"; }, 60000))
        << "the receipt was not read\n"
        << logText();
    EXPECT_EQ(item("descriptionField")->property("text").toString(), "Corner Bakery");
    EXPECT_FALSE(shown("readNote"));
    EXPECT_TRUE(item("readReceiptButton")->property("enabled").toBool());

    click("categorySelect");
    click("option Supplies");
    click("saveButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); })) << logText();
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    const Transaction saved = app->session()->store().transactions().front();
    EXPECT_EQ(saved.title, "Corner Bakery");
    EXPECT_DOUBLE_EQ(saved.amount, 119.0);
    EXPECT_EQ(saved.category, "Supplies");

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_EQ(app->session()->store().transactions().size(), 1u);
    EXPECT_EQ(app->session()->store().transactions().front().title, "Corner Bakery");
}

}  // namespace
}  // namespace vorstel::testing
