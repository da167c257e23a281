// The people list's rules: role chips, the search, the empty texts, the rows and the order.
#include "people/PeopleModel.h"

#include "PeopleFixture.h"
#include "store/contacts/ContactOperations.h"

namespace vorstel::testing {
namespace {

// Drives a PeopleModel over the in-memory store and reads its rows back as text columns. Contacts
// go in through added(), which runs the pending events, so the rows are current before the next
// check. The list is built once per test, before any contact exists, so every expected row also
// depends on the list following the store.
class PeopleModelTest : public PeopleFixture {
protected:
    QStringList names() { return column(list.rowList(), "name"); }
    // Mixes the cases the rules differ on: two roles, no role, a role without a chip of its own,
    // mixed letter case and an archived contact. person() gives all of them the same creation
    // time, so the order expected in the tests is the order of adding; a contact inserted here
    // shifts those lists.
    void setUpPeople() {
        Person corner = person("Mia Wong");
        corner.businessName = "corner bakery";
        corner.email = "Mia@Corner.example";
        corner.phone = "0400 111 222";
        added(corner);
        added(person("Sam Ng", {PersonRole::customer, PersonRole::team}));
        added(person("Flour Mill", {PersonRole::supplier}));
        added(person("Nobody", {}));
        added(person("Aunt Jo", {PersonRole::other}));
        Person archived = person("Old Client");
        archived.archivedAt = sydney(2);
        added(archived);
    }

    PeopleModel list{services};
};

TEST_F(PeopleModelTest, ChipsNarrowByRoleAndTheRowsReadTheirRoles) {
    setUpPeople();
    EXPECT_EQ(list.chips(), (QStringList{"All", "Customers", "Suppliers", "Team"}));
    EXPECT_EQ(names(), (QStringList{"Mia Wong", "Sam Ng", "Flour Mill", "Nobody", "Aunt Jo", "Old Client"}));
    // The fourth contact has no roles and still reads "Customer", while the Customers chip below
    // leaves it out: the text falls back, the filter does not.
    EXPECT_EQ(column(list.rowList(), "roleText"),
              (QStringList{"Customer", "Customer + Team", "Supplier", "Customer", "Other", "Customer"}));
    EXPECT_EQ(column(list.rowList(), "business"), (QStringList{"corner bakery", "", "", "", "", ""}));
    EXPECT_EQ(column(list.rowList(), "initial"), (QStringList{"M", "S", "F", "N", "A", "O"}));
    // No divider under the last row.
    EXPECT_EQ(column(list.rowList(), "divider"), (QStringList{"true", "true", "true", "true", "true", "false"}));

    struct Case {
        int chip;
        QStringList names;
        QString addRole;
    };
    const Case cases[] = {
        {1, {"Mia Wong", "Sam Ng", "Old Client"}, "Customer"},  // no roles: only under "All"
        {2, {"Flour Mill"}, "Supplier"},
        {3, {"Sam Ng"}, "Team"},
        {0, {"Mia Wong", "Sam Ng", "Flour Mill", "Nobody", "Aunt Jo", "Old Client"}, "Customer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        list.chooseChip(c.chip);
        EXPECT_EQ(list.chosenChip(), c.chip);
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(list.addRole(), c.addRole);
        // The divider follows the filtered rows. "Flour Mill" is third of six under "All" and has
        // one there, but alone under chip 2 it must lose it. Every case keeps at least one row, so
        // count() - 1 is a valid index.
        EXPECT_EQ(list.rowList()->value(list.rowList()->count() - 1, "divider").toBool(), false);
    }
}

TEST_F(PeopleModelTest, TheSearchIgnoresCaseAndEndsButNotPunctuation) {
    setUpPeople();
    struct Case {
        QString query;
        QStringList names;
    };
    const Case cases[] = {
        {"CORNER", {"Mia Wong"}},      // business name in small letters
        {"sam ", {"Sam Ng"}},          // trailing space
        {"mia@corner", {"Mia Wong"}},  // part of the e-mail, any case
        {"0400 111", {"Mia Wong"}},    // the phone as stored
        {"0400111", {}},               // the same digits without the space
        {"old", {"Old Client"}},       // archived contacts are listed
        {"am n", {"Sam Ng"}},          // across two words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        list.setSearchText(c.query);
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(list.showsClear());
    }
    // A search and a chip together.
    list.setSearchText("o");
    // The letter is in five of the six names, all but "Sam Ng"; the chip then keeps the one
    // supplier.
    list.chooseChip(2);
    EXPECT_EQ(names(), (QStringList{"Flour Mill"}));
    EXPECT_EQ(list.searchText(), "o");
}

TEST_F(PeopleModelTest, EmptyTextsSayWhyNothingShows) {
    EXPECT_EQ(list.rowList()->count(), 0);
    EXPECT_EQ(list.emptyMessage(), "No people added yet.");
    added(person("Mia Wong"));
    EXPECT_EQ(list.emptyMessage(), "");
    list.chooseChip(3);  // nobody is on the team
    // One contact is stored, but the text is chosen by whether a search is typed, not by how many
    // contacts exist.
    EXPECT_EQ(list.emptyMessage(), "No people added yet.");
    list.chooseChip(0);
    // Spaces only: nobody is filtered out, yet the clear button shows.
    list.setSearchText("   ");
    EXPECT_TRUE(list.showsClear());
    EXPECT_EQ(names(), (QStringList{"Mia Wong"}));
    list.chooseChip(3);
    // The three spaces are still in the search field, so the text is the one for a search,
    // although it was the chip that emptied the list.
    EXPECT_EQ(list.emptyMessage(), "No matching contacts found.");
    list.chooseChip(0);
    list.setSearchText("zzz");
    EXPECT_EQ(list.emptyMessage(), "No matching contacts found.");
    list.clearSearch();
    EXPECT_FALSE(list.showsClear());
    EXPECT_EQ(names(), (QStringList{"Mia Wong"}));
}

TEST_F(PeopleModelTest, TheListFollowsTheBooksAndKeepsItsChipAndSearch) {
    added(person("Mia Wong"));
    list.chooseChip(1);
    list.setSearchText("w");
    // Arrives after the chip and the search were set, so it has to pass both to be listed. The
    // returned copy keeps its id, which lets updatePerson below find the stored contact.
    Person later = added(person("Will Wu"));
    EXPECT_EQ(names(), (QStringList{"Mia Wong", "Will Wu"}));  // the new one last
    later.displayName = "Walt Wu";
    ASSERT_TRUE(ContactOperations(store()).updatePerson(later));
    processEvents();
    EXPECT_EQ(names(), (QStringList{"Mia Wong", "Walt Wu"}));
    EXPECT_EQ(list.chosenChip(), 1);
    EXPECT_EQ(list.searchText(), "w");
}

}  // namespace
}  // namespace vorstel::testing
