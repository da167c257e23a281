// "Attach receipt" in the transaction drawer of the real window: the file dialog opens (it is QML
// of the dialogs module, which needs its own modules installed) and the chosen file is attached.
#include "app/DesktopAppFixture.h"

#include <QFileInfo>

namespace vorstel::testing {
namespace {

class AttachReceiptWindowTest : public DesktopAppFixture {};

TEST_F(AttachReceiptWindowTest, TheFileDialogOpensAndTheChosenFileIsAttached) {
    start();
    startLocally();
    addExpense();
    click("sidebarRow_Transactions");
    click("transactionRow");
    click("attachReceiptButton");

    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    platformShot("G-attach-receipt");

    const QString picture = home.filePath("receipt.png");
    QImage receipt(40, 60, QImage::Format_RGB32);
    receipt.fill(Qt::white);
    ASSERT_TRUE(receipt.save(picture));
    chooseFile(dialog, home.path(), "receipt.png");
    ASSERT_TRUE(waitUntil([this] { return shown("removeReceiptButton"); })) << logText();
    EXPECT_FALSE(shown("attachReceiptButton"));
    const auto& stored = app->session()->store().transactions().front().documentAttachmentUrl;
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(QFileInfo(home.filePath("Documents/Receipts/" + QString::fromStdString(*stored))).isFile()) << *stored;
}

}  // namespace
}  // namespace vorstel::testing
