// The invoice list the assistant opens, in the real window (offscreen, and in the Xvfb run on a
// real display): a payment recorded from an invoice's preview, a new
// invoice made and sent from the quick form, both still there after a restart; the keyboard
// through the chips, rows and sheets; and the list and the payment sheet photographed at the
// window's first two sizes.
#include "app/DesktopAppFixture.h"

#include "assistant/AskVorstelModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include "app/NotingMailComposer.h"
#include "store/contacts/ContactActivity.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel::testing {
namespace {

// Helpers shared by the keyboard, payment and layout tests. The store exists once a session has
// started, so openInvoices and issue are called after startLocally or startLocallyAt. Helpers
// holding an ASSERT return void, as GoogleTest demands, and a failure in one ends that helper
// alone; wrap the call in ASSERT_NO_FATAL_FAILURE where the test must stop too.
class InvoiceListWindowTest : public DesktopAppFixture {
protected:
    void TearDown() override {
        // A test that stops early at an ASSERT leaves the composer set, so it is unhooked here
        // while both the services and the mail member still exist. The app or its services may be
        // null if the start failed.
        if (app && app->root().services()) app->root().services()->setMailComposer(nullptr);
        DesktopAppFixture::TearDown();
    }
    // Null until the window has built the assistant, which is why openInvoices polls it before
    // sending the link.
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }
    AccountingStore& store() { return app->session()->store(); }
    void openInvoices() {
        app->root().shell()->setShowAI(true);
        ASSERT_TRUE(waitUntil([this] { return chat() != nullptr && shown("askVorstel"); }));
        chat()->openTextLink("vorstel:invoices");
        ASSERT_TRUE(waitUntil([this] { return shown("invoiceListNew"); })) << logText();
        settle();
    }
    // Gives an empty string both for an item that is not there and for one whose text is empty, so
    // comparing with "" does not prove that the item exists.
    QString textAnywhere(const QString& name) {
        QQuickItem* found = anywhere(name);
        return found ? found->property("text").toString() : QString();
    }
    // The pointer goes into the store's own list. Look the invoice up again after each change or
    // restart instead of keeping it; an unknown number gives null.
    const Invoice* numbered(const std::string& number) {
        for (const Invoice& inv : store().invoices())
            if (inv.number == number) return &inv;
        return nullptr;
    }
    // Issue days count back from now and due days count forward, so a negative dueInDays makes a
    // late invoice: 20 and -2 mean issued 20 days ago and due 2 days ago. The invoice goes
    // straight into the books as sent, past the form.
    void issue(std::string number, std::string client, double total, int issuedDaysAgo, int dueInDays) {
        const Date now = app->session()->clock().now();
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = std::move(client);
        invoice.item = "Design";
        invoice.total = total;
        invoice.taxRate = 0.1;
        invoice.issueDate = store().calendar().addingDays(now, -issuedDaysAgo);
        invoice.dueDate = store().calendar().addingDays(now, dueInDays);
        invoice.status = InvoiceStatus::sent;
        ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
    }
    void tabTo(const QString& name) {
        // Presses nothing if the item already has the focus. The limit of 80 turns an unreachable
        // item into a failed assertion instead of an endless loop.
        for (int i = 0; i < 80 && focusedName() != name; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), name);
    }

    NotingMailComposer mail;
};

TEST_F(InvoiceListWindowTest, RecordAPaymentAndMakeAnInvoiceThenFindThemAfterARestart) {
    start();
    startLocally();
    issue("INV-0001", "Acme Pty Ltd", 1234.5, 20, -2);
    Person ben;
    ben.id = Uuid::random();
    ben.displayName = "Ben Ng";
    ben.email = "ben@ng.example";
    ben.roles = {PersonRole::customer};
    ASSERT_TRUE(ContactOperations(store()).addPerson(ben));
    // Set before anything is sent, so the e-mail ends in this test's object and no real mail
    // program opens.
    app->root().services()->setMailComposer(&mail);
    openInvoices();
    EXPECT_EQ(textAnywhere("invoiceRowDue"), "#INV-0001 \u00B7 2 days late");
    EXPECT_EQ(textAnywhere("invoiceRowPill"), "Late");
    // The tile shows whole dollars: 1234.50 appears as $1,234, its half not rounded up, while the
    // payment sheet below shows the cents.
    EXPECT_EQ(text("invoiceListLate"), "$1,234");

    // The row opens the preview; "Record payment" opens the sheet over it, proposing the balance.
    click("invoiceListRow0");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewRecordPayment") != nullptr; }));
    settle();
    EXPECT_EQ(textAnywhere("invoicePreviewEdit"), "Done");
    clickAnywhere("invoicePreviewRecordPayment");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") != nullptr; }));
    settle();
    // The same balance in two forms: grouped with a sign for reading, and bare digits with two
    // decimals in the field that can be edited.
    EXPECT_EQ(textAnywhere("invoicePaymentOwed"), "$1,234.50");
    EXPECT_EQ(textAnywhere("invoicePaymentAmount"), "1234.50");
    // Cancel (Escape) closes only the payment sheet.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") == nullptr; }));
    EXPECT_NE(anywhere("invoicePreviewRecordPayment"), nullptr);
    clickAnywhere("invoicePreviewRecordPayment");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") != nullptr; }));
    settle();
    // Select the proposed 1234.50 first, so that the typed amount replaces it and is not added to
    // it.
    key(Qt::Key_A, Qt::ControlModifier);
    // The grouped figure must reach the books as 1000, which leaves 234.50 of 1234.50 owing and so
    // a part-paid invoice.
    type("1,000");
    key(Qt::Key_Return);
    // Both sheets close; the invoice is part paid.
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewRecordPayment") == nullptr; }));
    EXPECT_EQ(anywhere("invoicePaymentAmount"), nullptr);
    EXPECT_EQ(numbered("INV-0001")->status, InvoiceStatus::partiallyPaid);
    EXPECT_DOUBLE_EQ(numbered("INV-0001")->paidAmount, 1000);
    // The row gains its bar after the part payment; the wait allows the list time to catch up with
    // the store.
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceRowBar") != nullptr; }));

    // A new invoice: the recipient, the amount, the preview, the send.
    click("invoiceListNew");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newInvoiceSearch") != nullptr; }));
    settle();
    EXPECT_EQ(textAnywhere("newInvoiceHeading"), "RECENT CONTACTS");
    // "Add new person" adds the contact and makes it the recipient; "Change" goes back.
    clickAnywhere("newInvoiceAddPerson");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addPersonSheet") != nullptr; }));
    settle();
    // No field is clicked first: typing straight away also checks that the sheet puts the focus in
    // its name field. The search after "Change" relies on the same.
    type("Cara Diaz");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return textAnywhere("newInvoiceRecipientName") == "Cara Diaz"; }));
    // Looks in the store, since the name on the form alone would not show that the contact was
    // saved.
    EXPECT_TRUE(ContactActivity(store()).findPerson("Cara Diaz").has_value());
    clickAnywhere("newInvoiceChange");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newInvoiceHeading") != nullptr; }));
    settle();
    type("ben");
    // Wait for the filtered heading before clicking. Until then the first row belongs to the
    // recent contacts and could be somebody else.
    ASSERT_TRUE(waitUntil([this] { return textAnywhere("newInvoiceHeading") == "MATCHING CONTACTS"; }));
    clickAnywhere("newInvoiceRecipient0");
    ASSERT_TRUE(waitUntil([this] { return anywhere("newInvoiceAmount") != nullptr; }));
    // The number proposed follows the highest one here, INV-0001.
    EXPECT_EQ(textAnywhere("newInvoiceNumber"), "INV-0002");
    EXPECT_EQ(textAnywhere("newInvoiceTaxText"), "GST (10%) included in total");
    typeInto("newInvoiceScope", "Logo design");
    typeInto("newInvoiceAmount", "1,250.50");
    // The button shows the amount as the form understood it, without the typed comma. Waiting for
    // it keeps Return from being pressed before the amount has been taken in.
    ASSERT_TRUE(waitUntil([this] { return textAnywhere("newInvoicePreview") == "Preview Invoice ($1250.50)"; }));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSend") != nullptr; }));
    // This invoice is not in the books yet, so its preview offers sending but no payment.
    EXPECT_EQ(anywhere("invoicePreviewRecordPayment"), nullptr);
    clickAnywhere("invoicePreviewSend");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendEmail") != nullptr; })) << logText();
    // The chosen contact has an e-mail address, so none is typed here. Opening the mail is not yet
    // a send; the confirmation that follows is what stores the invoice.
    clickAnywhere("invoiceSendEmail");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendMarkSent") != nullptr; })) << logText();
    clickAnywhere("invoiceSendMarkSent");
    // The search and the amount belong to different steps of the form, so both must be gone to
    // show that it closed and did not just step back.
    ASSERT_TRUE(waitUntil(
        [this] { return anywhere("newInvoiceSearch") == nullptr && anywhere("newInvoiceAmount") == nullptr; }));
    // Fatal on purpose: the next lines dereference the result.
    ASSERT_NE(numbered("INV-0002"), nullptr);
    EXPECT_EQ(numbered("INV-0002")->status, InvoiceStatus::sent);
    // The typed amount is the total with its GST already inside, so 1250.50 is stored unchanged
    // and no 10% is added.
    EXPECT_DOUBLE_EQ(numbered("INV-0002")->total, 1250.5);
    EXPECT_EQ(numbered("INV-0002")->item, "Logo design");
    // Unhooked before the app quits; the part after the restart sends no mail.
    app->root().services()->setMailComposer(nullptr);

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openInvoices();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRowClient").size() == 2; }));
    // The invoice made today stands above the one issued 20 days ago.
    EXPECT_EQ(visibleNamed("invoiceRowClient").first()->property("text").toString(), "Ben Ng");
    EXPECT_EQ(numbered("INV-0001")->status, InvoiceStatus::partiallyPaid);
}

TEST_F(InvoiceListWindowTest, TheKeyboardReachesChipsRowsAndTheSheets) {
    start();
    startLocally();
    // Neither invoice is due or paid, so the Paid chip further down has nothing to show.
    issue("INV-0001", "Acme Pty Ltd", 500, 5, 9);
    issue("INV-0002", "Ben Ng", 80, 3, 11);
    openInvoices();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRowClient").size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(tabTo("invoiceChipAll"));
    EXPECT_TRUE(ringOnFocus());
    // Checks that these stops are reached within the walk, not the order they come in, so another
    // stop may be added between them while seven steps still suffice.
    const QStringList walked = tabWalk(7);
    for (const char* wanted : {"invoiceChipDraft", "invoiceListRow0", "invoiceListRow1", "invoiceListNew"})
        EXPECT_TRUE(walked.contains(wanted)) << wanted << " not reached: " << walked.join(", ").toStdString();

    // Space on a chip chooses it.
    ASSERT_NO_FATAL_FAILURE(tabTo("invoiceChipPaid"));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceListEmpty"); }));
    EXPECT_EQ(text("invoiceListEmpty"), "Nothing here.");
    // Back to all invoices, or there would be no rows for the next steps to reach.
    ASSERT_NO_FATAL_FAILURE(tabTo("invoiceChipAll"));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRowClient").size() == 2; }));

    // The menu key on a row offers "Mark paid in full".
    ASSERT_NO_FATAL_FAILURE(tabTo("invoiceListRow1"));
    // Row 1 is INV-0001: it was issued 5 days ago and INV-0002 3 days ago, and the newer one comes
    // first.
    key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceRowMarkPaid") != nullptr; }));
    clickAnywhere("invoiceRowMarkPaid");
    ASSERT_TRUE(waitUntil([this] {
        for (const Invoice& inv : store().invoices())
            if (inv.number == "INV-0001") return inv.status == InvoiceStatus::paid;
        return false;
    }));

    // Return opens the preview; Escape closes it, then the drawer.
    ASSERT_NO_FATAL_FAILURE(tabTo("invoiceListRow0"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSend") != nullptr; }));
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSend") == nullptr; }));
    // One Escape takes away the preview alone; the assistant's drawer is still showing.
    EXPECT_TRUE(app->root().shell()->showAI());
}

// Runs the inherited helpers once for each window size; the size comes from GetParam and is
// applied when the app starts.
class InvoiceListLayoutWindowTest : public InvoiceListWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(InvoiceListLayoutWindowTest, TheListAndThePaymentSheet) {
    start();
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    // Part of both picture names, so the sizes do not overwrite each other's pictures.
    const std::string size = sizeName(GetParam());
    issue("INV-0001", "Acme Pty Ltd", 1234.5, 20, -2);
    issue("INV-0002", "Harbour Traders", 880, 6, 14);
    // Together the three rows show different states: one late, one not yet due, and this one part
    // paid with 100 of its 300.
    issue("INV-0003", "Lima Studio", 300, 4, 1);
    for (const Invoice& inv : store().invoices()) {
        if (inv.number == "INV-0003") {
            ASSERT_TRUE(InvoiceOperations(store())
                            .recordInvoicePayment(inv.id, 100, app->session()->clock().now(), std::nullopt)
                            .ok());
        }
    }
    openInvoices();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRowClient").size() == 3; }));
    QQuickItem* list = item("invoiceListCard");
    // Measured against the card's own rectangle in the window, so text that the card cuts off
    // fails at either size. The sheet below is checked in the same way.
    expectTextsWhole(list, inWindow(list), "invoice list");
    platformShot(QString::fromStdString("invoice-list-" + size));

    click("invoiceListRow0");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewRecordPayment") != nullptr; }));
    clickAnywhere("invoicePreviewRecordPayment");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") != nullptr; }));
    QQuickItem* sheet = anywhere("invoicePaymentSheet");
    expectTextsWhole(sheet, inWindow(sheet), "payment sheet");
    platformShot(QString::fromStdString("invoice-payment-" + size));
    // The sheets close from the top down. Waiting for the payment sheet to go lets the second
    // Escape reach the preview beneath it.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") == nullptr; }));
    key(Qt::Key_Escape);
}

// Each case is named after its size, so a failure tells which window it came from.
INSTANTIATE_TEST_SUITE_P(Sizes, InvoiceListLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
