// The edit-person sheet's rules: the contact it hands on (trimmed fields, cleared ones absent, the
// roles in their declared order, everything else untouched), its chips, the name it insists on,
// and a photo picked and cancelled.
#include "people/EditPersonSheetModel.h"

#include "PeopleFixture.h"
#include "store/contacts/ContactOperations.h"

namespace vorstel::testing {
namespace {

class EditPersonSheetModelTest : public PeopleFixture {
protected:
    Person full() const {
        Person p = person("Mia Wong", {PersonRole::team, PersonRole::customer});
        p.businessName = "Corner Bakery";
        p.email = "mia@corner.example";
        p.phone = "0400 111 222";
        p.address = "1 Long Rd";
        p.teamAccess = TeamAccessRole::member;
        p.notes = "Regular";
        p.updatedAt = sydney(3);
        p.archivedAt = sydney(4);
        return p;
    }
    // Begins the sheet on `p`; the edited contacts land in `handed`.
    void begin(const Person& p) {
        sheet.setServices(&services);
        sheet.begin(p, [this](const Person& from, const Person& edited) {
            EXPECT_EQ(from.id, edited.id);
            handed.push_back(edited);
            return QString();
        });
    }

    EditPersonSheetModel sheet;
    std::vector<Person> handed;
};

TEST_F(EditPersonSheetModelTest, SavingTrimsClearsAndKeepsWhatTheSheetDoesNotShow) {
    const Person p = full();
    begin(p);
    EXPECT_EQ(sheet.displayName(), "Mia Wong");
    EXPECT_EQ(sheet.phone(), "0400 111 222");
    sheet.setDisplayName("  Corner Bakery \n");
    sheet.setBusinessName("   ");
    sheet.setEmail("");
    sheet.setPhone(" 0411 ");
    ASSERT_TRUE(sheet.save());
    ASSERT_EQ(handed.size(), 1u);
    const Person& saved = handed.front();
    EXPECT_EQ(saved.displayName, "Corner Bakery");
    EXPECT_EQ(saved.businessName, std::nullopt);
    EXPECT_EQ(saved.email, std::nullopt);
    EXPECT_EQ(saved.phone, "0411");
    // In their declared order, so "Customer + Team" cannot flip.
    EXPECT_EQ(saved.roles, (std::vector<PersonRole>{PersonRole::customer, PersonRole::team}));
    EXPECT_EQ(saved.id, p.id);
    EXPECT_EQ(saved.address, p.address);
    EXPECT_EQ(saved.teamAccess, p.teamAccess);
    EXPECT_EQ(saved.notes, p.notes);
    EXPECT_EQ(saved.createdAt, p.createdAt);
    EXPECT_EQ(saved.updatedAt, p.updatedAt);
    EXPECT_EQ(saved.archivedAt, p.archivedAt);
    EXPECT_EQ(saved.avatarData, p.avatarData);
}

TEST_F(EditPersonSheetModelTest, ChipsKeepOneRoleChosenAndRepeatsCountOnce) {
    begin(person("Twice", {PersonRole::supplier, PersonRole::supplier}));
    EXPECT_EQ(sheet.roles(), (QStringList{"Customer", "Supplier", "Team", "Other"}));
    EXPECT_EQ(sheet.chosen(), (QVariantList{false, true, false, false}));
    sheet.toggleRole(1);  // the only chosen chip stays chosen
    EXPECT_EQ(sheet.chosen(), (QVariantList{false, true, false, false}));
    sheet.toggleRole(3);
    sheet.toggleRole(0);
    sheet.toggleRole(1);
    EXPECT_EQ(sheet.chosen(), (QVariantList{true, false, false, true}));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(handed.back().roles, (std::vector<PersonRole>{PersonRole::customer, PersonRole::other}));

    begin(person("Twice", {PersonRole::supplier, PersonRole::supplier}));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(handed.back().roles, std::vector<PersonRole>{PersonRole::supplier});

    // No roles, no chip tapped: saved with none.
    begin(person("Nobody", {}));
    EXPECT_EQ(sheet.chosen(), (QVariantList{false, false, false, false}));
    ASSERT_TRUE(sheet.save());
    EXPECT_TRUE(handed.back().roles.empty());
}

TEST_F(EditPersonSheetModelTest, AnEmptyNameCannotBeSaved) {
    begin(full());
    for (const char* blank : {"", "   ", " \n"}) {
        SCOPED_TRACE(blank);
        sheet.setDisplayName(blank);
        EXPECT_FALSE(sheet.canSave());
        EXPECT_EQ(sheet.nameHint(), "Add a name.");
        EXPECT_FALSE(sheet.save());
    }
    EXPECT_EQ(sheet.initial(), " ");
    sheet.setDisplayName("");
    EXPECT_EQ(sheet.initial(), "P");
    EXPECT_TRUE(handed.empty());
    sheet.setDisplayName("x");
    EXPECT_EQ(sheet.nameHint(), "");
    EXPECT_TRUE(sheet.canSave());
}

TEST_F(EditPersonSheetModelTest, APhotoPickedAndCancelledChangesNothingStored) {
    Person p = added(full());
    sheet.setServices(&services);
    sheet.begin(p, [this](const Person&, const Person& edited) {
        EXPECT_TRUE(ContactOperations(store()).updatePerson(edited));
        return QString();
    });
    sheet.usePhoto(pictureFile());
    ASSERT_TRUE(eventsUntil([&] { return !sheet.readingPhoto(); }));
    EXPECT_TRUE(sheet.picture().startsWith("data:image/jpeg"));
    // Cancel: the sheet closes without saving; the books keep the contact as it was.
    EXPECT_EQ(stored(p.id)->avatarData, std::nullopt);
    EXPECT_EQ(stored(p.id)->updatedAt, p.updatedAt);
    // Begun again, the sheet starts from the contact, without the photo.
    sheet.begin(*stored(p.id), nullptr);
    EXPECT_EQ(sheet.picture(), "");
}

}  // namespace
}  // namespace vorstel::testing
