// The business type picker: nine rows, the one stored exactly checked (none for any other text),
// each choice written and the book's use switched and saved (the same row again too), and the
// person's own description kept across changes of type.
#include "business/BusinessTypeModel.h"

#include "app/business/BusinessFixture.h"

namespace vorstel::testing {
namespace {

// Drives the picker by row number, as a click would: 0 is the personal type, 1 "Cafe /
// Restaurant", 3 "Retail" and 8 "Other". A choice first switches the use of the books and then
// stores the type, and the rows are read back from that setting. The description has a setting of
// its own, so changing the type does not touch it.
class BusinessTypeModelTest : public BusinessFixture {};

TEST_F(BusinessTypeModelTest, NineRowsWithThePersonalOneCheckedWhileNothingIsStored) {
    // A missing setting differs from an empty one: missing checks the personal row, while "" in
    // the next test checks none and asks for a description.
    settings().remove("vorstel_selected_business_type");
    BusinessTypeModel picker(services);
    EXPECT_EQ(
        column(picker.rows(), "title"),
        QStringList({"Personal & Daily Life", "Cafe / Restaurant", "Salon / Beauty", "Retail", "Trades / Construction",
                     "Professional Services", "Freelancer / Creator", "Health / Wellness", "Other"}));
    EXPECT_EQ(marked(picker.rows(), "title", "selected"), QStringList({"Personal & Daily Life"}));
    EXPECT_EQ(marked(picker.rows(), "title", "personal"), QStringList({"Personal & Daily Life"}));
    EXPECT_FALSE(picker.describing());
}

TEST_F(BusinessTypeModelTest, OnlyTheExactTextChecksARow) {
    // A null in checked means that no row is checked. The description is asked for with "Other"
    // and with any text that matches no row, so "Retail " with its trailing space counts as a type
    // of the person's own.
    const struct {
        const char* stored;
        const char* checked;
        bool describing;
    } table[] = {{"Other", "Other", true},   {"Retail", "Retail", false}, {"retail", nullptr, true},
                 {"Retail ", nullptr, true}, {"Bakery", nullptr, true},   {"", nullptr, true}};
    BusinessTypeModel picker(services);
    for (const auto& row : table) {
        settings().setText("vorstel_selected_business_type", row.stored);
        // The null needs its own branch: converted to a string, it would give a list holding one
        // empty title instead of an empty list.
        const QStringList expected = row.checked ? QStringList{QString::fromUtf8(row.checked)} : QStringList{};
        EXPECT_EQ(marked(picker.rows(), "title", "selected"), expected) << row.stored;
        EXPECT_EQ(picker.describing(), row.describing) << row.stored;
    }
}

TEST_F(BusinessTypeModelTest, EachChoiceWritesTheTypeAndSwitchesTheBookAndSaves) {
    const std::string recordType = store().currentBusiness().businessType;
    BusinessTypeModel picker(services);
    int redraws = 0;
    QObject::connect(&picker, &BusinessTypeModel::changed, [&] { ++redraws; });

    picker.choose(8);  // Other
    processEvents();
    EXPECT_EQ(setting("vorstel_selected_business_type"), "Other");
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::business);
    EXPECT_TRUE(picker.describing());
    // How often the picker redraws for a choice is left open; it must do so at least once.
    EXPECT_GT(redraws, 0);

    picker.choose(0);
    EXPECT_EQ(setting("vorstel_selected_business_type"), "Personal & Daily Life");
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::personal);
    EXPECT_FALSE(picker.describing());

    // The same row again still saves.
    store().saveDataNow();
    // With nothing pending before the repeated choice, the pending save found after it can only
    // come from that choice.
    ASSERT_FALSE(store().hasPendingSave());
    picker.choose(0);
    EXPECT_TRUE(store().hasPendingSave());

    picker.choose(3);
    EXPECT_EQ(setting("vorstel_selected_business_type"), "Retail");
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::business);
    // The picker writes the type to the settings only; the business record takes it over when the
    // profile form is saved.
    EXPECT_EQ(store().currentBusiness().businessType, recordType) << "the record's own type is kept";
}

TEST_F(BusinessTypeModelTest, TheDescriptionSurvivesAChangeOfType) {
    BusinessTypeModel picker(services);
    picker.choose(8);
    picker.describe("Photography Studio");
    EXPECT_EQ(setting("vorstel_custom_business_type_desc"), "Photography Studio");
    picker.choose(1);
    // The description is no longer asked for under "Cafe / Restaurant", but its text stays stored
    // and returns with "Other".
    EXPECT_FALSE(picker.describing());
    picker.choose(8);
    EXPECT_EQ(picker.description(), "Photography Studio");
}

TEST_F(BusinessTypeModelTest, AChoiceReachesTheAccountServiceRecordToo) {
    signIn(AppUsageMode::business);
    BusinessTypeModel picker(services);
    picker.choose(0);
    ASSERT_TRUE(session->auth().currentBusiness().has_value());
    EXPECT_EQ(session->auth().currentBusiness()->usageMode, AppUsageMode::personal);
    EXPECT_EQ(store().currentBusiness().usageMode, AppUsageMode::personal);
}

// Books that refuse the switch of use: the picker says why and the stored type stays, so the type
// and the book's use never disagree.
TEST_F(BusinessTypeModelTest, ARefusedSwitchSaysWhyAndKeepsTheStoredType) {
    // Declared ahead of the session so that this handle outlives it.
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge(readOnly->store());
    ScreenServices readOnlyServices(readOnlyBridge, *readOnly);
    // The settings still take a write here; only the books refuse changes.
    readOnly->settings().setText("vorstel_selected_business_type", "Retail");
    const AppUsageMode before = readOnly->store().currentBusiness().usageMode;
    BusinessTypeModel picker(readOnlyServices);
    EXPECT_EQ(picker.error(), "");
    picker.choose(0);  // "Personal & Daily Life"
    EXPECT_EQ(picker.error().toStdString(), *readOnly->store().readOnlyReason());
    // The switch has to be tried before the type is written. In the other order the refusal would
    // leave the personal type stored over books whose use had not changed.
    EXPECT_EQ(picker.stored(), "Retail");
    EXPECT_EQ(readOnly->store().currentBusiness().usageMode, before);
}

}  // namespace
}  // namespace vorstel::testing
