// The transactions page's CSV export: every row of the current filters goes out, through the save
// request, written whole; a write that fails says where and why.
#include "app/books/BooksFixture.h"

#include "money/TransactionsPageModel.h"
#include "platform/AtomicFile.h"
#include "reports/RecordsCsv.h"
#include "store/transactions/TransactionOperations.h"
#include "support/HeldSaveQueue.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace vorstel::testing {
namespace {

class TransactionsExportTest : public BooksFixture {
protected:
    static int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(TransactionsExportTest, EveryRowOfTheCurrentFiltersIsWrittenNotOnlyThePage) {
    for (int day = 1; day <= 10; ++day)
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(
            entry("Cafe " + std::to_string(day), 5, TransactionType::expense, "Meals", sydney(day))));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("=SUM(A1)", 120, TransactionType::income, "Client", sydney(11))));
    processEvents();
    TransactionsPageModel page(services);
    ASSERT_EQ(page.pageTransactions().size(), 8u);

    QTemporaryDir folder;
    const QString path = folder.filePath("transactions.csv");
    page.exportCsv();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().suggestedName(), "transactions.csv");
    EXPECT_EQ(services.files().mode(), FileChooser::SaveFile);
    services.files().answer(QUrl::fromLocalFile(path));
    ASSERT_TRUE(eventsUntil([&] { return !page.exporting(); }));
    EXPECT_EQ(page.exportNotice(), "Saved to " + path);
    const auto all = readFile(path.toStdString());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(lines(all.value()), 1 + 11);
    EXPECT_EQ(all.value().substr(0, all.value().find('\n')), kTransactionsCsvHeader);
    EXPECT_NE(all.value().find("'=SUM(A1)"), std::string::npos) << "a formula is guarded";
    EXPECT_EQ(page.exportError(), "");

    page.setKindText("Income");
    page.exportCsv();
    services.files().answer(QUrl::fromLocalFile(path));
    ASSERT_TRUE(eventsUntil([&] { return !page.exporting(); }));
    const auto income = readFile(path.toStdString());
    ASSERT_TRUE(income.ok());
    EXPECT_EQ(lines(income.value()), 1 + 1);
}

// A failed write of the file was dropped without a word.
TEST_F(TransactionsExportTest, AFailedWriteSaysWhereAndWhy) {
    TransactionsPageModel page(services);
    QTemporaryDir folder;
    const QString path = folder.filePath("missing/transactions.csv");
    page.writeExport(QUrl::fromLocalFile(path), {});
    ASSERT_TRUE(eventsUntil([&] { return !page.exporting(); }));
    EXPECT_EQ(page.exportNotice(), "");
    EXPECT_TRUE(page.exportError().contains(path)) << page.exportError().toStdString();
    EXPECT_TRUE(page.exportError().contains("No such file or directory")) << page.exportError().toStdString();
    page.clearExportError();
    EXPECT_EQ(page.exportError(), "");
}

// The CSV is made and written on the export worker: while it is held the page says it is
// exporting, a second export asks nothing, and the file is not there; once let go it is, whole.
TEST_F(TransactionsExportTest, TheCsvIsWrittenOffTheWindowsThreadOnceAtATime) {
    ASSERT_TRUE(
        TransactionOperations(store()).addTransaction(entry("Cafe", 5, TransactionType::expense, "Meals", sydney(1))));
    processEvents();
    TransactionsPageModel page(services);
    QTemporaryDir folder;
    const QString path = folder.filePath("held.csv");
    std::optional<HeldSaveQueue> held;
    held.emplace(TransactionsPageModel::exportWork());
    page.exportCsv();
    services.files().answer(QUrl::fromLocalFile(path));
    EXPECT_TRUE(page.exporting());
    processEvents();
    page.exportCsv();
    EXPECT_FALSE(services.files().asking()) << "a second export while the first is under way";
    EXPECT_FALSE(QFile::exists(path));

    held->letGo();
    ASSERT_TRUE(eventsUntil([&] { return !page.exporting(); }));
    EXPECT_EQ(page.exportError(), "");
    const auto written = readFile(path.toStdString());
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value(), page.exportText());
}

}  // namespace
}  // namespace vorstel::testing
