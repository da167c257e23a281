// The Profile panel: its fields start from the open business (the website from its setting), each
// edit writes its setting as typed, and closing copies only the edited fields into the business,
// cleaned; a blank name never replaces the business's name. Closing without edits writes nothing,
// which keeps a business whose settings belong to another workspace whole.
#include "settings/ProfilePanelModel.h"

#include "app/books/BooksFixture.h"
#include "store/settings/SettingsOperations.h"

namespace vorstel::testing {
namespace {

class ProfilePanelModelTest : public BooksFixture {
protected:
    ProfilePanelModelTest() {
        Business business = store().currentBusiness();
        business.name = "Harbour Bakery";
        business.tradingName = "Harbour";
        business.abn = "51 824 753 556";
        business.email = "hello@harbour.example";
        business.phone = "02 9000 0000";
        business.address = "1 Wharf Rd, Sydney";
        EXPECT_TRUE(SettingsOperations(store()).updateBusiness(business).ok());
        // The settings of another workspace.
        Settings& s = session->settings();
        s.setText("vorstel_biz_name", "Other Co");
        s.setText("vorstel_biz_abn", "");
        s.setText("vorstel_biz_email", "");
        s.setText("vorstel_biz_address", "");
        s.setText("vorstel_biz_website", "harbour.example");
        processEvents();
    }
    const Business& business() { return store().currentBusiness(); }
};

TEST_F(ProfilePanelModelTest, FieldsStartFromTheBusinessAndTheWebsiteSetting) {
    ProfilePanelModel panel(services);
    EXPECT_EQ(panel.labels(),
              QStringList({"Business name", "Trading name", "ABN", "Email", "Phone", "Address", "Website"}));
    EXPECT_EQ(panel.values(), QStringList({"Harbour Bakery", "Harbour", "51 824 753 556", "hello@harbour.example",
                                           "02 9000 0000", "1 Wharf Rd, Sydney", "harbour.example"}));
}

// The number field is named as the book's invoices name it, so a UK business is not asked for an
// ABN; it is the same field (the business's one tax number) whatever its name.
TEST_F(ProfilePanelModelTest, TheTaxNumberFieldIsNamedByTheBooksCountry) {
    const struct {
        const char* country;
        const char* label;
    } cases[] = {{"Australia", "ABN"}, {"United Kingdom", "CRN / VAT"}, {"United States", "EIN"}, {"Nepal", "Tax ID"}};
    for (const auto& c : cases) {
        Business changed = business();
        changed.country = c.country;
        ASSERT_TRUE(SettingsOperations(store()).updateBusiness(changed).ok());
        processEvents();
        ProfilePanelModel panel(services);
        ASSERT_EQ(panel.labels().size(), 7);
        EXPECT_EQ(panel.labels()[2], c.label) << c.country;
        EXPECT_EQ(panel.values()[2], "51 824 753 556") << c.country;
    }
}

TEST_F(ProfilePanelModelTest, ClosingWithoutEditsLeavesTheBusinessWhole) {
    const Business before = business();
    {
        ProfilePanelModel panel(services);
        panel.finish();
    }
    processEvents();
    EXPECT_EQ(business().abn, before.abn);
    EXPECT_EQ(business().email, before.email);
    EXPECT_EQ(business().address, before.address);
    EXPECT_EQ(business().name, "Harbour Bakery");
    EXPECT_EQ(session->settings().textValue("vorstel_biz_name"), "Other Co");  // nothing written back either
}

TEST_F(ProfilePanelModelTest, EditedFieldsAreCleanedIntoTheBusiness) {
    ProfilePanelModel panel(services);
    panel.edit(0, "   ");                        // a blank name never replaces the name
    panel.edit(1, "");                           // an emptied field clears its value
    panel.edit(3, "  mira@harbour.example \n");  // cleaned at both ends
    panel.edit(6, "www.harbour.example");        // the website stays a setting
    EXPECT_EQ(session->settings().textValue("vorstel_biz_name"), "   ");
    EXPECT_EQ(session->settings().textValue("vorstel_biz_email"), "  mira@harbour.example \n");
    EXPECT_EQ(session->settings().textValue("vorstel_biz_website"), "www.harbour.example");
    EXPECT_EQ(business().email, "hello@harbour.example");  // nothing reaches the business before closing
    panel.finish();
    processEvents();
    EXPECT_EQ(business().name, "Harbour Bakery");
    EXPECT_EQ(business().tradingName, std::nullopt);
    EXPECT_EQ(business().email, "mira@harbour.example");
    EXPECT_EQ(business().abn, "51 824 753 556");
    EXPECT_EQ(business().phone, "02 9000 0000");

    ProfilePanelModel again(services);
    again.edit(0, " Harbour & Co ");
    again.finish();
    again.edit(0, "Too late");  // a panel that has closed copies nothing more
    again.finish();
    processEvents();
    EXPECT_EQ(business().name, "Harbour & Co");
}

TEST_F(ProfilePanelModelTest, TheCardIsWhatTheFieldsHold) {
    ProfilePanelModel panel(services);
    panel.edit(1, " ");
    const BusinessCardData card = panel.card();
    EXPECT_EQ(card.name, "Harbour Bakery");
    EXPECT_EQ(card.businessName, std::nullopt);
    EXPECT_EQ(card.taxIdentifier, "51 824 753 556");
    EXPECT_EQ(card.email, "hello@harbour.example");
    EXPECT_EQ(card.website, "harbour.example");
}

}  // namespace
}  // namespace vorstel::testing
