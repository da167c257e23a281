// A new American business types its state and local sales tax rate in Settings → "Country &
// currency", as a person does: the United States has no standard rate, so until then nothing is
// charged. The rate is kept to the hundredth of a per cent and the Sales Tax page shows it as
// typed; a rate that does not read is refused with the reason and the stored one is kept.
#include "app/DesktopAppFixture.h"

namespace vorstel::testing {
namespace {

class TaxRateWindowTest : public DesktopAppFixture {
protected:
    AccountingStore& books() { return app->session()->store(); }
    std::optional<double> storedRate() { return books().currentBusiness().customTaxRate; }
    // The Country & currency panel, open over Settings.
    void openCountryPanel() {
        click("settingsRow");
        ASSERT_TRUE(waitUntil([this] { return shown("rowCountry"); }));
        settle();
        click("rowCountry");
        ASSERT_TRUE(waitUntil([this] { return shown("taxRateField"); })) << "the rate is asked for in the panel";
        settle();
    }
    void typeRate(const QString& typed) {
        typeInto("taxRateField", typed);
        if (typed.isEmpty()) key(Qt::Key_Backspace);  // the whole text was selected: it goes
        key(Qt::Key_Return);
        settle();
    }
    QString pageRate() {
        click("sidebarRow_GST & Tax");
        EXPECT_TRUE(waitUntil([this] { return shown("gstTitle"); }));
        click("pill_Settings");
        EXPECT_TRUE(waitUntil([this] { return shown("gstSetting_Sales Tax rate"); }));
        return item("gstSetting_Sales Tax rate")->property("value").toString();
    }
};

TEST_F(TaxRateWindowTest, AnAmericanBusinessSetsItsSalesTaxRateInCountryAndCurrency) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openCountryPanel());
    click("country United States");
    ASSERT_TRUE(waitUntil([this] { return books().currencyCode() == "USD"; }));
    settle();
    ASSERT_TRUE(waitUntil([this] { return text("taxRateNote").startsWith("No rate set"); }))
        << text("taxRateNote").toStdString();
    EXPECT_EQ(books().billRate(), 0);

    typeRate("8.25%");
    ASSERT_TRUE(storedRate());
    EXPECT_NEAR(*storedRate(), 0.0825, 1e-12);
    EXPECT_EQ(books().billRate(), *storedRate());
    EXPECT_FALSE(shown("taxRateError"));

    // Refused, with the reason; the rate typed before stays.
    for (const char* typed : {"8,25", "eight", "125", "-2"}) {
        SCOPED_TRACE(typed);
        typeRate(typed);
        EXPECT_TRUE(waitUntil([this] { return shown("taxRateError"); }));
        EXPECT_EQ(text("taxRateError"), "Enter a rate from 0 to 100, such as 8.25.");
        ASSERT_TRUE(storedRate());
        EXPECT_NEAR(*storedRate(), 0.0825, 1e-12);
    }
    typeRate("8.25");
    EXPECT_FALSE(shown("taxRateError"));
    platformShot("tax-rate-us");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
    settle();

    EXPECT_EQ(pageRate(), "8.25%") << "not rounded to a whole per cent";

    // Kept over a restart; an empty field goes back to no rate.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_TRUE(storedRate());
    EXPECT_NEAR(*storedRate(), 0.0825, 1e-12);
    ASSERT_NO_FATAL_FAILURE(openCountryPanel());
    EXPECT_EQ(text("taxRateField"), "8.25");
    typeRate("");
    EXPECT_FALSE(storedRate());
    EXPECT_EQ(books().billRate(), 0);
}

}  // namespace
}  // namespace vorstel::testing
