// The customers page's rules: who is listed and in what order, the search, the add panel and the
// import of a delimited file (read on a worker), with the questions it asks.
#include "people/CustomersPageModel.h"

#include "PeopleFixture.h"

#include <QElapsedTimer>

namespace vorstel::testing {
namespace {

// Puts contacts in the store or files through the import, then reads the page back as columns of
// its row list. The page is built before any contact exists, so each listing also shows that it
// follows the store. An import runs in two steps: import() waits until the worker's answer is
// shown, then the test calls confirmImport() to add the contacts or dismissImport() to drop them.
// The search, the form and the selection are state of the one page, so the order of calls within a
// test matters.
class CustomersPageModelTest : public PeopleFixture {
protected:
    QStringList names() { return column(page.rowList(), "name"); }
    // Compares case and all, and returns a copy of the first match in store order, or nullopt.
    std::optional<Person> named(const std::string& name) {
        for (const Person& p : store().people())
            if (p.displayName == name) return p;
        return std::nullopt;
    }
    // Imports the file and waits for the worker's answer.
    void import(const std::string& name, const std::string& bytes) {
        // Returns before the file is read, so events are pumped below until the answer shows or
        // ten seconds pass. The wait ends on importShown(), which is why callers confirm or
        // dismiss one import before starting the next.
        page.importFile(file(name, bytes));
        QElapsedTimer timer;
        timer.start();
        while (!page.importShown() && timer.elapsed() < 10'000) processEvents();
        // A failure here leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(page.importShown());
        EXPECT_FALSE(page.importing());
    }

    CustomersPageModel page{services};
};

TEST_F(CustomersPageModelTest, ListsEveryoneButTheTeamSortedByNameAndSearchesNameAndBusiness) {
    EXPECT_FALSE(page.hasPeople());
    EXPECT_EQ(page.emptyText(), "");  // no contacts at all: nothing under the search row

    added(person("Team Only", {PersonRole::team}));
    Person both = person("Sam Ng", {PersonRole::team, PersonRole::customer});
    both.email = "sam@acmemail.example";
    both.phone = "0400 111 222";
    added(both);
    Person acme = person("Pat Example", {PersonRole::supplier});
    acme.businessName = "Acme Pty Ltd";
    added(acme);
    added(person("Abd"));
    added(person("abc"));
    // No roles at all: still listed, with an empty type. Only a contact whose single role is team
    // is left out.
    added(person("Abc", {}));
    Person old = person("Old Client");
    old.archivedAt = sydney(2);
    added(old);

    // Letters are compared before case: a plain byte order would put "Abc" and "Abd" ahead of
    // "abc".
    EXPECT_EQ(names(), (QStringList{"abc", "Abc", "Abd", "Pat Example", "Sam Ng"}));
    // The type is the first role held, so Sam, who is team and customer, is listed but reads
    // "Team".
    EXPECT_EQ(column(page.rowList(), "type"), (QStringList{"Customer", "", "Customer", "Supplier", "Team"}));
    // A missing e-mail shows as an en dash, whereas a missing business name below stays empty.
    EXPECT_EQ(column(page.rowList(), "email"),
              (QStringList{"\u2013", "\u2013", "\u2013", "\u2013", "sam@acmemail.example"}));
    EXPECT_EQ(column(page.rowList(), "business"), (QStringList{"", "", "", "Acme Pty Ltd", ""}));

    page.setShowArchived(true);
    EXPECT_EQ(names(), (QStringList{"abc", "Abc", "Abd", "Old Client", "Pat Example", "Sam Ng"}));
    EXPECT_EQ(column(page.rowList(), "archived"), (QStringList{"false", "false", "false", "true", "false", "false"}));
    // Switched off again so that the search for "Old" below finds nothing.
    page.setShowArchived(false);

    struct Case {
        QString search;
        QStringList names;
    };
    const Case cases[] = {
        {"acm", {"Pat Example"}},  // the business name; not Sam's e-mail
        {"ACME PTY", {"Pat Example"}},
        {"0400", {}},  // phones are not searched
        {"ab", {"abc", "Abc", "Abd"}},
        {" ab", {}},  // used as typed
        {"Old", {}},  // archived, not shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        page.setSearch(c.search);
        EXPECT_EQ(names(), c.names);
        // The message needs contacts that the search leaves out; with an empty store the same
        // property was "" above.
        EXPECT_EQ(page.emptyText(), c.names.isEmpty() ? "No customers match." : "");
    }
}

TEST_F(CustomersPageModelTest, SavingTrimsTheFieldsKeepsTheRoleAndRefusesANameOfLineBreaks) {
    page.newCustomer();
    EXPECT_TRUE(page.adding());
    page.setRole("Supplier");
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\n\n"), QStringLiteral(" \t\r\n")}) {
        page.setName(blank);
        EXPECT_FALSE(page.canSave()) << blank.toStdString();
        EXPECT_FALSE(page.save());
    }
    // Checked once after all the blank names: neither the refused saves nor the role set
    // beforehand may create a contact.
    EXPECT_TRUE(store().people().empty());

    page.setName("  Acme  ");
    page.setEmail("   ");
    page.setPhone(" 0400 111 222\n");
    page.setAddress("1 Main St");
    // A name is enough; the e-mail is still only spaces at this point.
    ASSERT_TRUE(page.canSave());
    ASSERT_TRUE(page.save());
    const auto acme = named("Acme");
    ASSERT_TRUE(acme.has_value());
    EXPECT_FALSE(acme->email.has_value());
    EXPECT_EQ(acme->phone, "0400 111 222");
    EXPECT_EQ(acme->address, "1 Main St");
    // The role was chosen before the refused saves and must survive them.
    EXPECT_EQ(acme->roles, std::vector<PersonRole>{PersonRole::supplier});
    // The form is cleared and closed; the role stays for the next contact.
    EXPECT_FALSE(page.adding());
    EXPECT_EQ(page.name(), "");
    EXPECT_EQ(page.role(), "Supplier");
    EXPECT_EQ(page.roles(), (QStringList{"Customer", "Supplier", "Other"}));
    page.setRole("Team");  // not offered
    EXPECT_EQ(page.role(), "Supplier");
}

TEST_F(CustomersPageModelTest, NewCustomerAndRowsShareTheTrailingEdge) {
    const Person ana = added(person("Ana"));
    page.select(idOf(ana));
    EXPECT_EQ(page.selectedId(), idOf(ana));
    EXPECT_EQ(column(page.rowList(), "selected"), QStringList{"true"});
    // Typed while the panel is closed; the text belongs to the page, not to the open panel, and is
    // still there after the opening and closing below.
    page.setName("Typed");
    page.newCustomer();  // closes the drawer, opens the panel
    EXPECT_TRUE(page.adding());
    // An empty selected id means the drawer is closed: the panel and the drawer are never open
    // together here.
    EXPECT_EQ(page.selectedId(), "");
    page.newCustomer();  // a second click closes the panel
    EXPECT_FALSE(page.adding());
    EXPECT_EQ(page.name(), "Typed");  // closing keeps what was typed
    page.newCustomer();
    page.select(idOf(ana));  // a row replaces the panel by the drawer
    EXPECT_FALSE(page.adding());
    EXPECT_EQ(page.selectedId(), idOf(ana));
}

TEST_F(CustomersPageModelTest, ImportAsksWithWhatWasLeftOutAndAddsInFileOrder) {
    Person known = person("Known Co");
    // The file spells this address with capitals, so "Known Again" is recognised by its e-mail
    // regardless of case, although the name differs.
    known.email = "hello@known.example";
    added(known);
    import("customers.csv",
           "Name,Email,Phone,Address\n"
           "Cleo Park,cleo@park.example,0400 000 001,\"1 Main St, Sydney\"\n"
           "Known Again,HELLO@known.example,,\n"
           ",nobody@example.com,,\n"
           "Ben Ng,ben@ng.example,,\n"
           "Ada Ray,,,\n");
    // Five rows: Cleo, Ben and Ada are new, one is known by its e-mail and one has no name, so 3 +
    // 1 + 1.
    EXPECT_EQ(page.importTitle(), "Import 3 customers?");
    EXPECT_EQ(page.importMessage(), "Left out: 1 already in your books or repeated in the file, 1 without a name.");
    EXPECT_EQ(page.importAction(), "Import 3");
    EXPECT_EQ(store().people().size(), 1u);  // nothing before the confirmation

    page.confirmImport();
    EXPECT_FALSE(page.importShown());
    // The known contact plus three. An assertion rather than an expectation, because the lines
    // below index into the list.
    ASSERT_EQ(store().people().size(), 4u);
    EXPECT_EQ(store().people()[1].displayName, "Cleo Park");
    EXPECT_EQ(store().people()[1].address, "1 Main St, Sydney");  // the quoted comma stays in the cell
    EXPECT_EQ(store().people()[2].displayName, "Ben Ng");
    EXPECT_EQ(store().people()[3].displayName, "Ada Ray");

    // The same file again: everyone is known.
    import("again.csv", "Name,Email\nCleo Park,cleo@park.example\nAda Ray,\n");
    // Ada has no e-mail on either side, so she is recognised by name alone.
    EXPECT_EQ(page.importTitle(), "Nothing to import");
    // The part about missing names is dropped when its count is zero.
    EXPECT_EQ(page.importMessage(), "Left out: 2 already in your books or repeated in the file.");
    EXPECT_EQ(page.importAction(), "");
    page.dismissImport();
    EXPECT_EQ(store().people().size(), 4u);

    import("one.tsv", "Name\tEmail\nZed\tzed@example.com\n");
    // Tabs separate the cells here, and a single contact takes the singular.
    EXPECT_EQ(page.importTitle(), "Import 1 customer?");
    // With no row left out, the message gives this assurance in place of the counts.
    EXPECT_EQ(page.importMessage(), "Nothing is changed until you confirm.");
    page.dismissImport();
    EXPECT_EQ(store().people().size(), 4u);
}

// Lists saved by a spreadsheet in the encodings it offers read alike, accents included.
TEST_F(CustomersPageModelTest, ListsInWindows1252OrUtf16ImportTheirNames) {
    // The length is given because the text holds zero bytes, at the first of which a plain literal
    // would end. It is the two-byte mark plus ten characters of two bytes: 2 + 20 = 22.
    const std::string utf16{"\xFF\xFEN\0a\0m\0e\0\n\0I\0n\0\xE8\0s\0\n\0", 22};
    const struct {
        const char* name;
        std::string bytes;
        const char* person;
    } cases[] = {
        {"windows-1252.csv", "Name\nJos\xE9\n", "Jos\u00e9"},
        {"utf-16.csv", utf16, "In\u00e8s"},
        {"utf-8.csv", "Name\nZo\xC3\xAB\n", "Zo\u00eb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Contacts pile up from case to case, so the size is compared with the one before and the
        // new person is looked for at the end.
        const std::size_t before = store().people().size();
        import(c.name, c.bytes);
        EXPECT_EQ(page.importTitle(), "Import 1 customer?");
        page.confirmImport();
        ASSERT_EQ(store().people().size(), before + 1);
        EXPECT_EQ(store().people().back().displayName, c.person);
    }
}

TEST_F(CustomersPageModelTest, FilesThatCannotBeReadSayWhyAndAddNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        QString message;
    };
    // The PDF and the binary file both have a line reading "Name" and are refused all the same.
    // The binary text needs its length, 9, to keep the zero byte. The big file is five bytes over
    // the limit, the header line being "Name" and its line break.
    const Case cases[] = {
        {"pdf.csv", "%PDF-1.4\nName\nJos\n", CustomersPageModel::kNoHeader},
        {"binary.csv", std::string("Name\nA\0B\n", 9), CustomersPageModel::kNoHeader},
        {"nameless.csv", "Email,Phone\na@b.example,1\n", CustomersPageModel::kNoHeader},
        {"big.csv", "Name\n" + std::string(CustomersPageModel::kLargestImport, 'a'), CustomersPageModel::kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        import(c.name, c.bytes);
        EXPECT_EQ(page.importTitle(), "Nothing to import");
        EXPECT_EQ(page.importMessage(), c.message);
        EXPECT_EQ(page.importAction(), "");
        page.confirmImport();  // nothing to confirm
        EXPECT_TRUE(store().people().empty());
        // Clears the answer so that the next import() does not stop waiting on this one.
        page.dismissImport();
    }
    // The cases above compare with the constant itself, so this line alone pins its wording.
    EXPECT_EQ(CustomersPageModel::kTooLarge, "That file is too large to import (over 5 MB).");
}

}  // namespace
}  // namespace vorstel::testing
