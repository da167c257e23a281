// The invoice builder, its preview and the send sheet in the real window, as a new user drives them
// (offscreen, and in the Xvfb run on a real display): a new customer,
// two lines, review, send through a noting mail composer, "Mark as sent", and the invoice in the
// list; the keyboard's Tab, Return and Escape; screenshots at the window's smallest and first sizes.
#include "app/DesktopAppFixture.h"
#include "app/NotingClipboard.h"
#include "app/NotingMailComposer.h"

#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/contacts/ContactOperations.h"

namespace vorstel::testing {
namespace {

// Each test runs the whole app at one window size, finds controls by their object names and drives
// them with clicks and keys. The app is started first, since the mail composer and clipboard are
// handed to its services; the country and contacts are set before or while the builder is open.
// Controls appear and sheets open over time, so a test waits for an item before using it and
// settles before sending keys or taking a screenshot. An invoice reaches the books only through
// "Mark as sent".
class InvoiceBuilderWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    // The services are handed pointers to the composer and clipboard below, and members of this
    // class are destroyed before those of its base. Both are taken back here so that the services
    // do not keep them. The checks cover a test whose app did not start.
    void TearDown() override {
        if (app && app->root().services()) {
            app->root().services()->setMailComposer(nullptr);
            app->root().services()->setClipboard(nullptr);
        }
        DesktopAppFixture::TearDown();
    }
    // The full name is needed: inside the class, sizeName finds this method first and hides the
    // function of the same name.
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
    // The size is part of the name, so the runs at different sizes do not overwrite each other's
    // pictures.
    void shot(const QString& name) { platformShot("I-builder-" + name + "-" + sizeName()); }
    // Can be used only once the app has started, as it reads the running session.
    AccountingStore& books() { return app->session()->store(); }
    ShellModel& shell() { return *app->root().shell(); }
    // The Invoices page, then "New invoice": the builder, settled.
    void openBuilder() {
        click("sidebarRow_Invoices");
        ASSERT_TRUE(waitUntil([this] { return shown("invoicesTitle"); })) << logText();
        settle();
        click("newInvoiceButton");
        ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderTitle"); }));
        settle();
    }
    // Every line of the invoice has fields of the same names, so the row picks one among those
    // visible. A row not yet shown stops the helper before it indexes past the end.
    void typeIntoRow(const QString& name, int row, const QString& typed) {
        const QList<QQuickItem*> fields = visibleNamed(name);
        ASSERT_GT(fields.size(), row) << name.toStdString();
        click(fields[row]);
        // Selects what is already there, so typing replaces it. Without this, a 3 typed into the
        // quantity would join the 1 that a new line starts with.
        key(Qt::Key_A, Qt::ControlModifier);
        type(typed);
    }

    NotingMailComposer composer;
    NotingClipboard clipboard;
};

TEST_P(InvoiceBuilderWindowTest, ANewUserWritesReviewsAndSendsAnInvoice) {
    // A failed ASSERT inside a helper ends only that helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    app->root().services()->setMailComposer(&composer);
    ASSERT_NO_FATAL_FAILURE(openBuilder());
    EXPECT_EQ(text("invoiceBuilderNumber"), "INV-0001");
    EXPECT_EQ(text("invoiceBuilderTotal"), "Total $0");
    // There is neither a customer nor an amount yet, so the form cannot be reviewed.
    EXPECT_FALSE(item("invoiceBuilderReview")->isEnabled());
    EXPECT_FALSE(anywhere("invoiceLineDelete")->isEnabled()) << "one line cannot go";

    // A new customer from the search text.
    typeInto("invoiceBuilderSearch", "Acme");
    // The text typed in the search is carried over as the new customer's name, so it is not typed
    // again.
    click("invoiceBuilderNewCustomer");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderNewName"); }));
    EXPECT_EQ(text("invoiceBuilderNewName"), "Acme");
    typeInto("invoiceBuilderNewEmail", "acme@example.com");
    click("invoiceBuilderSaveCustomer");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderPersonName"); }));
    EXPECT_EQ(text("invoiceBuilderPersonName"), "Acme");
    EXPECT_EQ(books().people().size(), 1u);

    // Two lines.
    typeIntoRow("invoiceLineDescription", 0, "Design");
    typeIntoRow("invoiceLineQuantity", 0, "3");
    typeIntoRow("invoiceLinePrice", 0, "25");
    click("invoiceBuilderAddLine");
    // The new row has to be on screen before anything is typed into row 1.
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceLinePrice").size() == 2; }));
    typeIntoRow("invoiceLineDescription", 1, "Hosting");
    // The second line's quantity is left alone and counts as 1, so the total is 3 × 25 + 35 = 110.
    typeIntoRow("invoiceLinePrice", 1, "35");
    ASSERT_TRUE(waitUntil([this] { return text("invoiceBuilderTotal") == "Total $110"; }))
        << text("invoiceBuilderTotal").toStdString();
    EXPECT_TRUE(item("invoiceBuilderReview")->isEnabled());
    EXPECT_EQ(inWindow(item("invoiceBuilderDocument")).width(), 380) << "the document column is 420 wide";
    shot("form");

    // Review, then send; the composer gets the e-mail; "Mark as sent" stores it.
    click("invoiceBuilderReview");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSheet") != nullptr; }));
    settle();
    // The preview writes the cents out, where the builder's total for the same invoice is "$110".
    EXPECT_EQ(anywhere("invoicePreviewTotal")->property("text").toString(), "$110.00");
    shot("preview");
    // Return stands for the sheet's main button: here it goes on to sending, and on the next sheet
    // it hands the e-mail to the composer.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("invoiceSendSummary")->property("text").toString(), "INV-0001 · $110.00");
    shot("send");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendMarkSent") != nullptr; }));
    ASSERT_EQ(composer.messages.size(), 1u);
    // The address typed for the new customer must arrive as the recipient without being entered
    // again.
    EXPECT_EQ(composer.messages[0].recipient, "acme@example.com");
    EXPECT_EQ(composer.messages[0].subject, "Invoice INV-0001 from My Business");
    EXPECT_TRUE(books().invoices().empty()) << "nothing is stored before the person confirms";
    clickAnywhere("invoiceSendMarkSent");

    // The builder closing marks the end of the confirmation, so the books are read only after it.
    ASSERT_TRUE(waitUntil([this] { return !shell().addingInvoice(); }));
    ASSERT_EQ(books().invoices().size(), 1u);
    EXPECT_EQ(books().invoices()[0].status, InvoiceStatus::sent);
    EXPECT_EQ(books().invoices()[0].total, 110);
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRow").size() == 1; }));
    // Both sheets must be gone from the window, not left behind the list.
    EXPECT_EQ(anywhere("invoicePreviewSheet"), nullptr);
    EXPECT_EQ(anywhere("invoiceSendSheet"), nullptr);
}

// A VAT-registered business in pounds, on a computer without a mail program: the builder, the
// preview and the send sheet all write pounds and call the tax VAT, and copying the text (the only
// way the invoice can go out) asks "Mark as sent", which records it. Before, the sheets said "$"
// and "Tax", and the copied invoice was never recorded.
TEST_P(InvoiceBuilderWindowTest, ABusinessInPoundsSendsByCopiedTextAndTheInvoiceIsRecorded) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    // Set before the composer is handed over, so the first attempt to e-mail already finds no mail
    // program.
    composer.noMailProgram = true;
    app->root().services()->setMailComposer(&composer);
    app->root().services()->setClipboard(&clipboard);
    // The country and currency are chosen before the builder opens, so every text in it is written
    // in pounds from the start.
    ASSERT_NO_FATAL_FAILURE(chooseCountry("United Kingdom", "GBP"));

    // This person has no roles at all and is still offered among the builder's matches.
    const Person oakfield(Uuid::random(), "Oakfield Lettings", std::nullopt, std::string("accounts@oakfield.test"),
                          std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt,
                          app->session()->clock().now(), app->session()->clock().now());
    ASSERT_TRUE(ContactOperations(books()).addPerson(oakfield).ok());
    ASSERT_NO_FATAL_FAILURE(openBuilder());
    clickAnywhere("invoiceBuilderMatch");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderPersonName"); }));
    typeIntoRow("invoiceLineDescription", 0, "Built-in shelving");
    typeIntoRow("invoiceLinePrice", 0, "1200");
    ASSERT_TRUE(waitUntil([this] { return text("invoiceBuilderTotal") == "Total £1,200"; }))
        << text("invoiceBuilderTotal").toStdString();
    // Looks through the visible texts of the whole window. Comparing with an empty list makes a
    // failure print the texts that still hold a dollar sign.
    EXPECT_EQ(visibleTextsHolding(QChar('$'), window->contentItem()), QStringList());

    click("invoiceBuilderReview");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("invoicePreviewTotal")->property("text").toString(), "£1200.00");
    EXPECT_EQ(anywhere("invoicePreviewTaxLabel")->property("text").toString(), "VAT");
    // The price includes the tax, so the VAT is the part inside it: 1200 × 20 / 120 = 200, not 20
    // % of 1200, which would be 240.
    EXPECT_EQ(anywhere("invoicePreviewTax")->property("text").toString(), "£200.00");
    // The sheet is searched by itself, as it formats its money apart from the builder: "£1200.00"
    // here, "£1,200" there.
    EXPECT_EQ(visibleTextsHolding(QChar('$'), anywhere("invoicePreviewSheet")), QStringList());
    shot("pounds-preview");
    clickAnywhere("invoicePreviewSend");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("invoiceSendSummary")->property("text").toString(), "INV-0001 · £1200.00");

    // "Email" finds no mail program; the sheet says so and points to "Copy text".
    key(Qt::Key_Return);
    // The error item is already in the open sheet, so its visibility is what has to be waited for,
    // not its existence.
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendError")->isVisible(); }));
    // A failed e-mail must not offer "Mark as sent", since nothing has gone out yet.
    EXPECT_EQ(anywhere("invoiceSendMarkSent"), nullptr);
    clickAnywhere("invoiceSendCopy");
    ASSERT_EQ(clipboard.copied.size(), 1);
    EXPECT_TRUE(clipboard.copied[0].contains("for £1200.00, due")) << clipboard.copied[0].toStdString();
    // The button does not exist until the text has been copied, so the pointer is checked before
    // its visibility.
    ASSERT_TRUE(waitUntil([this] {
        QQuickItem* mark = anywhere("invoiceSendMarkSent");
        return mark && mark->isVisible();
    }));
    settle();
    shot("pounds-copied");
    EXPECT_TRUE(books().invoices().empty()) << "nothing is stored before the person confirms";
    clickAnywhere("invoiceSendMarkSent");
    // From here the path is the same as after an e-mail: the builder closes and one invoice is
    // stored as sent.
    ASSERT_TRUE(waitUntil([this] { return !shell().addingInvoice(); }));
    ASSERT_EQ(books().invoices().size(), 1u);
    EXPECT_EQ(books().invoices()[0].status, InvoiceStatus::sent);
    EXPECT_EQ(books().invoices()[0].total, 1200);
}

TEST_P(InvoiceBuilderWindowTest, TabReachesEveryControlAndEscapeClosesSheetThenBuilder) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    click("sidebarRow_Invoices");
    ASSERT_TRUE(waitUntil([this] { return shown("invoicesTitle"); })) << logText();
    click("newInvoiceButton");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderTitle"); }));
    settle();
    // Clicking the search field gives the walk a known starting point.
    click("invoiceBuilderSearch");
    // Only the names met are checked, not their order. The delete and review buttons are not in
    // the list below, as both are disabled with a single line and no customer.
    const QStringList walked = tabWalk(14);
    for (const char* name :
         {"invoiceBuilderNewCustomer", "invoiceBuilderNumber", "invoiceBuilderIssue", "invoiceBuilderTerms",
          "invoiceLineDescription", "invoiceLineQuantity", "invoiceLinePrice", "invoiceBuilderAddLine",
          "invoiceBuilderTax", "invoiceBuilderMemo", "invoiceBuilderCancel"})
        EXPECT_TRUE(walked.contains(name)) << name << " not reached: " << walked.join(", ").toStdString();

    // Escape closes the preview first, then the builder.
    const Person acme(Uuid::random(), "Acme", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt,
                      std::nullopt, std::nullopt, app->session()->clock().now(), app->session()->clock().now());
    // The person is added while the builder is open, so the match clicked next also shows that an
    // open builder follows the contacts.
    ASSERT_TRUE(ContactOperations(books()).addPerson(acme).ok());
    clickAnywhere("invoiceBuilderMatch");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderPersonName"); }));
    // A price alone completes the line: the quantity starts at 1 and a description is not
    // required.
    typeIntoRow("invoiceLinePrice", 0, "50");
    click("invoiceBuilderReview");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSheet") != nullptr; }));
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePreviewSheet") == nullptr; }));
    // The preview must be fully closed before the second Escape, so that the key reaches the
    // builder.
    settle();
    EXPECT_TRUE(shell().addingInvoice());
    EXPECT_EQ(text("invoiceBuilderPersonName"), "Acme") << "Edit keeps every field";
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shell().addingInvoice(); }));
}

// Runs every test of the class once per size. GoogleTest needs a distinct name for each value, so
// the size is used and a failure shows which window it came from.
INSTANTIATE_TEST_SUITE_P(Sizes, InvoiceBuilderWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return vorstel::testing::sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
