// The window's open and save dialogs in the real window (offscreen, and in the Xvfb run with Qt's
// defaults, where the desktop offers no dialog of its own): each kind of file opens where the last
// file of its kind was picked, also after a restart; the window's own dialog shows its name filters
// whole at the window's smallest and first sizes; it saves under the typed name and asks before
// writing over a file; and where the desktop has a dialog (told through the chooser, without
// opening one) the desktop's is the one asked.
#include "app/DesktopAppFixture.h"
#include "shell/FileChooser.h"
#include "shell/ReceiptAttaching.h"

#include "support/HeldSaveQueue.h"

#include <QFile>
#include <QFileInfo>

namespace vorstel::testing {
namespace {

constexpr const char* kStatementsFilter = "Statements (*.csv *.tsv *.txt *.pdf *.xlsx *.xls *.ods *.numbers)";

class FileChooserWindowTest : public DesktopAppFixture {
protected:
    FileChooser& files() { return app->root().services()->files(); }
    // A folder under the scratch home with these files in it (and any sub-folders named with a
    // trailing slash).
    QString folderWith(const QString& name, const QStringList& entries) {
        const QString folder = home.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& entry : entries) {
            if (entry.endsWith('/')) {
                EXPECT_TRUE(QDir(folder).mkpath(entry));
                continue;
            }
            QFile file(QDir(folder).filePath(entry));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            if (entry.endsWith(".png")) {
                file.close();
                QImage picture(40, 60, QImage::Format_RGB32);
                picture.fill(Qt::white);
                EXPECT_TRUE(picture.save(file.fileName()));
            } else {
                file.write("Date,Description,Amount\n11/12/2025,Corner Bakery,-7.20\n");
            }
        }
        return folder;
    }
    // The statement import sheet's "Choose CSV or PDF", from the transactions page.
    QObject* openStatementDialog() {
        click("sidebarRow_Transactions");
        EXPECT_TRUE(waitUntil([this] { return shown("transactionsTitle"); }));
        if (!anywhere("importSheetTitle")) {
            click("importButton");
            EXPECT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; })) << logText();
            settle();
        }
        clickAnywhere("chooseStatementButton");
        return openedFileDialog("fileChooserLoader");
    }
    void closeStatementSheet() {
        clickAnywhere("importDoneButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; }));
    }
    // The entry's "Attach receipt", or "Replace" once it has one.
    QObject* openReceiptDialog() {
        click("sidebarRow_Transactions");
        click("transactionRow");
        clickAnywhere(shown("replaceReceiptButton") ? "replaceReceiptButton" : "attachReceiptButton");
        return openedFileDialog("fileChooserLoader");
    }
    void cancelDialog() {
        clickAnywhere("fileChooserCancel");
        ASSERT_TRUE(waitUntil([this] { return !files().asking(); }));
        ASSERT_TRUE(waitUntil([this] { return !item("fileChooserLoader")->property("active").toBool(); }));
    }
    static QUrl folderOf(QObject* dialog) { return dialog ? dialog->property("currentFolder").toUrl() : QUrl(); }
    // The last step of the way to the folder the dialog shows.
    QString lastCrumb() {
        QQuickItem* crumbs = anywhere("fileChooserCrumbs");
        if (!crumbs) return {};
        const QVariantList steps = crumbs->property("model").toList();
        return steps.isEmpty() ? QString() : steps.back().toMap().value("title").toString();
    }
};

TEST_F(FileChooserWindowTest, EachKindOpensWhereItsLastFileWasPickedAlsoAfterARestart) {
    start();
    startLocally();
    addExpense();
    const QString statements = folderWith("Statements", {"december.csv"});
    const QString receipts = folderWith("Receipts", {"receipt.png"});

    QObject* dialog = openStatementDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "ownFileDialog");
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(QDir::homePath()));
    chooseFile(dialog, statements, "december.csv");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    closeStatementSheet();

    // A receipt is another kind: its dialog does not open where the statement was picked.
    dialog = openReceiptDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(folderOf(dialog), QUrl::fromLocalFile(statements));
    chooseFile(dialog, receipts, "receipt.png");
    ASSERT_TRUE(waitUntil([this] { return shown("removeReceiptButton"); })) << logText();

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());

    dialog = openStatementDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(statements));
    EXPECT_EQ(lastCrumb(), "Statements");
    EXPECT_NE(findQuickItemByText(window->contentItem(), "december.csv"), nullptr);
    cancelDialog();
    closeStatementSheet();

    dialog = openReceiptDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(receipts));
    EXPECT_EQ(lastCrumb(), "Receipts");
    EXPECT_NE(findQuickItemByText(window->contentItem(), "receipt.png"), nullptr);
    cancelDialog();
}

// The window's own dialog at the window's smallest and first sizes: the card fits, every text in it
// is whole, the statement filter reads in full in its box and in its open list, and choosing the
// other filter shows the files it lets through.
class FileChooserLayoutWindowTest : public FileChooserWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
};

TEST_P(FileChooserLayoutWindowTest, TheOwnDialogShowsItsFiltersWhole) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    const QString statements = folderWith(
        "Statements", {"2024/", "december.csv", "november.pdf", "export-from-the-bank-2025.xlsx", "scan.png"});

    QObject* dialog = openStatementDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(statements));
    ASSERT_TRUE(waitUntil([this] { return findQuickItemByText(window->contentItem(), "december.csv") != nullptr; }));
    settle();
    platformShot("F-file-dialog-" + sizeName());

    QQuickItem* card = anywhere("fileChooserCard");
    ASSERT_NE(card, nullptr);
    const QRectF bounds = inWindow(card);
    EXPECT_GE(bounds.top(), 0);
    EXPECT_GE(bounds.left(), 0);
    EXPECT_LE(bounds.bottom(), window->height());
    EXPECT_LE(bounds.right(), window->width());
    expectTextsWhole(card, bounds, "file dialog");
    QQuickItem* filter = anywhere("fileChooserFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(findQuickItem(filter, "value")->property("text").toString(), kStatementsFilter);
    EXPECT_EQ(findQuickItemByText(window->contentItem(), "scan.png"), nullptr) << "the filter lets a picture through";

    clickAnywhere("fileChooserFilter");
    ASSERT_TRUE(waitUntil([this] { return anywhere("option All files (*)") != nullptr; }));
    settle();
    platformShot("F-file-dialog-filters-" + sizeName());
    EXPECT_NE(anywhere(QStringLiteral("option ") + kStatementsFilter), nullptr);
    expectTextsWhole(card, bounds, "file dialog with its filters open");

    clickAnywhere("option All files (*)");
    ASSERT_TRUE(waitUntil([this] { return findQuickItemByText(window->contentItem(), "scan.png") != nullptr; }));
    EXPECT_EQ(findQuickItem(filter, "value")->property("text").toString(), "All files (*)");
    cancelDialog();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileChooserLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

// The window's own dialog by the keyboard alone: the list has the focus when it opens, the arrows
// move the pick, Return opens a folder or takes a file, Backspace goes up a level, and Tab goes
// round the dialog's controls without leaving it.
TEST_F(FileChooserWindowTest, TheOwnDialogWorksFromTheKeyboard) {
    start();
    startLocally();
    const QString statements = folderWith("Statements", {"2024/", "december.csv"});
    folderWith("Statements/2024", {"march.csv"});

    QObject* dialog = openStatementDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(statements));
    ASSERT_TRUE(waitUntil([this] { return findQuickItemByText(window->contentItem(), "2024") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "fileChooserFiles");
    EXPECT_TRUE(ringOnFocus());

    EXPECT_FALSE(anywhere("fileChooserAccept")->isEnabled());
    key(Qt::Key_Down);  // the folder: "Open" would open it
    EXPECT_TRUE(anywhere("fileChooserAccept")->isEnabled());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return folderOf(dialog) == QUrl::fromLocalFile(statements + "/2024"); }));
    key(Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return folderOf(dialog) == QUrl::fromLocalFile(statements); }));

    const QStringList walk = tabWalk(12);
    for (const char* control : {"fileChooserCancel", "fileChooserFilter", "fileChooserUp", "place Home"})
        EXPECT_TRUE(walk.contains(control)) << control << " is not reached: " << walk.join(", ").toStdString();
    EXPECT_TRUE(walk.contains("fileChooserFiles")) << walk.join(", ").toStdString();
    for (const QString& name : walk)
        EXPECT_FALSE(name.startsWith("import")) << "Tab left the dialog for " << name.toStdString();

    for (int press = 0; press < 12 && focusedName() != "fileChooserFiles"; ++press) key(Qt::Key_Tab);
    key(Qt::Key_Down);
    key(Qt::Key_Down);  // december.csv
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    EXPECT_FALSE(files().asking());
}

// A save in the window's own dialog: the proposed name is there, the filter's extension is added
// to a typed name without one, and a name already taken asks before it is written over.
TEST_F(FileChooserWindowTest, TheOwnDialogSavesUnderTheTypedNameAndAsksBeforeReplacing) {
    start();
    startLocally();
    const QString exports = folderWith("Exports", {"taken.csv"});
    QObject asker;
    QList<QUrl> saved;
    const auto askToSave = [&] {
        files().chooseSaveFile(
            &asker, {FileKind::exports, "Export figures", {"CSV (*.csv *.CSV)"}, QUrl::fromLocalFile(exports)},
            "figures.csv", [&](const QUrl& file) { saved << file; });
        return openedFileDialog("fileChooserLoader");
    };

    QObject* dialog = askToSave();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(anywhere("fileChooserName")->property("text").toString(), "figures.csv");
    EXPECT_EQ(anywhere("fileChooserAccept")->property("text").toString(), "Save");
    platformShot("F-save-dialog");
    typeInto("fileChooserName", "december");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !files().asking(); }));
    EXPECT_EQ(saved, QList<QUrl>{QUrl::fromLocalFile(QDir(exports).filePath("december.csv"))});

    // A taken name: "Cancel" in the question keeps the dialog open, "Replace" answers.
    dialog = askToSave();
    ASSERT_NE(dialog, nullptr);
    click(findQuickItemByText(window->contentItem(), "taken.csv"));
    EXPECT_EQ(anywhere("fileChooserName")->property("text").toString(), "taken.csv");
    clickAnywhere("fileChooserAccept");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fileChooserReplace") != nullptr; }));
    settle();
    platformShot("F-save-dialog-replace");
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Replace “taken.csv”?");
    clickAnywhere("fileChooserReplaceCancel");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fileChooserReplace") == nullptr; }));
    EXPECT_TRUE(files().asking());
    EXPECT_EQ(saved.size(), 1);
    settle();  // the question fades out
    clickAnywhere("fileChooserAccept");
    clickAnywhere("fileChooserReplacePrimary");
    ASSERT_TRUE(waitUntil([&] { return !files().asking(); }));
    EXPECT_EQ(saved.back(), QUrl::fromLocalFile(QDir(exports).filePath("taken.csv")));
}

// "Download" in the transaction drawer saves a copy of the receipt through the window's own dialog:
// it opens where the receipt was picked, proposing the receipt's name, and the folder saved into
// becomes the receipts' folder.
TEST_F(FileChooserWindowTest, ADownloadedReceiptIsSavedWhereThePersonSays) {
    start();
    startLocally();
    addExpense();
    const QString receipts = folderWith("Receipts", {"receipt.png"});
    const QString copies = folderWith("Copies", {});
    QObject* dialog = openReceiptDialog();
    ASSERT_NE(dialog, nullptr);
    chooseFile(dialog, receipts, "receipt.png");
    ASSERT_TRUE(waitUntil([this] { return shown("downloadReceiptButton"); })) << logText();
    // The receipt is copied in off the window's thread, which may be done before the dialog is.
    ASSERT_TRUE(waitUntil([this] { return !item("fileChooserLoader")->property("active").toBool(); }));

    settle();
    click("downloadReceiptButton");
    dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Download receipt");
    EXPECT_EQ(dialog->property("fileMode").toInt(), int(FileChooser::SaveFile));
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(receipts));
    EXPECT_EQ(anywhere("fileChooserName")->property("text").toString(), "receipt.png");
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(copies));
    ASSERT_TRUE(waitUntil([this] { return lastCrumb() == "Copies"; }));
    // The copy is made on the receipt worker: held, the window goes on and the button says so.
    {
        HeldSaveQueue held(ReceiptAttaching::worker());
        clickAnywhere("fileChooserAccept");
        ASSERT_TRUE(waitUntil([this] { return !item("downloadReceiptButton")->isEnabled(); })) << logText();
        EXPECT_TRUE(timersRun()) << "the window's thread is held";
        EXPECT_EQ(item("downloadReceiptButton")->property("text").toString(), "Downloading…");
        EXPECT_FALSE(item("replaceReceiptButton")->isEnabled());
        EXPECT_FALSE(QFileInfo(QDir(copies).filePath("receipt.png")).exists());
        held.letGo();
    }
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(QDir(copies).filePath("receipt.png")).isFile(); })) << logText();
    EXPECT_EQ(QImage(QDir(copies).filePath("receipt.png")).size(), QSize(40, 60));
    ASSERT_TRUE(waitUntil([this] { return shown("receiptNotice"); }));
    EXPECT_EQ(text("receiptNotice"), "Saved to " + QDir(copies).filePath("receipt.png"));
    EXPECT_TRUE(item("downloadReceiptButton")->isEnabled());
    platformShot("receipt-downloaded");

    dialog = openReceiptDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(copies));
    cancelDialog();
}

// Where the desktop has a dialog, the chooser hands each request to Qt's dialogs, which the platform
// theme shows as the desktop's: a file to open, a file to save under the proposed name, a folder.
// Here the desktop is only told of; the answers are the ones the desktop's dialog gives.
TEST_F(FileChooserWindowTest, WhereTheDesktopHasADialogItIsTheOneAsked) {
    start();
    startLocally();
    const QString statements = folderWith("Statements", {"december.csv"});
    files().setDesktopDialog(true);

    QObject* dialog = openStatementDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "desktopFileDialog");
    EXPECT_EQ(dialog->property("title").toString(), "Choose CSV or PDF");
    EXPECT_EQ(dialog->property("fileMode").toInt(), 0);  // one file
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), files().nameFilters());
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(QDir::homePath()));
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(statements).filePath("december.csv")));
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "accepted"));
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    closeStatementSheet();

    QObject asker;
    files().chooseSaveFile(&asker, {FileKind::statements, "Save statement", {}, {}}, "statement copy.csv",
                           [](const QUrl&) {});
    dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "desktopFileDialog");
    EXPECT_EQ(dialog->property("fileMode").toInt(), 2);  // save
    // It opens where the last statement was picked, proposing the name there.
    EXPECT_EQ(folderOf(dialog), QUrl::fromLocalFile(statements));
    EXPECT_EQ(dialog->property("selectedFile").toUrl(),
              QUrl::fromLocalFile(QDir(statements).filePath("statement copy.csv")));
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "rejected"));
    ASSERT_TRUE(waitUntil([this] { return !files().asking(); }));

    QUrl chosen;
    files().chooseFolder(&asker, {FileKind::backups, "Second copy", {}, {}},
                         [&](const QUrl& folder) { chosen = folder; });
    ASSERT_TRUE(waitUntil([this] {
        QObject* loaded = item("fileChooserLoader")->property("item").value<QObject*>();
        return loaded && loaded->objectName() == "desktopFolderDialog";
    }));
    QObject* folders = item("fileChooserLoader")->property("item").value<QObject*>();
    folders->setProperty("selectedFolder", QUrl::fromLocalFile(statements));
    ASSERT_TRUE(QMetaObject::invokeMethod(folders, "accepted"));
    ASSERT_TRUE(waitUntil([&] { return !files().asking(); }));
    EXPECT_EQ(chosen, QUrl::fromLocalFile(statements));

    // Told there is none, the window's own shows again.
    files().setDesktopDialog(false);
    dialog = openStatementDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "ownFileDialog");
    cancelDialog();
}

}  // namespace
}  // namespace vorstel::testing
