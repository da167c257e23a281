// The add-person sheet's rules: the contact it builds, the invitation of a team member, the photo,
// and what it refuses.
#include "people/AddPersonSheetModel.h"

#include "PeopleFixture.h"

#include "accounts/AuthService.h"
#include "capture/PictureImport.h"

namespace vorstel::testing {
namespace {

// Drives the add-person sheet's model without a window. A test opens the sheet with a role, fills
// it through the setters and calls add(), which builds a contact and hands it to the books, or to
// another saver if one was set. For a team member add() may also record a membership through the
// session's auth service, so those tests compare membership counts as well as contacts. Photos are
// read in the background, so a test waits for readingPhoto() to turn false before it looks at the
// picture or the error.
class AddPersonSheetModelTest : public PeopleFixture {
protected:
    // The books' one new contact (the test fails without exactly one).
    Person onlyPerson() {
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
        // next line therefore has to cope with an empty list, where front() would be undefined,
        // and gives a default Person.
        EXPECT_EQ(store().people().size(), 1u);
        return store().people().empty() ? Person() : store().people().front();
    }
    std::size_t memberships() { return session->auth().loadStoredMemberships().size(); }

    // Built from the fixture's services, which are ready before this member is constructed and
    // outlive it.
    AddPersonSheetModel sheet{services};
};

TEST_F(AddPersonSheetModelTest, FieldsAreTrimmedBlanksLeftOutAndTheEmailKeepsItsCase) {
    sheet.open("Supplier");
    EXPECT_EQ(sheet.role(), "Supplier");
    EXPECT_EQ(sheet.roles(), (QStringList{"Customer", "Supplier", "Team", "Other"}));
    sheet.setDisplayName("  Corner Bakery \n");
    // Spaces alone count as blank, so the contact gets no business name at all (nullopt), not an
    // empty one.
    sheet.setBusinessName("   ");
    sheet.setEmail(" Orders@Corner.Example ");
    sheet.setPhone("\t0400 111 222 ");
    QString addedId;
    // Connected before add(), because a signal sent earlier would be lost.
    QObject::connect(&sheet, &AddPersonSheetModel::added, [&](const QString& id) { addedId = id; });
    ASSERT_TRUE(sheet.add());
    processEvents();

    const Person p = onlyPerson();
    EXPECT_EQ(addedId, idOf(p));
    EXPECT_EQ(p.displayName, "Corner Bakery");
    EXPECT_EQ(p.businessName, std::nullopt);
    EXPECT_EQ(p.email, "Orders@Corner.Example");
    EXPECT_EQ(p.phone, "0400 111 222");
    EXPECT_EQ(p.address, std::nullopt);
    EXPECT_EQ(p.roles, std::vector<PersonRole>{PersonRole::supplier});
    EXPECT_EQ(p.teamAccess, std::nullopt);  // other roles: no team access
    EXPECT_EQ(p.avatarData, std::nullopt);
    // The time comes from the fixture's clock, so it can be compared exactly.
    EXPECT_EQ(p.createdAt, clock->now());
    EXPECT_EQ(p.archivedAt, std::nullopt);
    // The supplier has an email too, yet is not invited: that is for the Team role.
    EXPECT_EQ(memberships(), 0u);
}

TEST_F(AddPersonSheetModelTest, ABlankNameCannotBeAddedAndTheAvatarShowsP) {
    sheet.open("Customer");
    EXPECT_FALSE(sheet.canAdd());
    // With no name typed the avatar falls back to "P".
    EXPECT_EQ(sheet.initial(), "P");
    sheet.setDisplayName("   ");
    EXPECT_FALSE(sheet.canAdd());
    EXPECT_EQ(sheet.initial(), " ");  // the untrimmed name's first character
    // add() refuses by itself and does not rely on the caller asking canAdd() first.
    EXPECT_FALSE(sheet.add());
    sheet.setDisplayName("ana");
    EXPECT_TRUE(sheet.canAdd());
    EXPECT_EQ(sheet.initial(), "A");
    EXPECT_TRUE(store().people().empty());
    // An unknown role text changes nothing; opening again starts afresh.
    sheet.setRole("Boss");
    EXPECT_EQ(sheet.role(), "Customer");
    sheet.open("Team");
    EXPECT_EQ(sheet.displayName(), "");
    EXPECT_EQ(sheet.role(), "Team");
}

TEST_F(AddPersonSheetModelTest, ATeamMemberIsMarkedAMemberOnlyWhenTheInvitationWasRecorded) {
    // No current business: nothing can be recorded, so the contact stays not invited.
    ASSERT_FALSE(session->auth().currentBusiness().has_value());
    sheet.open("Team");
    sheet.setDisplayName("Lee");
    sheet.setEmail("lee@team.example");
    ASSERT_TRUE(sheet.add());
    // The missing invitation does not stop the contact from being saved.
    EXPECT_EQ(onlyPerson().teamAccess, TeamAccessRole::notInvited);
    EXPECT_EQ(memberships(), 0u);
}

TEST_F(AddPersonSheetModelTest, ATeamMemberWithAnEmailIsInvitedToTheCurrentBusiness) {
    const Business business = session->auth().createLocalWorkspace(AppUsageMode::business);
    // Counted after the workspace is made, so a membership stored by that step is not taken for an
    // invitation.
    const std::size_t before = memberships();
    struct Case {
        const char* email;
        TeamAccessRole access;
        std::size_t invitations;
    };
    // The first email is trimmed and invited; the second is blank once trimmed, so that contact is
    // saved without an invitation.
    const Case cases[] = {{"Lee@Team.example ", TeamAccessRole::member, 1}, {"  ", TeamAccessRole::notInvited, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        // Counted again for each row, since the first row's invitation is still stored when the
        // second runs.
        const std::size_t start = memberships();
        sheet.open("Team");
        sheet.setDisplayName("Lee");
        sheet.setEmail(c.email);
        ASSERT_TRUE(sheet.add());
        EXPECT_EQ(store().people().back().teamAccess, c.access);
        EXPECT_EQ(store().people().back().roles, std::vector<PersonRole>{PersonRole::team});
        EXPECT_EQ(memberships() - start, c.invitations);
    }
    const auto all = session->auth().loadStoredMemberships();
    // The two rows add 1 + 0 memberships, and the one added belongs to the current business.
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back().businessId, business.id);
    EXPECT_EQ(all.back().role, MembershipRole::member);
}

TEST_F(AddPersonSheetModelTest, APhotoIsKeptSmallAndWhatIsNoPictureIsRefused) {
    ASSERT_TRUE(scratch.isValid());
    sheet.open("Customer");
    sheet.setDisplayName("Ana");
    // The .jpg ending does not help: the content decides.
    sheet.usePhoto(file("notes.jpg", "not a picture at all"));
    ASSERT_TRUE(eventsUntil([&] { return !sheet.readingPhoto(); }));
    EXPECT_EQ(sheet.error(), "That file isn't a picture Vorstel can use.");
    EXPECT_EQ(sheet.picture(), "");
    sheet.usePhoto(pictureFile());
    ASSERT_TRUE(eventsUntil([&] { return !sheet.readingPhoto(); }));
    // A good picture also clears the error left by the refused file.
    EXPECT_EQ(sheet.error(), "");
    EXPECT_TRUE(sheet.picture().startsWith("data:image/jpeg;base64,"));
    // A refused photo after a good one keeps the good one.
    sheet.usePhoto(file("empty.png", ""));
    ASSERT_TRUE(eventsUntil([&] { return !sheet.readingPhoto(); }));
    EXPECT_TRUE(sheet.picture().startsWith("data:image/jpeg;base64,"));
    ASSERT_TRUE(sheet.add());
    const Person p = onlyPerson();
    ASSERT_TRUE(p.avatarData.has_value());
    // The books keep the picture as imported (a small JPEG), not the file as picked.
    const auto imported = PictureImport::readFile(pictureFile().toLocalFile().toStdString());
    ASSERT_TRUE(imported);
    EXPECT_EQ(*p.avatarData, *imported);
    EXPECT_NE(p.avatarData->size(), std::filesystem::file_size(pictureFile().toLocalFile().toStdString()));
}

TEST_F(AddPersonSheetModelTest, AnotherSaverTakesTheContactInsteadOfTheBooks) {
    std::vector<Person> given;
    // The empty StoreResult counts as success, so add() returns true although nothing reaches the
    // store.
    sheet.setSaver([&](const Person& p) -> StoreResult {
        given.push_back(p);
        return {};
    });
    sheet.open("Customer");
    sheet.setDisplayName("Ana");
    ASSERT_TRUE(sheet.add());
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given.front().displayName, "Ana");
    EXPECT_TRUE(store().people().empty());
}

}  // namespace
}  // namespace vorstel::testing
