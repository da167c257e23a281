// The Preferences panel asks for the bank details in the words of the book's country: an American
// business is not asked for a BSB.
#include "settings/CountryPanelModel.h"
#include "settings/PreferencesPanelModel.h"

#include "app/books/BooksFixture.h"

namespace vorstel::testing {
namespace {

class PreferencesPanelModelTest : public BooksFixture {};

TEST_F(PreferencesPanelModelTest, BankDetailsAreAskedForInTheCountrysWords) {
    struct Case {
        const char* country;
        const char* hint;
    };
    for (const Case& c :
         {Case{"Australia", "BSB and account number"}, Case{"United States", "Routing and account number"},
          Case{"United Kingdom", "Sort code and account number"}, Case{"Nepal", "Bank and account number"}}) {
        SCOPED_TRACE(c.country);
        CountryPanelModel::switchCountry(services, c.country);
        processEvents();
        const PreferencesPanelModel panel(services);
        EXPECT_EQ(panel.bankDetailsHint(), c.hint);
    }
}

}  // namespace
}  // namespace vorstel::testing
