// The customers page in the real window, as a new person uses it (offscreen, and in the Xvfb run
// on a real display): a file imported through the file dialog, a
// customer opened, edited, archived, restored and its statement opened, everything still there
// after a restart; the keyboard through the search, rows and drawer; and the page with its drawer
// photographed at the window's first two sizes.
#include "app/DesktopAppFixture.h"

#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"

#include <QFile>

namespace vorstel::testing {
namespace {

// Runs the application in its window: tests find items by name, click and type, wait for the
// result, and check both the text on screen and the store behind it. The application must be
// started, and a local session with it, before store() or openCustomers() is used. Rows are
// clicked by index, so those steps depend on the list's order by name and on which contacts exist
// by then. The parameterised fixture at the end reuses the same helpers to check the layout at two
// window sizes.
class CustomersWindowTest : public DesktopAppFixture {
protected:
    // Looked up through the application on each call, so no reference is held across the restart
    // in the first test.
    AccountingStore& store() { return app->session()->store(); }
    std::optional<Person> named(const std::string& name) {
        for (const Person& p : store().people())
            if (p.displayName == name) return p;
        return std::nullopt;
    }
    void openCustomers() {
        click("sidebarRow_Customers");
        ASSERT_TRUE(waitUntil([this] { return shown("customersTitle"); })) << logText();
        settle();
    }
    // Counts the name items that are visible, so it tells what the window shows, not how many
    // contacts are stored.
    int rowCount() { return visibleNamed("customerName").size(); }
    QString alertText(const char* part) {
        // A missing item gives an empty string, so the comparison in the test fails instead of a
        // null pointer being read.
        QQuickItem* found = anywhere(QString::fromLatin1(part));
        return found ? found->property("text").toString() : QString();
    }
    void tabTo(const QString& name, Qt::Key direction = Qt::Key_Tab) {
        // Presses nothing if the item already has the focus, and gives up after 80 steps, so an
        // item that cannot be reached fails the test rather than hanging it.
        for (int i = 0; i < 80 && focusedName() != name; ++i) key(direction);
        ASSERT_EQ(focusedName(), name);
    }
    Uuid issueFor(const std::string& client) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = "INV-0042";
        // Linked by the written name only; no person id is set, so the drawer has to match the
        // contact by name.
        invoice.clientName = client;
        invoice.item = "Design";
        invoice.total = 1200;
        // Both dates are counted from the application's clock, three days back and eleven ahead,
        // so the invoice stays open and not yet due whenever the test runs.
        invoice.issueDate = store().calendar().addingDays(app->session()->clock().now(), -3);
        invoice.dueDate = store().calendar().addingDays(app->session()->clock().now(), 11);
        invoice.status = InvoiceStatus::sent;
        // An expectation, since an assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
        return invoice.id;
    }
};

TEST_F(CustomersWindowTest, ImportOpenEditArchiveRestoreAndFindItAllAfterARestart) {
    start();
    startLocally();
    openCustomers();
    EXPECT_EQ(rowCount(), 0);
    // With no contacts at all the page shows no message; "No customers match." is for a search
    // that finds none.
    EXPECT_FALSE(shown("customersEmpty"));

    // A file of three new rows, one repeated and one without a name, through the file dialog.
    ASSERT_NO_FATAL_FAILURE(writeHomeFile("clients.csv",
                                          "Name,Email,Phone,Company\n"
                                          "Acme Pty Ltd,accounts@acme.example,02 9000 0000,Acme Pty Ltd\n"
                                          "Ben Ng,ben@ng.example,,\n"
                                          "Ben Again,BEN@ng.example,,\n"
                                          ",nobody@example.com,,\n"
                                          "Cleo Park,,0400 000 001,\n"));
    click("customersImport");
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    chooseFile(dialog, home.path(), "clients.csv");
    // The file is read in the background, so the question appears some time after the dialog is
    // accepted.
    ASSERT_TRUE(waitUntil([this] { return anywhere("customersImportAlert") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(alertText("alertTitle"), "Import 3 customers?");
    EXPECT_EQ(alertText("alertMessage"),
              "Left out: 1 already in your books or repeated in the file, 1 without a name.");
    clickAnywhere("customersImportAlertPrimary");
    // Waits for the alert to go as well as for the rows, because it would still lie over the row
    // clicked next.
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 3 && anywhere("customersImportAlert") == nullptr; }));
    settle();
    // Sorted by name, the rows are Acme, Ben and Cleo; the clicks on rows 0 and 2 below rely on
    // this.
    EXPECT_EQ(visibleNamed("customerName").first()->property("text").toString(), "Acme Pty Ltd");

    // Opened from its row, edited and saved with Return; the drawer stays.
    const Uuid invoiceId = issueFor("Acme Pty Ltd");
    static_cast<void>(invoiceId);
    click("customerRow0");
    ASSERT_TRUE(waitUntil([this] { return shown("customerDetail"); }));
    // The invoice was added straight to the store, so the figure is waited for rather than read at
    // once.
    ASSERT_TRUE(waitUntil([this] { return text("customerInvoiceCount") == "1"; }));
    EXPECT_EQ(text("customerOwed"), "$1,200");
    // The role is only picked here; Return in the phone field then saves both edits together.
    clickAnywhere("pill_Supplier");
    typeInto("customerEditPhone", "02 9000 1111");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return named("Acme Pty Ltd")->phone == "02 9000 1111"; }));
    // The pick replaced the role given by the import instead of joining it.
    EXPECT_EQ(named("Acme Pty Ltd")->roles, std::vector<PersonRole>{PersonRole::supplier});
    EXPECT_TRUE(shown("customerDetail"));

    // The statement sheet for the client name on its newest invoice; Escape closes it, then the
    // drawer.
    ASSERT_NO_FATAL_FAILURE(tabTo("customerStatement"));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return app->root().shell()->statementClient() == "Acme Pty Ltd"; }));
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return app->root().shell()->statementClient().isEmpty(); }));
    // The first Escape must be used up by the statement sheet and leave the drawer behind it open.
    EXPECT_TRUE(shown("customerDetail"));

    // Archive closes the drawer; the archived contact shows only with "Show archived".
    ASSERT_NO_FATAL_FAILURE(tabTo("customerArchive"));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return !shown("customerDetail"); }));
    EXPECT_TRUE(named("Acme Pty Ltd")->archivedAt.has_value());
    // Waits for the archived row to leave the list before the switch is turned; otherwise a count
    // of 3 could be the old list.
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 2; }));
    // Stays on for the rest of this session, so Acme is still row 0 while archived.
    click("customersShowArchived");
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 3; }));
    EXPECT_TRUE(anywhere("customerArchived") != nullptr);

    // Restore keeps the drawer open and takes the tag away.
    click("customerRow0");
    ASSERT_TRUE(waitUntil([this] { return shown("customerDetail"); }));
    // One button serves both actions, and its label follows the contact's state.
    EXPECT_EQ(text("customerArchive"), "Restore");
    // Puts the keyboard focus inside the drawer, so that tabTo() starts from there.
    clickAnywhere("customerEditName");
    ASSERT_NO_FATAL_FAILURE(tabTo("customerArchive"));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return !named("Acme Pty Ltd")->archivedAt.has_value(); }));
    EXPECT_TRUE(shown("customerDetail"));
    ASSERT_TRUE(waitUntil([this] { return text("customerArchive") == "Archive"; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("customerDetail"); }));

    // A contact without history is deleted after the question.
    click("customerRow2");
    ASSERT_TRUE(waitUntil([this] { return shown("customerDelete"); }));
    clickAnywhere("customerEditName");
    ASSERT_NO_FATAL_FAILURE(tabTo("customerDelete"));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("customerDeleteAlert") != nullptr; }));
    settle();
    EXPECT_EQ(alertText("alertTitle"), "Delete Cleo Park?");
    clickAnywhere("customerDeleteAlertPrimary");
    // The contact goes only after the alert's primary button; the drawer must then close by
    // itself.
    ASSERT_TRUE(waitUntil([this] { return !named("Cleo Park").has_value(); }));
    ASSERT_TRUE(waitUntil([this] { return !shown("customerDetail"); }));

    // A new customer through the panel.
    click("customersNew");
    ASSERT_TRUE(waitUntil([this] { return anywhere("customerAddName") != nullptr; }));
    settle();
    // Typed without a click first, so the name field has to take the focus when the panel opens.
    type("Dana Cruz");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return named("Dana Cruz").has_value(); }));

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openCustomers();
    // Acme, Ben and Dana: three imported, one deleted, one added. None is archived now, so the
    // count does not depend on the switch.
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 3; }));
    EXPECT_EQ(named("Acme Pty Ltd")->phone, "02 9000 1111");
    EXPECT_FALSE(named("Cleo Park").has_value());
    EXPECT_TRUE(named("Dana Cruz").has_value());
}

TEST_F(CustomersWindowTest, TheKeyboardReachesSearchRowsAndTheDrawer) {
    start();
    startLocally();
    // Added through the store, as this test is about the keyboard and not about how contacts are
    // entered.
    for (const char* name : {"Ana Lima", "Ben Ng"}) {
        Person p;
        p.id = Uuid::random();
        p.displayName = name;
        p.roles = {PersonRole::customer};
        ASSERT_TRUE(ContactOperations(store()).addPerson(p));
    }
    openCustomers();
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 2; }));
    click(item("customersSearch")->findChild<QQuickItem*>("searchInput"));
    EXPECT_TRUE(ringOnFocus());
    // Tab reaches the switch and each row; a focused row draws its own ring.
    QStringList walked;
    // Four steps for three wanted stops: one other control may lie between them, and their order
    // is not checked.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        walked << focusedName();
        // Rows draw the focus ring as a child item of their own, so ringOnFocus() is used only for
        // the other controls.
        if (walked.back().startsWith("customerRow")) {
            QQuickItem* ring = item(walked.back())->findChild<QQuickItem*>("rowFocusRing");
            ASSERT_NE(ring, nullptr);
            EXPECT_TRUE(ring->isVisible()) << walked.back().toStdString();
        } else {
            EXPECT_TRUE(ringOnFocus()) << walked.back().toStdString();
        }
    }
    for (const char* wanted : {"customersShowArchived", "customerRow0", "customerRow1"})
        EXPECT_TRUE(walked.contains(wanted)) << wanted << " not reached: " << walked.join(", ").toStdString();

    // The walk may have ended on this row or beyond it; tabTo() presses nothing in the first case
    // and goes on tabbing in the second.
    ASSERT_NO_FATAL_FAILURE(tabTo("customerRow1"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("customerDetail"); }));
    clickAnywhere("customerEditName");
    const QStringList fields = tabWalk(3);
    EXPECT_TRUE(fields.contains("customerEditBusiness")) << fields.join(", ").toStdString();
    // Escape closes the drawer; the search still finds by name.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("customerDetail"); }));
    click(item("customersSearch")->findChild<QQuickItem*>("searchInput"));
    type("zz");
    // Neither name contains "zz". Contacts do exist, so the message appears, unlike on the blank
    // page of the first test.
    ASSERT_TRUE(waitUntil([this] { return shown("customersEmpty"); }));
    EXPECT_EQ(text("customersEmpty"), "No customers match.");
}

// Adds the window size as a parameter. The tests written for the base fixture belong to that
// fixture and are not run again here.
class CustomersLayoutWindowTest : public CustomersWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(CustomersLayoutWindowTest, ThePageWithTheDrawerAndTheAddPanel) {
    start();
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    const std::string size = sizeName(GetParam());
    Person acme;
    acme.id = Uuid::random();
    acme.displayName = "Acme Pty Ltd";
    acme.businessName = "Acme Pty Ltd";
    acme.email = "accounts@acme.example";
    acme.phone = "02 9000 0000";
    acme.roles = {PersonRole::customer};
    // Copied from Acme, so fields not set again carry over, such as the phone. The id must be
    // replaced, or two contacts would share it.
    Person mill = acme;
    mill.id = Uuid::random();
    mill.displayName = "Flour Mill";
    mill.businessName.reset();
    mill.email = "orders@flourmill.example";
    mill.roles = {PersonRole::supplier};
    Person lee = mill;
    lee.id = Uuid::random();
    lee.displayName = "Lee Park";
    // Leaves one row with neither e-mail nor phone, so the table is also checked with cells that
    // have no value.
    lee.email.reset();
    lee.phone.reset();
    lee.roles = {PersonRole::other};
    for (const Person& p : {acme, mill, lee}) ASSERT_TRUE(ContactOperations(store()).addPerson(p));
    // Gives Acme one open invoice, so the drawer is measured and photographed with figures in it.
    issueFor("Acme Pty Ltd");

    openCustomers();
    ASSERT_TRUE(waitUntil([this] { return rowCount() == 3; }));
    expectTextsWhole(item("customersTable"), inWindow(item("customersTable")), "customers", {"customerEmail"});
    click("customerRow0");
    ASSERT_TRUE(waitUntil([this] { return shown("customerDetail"); }));
    settle();
    QQuickItem* drawer = item("customerDetail");
    // The width is the same at both window sizes; the next line allows one pixel between the
    // drawer's right edge and the window's.
    EXPECT_EQ(drawer->width(), 360);
    EXPECT_NEAR(inWindow(drawer).right(), window->width(), 1.0);
    expectTextsWhole(drawer, inWindow(drawer), "drawer");
    platformShot(QString::fromStdString("customers-drawer-" + size));

    click("customersNew");
    // Opening the panel has to close the drawer, so the wait is for both.
    ASSERT_TRUE(waitUntil([this] { return anywhere("customerAddName") != nullptr && !shown("customerDetail"); }));
    settle();
    // No name has been typed yet, so saving is not offered.
    EXPECT_FALSE(anywhere("customerAddSave")->isEnabled());
    platformShot(QString::fromStdString("customers-add-" + size));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("customerAddName") == nullptr; }));
}

// Runs the test once for each size; sizeName() supplies the suffix of the test's name, so it has
// to differ between the sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, CustomersLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
