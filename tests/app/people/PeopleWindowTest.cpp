// The people screens in the real window, as a new person uses them (offscreen, and in the Xvfb run
// on a real display): the contacts from a chat link, a customer
// added, opened and edited, everything still there after a restart; the keyboard through chips,
// search, rows and sheet fields; and the screens photographed at the window's first two sizes.
#include "app/DesktopAppFixture.h"

#include "assistant/AskVorstelModel.h"
#include "people/PeopleModel.h"
#include "people/PersonDetailModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Clicks, types and tabs through the contacts in a started app, checking both what the window
// shows and what the store holds. A test calls start(), then startLocally() or startLocallyAt(),
// and then openContacts(); the store helpers need the session this opens. The window catches up
// with a click or a change through the event loop, so steps wait with waitUntil before they go on.
class PeopleWindowTest : public DesktopAppFixture {
protected:
    // Null while there is no window or the window has no chat yet, which is why openContacts polls
    // it instead of asking once.
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }
    // The drawer's chat, with the contacts page pushed as an answer's link pushes it.
    void openContacts() {
        app->root().shell()->setShowAI(true);
        // Waits for the chat object as well as its view, because the next line uses the pointer
        // without a check.
        ASSERT_TRUE(waitUntil([this] { return chat() != nullptr && shown("askVorstel"); }));
        chat()->openTextLink("vorstel:contacts");
        ASSERT_TRUE(waitUntil([this] { return shown("contactsView"); })) << logText();
        settle();
    }
    // Asks the app for its current session on every call, so the helpers below read the right
    // store after the restart in the first test. Do not keep the reference across a restart.
    AccountingStore& store() { return app->session()->store(); }
    // Gives a copy of the first contact with exactly this name. A copy does not follow later
    // changes, so the tests call it again after each edit.
    std::optional<Person> named(const std::string& name) {
        for (const Person& p : store().people())
            if (p.displayName == name) return p;
        return std::nullopt;
    }
    // Counts the visible role labels, one to a row, so it tells what is on screen and can lag
    // behind the store until events have run.
    int rowCount() { return visibleNamed("peopleRowRole").size(); }
    // Presses Tab (or Shift+Tab) until the named control has the focus, at most 80 times.
    void tabTo(const QString& name, Qt::Key direction = Qt::Key_Tab) {
        // The focus is checked before each press, so nothing is pressed when it is already there.
        // The limit turns a control that Tab never reaches into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 80 && focusedName() != name; ++i) key(direction);
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(focusedName(), name);
    }
};

TEST_F(PeopleWindowTest, AddOpenEditAndFindItAllAfterARestart) {
    start();
    startLocally();
    openContacts();
    EXPECT_EQ(text("peopleEmptyMessage"), "No people added yet.");

    // "+ Add person" opens the sheet on the customer role; Escape cancels it and adds nobody.
    click("peopleEmptyAdd");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addPersonSheet") != nullptr; }));
    EXPECT_TRUE(anywhere("addPersonRoleCustomer")->property("chosen").toBool());
    // With no name typed there is nothing to add yet.
    EXPECT_FALSE(anywhere("addPersonAdd")->isEnabled());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addPersonSheet") == nullptr; }));
    EXPECT_TRUE(store().people().empty());

    // A customer, typed and saved with Return.
    click("peopleAdd");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addPersonSheet") != nullptr; }));
    settle();
    // No field is clicked first: the sheet has to open with the focus in its name field, or the
    // contact looked up below would not carry this name.
    type("Ana Lima");
    clickAnywhere("addPersonEmailInput");
    type("ana@lima.example");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("addPersonSheet") == nullptr; }));
    ASSERT_TRUE(named("Ana Lima").has_value());
    // The has_value check above must stay an ASSERT, since this line reads through the optional.
    EXPECT_EQ(named("Ana Lima")->email, "ana@lima.example");
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 1; }));

    // Opened, then edited.
    click("peopleRow0");
    ASSERT_TRUE(waitUntil([this] { return shown("personDetail"); }));
    EXPECT_EQ(text("personName"), "Ana Lima");
    EXPECT_EQ(text("personContactEmail"), "ana@lima.example");
    // She is a customer only, and the access block belongs to the team role.
    EXPECT_FALSE(shown("personAccess"));
    click("personEdit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonSheet") != nullptr; }));
    settle();
    typeInto("editPersonBusinessInput", "Lima Studio");
    // A click on a role adds it to those already chosen. The customer role is not touched here and
    // must still be there after the save.
    clickAnywhere("editPersonRoleSupplier");
    clickAnywhere("editPersonSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonSheet") == nullptr; }));
    EXPECT_EQ(named("Ana Lima")->businessName, "Lima Studio");
    EXPECT_EQ(named("Ana Lima")->roles, (std::vector<PersonRole>{PersonRole::customer, PersonRole::supplier}));
    // The store is already changed; this waits for the page underneath the sheet to show it too.
    ASSERT_TRUE(waitUntil([this] { return text("personBusiness") == "Lima Studio"; }));
    click("personBack");
    ASSERT_TRUE(waitUntil([this] { return shown("peopleList"); }));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    // The new window starts without the contacts page, so it is opened through the chat again.
    // Everything checked from here on was read back from what the first run saved.
    openContacts();
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 1; }));
    const auto kept = named("Ana Lima");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->businessName, "Lima Studio");
    EXPECT_EQ(kept->email, "ana@lima.example");
    EXPECT_EQ(kept->roles, (std::vector<PersonRole>{PersonRole::customer, PersonRole::supplier}));
    EXPECT_EQ(visibleNamed("peopleRowRole").first()->property("text").toString(), "Customer + Supplier");
}

TEST_F(PeopleWindowTest, TheKeyboardReachesChipsSearchRowsAndSheetFields) {
    start();
    startLocally();
    // Written straight to the store before the page opens. Rows follow the order of adding, so row
    // 0 is Ana Lima and row 1 is Ben Ng.
    for (const char* name : {"Ana Lima", "Ben Ng"}) {
        Person p;
        p.id = Uuid::random();
        p.displayName = name;
        p.roles = {PersonRole::customer};
        ASSERT_TRUE(ContactOperations(store()).addPerson(p));
    }
    openContacts();
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 2; }));
    click("peopleSearchInput");
    EXPECT_TRUE(ringOnFocus());
    // Starts from the search field, which the click above focused. Eight steps have to take in the
    // wanted chips and both rows; a control added to the page may call for a longer walk.
    const QStringList walked = tabWalk(8);
    for (const char* wanted : {"peopleChipAll", "peopleChipCustomers", "peopleChipTeam", "peopleRow0", "peopleRow1"})
        EXPECT_TRUE(walked.contains(wanted)) << wanted << " not reached: " << walked.join(", ").toStdString();

    // Space on a chip chooses it; Return on a row opens the contact.
    ASSERT_NO_FATAL_FAILURE(tabTo("peopleChipTeam"));
    key(Qt::Key_Space);
    // Neither contact has the team role, so this chip empties the list and brings up the message.
    ASSERT_TRUE(waitUntil([this] { return shown("peopleEmptyMessage"); }));
    EXPECT_EQ(text("peopleEmptyMessage"), "No people added yet.");
    // Goes backwards, so Shift+Tab is tried on the chips as well.
    ASSERT_NO_FATAL_FAILURE(tabTo("peopleChipAll", Qt::Key_Backtab));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 2; }));
    ASSERT_NO_FATAL_FAILURE(tabTo("peopleRow1"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("personDetail"); }));
    EXPECT_EQ(text("personName"), "Ben Ng");

    // The edit sheet's fields with Tab; an empty name cannot be saved with Return; Escape cancels.
    click("personEdit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonSheet") != nullptr; }));
    settle();
    const QStringList fields = tabWalk(4);
    EXPECT_TRUE(fields.contains("editPersonBusinessInput")) << fields.join(", ").toStdString();
    clickAnywhere("editPersonNameInput");
    // The field opens filled with the stored name, so it is selected whole and deleted to leave it
    // empty.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    // Waiting for the hint makes sure the sheet has noticed the empty name before Return is
    // pressed.
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonNameHint") != nullptr; }));
    key(Qt::Key_Return);
    EXPECT_NE(anywhere("editPersonSheet"), nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonSheet") == nullptr; }));
    // The name was deleted in the sheet only; cancelling must leave the stored one as it was.
    EXPECT_TRUE(named("Ben Ng").has_value());
}

// Takes the helpers of PeopleWindowTest and adds the window size as a parameter, so the test below
// runs once per size.
class PeopleLayoutWindowTest : public PeopleWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(PeopleLayoutWindowTest, TheListTheDetailAndBothSheets) {
    start();
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    const std::string size = sizeName(GetParam());
    // Dates are counted from the app's own clock, so the entries stay recent and the invoice not
    // yet due whenever the test runs.
    const Date now = app->session()->clock().now();
    const Calendar& calendar = store().calendar();
    Person ana;
    ana.id = Uuid::random();
    ana.displayName = "Ana Lima";
    ana.businessName = "Lima Studio";
    ana.email = "ana@lima.example";
    ana.phone = "0400 111 222";
    ana.roles = {PersonRole::customer};
    // Copied from Ana to keep her phone number, then given a new id, since the copy starts with
    // hers. Business name and e-mail are cleared, so the list also has rows with less to show; Lee
    // is copied from this one in turn.
    Person mill = ana;
    mill.id = Uuid::random();
    mill.displayName = "Flour Mill";
    mill.businessName.reset();
    mill.email.reset();
    mill.roles = {PersonRole::supplier};
    Person lee = mill;
    lee.id = Uuid::random();
    lee.displayName = "Lee Park";
    lee.roles = {PersonRole::customer, PersonRole::team};
    lee.teamAccess = TeamAccessRole::notInvited;
    for (const Person& p : {ana, mill, lee}) ASSERT_TRUE(ContactOperations(store()).addPerson(p));
    // The entries have no link to a contact; having "Ana Lima" in the title is what puts them in
    // her activity.
    for (auto [title, amount, type, days] : {std::tuple{"Ana Lima website", 1500.0, TransactionType::income, -3},
                                             std::tuple{"Coffee with Ana Lima", 12.40, TransactionType::expense, -2}}) {
        Transaction t;
        t.id = Uuid::random();
        t.title = title;
        t.amount = amount;
        t.type = type;
        t.category = type == TransactionType::income ? "Sales" : "Meals";
        t.date = calendar.addingDays(now, days);
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    }
    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.number = "INV-0003";
    invoice.clientName = "Ana Lima";
    invoice.clientPersonId = ana.id;
    invoice.total = 880;
    invoice.issueDate = calendar.addingDays(now, -5);
    invoice.dueDate = calendar.addingDays(now, 9);
    invoice.status = InvoiceStatus::sent;
    ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());

    openContacts();
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 3; }));
    expectTextsWhole(item("contactsView"), inWindow(item("contactsView")), "people list", {});
    platformShot(QString::fromStdString("people-list-" + size));

    click("peopleRow0");
    // Both blocks must be there before the picture is taken. Row 0 is Ana, the only one of the
    // three with an invoice and entries.
    ASSERT_TRUE(waitUntil([this] { return shown("personInvoices") && shown("personActivity"); }));
    platformShot(QString::fromStdString("person-detail-" + size));

    click("personEdit");
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonSheet") != nullptr; }));
    platformShot(QString::fromStdString("person-edit-" + size));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("editPersonSheet") == nullptr; }));
    click("personBack");
    ASSERT_TRUE(waitUntil([this] { return shown("peopleList"); }));

    click("peopleAdd");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addPersonSheet") != nullptr; }));
    QQuickItem* sheet = anywhere("addPersonSheet");
    // Centred over the window, not the drawer.
    const QRectF placed = inWindow(sheet);
    // At a width of 1180 the middle is 590, so the 440 wide sheet runs from 370 to 810. One pixel
    // is allowed for rounding.
    EXPECT_NEAR(placed.center().x(), window->width() / 2.0, 1.0);
    EXPECT_EQ(placed.width(), 440);
    platformShot(QString::fromStdString("person-add-" + size));
    key(Qt::Key_Escape);
}

// The function names each run by its size. GoogleTest needs these names to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Sizes, PeopleLayoutWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
