// "Attach receipt" in the transaction drawer of the real window: the file dialog opens (it is QML
// of the dialogs module, which needs its own modules installed) and the chosen file is attached.
#include "app/DesktopAppFixture.h"

#include "shell/ReceiptAttaching.h"
#include "support/HeldSaveQueue.h"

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

// The chosen file is copied in off the window's thread: while the receipt worker is held the
// window's timers run and the button says "Attaching…" and takes no second click; once let go the
// receipt is the entry's.
TEST_F(AttachReceiptWindowTest, TheChosenFileIsCopiedInWhileTheWindowGoesOn) {
    start();
    startLocally();
    addExpense();
    click("sidebarRow_Transactions");
    click("transactionRow");
    const QString picture = home.filePath("receipt.png");
    QImage receipt(40, 60, QImage::Format_RGB32);
    receipt.fill(Qt::white);
    ASSERT_TRUE(receipt.save(picture));

    HeldSaveQueue held(ReceiptAttaching::worker());
    click("attachReceiptButton");
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "receipt.png");

    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    ASSERT_TRUE(waitUntil([this] { return text("attachReceiptButton") == QString::fromUtf8("Attaching\u2026"); }));
    EXPECT_FALSE(item("attachReceiptButton")->isEnabled());
    EXPECT_FALSE(app->session()->store().transactions().front().documentAttachmentUrl.has_value());
    platformShot("G-attaching-receipt");

    held.letGo();
    ASSERT_TRUE(waitUntil([this] { return shown("removeReceiptButton"); })) << logText();
    EXPECT_TRUE(app->session()->store().transactions().front().documentAttachmentUrl.has_value());
}

}  // namespace
}  // namespace vorstel::testing
