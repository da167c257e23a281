// The transactions page's CSV export: every row of the current filters goes out, through the save
// request, written whole; a write that fails says where and why.
#include "app/books/BooksFixture.h"

#include "money/TransactionsPageModel.h"
#include "platform/AtomicFile.h"
#include "reports/RecordsCsv.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>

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
    const auto all = readFile(path.toStdString());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(lines(all.value()), 1 + 11);
    EXPECT_EQ(all.value().substr(0, all.value().find('\n')), kTransactionsCsvHeader);
    EXPECT_NE(all.value().find("'=SUM(A1)"), std::string::npos) << "a formula is guarded";
    EXPECT_EQ(page.exportError(), "");

    page.setKindText("Income");
    page.exportCsv();
    services.files().answer(QUrl::fromLocalFile(path));
    const auto income = readFile(path.toStdString());
    ASSERT_TRUE(income.ok());
    EXPECT_EQ(lines(income.value()), 1 + 1);
}

// A failed write of the file was dropped without a word.
TEST_F(TransactionsExportTest, AFailedWriteSaysWhereAndWhy) {
    TransactionsPageModel page(services);
    QTemporaryDir folder;
    const QString path = folder.filePath("missing/transactions.csv");
    EXPECT_FALSE(page.writeExport(QUrl::fromLocalFile(path), page.exportText()));
    EXPECT_TRUE(page.exportError().contains(path)) << page.exportError().toStdString();
    EXPECT_TRUE(page.exportError().contains("No such file or directory")) << page.exportError().toStdString();
    page.clearExportError();
    EXPECT_EQ(page.exportError(), "");
}

}  // namespace
}  // namespace vorstel::testing
