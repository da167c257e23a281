// One month of a small business (an invoice paid, a cash sale, a purchase and a supplier's refund,
// all with GST) read on every screen that shows that month: the overview's cards, the Compact
// View's home and statements, the profit and loss report and the GST page. Figures with the same
// basis agree; where two bases meet, each label says which it is.
#include "app/reports/ReportsAppFixture.h"

#include "compact/HomeSummaryModel.h"
#include "reports/GstPageModel.h"
#include "reports/ReportPageModel.h"
#include "shell/OverviewModel.h"
#include "statements/FinancialStatementsModel.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel::testing {
namespace {

class OneMonthFiguresTest : public ReportsAppFixture {
protected:
    static QString value(RowListModel* list, const char* role, const QString& title, const char* titleRole = "title") {
        for (int i = 0; i < list->count(); ++i)
            if (list->value(i, titleRole).toString() == title) return list->value(i, role).toString();
        return QStringLiteral("(no %1)").arg(title);
    }
    // December 2025, the fixture's month. GST at 10 %:
    //   invoice INV-1 of 1,100 GST included (GST 100), issued 2 Dec and paid in full on 9 Dec;
    //   a cash sale of 220 (GST 20) on 5 Dec; equipment of 330 (GST 30) on 6 Dec;
    //   the supplier's refund of 55 (GST 5) on 8 Dec.
    void addMonth() {
        Invoice invoice(Uuid::random(), "INV-1", "Acme", std::nullopt, "Design", {}, 1100, true, 0.1, sydney(2),
                        sydney(16), InvoiceStatus::sent, std::nullopt, 0, {}, std::nullopt);
        ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
        ASSERT_TRUE(InvoiceOperations(store()).recordInvoicePayment(invoice.id, 1100, sydney(9), std::nullopt).ok());
        add("Market stall", 220, TransactionType::income, "Sales", sydney(5), 20);
        add("Laptop", 330, TransactionType::expense, "Equipment", sydney(6), 30);
        add("Laptop refund", 55, TransactionType::income, "Refund: Equipment", sydney(8), 5);
        processEvents();
    }
};

TEST_F(OneMonthFiguresTest, EveryScreenReadsTheMonthTheSameWayOrSaysItsBasis) {
    addMonth();

    // Money as it moved, GST included: the overview's month and the Compact home's month agree.
    OverviewModel overview(bridge, session->learningMemory(), "en_AU");
    HomeSummaryModel home;
    home.setServices(&services);
    const QString received = value(overview.cards(), "value", "Revenue received, incl. GST");
    const QString paid = value(overview.cards(), "value", "Expenses paid, incl. GST");
    EXPECT_EQ(received.toStdString().substr(0, 1), "$") << received.toStdString();
    EXPECT_EQ(home.incomeText().remove(QLatin1Char(',')), QString(received).remove(QLatin1Char(',')).remove(".00"))
        << "home " << home.incomeText().toStdString() << ", overview " << received.toStdString();
    EXPECT_EQ(home.expensesText().remove(QLatin1Char(',')), QString(paid).remove(QLatin1Char(',')).remove(".00"))
        << "home " << home.expensesText().toStdString() << ", overview " << paid.toStdString();
    // The reserve says the period it covers.
    EXPECT_EQ(value(overview.cards(), "title", "Tax reserve, all time"), "Tax reserve, all time");

    // What was invoiced and sold, before GST: the profit and loss report's revenue is
    // 1,000 + 200 = 1,200, a basis of its own, not the 1,320 received with GST.
    auto report = std::make_unique<ReportPageModel>(services, shell.get(), ReportKind::profitAndLoss);
    const ReportRow* revenue = report->data().row("t-rev");
    ASSERT_NE(revenue, nullptr);
    EXPECT_DOUBLE_EQ(revenue->cells.at(0).value, 1200);
    // Named apart from the overview's money received: each figure says its basis.
    EXPECT_EQ(revenue->label, "Total revenue (invoiced, excl. GST)");
    EXPECT_EQ(report->data().row("np")->label, "Net profit (invoiced and billed, excl. GST)");

    // The Compact View's statements put the invoice's payment and the stall's takings under sales,
    // the GST of each left out as the tax office's: the 1,100 paid gives up its 100 of the
    // invoice's GST and the stall its 20, so they read the report's 1,200.
    FinancialStatementsModel statements(services);
    QString sales;
    for (const QVariantMap& line : statements.lines()->rows())
        if (line.value("label").toString() == "Sales Revenue") sales = line.value("amount").toString();
    EXPECT_EQ(sales, "$1,200");

    // The GST of the month's quarter: 100 + 20 collected, 30 − 5 paid, 95 to pay.
    GstPageModel gst(services);
    EXPECT_EQ(gst.collected(), "$120");
    EXPECT_EQ(gst.credits(), "$25");
    EXPECT_EQ(gst.netTitle(), "Estimated GST payable");
    EXPECT_EQ(gst.netAmount(), "$95");
}

}  // namespace
}  // namespace vorstel::testing
