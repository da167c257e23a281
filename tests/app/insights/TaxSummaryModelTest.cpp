// The tax summary's figures over the books and the two settings it reads.
#include "app/insights/InsightsFixture.h"

#include "insights/TaxSummaryModel.h"
#include "settings/CountryPanelModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

class TaxSummaryModelTest : public InsightsFixture {
protected:
    Transaction deductible(std::string title, double amount) const {
        Transaction t = out(std::move(title), amount, "Supplies");
        t.isTaxDeductible = true;
        return t;
    }
    Settings& settings() { return services.settings(); }
};

TEST_F(TaxSummaryModelTest, TheWorkedExampleSetsAsideIncomeTaxAndNetGst) {
    // Income of 500, 100 of it the owner's; 150 of deductible costs; GST-registered in Australia.
    books({in("Acme", 400), in("Owner", 100, "Owner Contribution"), deductible("Officeworks", 150)});
    TaxSummaryModel tax(services);
    const TaxSummaryModel::Figures f = tax.figures();
    EXPECT_DOUBLE_EQ(f.incomeTaxReserve, 50);
    EXPECT_NEAR(f.salesTax, 31.81, 1e-9);
    EXPECT_EQ(tax.total(), "$82");
    EXPECT_FALSE(tax.showsRateWarning());
    EXPECT_EQ(column(tax.rows(), "title"),
              QStringList({"Total Money In", "Tax Deductible Expenses", "Taxable Net Profit",
                           "Income Tax Estimate (20%)", "Net GST / Sales Tax Payable"}));
    EXPECT_EQ(column(tax.rows(), "amount"), QStringList({"$500", "$150", "$350", "$50", "$32"}));
    EXPECT_EQ(column(tax.rows(), "bold"), QStringList({"false", "false", "true", "false", "false"}));
}

TEST_F(TaxSummaryModelTest, TheGstRowShowsOnlyWhileThereIsGstToPay) {
    books({in("Acme", 110), deductible("Officeworks", 33)});
    TaxSummaryModel tax(services);
    EXPECT_NEAR(tax.figures().salesTax, 7.00, 1e-9);
    EXPECT_EQ(column(tax.rows(), "amount").last(), "$7");

    QSignalSpy changed(&tax, &TaxSummaryModel::changed);
    settings().setBool(CountryPanelModel::kGstRegisteredKey, false);
    ASSERT_TRUE(changed.wait(1000)) << "the screen follows the setting";
    EXPECT_EQ(tax.rows().size(), 4) << "not registered: no GST row";
    EXPECT_EQ(tax.total(), QString::fromStdString(store().formatMoney(tax.figures().incomeTaxReserve, false)));

    settings().setBool(CountryPanelModel::kGstRegisteredKey, true);
    books({deductible("Officeworks", 33)});
    EXPECT_DOUBLE_EQ(tax.figures().salesTax, 0) << "tax paid above tax collected is never a negative figure";
    EXPECT_EQ(tax.rows().size(), 4);
    EXPECT_EQ(column(tax.rows(), "amount")[2], "$0") << "costs above income: no taxable profit";
}

TEST_F(TaxSummaryModelTest, EmptyBooksShowZerosWithoutAGstRow) {
    TaxSummaryModel tax(services);
    EXPECT_EQ(tax.total(), "$0");
    EXPECT_EQ(column(tax.rows(), "amount"), QStringList({"$0", "$0", "$0", "$0"}));
}

TEST_F(TaxSummaryModelTest, AUnitedStatesBusinessWithoutARateIsWarnedAndShowsNoSalesTax) {
    books({in("Acme", 1080)});
    setBusiness([](Business& b) { b.country = "United States"; });
    settings().setText(AccountingStore::kSelectedCountryKey, "United States");
    TaxSummaryModel tax(services);
    EXPECT_TRUE(tax.showsRateWarning());
    EXPECT_EQ(tax.rows().size(), 4);

    setBusiness([](Business& b) { b.customTaxRate = 0.08; });
    EXPECT_FALSE(tax.showsRateWarning());
    EXPECT_EQ(column(tax.rows(), "amount").value(4), "$80");
    setBusiness([](Business& b) { b.customTaxRate = 0.0; });
    EXPECT_FALSE(tax.showsRateWarning()) << "a rate of 0 set is a rate set";
    EXPECT_EQ(tax.rows().size(), 4);
}

TEST_F(TaxSummaryModelTest, PersonalBooksEstimateNoIncomeTaxAndOwnerMoneyIsNotTaxed) {
    books({in("Salary", 300), in("Owner", 1000, "Owner Contribution"), deductible("Desk", 400)});
    TaxSummaryModel tax(services);
    EXPECT_EQ(column(tax.rows(), "amount").value(3), "$0") << "owner money above profit: nothing to set aside";
    EXPECT_EQ(column(tax.rows(), "amount").value(2), "$900") << "owner money is not taken off the taxable profit";
    setBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    EXPECT_EQ(column(tax.rows(), "title").value(3), "Income Tax Estimate (0%)");
}

TEST_F(TaxSummaryModelTest, TheTaxLedgerIsSavedUnderItsNameOrCopied) {
    books({in("Acme", 110)});
    TaxSummaryModel tax(services);
    tax.saveLedger();
    EXPECT_EQ(services.files().suggestedName(), "Tax-Deduction-Ledger.csv");
    services.files().answer(fileIn("Tax.csv"));
    EXPECT_NE(contents(folder() / "Tax.csv").find("Acme"), std::string::npos);
    tax.copyLedger();
    ASSERT_EQ(clipboard.copied.size(), 1);
    EXPECT_EQ(clipboard.copied.front().toStdString(), contents(folder() / "Tax.csv"));
}

}  // namespace
}  // namespace vorstel::testing
