// Country & tax: the marked country (exact text only), each pick written to the setting and the
// business and saved (the marked row again too), the registration fields of each country, the tax
// summary figure in the books' money sign, and the tax records written where the person chose.
#include "business/CountryTaxModel.h"

#include "app/business/BusinessFixture.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/TempFolder.h"

#include <fstream>

namespace vorstel::testing {
namespace {

// Runs the country and tax screen's model over the fixture's store and settings, with no window. A
// test records entries where it needs them, builds the model, picks a country by its row number,
// and then checks the model's texts against what reached the settings and the store. The picked
// country decides which registration fields are shown, and the fields write to keys that several
// countries may share. The export has two steps, asking for a place and then writing in the
// background, so its tests wait for the write to end before they read the file.
class CountryTaxModelTest : public BusinessFixture {
protected:
    QStringList labels(const CountryTaxModel& screen) { return column(screen.fields(), "label"); }
    QStringList values(const CountryTaxModel& screen) { return column(screen.fields(), "value"); }
    // A failed ASSERT in here ends only this helper and not the test that called it. Every entry
    // gets the same date, sydney(10), which the export test sees as 2025-12-10.
    void add(const char* title, double amount, TransactionType type, const char* category, bool deductible = false) {
        Transaction t = entry(title, amount, type, category, sydney(10));
        t.isTaxDeductible = deductible;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    }
};

TEST_F(CountryTaxModelTest, WithNothingStoredAustraliaIsMarkedAndRegistered) {
    CountryTaxModel screen(services);
    // The order matters to the other tests, since choose() takes a row number: 0 is Australia, 2
    // the United Kingdom and 3 Nepal.
    EXPECT_EQ(column(screen.options(), "name"), QStringList({"Australia", "United States", "United Kingdom", "Nepal"}));
    EXPECT_EQ(column(screen.options(), "detail"),
              QStringList({"AUD ($) \u00B7 GST (10%)", "USD ($) \u00B7 Sales Tax (State-based)",
                           "GBP (\u00A3) \u00B7 VAT (20%)", "NPR (Rs) \u00B7 PAN / VAT (13%)"}));
    EXPECT_EQ(marked(screen.options(), "name", "selected"), QStringList({"Australia"}));
    EXPECT_TRUE(screen.showsGst());
    EXPECT_TRUE(screen.gstRegistered());
    EXPECT_EQ(screen.gstStatus(), "Registered");
    EXPECT_EQ(labels(screen), QStringList({"ABN"}));
    EXPECT_EQ(values(screen), QStringList({""}));
    screen.setGstRegistered(false);
    EXPECT_EQ(screen.gstStatus(), "Not registered");
    // Turning GST off stores an explicit false. With nothing stored the screen reads as
    // registered, so a missing value could not stand for "off".
    EXPECT_EQ(settings().boolValue("vorstel_gst_registered"), false);
}

TEST_F(CountryTaxModelTest, NepalShowsItsTwoNumbersAndTheBooksTakeItsCurrency) {
    CountryTaxModel screen(services);
    screen.choose(3);
    processEvents();
    EXPECT_EQ(setting("vorstel_selected_country"), "Nepal");
    EXPECT_EQ(store().currentBusiness().country, "Nepal");
    EXPECT_EQ(store().currencyCode(), "NPR");
    EXPECT_FALSE(screen.showsGst());
    EXPECT_EQ(labels(screen), QStringList({"PAN", "VAT Number (optional)"}));
    screen.edit("pan", "301234567");
    screen.edit("vat", "601234567");
    EXPECT_EQ(setting("vorstel_biz_pan"), "301234567");
    EXPECT_EQ(setting("vorstel_biz_vat"), "601234567");
    // Nepal's numbers have keys of their own, so the ABN key is still absent, not merely empty.
    EXPECT_EQ(setting("vorstel_biz_abn"), std::nullopt);
}

TEST_F(CountryTaxModelTest, OtherCountriesShareTheAbnAsTheirTaxId) {
    CountryTaxModel screen(services);
    screen.edit("abn", "51 824 753 556");
    // The United Kingdom's single field edits the same "abn" value under another label, so the
    // number typed for Australia shows here, and GB123 shows in Australia afterwards.
    screen.choose(2);
    EXPECT_EQ(labels(screen), QStringList({"Tax Registration / ID"}));
    EXPECT_EQ(values(screen), QStringList({"51 824 753 556"}));
    screen.edit("abn", "GB123");
    screen.choose(0);
    EXPECT_EQ(values(screen), QStringList({"GB123"}));

    // Written past the model, in lower case: it matches no row exactly, so none is marked and the
    // fields fall back to the general tax ID.
    settings().setText("vorstel_selected_country", "australia");
    EXPECT_EQ(marked(screen.options(), "name", "selected"), QStringList());
    EXPECT_EQ(labels(screen), QStringList({"Tax Registration / ID"}));
}

TEST_F(CountryTaxModelTest, TheMarkedRowAgainWritesAndSaves) {
    CountryTaxModel screen(services);
    screen.choose(0);
    // Saving now clears the pending save left by the first pick, so the one seen below can come
    // only from picking the same row again.
    store().saveDataNow();
    ASSERT_FALSE(store().hasPendingSave());
    screen.choose(0);
    EXPECT_TRUE(store().hasPendingSave());
    EXPECT_EQ(store().currentBusiness().country, "Australia");
}

TEST_F(CountryTaxModelTest, TheTaxSummaryIsTheSetAsideInWholeUnits) {
    // This is a copy, so the changed usage mode reaches the store only through updateBusiness.
    Business business = store().currentBusiness();
    business.usageMode = AppUsageMode::business;
    ASSERT_TRUE(SettingsOperations(store()).updateBusiness(business));
    // 10,000 of income, 2,000 of it the owner's own money.
    add("Sales", 8'000, TransactionType::income, "Sales");
    add("Owner money", 2'000, TransactionType::income, "Owner Contribution");
    add("Rent", 3'000, TransactionType::expense, "Rent", true);
    processEvents();
    CountryTaxModel screen(services);
    EXPECT_EQ(screen.taxSummary(), "$1000 buffer");

    // Halves go to the even neighbour: 2.5 gives 2 while 3.5 gives 4. Other amounts go to the
    // nearest unit, 1234.56 to 1235, with no grouping comma.
    const struct {
        double setAside;
        const char* text;
    } table[] = {{2.5, "$2 buffer"}, {3.5, "$4 buffer"}, {1234.56, "$1235 buffer"}, {0, "$0 buffer"}};
    for (const auto& row : table) EXPECT_EQ(CountryTaxModel::bufferText("$", row.setAside), row.text);

    // A Nepalese book writes its own sign (its figures count only its own currency).
    screen.choose(3);
    processEvents();
    // Checked first, because the two checks below would contradict each other if the Nepalese sign
    // were also "$".
    EXPECT_NE(store().moneySign(), "$");
    EXPECT_TRUE(screen.taxSummary().startsWith(QString::fromStdString(store().moneySign())));
    EXPECT_FALSE(screen.taxSummary().startsWith("$"));
}

TEST_F(CountryTaxModelTest, TheTaxRecordsAreGuardedDatedAndSavedWhereChosen) {
    // The titles are chosen for the CSV: a comma forces quotes around the field, and a leading
    // equals sign gets an apostrophe so a spreadsheet shows it as text and does not run it as a
    // formula.
    add("Coffee, beans", 12.5, TransactionType::expense, "Meals", true);
    add("=SUM(A1)", 100, TransactionType::income, "Refund");
    processEvents();
    CountryTaxModel screen(services);
    EXPECT_EQ(screen.exportMessage(),
              "Export recorded income and expenses, with their deductible flags, for your accountant.");
    const std::string text = screen.taxRecordsText();
    // Both entries have the same date, and the one added last is expected first. Amounts have two
    // decimals, and the empty notes leave a comma at the end of each row.
    EXPECT_EQ(text,
              "Date,Type,Description,Category,Amount,Currency,Tax Deductible,Source,Notes\n"
              "2025-12-10,Income,'=SUM(A1),Refund,100.00,AUD,No,Manual,\n"
              "2025-12-10,Expense,\"Coffee, beans\",Meals,12.50,AUD,Yes,Manual,\n");

    TempFolder temp;
    // This only opens the question of where to save; nothing is written until an answer comes.
    screen.exportTaxRecords();
    ASSERT_TRUE(services.files().asking());
    EXPECT_EQ(services.files().suggestedName(), "Vorstel_Tax_Records.csv");
    services.files().cancel();
    EXPECT_EQ(screen.exportNotice(), "") << "a cancelled dialog writes nothing";

    const auto file = temp.path() / "tax.csv";
    screen.exportTaxRecords();
    services.files().answer(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    ASSERT_TRUE(screen.exporting()) << "written on the ledger worker";
    // The file may be incomplete until exporting() turns false, so it is read only after this
    // wait.
    ASSERT_TRUE(eventsUntil([&] { return !screen.exporting(); }));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    EXPECT_EQ(screen.exportNotice(), "Saved to " + QString::fromStdString(file.string()));
    EXPECT_FALSE(screen.exportFailed());

    // The folder "gone" is never created, so the file cannot be opened. Calling writeTaxRecords
    // directly skips the dialog, and the notice must give the path and then a reason after the
    // colon.
    const auto nowhere = temp.path() / "gone" / "tax.csv";
    screen.writeTaxRecords(QUrl::fromLocalFile(QString::fromStdString(nowhere.string())));
    ASSERT_TRUE(eventsUntil([&] { return !screen.exporting(); }));
    EXPECT_TRUE(screen.exportFailed());
    EXPECT_TRUE(screen.exportNotice().startsWith("Couldn't save " + QString::fromStdString(nowhere.string()) + ": "))
        << screen.exportNotice().toStdString();
}

}  // namespace
}  // namespace vorstel::testing
