// A book with records switched to another country: the question says what becomes of them, the
// records keep the currency they were recorded in, new ones take the book's, and no total adds the
// two: the tax page, the profit and loss report and the overview count the book's currency only,
// and the ones that leave entries out say so.
#include "app/reports/ReportsAppFixture.h"

#include "money/TransactionsPageModel.h"
#include "reports/GstPageModel.h"
#include "reports/ReportPageModel.h"
#include "settings/CountryPanelModel.h"
#include "shell/OverviewModel.h"

namespace vorstel::testing {
namespace {

class CountrySwitchFiguresTest : public ReportsAppFixture {
protected:
    const Transaction* titled(const std::string& title) {
        for (const Transaction& t : store().activeTransactions())
            if (t.title == title) return &t;
        return nullptr;
    }
};

TEST_F(CountrySwitchFiguresTest, OldRecordsKeepTheirCurrencyAndNoTotalMixesTwo) {
    // Recorded in Australian dollars: 330 with 30 of GST.
    add("Old laptop", 330, TransactionType::expense, "Software", sydney(3), 30);
    CountryPanelModel panel(services);
    panel.choose("United Kingdom");
    EXPECT_EQ(panel.confirmMessage(),
              "Your existing amounts are not converted. The 1 entry recorded in AUD keeps that currency and is left "
              "out of totals in GBP. Invoices and bills keep their amounts, now in GBP, and new entries are recorded "
              "in GBP. Export a backup first if unsure.");
    panel.confirmSwitch();
    processEvents();
    ASSERT_EQ(store().currencyCode(), "GBP");
    // Recorded in pounds: 600 with 100 of VAT.
    add("New laptop", 600, TransactionType::expense, "Software", sydney(4), 100);

    ASSERT_NE(titled("Old laptop"), nullptr);
    ASSERT_NE(titled("New laptop"), nullptr);
    EXPECT_EQ(titled("Old laptop")->currencyCode.str(), "AUD");
    EXPECT_EQ(titled("New laptop")->currencyCode.str(), "GBP");

    // The VAT return: the pound entry's 100 alone, and a word on the one left out.
    GstPageModel gst(services);
    EXPECT_EQ(gst.credits(), QString::fromUtf8("\u00a3100"));
    EXPECT_EQ(gst.leftOut(), "1 entry in another currency is not included.");

    // The statement: 600 less its 100 of VAT, the dollar entry left out and counted.
    ReportPageModel report(services, shell.get(), ReportKind::profitAndLoss);
    ASSERT_NE(report.data().row("t-opex"), nullptr);
    EXPECT_DOUBLE_EQ(report.data().row("t-opex")->cells.at(0).value, 500);
    EXPECT_EQ(report.data().foreignCurrencyEntriesLeftOut, 1);

    // The overview's month: the pound entry's 600.
    OverviewModel overview(bridge, session->learningMemory(), "en_AU");
    QString expenses;
    for (const QVariantMap& card : overview.cards()->rows())
        if (card.value("title").toString() == "Expenses paid, incl. VAT") expenses = card.value("value").toString();
    EXPECT_EQ(expenses, QString::fromUtf8("\u00a3600.00"));

    // Each entry in the list in its own currency.
    TransactionsPageModel list(services);
    QStringList amounts;
    for (const QVariantMap& row : list.pageRowList()->rows()) amounts << row.value("amount").toString();
    EXPECT_TRUE(amounts.contains(QString::fromUtf8("-\u00a3600.00"))) << amounts.join(" | ").toStdString();
    EXPECT_TRUE(amounts.contains("-AUD 330.00")) << amounts.join(" | ").toStdString();
}

}  // namespace
}  // namespace vorstel::testing
