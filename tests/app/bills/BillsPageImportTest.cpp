// "Import PDF" on the bills page, with a reader that answers when the test says: the sentence for
// each outcome, the button held while an import runs (and the page usable meanwhile), "Show
// drafts", and a real import of a two-bill PDF into the books.
#include "bills/BillsPageModel.h"

#include "BillsAppFixture.h"
#include "HeldReaders.h"

#include <QTest>

namespace vorstel::testing {
namespace {

TEST(BillsPageImportSentence, SaysWhatWasMadeAndWhatWasUnreadable) {
    struct Case {
        int made;
        int unread;
        const char* sentence;
    };
    const Case cases[] = {
        {3, 1,
         "Made 3 draft bills. Check each one, then click Create bill. Nothing is booked yet. 1 had nothing readable "
         "\u2014 fill in the supplier and amount."},
        {1, 0, "Made 1 draft bill. Check each one, then click Create bill. Nothing is booked yet."},
        {12, 2,
         "Made 12 draft bills. Check each one, then click Create bill. Nothing is booked yet. 2 had nothing readable "
         "\u2014 fill in the supplier and amount."},
        {0, 0, "Nothing could be read from that file."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BillsPageModel::importSentence(c.made, c.unread).toStdString(), c.sentence) << c.made;
}

class BillsPageImportTest : public BillFilesFixture {};

TEST_F(BillsPageImportTest, TheButtonWaitsForTheImportWhileThePageStaysUsable) {
    HeldImports reader;
    BillsPageModel page(withFiles);
    page.setReader(&reader);
    page.chooseImport();
    ASSERT_TRUE(withFiles.files().asking());
    withFiles.files().answer(picked("batch.pdf"));
    EXPECT_TRUE(page.importing());
    ASSERT_EQ(reader.files.size(), 1u);
    // A second import waits; the filters still work.
    page.importFile(picked("other.pdf"));
    EXPECT_EQ(reader.files.size(), 1u);
    page.setFilterText("Paid");
    EXPECT_EQ(page.filterText(), "Paid");

    reader.finish(3, 1);
    EXPECT_FALSE(page.importing());
    EXPECT_TRUE(page.importNote().startsWith("Made 3 draft bills."));
    page.showDrafts();
    EXPECT_EQ(page.filterText(), "Draft");
    EXPECT_EQ(page.importNote(), "");

    page.importFile(picked("empty.pdf"));
    reader.finish(0, 0);
    EXPECT_EQ(page.importNote(), "Nothing could be read from that file.");
    page.dismissImportNote();
    EXPECT_EQ(page.importNote(), "");
}

// Several PDFs picked at once are read one after another, and the alert counts them all.
TEST_F(BillsPageImportTest, SeveralFilesAreReadInTurnAndCountedTogether) {
    HeldImports reader;
    BillsPageModel page(withFiles);
    page.setReader(&reader);
    page.chooseImport();
    ASSERT_TRUE(withFiles.files().several());
    withFiles.files().answerFiles({picked("first.pdf"), picked("second.pdf")});
    ASSERT_EQ(reader.files.size(), 1u);  // never two at once
    reader.finish(2, 1);
    EXPECT_TRUE(page.importing());
    EXPECT_EQ(page.importNote(), "");
    ASSERT_EQ(reader.files.size(), 2u);
    EXPECT_EQ(reader.files.back().filename(), "second.pdf");
    reader.finish(1, 0);
    EXPECT_FALSE(page.importing());
    EXPECT_EQ(page.importNote().toStdString(),
              "Made 3 draft bills. Check each one, then click Create bill. Nothing is booked yet. 1 had nothing "
              "readable \u2014 fill in the supplier and amount.");
    page.dismissImportNote();

    // A pick of no file at all.
    page.chooseImport();
    withFiles.files().answerFiles({});
    EXPECT_FALSE(page.importing());
    EXPECT_EQ(page.importNote(), "Nothing could be read from that file.");
}

// The document readers behind the page: a PDF of two bills with their own text becomes two drafts.
TEST_F(BillsPageImportTest, APdfOfBillsBecomesDraftsWithTheirPagesAttached) {
    BillsPageModel page(withFiles);
    const std::filesystem::path batch = std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture/batch.pdf";
    page.importFile(QUrl::fromLocalFile(QString::fromStdString(batch.string())));
    ASSERT_TRUE(page.importing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.importing(); }, 20000));
    EXPECT_EQ(page.importNote(), "Made 3 draft bills. Check each one, then click Create bill. Nothing is booked yet.");
    ASSERT_EQ(store().bills().size(), 3u);
    for (const Bill& bill : store().bills()) {
        EXPECT_EQ(bill.lifecycle, BillLifecycle::draft);
        ASSERT_EQ(bill.attachmentNames.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(receiptsPath() / bill.attachmentNames.front()));
    }
}

}  // namespace
}  // namespace vorstel::testing
