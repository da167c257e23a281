// Files into bills in the real window (offscreen, and in the Xvfb run on a real display),
// driven as a person drives it: a file attached in the bill form through the
// window's file dialog and read back into the fields, the bill created; "Import PDF" on the bills
// page held while a reader works (the page usable meanwhile), its alert and "Show drafts", then a
// real import of a PDF of several bills. Quit, start again, and the bills and their files are there.
#include "app/AppFixture.h"
#include "app/DesktopAppFixture.h"
#include "app/bills/HeldReaders.h"

#include "bills/BillFormModel.h"
#include "bills/BillsPageModel.h"
#include "shell/RootModel.h"

#include <QFile>

#include <filesystem>

namespace vorstel::testing {
namespace {

class BillFilesWindowTest : public DesktopAppFixture {
protected:
    void openBills() {
        click("sidebarRow_Bills");
        ASSERT_TRUE(waitUntil([this] { return shown("billsTitle"); }));
        settle();
    }
    // The screen's rules object of that name (a model declared in the QML), wherever it stands.
    template <class Rules>
    Rules* rules(const QString& name) const {
        Rules* found = nullptr;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (!found) found = at->findChild<Rules*>(name, Qt::FindDirectChildrenOnly);
            for (QQuickItem* child : at->childItems()) walk(child);
        };
        if (!window) return nullptr;
        QQuickItem* root = window->contentItem();
        walk(root->parentItem() ? root->parentItem() : root);
        return found;
    }
    // A copy of the fixture file in the person's home, as `name`.
    QString homeCopy(const char* fixture, const QString& name) {
        const QString to = home.filePath(name);
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(QString::fromLatin1(VORSTEL_TEST_FIXTURES) + "/capture/" + fixture, to));
        return to;
    }
    std::filesystem::path receipts() const { return paths().receipts; }
    QString alertMessage() const {
        QQuickItem* message = anywhere("alertMessage");
        return message ? message->property("text").toString() : QString();
    }
    const Bill* onlyBill() {
        const auto& bills = app->session()->store().bills();
        return bills.size() == 1 ? &bills.front() : nullptr;
    }
};

TEST_F(BillFilesWindowTest, AFileReadBackIntoTheFormIsKeptWithItsBill) {
    start();
    startLocally();
    openBills();
    click("newBillButton");
    ASSERT_TRUE(waitUntil([this] { return shown("billSupplierField"); }));
    settle();
    HeldReader reader;
    BillFormModel* form = rules<BillFormModel>("billFormRules");
    ASSERT_NE(form, nullptr);
    form->setReader(&reader);

    homeCopy("bill-text.pdf", "Bill.PDF");
    click("moreOptionsToggle");
    item("attachBillFileButton")->forceActiveFocus(Qt::TabFocusReason);  // below the fold
    key(Qt::Key_Space);
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "Bill.PDF");
    ASSERT_TRUE(waitUntil([&] { return reader.pending.size() == 1; })) << logText();
    EXPECT_EQ(text("attachNote"), "Reading the file on this computer\u2026");
    EXPECT_EQ(text("attachBillFileButton"), "Replace attached file");
    // The copy in the receipts folder is read, under a name ending in ".pdf".
    EXPECT_EQ(reader.files.front().parent_path(), receipts());
    EXPECT_EQ(reader.files.front().extension(), ".pdf");

    // The form stays usable while the file is read: a supplier typed meanwhile is kept.
    item("billSupplierField")->forceActiveFocus(Qt::TabFocusReason);
    type("Northside Paper Pty");
    BillSuggestion suggestion;
    suggestion.supplier = "Northside Paper";
    suggestion.number = "1042";
    suggestion.date = app->session()->calendar().addingDays(app->session()->clock().now(), -8);
    suggestion.total = 123.45;
    reader.suggestion = suggestion;
    reader.finish("Northside Paper Invoice # 1042");
    ASSERT_TRUE(waitUntil([this] { return text("attachNote").startsWith("Filled"); }));
    EXPECT_EQ(text("attachNote"), "Filled from your file: bill number, date, total. Check everything before saving.");
    EXPECT_EQ(text("billSupplierField"), "Northside Paper Pty");
    EXPECT_EQ(text("billNumberField"), "1042");
    EXPECT_EQ(text("lineDescription0"), "From attached bill");
    EXPECT_EQ(text("linePrice0"), "123.45");
    EXPECT_EQ(text("billTotal_Total"), "$123.45");

    click("createBillButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("billSupplierField"); })) << logText();
    ASSERT_NE(onlyBill(), nullptr);
    ASSERT_EQ(onlyBill()->attachmentNames.size(), 1u);
    const std::string stored = onlyBill()->attachmentNames.front();
    EXPECT_TRUE(std::filesystem::exists(receipts() / stored));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openBills();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    EXPECT_EQ(text("billNumber"), "1042");
    EXPECT_EQ(text("billSupplier"), "Northside Paper Pty");
    EXPECT_EQ(text("billAmount"), "$123.45");
    ASSERT_NE(onlyBill(), nullptr);
    EXPECT_EQ(onlyBill()->attachmentNames, std::vector<std::string>{stored});
    EXPECT_TRUE(std::filesystem::exists(receipts() / stored));
    // The drawer lists the file by the name it was given, and draws its page when asked.
    click("billRow");
    ASSERT_TRUE(waitUntil([this] { return shown("billFileName"); }));
    EXPECT_EQ(text("billFileNameText"), "Bill.PDF") << "stored as " << stored;
    click("billFilePreview");
    ASSERT_TRUE(waitUntil([this] { return shown("filePreviewPage"); })) << logText();
    platformShot("bill-drawer-preview");
}

TEST_F(BillFilesWindowTest, ImportedDraftsAreKeptAndThePageStaysUsableWhileImporting) {
    start();
    startLocally();
    openBills();
    HeldImports held;
    BillsPageModel* page = rules<BillsPageModel>("billsRules");
    ASSERT_NE(page, nullptr);
    page->setReader(&held);
    homeCopy("batch.pdf", "batch.pdf");

    click("importPdfButton");
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Import PDF");
    EXPECT_EQ(dialog->property("fileMode").toInt(), 1);  // several files at once
    chooseFile(dialog, home.path(), "batch.pdf");
    ASSERT_TRUE(waitUntil([&] { return held.pending.size() == 1; })) << logText();
    // "Import PDF" waits; the filters and "New bill" do not.
    EXPECT_FALSE(item("importPdfButton")->isEnabled());
    click("pill_Paid");
    EXPECT_EQ(page->filterText(), "Paid");
    click("importPdfButton");
    EXPECT_EQ(held.files.size(), 1u);
    EXPECT_FALSE(app->root().services()->files().asking());

    held.finish(3, 1);
    ASSERT_TRUE(waitUntil([this] { return shown("importAlert"); }));
    settle();
    EXPECT_TRUE(item("importPdfButton")->isEnabled());
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "PDF imported");
    EXPECT_EQ(alertMessage(),
              "Made 3 draft bills. Check each one, then click Create bill. Nothing is booked yet. 1 had "
              "nothing readable \u2014 fill in the supplier and amount.");
    EXPECT_EQ(anywhere("importAlertPrimary")->property("text").toString(), "Show drafts");
    clickAnywhere("importAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return !shown("importAlert"); }));
    settle();
    EXPECT_EQ(page->filterText(), "Draft");

    // With the document readers: three bills in the PDF become three drafts with their pages.
    page->setReader(nullptr);
    click("importPdfButton");
    chooseFile(openedFileDialog("fileChooserLoader"), home.path(), "batch.pdf");
    ASSERT_TRUE(waitUntil([this] { return shown("importAlert"); }, 30000)) << logText();
    settle();
    EXPECT_EQ(alertMessage(), "Made 3 draft bills. Check each one, then click Create bill. Nothing is booked yet.");
    clickAnywhere("importAlertCancel");
    ASSERT_TRUE(waitUntil([this] { return !shown("importAlert"); }));
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 3; }));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openBills();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 3; }));
    for (QQuickItem* badge : visibleNamed("billStatus")) EXPECT_EQ(badge->property("text").toString(), "Draft");
    const auto& bills = app->session()->store().bills();
    ASSERT_EQ(bills.size(), 3u);
    for (const Bill& bill : bills) {
        ASSERT_EQ(bill.attachmentNames.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(receipts() / bill.attachmentNames.front()));
    }
}

}  // namespace
}  // namespace vorstel::testing
