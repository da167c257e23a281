// The drill panel: the lines behind a figure, their total and count, and what a click on a line
// does.
#include "app/reports/ReportsAppFixture.h"

#include "reports/ReportDrillModel.h"
#include "reports/ReportEngine.h"

namespace vorstel::testing {
namespace {

// Feeds a ReportDrillModel two kinds of drill: one with its lines given outright, which isolates
// totals and wording, and one naming accounts and dates, whose lines the panel finds in the store.
// The panel shares the open drill with the shell: opening a line selects its transaction there,
// and closing the panel clears the shell's drill too.
class ReportDrillModelTest : public ReportsAppFixture {
protected:
    ReportDrill fixed(std::vector<LedgerLine> lines) {
        ReportDrill drill;
        drill.title = "Fixed";
        drill.range = ReportRange::make(sydney(1), sydney(31), calendar());
        drill.fixedLines = std::move(lines);
        return drill;
    }
    // Without a transaction id the line has nothing to open, which the last part of the second
    // test relies on.
    LedgerLine line(double amount, int day, std::optional<Uuid> transaction = std::nullopt) {
        return LedgerLine{Uuid::random(), sydney(day), "Line", amount, transaction};
    }
};

TEST_F(ReportDrillModelTest, TotalsAndCountsOfFixedLines) {
    ReportDrillModel panel(services, shell.get());
    struct Case {
        std::vector<double> amounts;
        const char* total;
        const char* count;
    };
    // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, not 0; the total must still read as a dash,
    // though three lines are counted.
    const std::vector<Case> cases{
        {{}, "\u2013", "0 lines"},
        {{-12.5}, "-$12.50", "1 line"},
        {{0.1, 0.2, -0.3}, "\u2013", "3 lines"},
        {{1000, 234.5}, "$1,234.50", "2 lines"},
    };
    for (const Case& c : cases) {
        std::vector<LedgerLine> lines;
        for (double amount : c.amounts) lines.push_back(line(amount, 5));
        panel.show(fixed(lines));
        EXPECT_EQ(panel.total(), QString::fromUtf8(c.total)) << c.count;
        EXPECT_EQ(panel.countText(), c.count);
        EXPECT_EQ(panel.lineList()->count(), int(c.amounts.size()));
    }
    panel.show(fixed({line(-12.5, 5)}));
    EXPECT_EQ(panel.lineList()->value(0, "amount").toString(), "-$12.50");
    EXPECT_EQ(panel.lineList()->value(0, "day").toString(), "5 Dec");
}

TEST_F(ReportDrillModelTest, StoreLinesComeNewestFirstAndOpenTheirTransaction) {
    // Added as 3, 9 and 6 December, so neither the order of adding nor its reverse would pass for
    // newest first.
    add("Consulting", 100, TransactionType::income, "Sales", sydney(3));
    add("Consulting", 200, TransactionType::income, "Sales", sydney(9));
    add("Consulting", 300, TransactionType::income, "Sales", sydney(6));
    shell->selectSection("Reports");
    ReportDrillModel panel(services, shell.get());
    ReportDrill drill;
    drill.title = "Revenue";
    drill.range = ReportRange::make(sydney(1), sydney(31), calendar());
    // Takes in every profit and loss account, so the sales are found whichever one they are booked
    // to.
    for (const AccountName& account : ReportEngine(store(), "en_AU").profitAndLossAccounts())
        drill.accounts[account.id] = 1;
    panel.show(drill);
    ASSERT_EQ(panel.lines().size(), 3u);
    EXPECT_EQ(panel.lineList()->value(0, "day").toString(), "9 Dec");
    EXPECT_EQ(panel.lineList()->value(1, "day").toString(), "6 Dec");
    EXPECT_EQ(panel.lineList()->value(2, "day").toString(), "3 Dec");
    EXPECT_EQ(panel.total(), "$600");
    // The panel follows the books.
    add("Consulting", 50, TransactionType::income, "Sales", sydney(10));
    // 600 + 50, with no second show(): the open panel has read the store again.
    EXPECT_EQ(panel.total(), "$650");

    ASSERT_TRUE(panel.lineList()->value(0, "opens").toBool());
    // The panel was shown directly and not through a report page, so the shell's drill is set by
    // hand.
    shell->setDrill("Revenue");
    panel.open(0);
    EXPECT_EQ(shell->selectedTx().toStdString(), panel.lines()[0].transactionId->text());
    EXPECT_FALSE(shell->drill().isEmpty());  // still held under the transaction

    // A line without a transaction does nothing.
    shell->setSelectedTx({});
    panel.show(fixed({line(10, 4)}));
    EXPECT_FALSE(panel.lineList()->value(0, "opens").toBool());
    panel.open(0);
    EXPECT_TRUE(shell->selectedTx().isEmpty());

    panel.close();
    EXPECT_TRUE(shell->drill().isEmpty());
    EXPECT_FALSE(panel.active());
}

}  // namespace
}  // namespace vorstel::testing
