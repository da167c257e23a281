// The tax summary's figures over the books and the two settings it reads.
#include "app/insights/InsightsFixture.h"

#include "figures/BookFigures.h"
#include "insights/TaxSummaryModel.h"
#include "settings/CountryPanelModel.h"
#include "store/transactions/TransactionOperations.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Each test fills the books first, then builds a TaxSummaryModel over the fixture's services and
// reads its figures, rows and total. The rows keep one order: income, deductible costs, taxable
// profit, income tax estimate, and last the GST row, which is there only when GST is owed and the
// business is registered. The tests find amounts by position, so a new or moved row changes what
// they read. Settings and business details are changed while a model is alive, to see that it
// follows them.
class TaxSummaryModelTest : public InsightsFixture {
protected:
    // The flag makes the cost count against income in the summary. No tax fields are filled in, so
    // a cost made here carries no GST until a test adds it.
    Transaction deductible(std::string title, double amount) const {
        Transaction t = out(std::move(title), amount, "Supplies");
        t.isTaxDeductible = true;
        return t;
    }
    Settings& settings() { return services.settings(); }
};

TEST_F(TaxSummaryModelTest, TheWorkedExampleSetsAsideIncomeTaxOnTheReservesOwnFigures) {
    // Sales of 400, 100 of owner money, 150 of deductible costs, none of them with GST recorded.
    books({in("Acme", 400), in("Owner", 100, "Owner Contribution"), deductible("Officeworks", 150)});
    TaxSummaryModel tax(services);
    const TaxSummaryModel::Figures f = tax.figures();
    EXPECT_DOUBLE_EQ(f.incomeTaxReserve, 50);
    // Checking the same number against BookFigures ties the two together: a change to one
    // calculation alone fails here even if the figure of 50 is updated.
    EXPECT_DOUBLE_EQ(f.incomeTaxReserve, BookFigures(store()).taxReserved()) << "the reserve everywhere else";
    EXPECT_DOUBLE_EQ(f.salesTax, 0) << "no GST recorded, none owed: never a rate laid over all money in";
    EXPECT_EQ(tax.total(), "$50");
    EXPECT_FALSE(tax.showsRateWarning());
    EXPECT_EQ(column(tax.rows(), "title"), QStringList({"Business Income", "Tax Deductible Expenses",
                                                        "Taxable Net Profit", "Income Tax Estimate (20%)"}));
    // Owner money is not income: 400 − 150 = 250, and 20 % of it is 50.
    EXPECT_EQ(column(tax.rows(), "amount"), QStringList({"$400", "$150", "$250", "$50"}));
    // Only the profit row, the result of the two rows above it, is bold.
    EXPECT_EQ(column(tax.rows(), "bold"), QStringList({"false", "false", "true", "false"}));
}

TEST_F(TaxSummaryModelTest, TheGstRowIsWhatTheBooksOweTheTaxOffice) {
    // A sale of 110 incl. 10 GST and a cost of 33 incl. 3 GST, booked as a person books them.
    Transaction sale = in("Acme", 110);
    // With taxInclusive set, the 10 lies inside the 110, leaving 100 as income. The cost works the
    // same way: 33 less 3 leaves 30.
    sale.taxAmount = 10;
    sale.taxRate = 0.1;
    sale.taxInclusive = true;
    Transaction cost = deductible("Officeworks", 33);
    cost.taxAmount = 3;
    cost.taxRate = 0.1;
    cost.taxInclusive = true;
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(sale).ok());
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(cost).ok());
    // Lets anything the two additions queued be delivered before the model is built on them.
    processEvents();
    TaxSummaryModel tax(services);
    // GST collected less GST paid: 10 − 3 = 7.
    EXPECT_NEAR(tax.figures().salesTax, 7.00, 1e-9);
    EXPECT_DOUBLE_EQ(tax.figures().salesTax, BookFigures(store()).salesTaxOwed()) << "the tax page's figure";
    EXPECT_EQ(column(tax.rows(), "title").last(), "Net GST / Sales Tax Payable");
    EXPECT_EQ(column(tax.rows(), "amount").last(), "$7");
    // Without the GST: income 100, costs 30, profit 70, reserve 14.
    EXPECT_EQ(column(tax.rows(), "amount").mid(0, 4), QStringList({"$100", "$30", "$70", "$14"}));
    // The total adds both taxes: 14 of income tax and 7 of GST.
    EXPECT_EQ(tax.total(), "$21");

    // The spy has to be listening before the setting is written, or the signal could pass unseen.
    QSignalSpy changed(&tax, &TaxSummaryModel::changed);
    settings().setBool(CountryPanelModel::kGstRegisteredKey, false);
    // QSignalSpy::wait counts only signals that arrive while it waits, so the model must announce
    // the change from the event loop, after setBool has returned.
    ASSERT_TRUE(changed.wait(1000)) << "the screen follows the setting";
    EXPECT_EQ(tax.rows().size(), 4) << "not registered: no GST row";
    // The expected text is made from the model's own reserve, so this checks that the total no
    // longer holds any GST, not what the reserve comes to.
    EXPECT_EQ(tax.total(), QString::fromStdString(store().formatMoney(tax.figures().incomeTaxReserve, false)));
}

TEST_F(TaxSummaryModelTest, CostsAboveIncomeShowNoTaxableProfit) {
    // One cost and no income gives 0 − 33, which the profit row shows as zero and not as a
    // negative amount.
    books({deductible("Officeworks", 33)});
    TaxSummaryModel tax(services);
    EXPECT_DOUBLE_EQ(tax.figures().salesTax, 0);
    EXPECT_EQ(tax.rows().size(), 4);
    EXPECT_EQ(column(tax.rows(), "amount")[2], "$0") << "costs above income: no taxable profit";
}

TEST_F(TaxSummaryModelTest, EmptyBooksShowZerosWithoutAGstRow) {
    // Nothing is booked beforehand, so the four rows must appear even without a single
    // transaction.
    TaxSummaryModel tax(services);
    EXPECT_EQ(tax.total(), "$0");
    EXPECT_EQ(column(tax.rows(), "amount"), QStringList({"$0", "$0", "$0", "$0"}));
}

TEST_F(TaxSummaryModelTest, AUnitedStatesBusinessWithoutARateIsWarned) {
    books({in("Acme", 1080)});
    // The country is kept both in the business and under a settings key, so the test sets both to
    // the same value.
    setBusiness([](Business& b) { b.country = "United States"; });
    settings().setText(AccountingStore::kSelectedCountryKey, "United States");
    TaxSummaryModel tax(services);
    EXPECT_TRUE(tax.showsRateWarning());
    EXPECT_EQ(tax.rows().size(), 4);

    // The warning depends on whether a rate is set, not on its size. A test for a rate above zero
    // would pass here and fail at the 0.0 below.
    setBusiness([](Business& b) { b.customTaxRate = 0.08; });
    EXPECT_FALSE(tax.showsRateWarning());
    setBusiness([](Business& b) { b.customTaxRate = 0.0; });
    EXPECT_FALSE(tax.showsRateWarning()) << "a rate of 0 set is a rate set";
    EXPECT_EQ(tax.rows().size(), 4) << "no sales tax recorded: none owed";
}

TEST_F(TaxSummaryModelTest, OwnerMoneyIsNeitherIncomeNorTaxedAndPersonalBooksSetNothingAside) {
    books({in("Salary", 300), in("Owner", 1000, "Owner Contribution"), deductible("Desk", 400)});
    TaxSummaryModel tax(services);
    // value() gives an empty string for a missing row, so a short list fails the comparison and
    // does not crash the test.
    EXPECT_EQ(column(tax.rows(), "amount").value(0), "$300") << "owner money is not business income";
    // 300 − 400 is below zero. Were the owner's 1000 counted as income, the profit would be 900
    // and the tax at 20 % would be 180.
    EXPECT_EQ(column(tax.rows(), "amount").value(2), "$0") << "costs above income: no taxable profit";
    EXPECT_EQ(column(tax.rows(), "amount").value(3), "$0");
    // The tax amount was already $0, so the rate in the title is what shows that personal use took
    // effect.
    setBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    EXPECT_EQ(column(tax.rows(), "title").value(3), "Income Tax Estimate (0%)");
}

TEST_F(TaxSummaryModelTest, TheTaxLedgerIsSavedUnderItsNameOrCopied) {
    books({in("Acme", 110)});
    TaxSummaryModel tax(services);
    tax.saveLedger();
    EXPECT_EQ(services.files().suggestedName(), "Tax-Deduction-Ledger.csv");
    // Saving takes two steps: the model asks for a place under a suggested name, and the test then
    // answers with the path to write.
    services.files().answer(fileIn("Tax.csv"));
    ASSERT_TRUE(ledgerDone(tax));
    EXPECT_NE(contents(folder() / "Tax.csv").find("Acme"), std::string::npos);
    tax.copyLedger();
    ASSERT_TRUE(ledgerDone(tax));
    ASSERT_EQ(clipboard.copied.size(), 1);
    // The copy is compared with the whole saved file, so both ways out must give the same text.
    EXPECT_EQ(clipboard.copied.front().toStdString(), contents(folder() / "Tax.csv"));
}

}  // namespace
}  // namespace vorstel::testing
