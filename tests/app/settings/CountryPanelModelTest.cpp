// The Country & currency panel: the stored country checked, an immediate switch on empty books and
// a question first on books with records, the GST or VAT registration switch where the tax needs it
// (its value kept), and a stored country that is none of the four.
#include "settings/CountryPanelModel.h"
#include "store/transactions/EntryTax.h"

#include "app/books/BooksFixture.h"

namespace vorstel::testing {
namespace {

class CountryPanelModelTest : public BooksFixture {
protected:
    Settings& settings() { return session->settings(); }
    QStringList checked(const CountryPanelModel& panel) const {
        QStringList names;
        for (const QVariant& option : panel.options())
            if (option.toMap().value("selected").toBool()) names << option.toMap().value("name").toString();
        return names;
    }
};

TEST_F(CountryPanelModelTest, EmptyBooksSwitchAtOnce) {
    CountryPanelModel panel(services);
    EXPECT_EQ(checked(panel), QStringList{"Australia"});
    EXPECT_EQ(panel.options()[3].toMap().value("detail").toString(), "NPR \u00B7 PAN / VAT 13%");
    panel.choose("Nepal");
    processEvents();
    EXPECT_EQ(panel.pending(), "");
    EXPECT_EQ(settings().textValue(AccountingStore::kSelectedCountryKey), "Nepal");
    EXPECT_EQ(store().currentBusiness().country, "Nepal");
    EXPECT_EQ(store().currencyCode(), "NPR");
    EXPECT_EQ(checked(panel), QStringList{"Nepal"});
}

TEST_F(CountryPanelModelTest, BooksWithRecordsAskFirst) {
    issued("INV-1", 110);
    CountryPanelModel panel(services);
    panel.choose("Australia");  // the stored one: nothing
    EXPECT_EQ(panel.pending(), "");
    panel.choose("United Kingdom");
    EXPECT_EQ(panel.confirmTitle(), "Switch to United Kingdom?");
    // Nothing is converted; an invoice has no currency of its own and reads in the new one.
    EXPECT_EQ(panel.confirmMessage(),
              "Your existing amounts are not converted. Invoices and bills keep their amounts, now in GBP, and new "
              "entries are recorded in GBP. Export a backup first if unsure.");
    EXPECT_EQ(settings().textValue(AccountingStore::kSelectedCountryKey), std::nullopt);
    panel.dismiss();
    EXPECT_EQ(panel.pending(), "");
    EXPECT_EQ(store().currentBusiness().country, "Australia");
    EXPECT_EQ(store().invoices().front().total, 110);

    panel.choose("United Kingdom");
    panel.confirmSwitch();
    processEvents();
    EXPECT_EQ(panel.pending(), "");
    EXPECT_EQ(store().currentBusiness().country, "United Kingdom");
    EXPECT_EQ(store().currencyCode(), "GBP");
    EXPECT_EQ(store().invoices().front().total, 110);  // nothing converted
}

// Where GST or VAT is charged only once registered, the switch shows under the country's own tax
// word, and one value follows the books from country to country.
TEST_F(CountryPanelModelTest, TaxRegistrationShowsWhereTheTaxNeedsItAndKeepsItsValue) {
    CountryPanelModel panel(services);
    EXPECT_TRUE(panel.showsGst());
    EXPECT_TRUE(panel.gstRegistered());
    EXPECT_EQ(panel.registrationTitle(), "Registered for GST");
    panel.setGstRegistered(false);
    struct Case {
        const char* country;
        bool shown;
        const char* title;
    };
    for (const Case& c : {Case{"United States", false, ""}, Case{"United Kingdom", true, "Registered for VAT"},
                          Case{"Nepal", true, "Registered for VAT"}, Case{"Australia", true, "Registered for GST"}}) {
        panel.choose(c.country);
        EXPECT_EQ(panel.showsGst(), c.shown) << c.country;
        if (c.shown) {
            EXPECT_EQ(panel.registrationTitle(), c.title) << c.country;
        }
        EXPECT_FALSE(panel.gstRegistered()) << c.country;
    }
    EXPECT_EQ(settings().boolValue(CountryPanelModel::kGstRegisteredKey), false);
}

// A UK trader under the VAT threshold turns the switch off, and entries then charge no VAT.
TEST_F(CountryPanelModelTest, AnUnregisteredUkTraderChargesNoVat) {
    CountryPanelModel panel(services);
    panel.choose("United Kingdom");
    processEvents();
    EXPECT_TRUE(EntryTax(store()).charges());
    panel.setGstRegistered(false);
    EXPECT_FALSE(EntryTax(store()).charges());
}

TEST_F(CountryPanelModelTest, AnUnknownStoredCountryChecksNothing) {
    settings().setText(AccountingStore::kSelectedCountryKey, "Germany");
    CountryPanelModel panel(services);
    EXPECT_TRUE(checked(panel).isEmpty());
    EXPECT_FALSE(panel.showsGst());
    panel.choose("Australia");  // a change, applied at once on empty books
    EXPECT_EQ(settings().textValue(AccountingStore::kSelectedCountryKey), "Australia");
    EXPECT_EQ(checked(panel), QStringList{"Australia"});
}

// The book's own rate, typed as a percentage under the country's own tax word: kept to the
// hundredth of a per cent and shown back as typed; what does not read is refused with the reason
// and the stored rate stays; an empty field goes back to the country's standard rate.
TEST_F(CountryPanelModelTest, TheBooksOwnTaxRateIsTypedAsAPercentage) {
    CountryPanelModel panel(services);
    EXPECT_EQ(panel.taxRateTitle(), "GST rate");
    EXPECT_EQ(panel.taxRatePlaceholder(), "10%, the standard rate");
    panel.choose("United States");
    processEvents();
    EXPECT_EQ(panel.taxRateTitle(), "Sales tax rate");
    EXPECT_EQ(panel.taxRateText(), "");
    EXPECT_TRUE(panel.taxRateNote().startsWith("No rate set")) << panel.taxRateNote().toStdString();
    EXPECT_EQ(store().billRate(), 0);

    struct Case {
        const char* typed;
        bool taken;
        std::optional<double> stored;
        const char* shown;
    };
    const Case cases[] = {
        {"8.25", true, 0.0825, "8.25"},   {" 6.5 % ", true, 0.065, "6.5"}, {"8,25", false, 0.065, "6.5"},
        {"abc", false, 0.065, "6.5"},     {"100.5", false, 0.065, "6.5"},  {"-1", false, 0.065, "6.5"},
        {"0.125", true, 0.00125, "0.13"}, {"100", true, 1.0, "100"},       {"", true, std::nullopt, ""},
        {"", true, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(panel.commitTaxRate(c.typed), c.taken);
        EXPECT_EQ(panel.taxRateError().isEmpty(), c.taken) << panel.taxRateError().toStdString();
        const auto stored = store().currentBusiness().customTaxRate;
        ASSERT_EQ(stored.has_value(), c.stored.has_value());
        if (stored) {
            EXPECT_NEAR(*stored, *c.stored, 1e-12);
        }
        EXPECT_EQ(panel.taxRateText(), c.shown);
    }
    EXPECT_EQ(store().billRate(), 0) << "the United States has no standard rate";

    panel.choose("United Kingdom");
    panel.confirmSwitch();
    processEvents();
    EXPECT_EQ(panel.taxRateTitle(), "VAT rate");
    EXPECT_EQ(store().billRate(), 0.2) << "an empty field: the standard rate";
}

}  // namespace
}  // namespace vorstel::testing
