// The invoices page, the invoice drawer and its sheets in the real window, driven with the mouse
// and keys as a new user drives them (offscreen, and in the Xvfb run on a real display):
// filter, search and page the list, open a part-paid invoice and record the
// rest, send a reminder, issue a credit note; the keyboard's Tab, Return and Escape; and the page,
// the drawer, the payment form and the reminder at the window's smallest and first sizes, with
// screenshots.
#include "app/DesktopAppFixture.h"
#include "app/NotingClipboard.h"
#include "app/NotingMailComposer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <filesystem>

#include "invoices/InvoiceDocumentModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/settings/SettingsOperations.h"
#include "support/TempFolder.h"

namespace vorstel::testing {
namespace {

class InvoicesWindowTest : public DesktopAppFixture {
protected:
    void TearDown() override {
        if (app && app->root().services()) {
            app->root().services()->setClipboard(nullptr);
            app->root().services()->setMailComposer(nullptr);
        }
        DesktopAppFixture::TearDown();
    }
    void shot(const QString& name) { platformShot("I-invoices-" + name); }
    AccountingStore& books() { return app->session()->store(); }
    ShellModel& shell() { return *app->root().shell(); }
    Date daysFromNow(int days) { return books().calendar().addingDays(app->session()->clock().now(), days); }

    Uuid issue(const char* number, const char* client, double total, int issuedDaysAgo, int dueInDays,
               InvoiceStatus status = InvoiceStatus::sent) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = number;
        invoice.clientName = client;
        invoice.item = "Consulting";
        invoice.total = total;
        invoice.taxRate = 0.1;
        invoice.issueDate = daysFromNow(-issuedDaysAgo);
        invoice.dueDate = daysFromNow(dueInDays);
        invoice.status = status;
        EXPECT_TRUE(InvoiceOperations(books()).addInvoice(invoice).ok()) << number;
        return invoice.id;
    }
    // Eight invoices of every status, the oldest on page 2; the part-paid one is returned.
    Uuid eightInvoices() {
        issue("INV-0001", "Acme", 880, 1, 13, InvoiceStatus::draft);
        issue("INV-0002", "Bolt and Nut", 1200, 2, 12);
        issue("INV-0003", "Cedar Studio", 330, 20, -6);
        const Uuid part = issue("INV-0004", "Dune Cafe", 150, 4, 10);
        EXPECT_TRUE(InvoiceOperations(books()).recordInvoicePayment(part, 60, daysFromNow(-1), std::nullopt).ok());
        const Uuid paid = issue("INV-0005", "Echo Media", 495, 5, 9);
        EXPECT_TRUE(InvoiceOperations(books()).recordInvoicePayment(paid, 495, daysFromNow(-1), std::nullopt).ok());
        const Uuid cancelled = issue("INV-0006", "Fern Florists", 75, 6, 8);
        EXPECT_TRUE(InvoiceOperations(books()).voidInvoiceWithResult(cancelled).ok());
        issue("INV-0007", "Invicta Supplies and Logistics of the Southern States Pty Ltd", 9'876'543.21, 7, 7,
              InvoiceStatus::overdue);
        issue("INV-0008", "Harbour Hire", 220, 40, -26);
        settle();
        return part;
    }
    void openInvoices() {
        click("sidebarRow_Invoices");
        ASSERT_TRUE(waitUntil([this] { return shown("invoicesTitle"); })) << logText();
        settle();
    }
    QQuickItem* rowOf(const QString& number) {
        for (QQuickItem* row : visibleNamed("invoiceRow"))
            if (findQuickItem(row, "invoiceNumber")->property("text").toString() == number) return row;
        return nullptr;
    }
    QStringList shownNumbers() {
        QStringList out;
        for (QQuickItem* row : visibleNamed("invoiceRow"))
            out << findQuickItem(row, "invoiceNumber")->property("text").toString();
        return out;
    }
    void openRow(const QString& number) {
        ASSERT_TRUE(waitUntil([&] { return rowOf(number) != nullptr; })) << number.toStdString();
        click(rowOf(number));
        ASSERT_TRUE(waitUntil([&] { return shown("invoiceDetailTitle") && text("invoiceDetailTitle") == number; }));
        settle();
    }
    void drawerMenu(const QString& itemText) {
        click("invoiceDetailMenuButton");
        clickAnywhere("invoiceDetailMenu_" + itemText);
        settle();
    }
    const Invoice* stored(const Uuid& id) {
        for (const Invoice& invoice : books().invoices())
            if (invoice.id == id) return &invoice;
        return nullptr;
    }

    NotingClipboard clipboard;
};

TEST_F(InvoicesWindowTest, EmptyBooksShowOnlyTheHeader) {
    start();
    startLocally();
    openInvoices();
    EXPECT_EQ(text("invoicesTitle"), "Invoices");
    EXPECT_EQ(text("invoicesSubtitle"), "Create, send and track invoices. Get paid faster.");
    EXPECT_EQ(text("newInvoiceButton"), "New invoice");
    EXPECT_FALSE(shown("invoiceFilterBar"));
    EXPECT_FALSE(shown("invoicesTable"));
    EXPECT_FALSE(shown("invoicesEmpty"));

    // "New invoice" puts the builder over the page; Escape closes it.
    click("newInvoiceButton");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceBuilderTitle"); }));
    EXPECT_TRUE(shell().addingInvoice());
    settle();
    EXPECT_EQ(text("invoiceBuilderTitle"), "New invoice");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shell().addingInvoice(); }));
}

TEST_F(InvoicesWindowTest, ANewUserFindsAnInvoiceRecordsThePaymentSendsAReminderAndCredits) {
    start();
    startLocally();
    ASSERT_NE(app->root().services(), nullptr);
    app->root().services()->setClipboard(&clipboard);
    const Uuid part = eightInvoices();
    openInvoices();

    // Seven rows a page, newest first; the oldest on page 2.
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRow").size() == 7; }));
    EXPECT_EQ(text("invoicesResults"), "8 results");
    EXPECT_EQ(shownNumbers().front(), "INV-0001");
    click("next");
    ASSERT_TRUE(waitUntil([this] { return shownNumbers() == QStringList{"INV-0008"}; }));
    click("previous");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRow").size() == 7; }));

    // Overdue: the sent one and the oldest, both past due.
    click("pill_Overdue");
    ASSERT_TRUE(waitUntil([this] {
        return shownNumbers() == QStringList{"INV-0003", "INV-0008"};
    })) << shownNumbers().join(",").toStdString();
    click("pill_All");
    // The search finds the client in any case.
    typeInto("searchInput", "dune");
    ASSERT_TRUE(waitUntil([this] { return shownNumbers() == QStringList{"INV-0004"}; }));
    EXPECT_EQ(text("invoicesResults"), "1 result");
    typeInto("searchInput", "nothing like it");
    ASSERT_TRUE(waitUntil([this] { return shown("invoicesEmpty"); }));
    click("clearFiltersButton");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRow").size() == 7; }));

    // The part-paid invoice: its drawer, then the rest recorded.
    openRow("INV-0004");
    EXPECT_EQ(text("invoiceDocumentTitle"), "Tax Invoice");
    EXPECT_EQ(text("invoiceDetailAmount_Paid so far"), "$60");
    EXPECT_EQ(text("invoiceDetailAmount_Still owed"), "$90");
    click("invoiceRecordPaymentButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("invoicePaymentOwed")->property("text").toString(), "INV-0004 \u00b7 $90 still owed");
    EXPECT_EQ(anywhere("invoicePaymentAmount")->property("text").toString(), "90.00");
    typeInto("invoicePaymentAmount", "1,000");
    EXPECT_FALSE(anywhere("invoicePaymentSave")->isEnabled());
    typeInto("invoicePaymentAmount", "90");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return stored(part)->status == InvoiceStatus::paid; }));
    ASSERT_TRUE(waitUntil([this] { return !shown("invoiceRecordPaymentButton"); }));
    EXPECT_FALSE(shown("invoiceDetailPaidRows"));

    // A reminder for the sent one: copied, and "Copied" stays through the tone.
    openRow("INV-0002");
    drawerMenu("Send a reminder");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceReminderText") != nullptr; }));
    EXPECT_EQ(anywhere("invoiceReminderTitle")->property("text").toString(), "Payment Reminder");
    EXPECT_TRUE(anywhere("invoiceReminderText")->property("text").toString().contains("($1200.00)"));
    clickAnywhere("invoiceReminderCopy");
    EXPECT_EQ(anywhere("invoiceReminderCopy")->property("text").toString(), "Copied");
    clickAnywhere("pill_Urgent");
    EXPECT_EQ(anywhere("invoiceReminderCopy")->property("text").toString(), "Copied");
    ASSERT_EQ(clipboard.copied.size(), 1);
    EXPECT_TRUE(clipboard.copied.front().startsWith("Hi Bolt and Nut!"));
    clickAnywhere("invoiceReminderClose");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceReminderText") == nullptr; }));

    // A credit note from the drawer opens the credit sheet for this invoice, suggesting what is
    // still owed; once issued the drawer shows it and what is left.
    drawerMenu("Issue credit note\u2026");
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditAmountField") != nullptr; }));
    EXPECT_EQ(shell().creditInvoice(), shell().selectedInvoice());
    EXPECT_FALSE(shell().creditWriteOff());
    settle();
    EXPECT_EQ(anywhere("creditAmountField")->property("text").toString(), "1200.00");
    typeInto("creditAmountField", "110");
    clickAnywhere("sheetActionButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("creditAmountField") == nullptr; })) << logText();
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceDetailCredits"); }));
    EXPECT_EQ(text("invoiceDetailAmount_Credit note CN-0001"), "-$110");
    EXPECT_EQ(text("invoiceDetailAmount_Still owed"), "$1,090");
    EXPECT_FALSE(shown("invoiceDetailAmount_Paid so far")) << "nothing was paid";

    // Cancelling asks first, then closes the drawer.
    drawerMenu("Cancel invoice");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceCancelQuestion"); }));
    EXPECT_EQ(item("invoiceCancelQuestion")->property("message").toString(),
              "Cancel INV-0002? It is voided in the books and moved to the archive.");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("invoiceCancelQuestion"); }));
    EXPECT_FALSE(shell().selectedInvoice().isEmpty());
}

TEST_F(InvoicesWindowTest, TabReturnAndEscapeWorkThroughThePageAndTheDrawer) {
    start();
    startLocally();
    eightInvoices();
    openInvoices();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRow").size() == 7; }));

    const auto tabTo = [&](const QString& name, int most = 1) {
        for (int i = 0; i < most && focusedName() != name; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), name);
        EXPECT_TRUE(ringOnFocus()) << name.toStdString();
    };
    tabTo("pill_All", 30);
    for (const char* pill : {"pill_Draft", "pill_Unpaid", "pill_Overdue", "pill_Paid"}) tabTo(pill);
    tabTo("invoiceMonths", 2);
    tabTo("searchInput", 2);
    for (int i = 0; i < 3 && focusedName() != "invoiceRow"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "invoiceRow");
    QQuickItem* row = window->activeFocusItem();
    EXPECT_TRUE(findQuickItem(row, "rowFocusRing")->isVisible());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceDetailTitle"); }));
    EXPECT_EQ(text("invoiceDetailTitle"), findQuickItem(row, "invoiceNumber")->property("text").toString());
    tabTo("invoiceMenuButton", 3);

    // In the drawer: the buttons, then the menu; Escape closes the menu, then the drawer.
    tabTo("invoiceSendButton", 40);
    tabTo("invoiceRecordPaymentButton");
    tabTo("invoiceDetailMenuButton");
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceDetailMenu_Send a reminder") != nullptr; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceDetailMenu_Send a reminder") == nullptr; }));
    EXPECT_FALSE(shell().selectedInvoice().isEmpty()) << "Escape closed only the menu";

    // The form: its fields and buttons take Tab with a ring; Escape closes it and leaves the drawer.
    click("invoiceRecordPaymentButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "invoicePaymentAmount");
    const QStringList walked = tabWalk(3);
    EXPECT_EQ(walked, (QStringList{"invoicePaymentDate", "invoicePaymentCancel", "invoicePaymentSave"}));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") == nullptr; }));
    EXPECT_FALSE(shell().selectedInvoice().isEmpty());
    settle();

    // The reminder: its tones, the copy button and "Close" take Tab with a ring; Escape closes it.
    drawerMenu("Send a reminder");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceReminderText") != nullptr; }));
    settle();
    const QStringList reminderWalk = tabWalk(5);
    EXPECT_TRUE(reminderWalk.contains("invoiceReminderCopy")) << reminderWalk.join(",").toStdString();
    EXPECT_TRUE(reminderWalk.contains("invoiceReminderClose")) << reminderWalk.join(",").toStdString();
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceReminderText") == nullptr; }));
    EXPECT_FALSE(shell().selectedInvoice().isEmpty());
    settle();

    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return shell().selectedInvoice().isEmpty(); }));
}

class InvoicesLayoutWindowTest : public InvoicesWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
};

TEST_P(InvoicesLayoutWindowTest, PageDrawerFormAndReminder) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    eightInvoices();
    openInvoices();
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("invoiceRow").size() == 7; }));
    for (QQuickItem* pill : visibleNamed("invoicePill"))
        EXPECT_LE(inWindow(pill).right(), inWindow(item("invoicesTable")).right() + 0.5);
    shot("page-" + sizeName());

    // A logo stored by the business profile stands at the head of the document.
    QImage logo(48, 48, QImage::Format_RGB32);
    logo.fill(QColor(0x1f, 0x6f, 0xeb));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    ASSERT_TRUE(app->session()->settings().setText(InvoiceDocumentModel::kLogoKey, png.toBase64().toStdString()));
    openRow("INV-0004");
    ASSERT_TRUE(waitUntil([this] { return shown("invoiceDocumentLogo"); }));
    QQuickItem* drawer = item("detailPanel");
    expectTextsWhole(drawer, inWindow(drawer), "drawer", {"invoiceDocumentBusiness"});
    shot("drawer-" + sizeName());

    click("invoiceRecordPaymentButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") != nullptr; }));
    shot("payment-" + sizeName());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoicePaymentAmount") == nullptr; }));

    drawerMenu("Send a reminder");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceReminderText") != nullptr; }));
    shot("reminder-" + sizeName());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceReminderText") == nullptr; }));
}

// A business whose VAT number and address wrap in the drawer's narrow document: each line stands
// below the one before instead of being drawn over it.
TEST_P(InvoicesLayoutWindowTest, TheDrawersBusinessLinesWrapWithoutOverlapping) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    Business business = books().currentBusiness();
    business.name = "Fenwick Joinery";
    business.country = "United Kingdom";
    business.abn = "GB123456789";
    ASSERT_TRUE(SettingsOperations(books()).updateBusiness(business).ok());
    issue("INV-0001", "Sarah Holt", 2400, 0, 14);
    openInvoices();
    openRow("INV-0001");
    // The profile is filled in while the drawer shows the invoice: its lines are made anew.
    business.address = "4 Mill Lane, York YO1 7AB";
    business.email = "hello@fenwickjoinery.co.uk";
    ASSERT_TRUE(SettingsOperations(books()).updateBusiness(business).ok());
    QList<QQuickItem*> lines;
    ASSERT_TRUE(waitUntil([&] {
        lines = visibleNamed("invoiceDocumentBusinessLine");
        return lines.size() == 3;
    }));
    settle();
    lines = visibleNamed("invoiceDocumentBusinessLine");
    ASSERT_EQ(lines.size(), 3);
    std::sort(lines.begin(), lines.end(),
              [this](QQuickItem* a, QQuickItem* b) { return inWindow(a).y() < inWindow(b).y(); });
    EXPECT_EQ(lines[0]->property("text").toString(), "CRN / VAT GB123456789");
    bool wrapped = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF at = inWindow(lines[i]);
        wrapped = wrapped || lines[i]->property("lineCount").toInt() > 1;
        EXPECT_GE(at.height(), lines[i]->property("contentHeight").toReal() - 0.5)
            << lines[i]->property("text").toString().toStdString() << ": cut short";
        if (i > 0) {
            const QRectF above = inWindow(lines[i - 1]);
            EXPECT_GE(at.top(), above.bottom() - 0.5)
                << lines[i]->property("text").toString().toStdString() << " is drawn over the line above it";
        }
    }
    EXPECT_TRUE(wrapped) << "the fixture's address wraps in the drawer";
    shot("drawer-wrapped-" + sizeName());
}

// The desktop's cache folder (where the send sheet writes invoice PDFs) in a folder of the test's.
struct CacheFolderOfTheTest {
    CacheFolderOfTheTest() : before(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(folder.path().string()));
    }
    ~CacheFolderOfTheTest() {
        if (before.isEmpty()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", before);
    }
    TempFolder folder{"vorstel-cache"};
    QByteArray before;
};

// "Send" in the drawer of a stored draft whose customer has no e-mail: the sheet says so, takes an
// address, hands the message to the mail program and, once confirmed, marks that draft sent in
// place; the other invoices keep their status and nothing is added.
TEST_P(InvoicesLayoutWindowTest, TheDrawersSendMarksTheDraftSentOnceConfirmed) {
    const CacheFolderOfTheTest cache;
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    NotingMailComposer composer;
    app->root().services()->setMailComposer(&composer);
    const Uuid draft = issue("INV-0001", "Acme", 110, 1, 13, InvoiceStatus::draft);
    const Uuid sent = issue("INV-0002", "Bolt and Nut", 1200, 2, 12);
    openInvoices();
    openRow("INV-0001");

    click("invoiceSendButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendSheet") != nullptr; }));
    settle();
    EXPECT_EQ(anywhere("invoiceSendSummary")->property("text").toString(), "INV-0001 · $110.00");
    EXPECT_EQ(anywhere("invoiceSendEmailSubtitle")->property("text").toString(), "No email on file");
    shot("send-no-email-" + sizeName());

    // Not yet, then a real send: the address typed, the composer gets it, "Mark as sent" stores.
    QQuickItem* field = anywhere("invoiceSendEmailField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    click(field);
    type(" acme@example.com ");
    clickAnywhere("invoiceSendEmail");
    ASSERT_TRUE(
        waitUntil([this] { return anywhere("invoiceSendNotYet") && anywhere("invoiceSendNotYet")->isVisible(); }));
    settle();
    // The address field and the confirmation step open in the e-mail card: the sheet grows with
    // them, so "Cancel" stays inside it instead of lying over the preview's buttons.
    {
        QQuickItem* sheetItem = anywhere("invoiceSendSheet");
        QQuickItem* cancel = anywhere("invoiceSendCancel");
        ASSERT_TRUE(sheetItem && cancel);
        const QRectF inSheet = sheetItem->mapRectToScene(QRectF(0, 0, sheetItem->width(), sheetItem->height()));
        const QRectF cancelled = cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()));
        EXPECT_TRUE(inSheet.contains(cancelled)) << "Cancel at y " << cancelled.top() << "–" << cancelled.bottom()
                                                 << ", the sheet ends at " << inSheet.bottom();
    }
    shot("send-confirm-" + sizeName());
    ASSERT_EQ(composer.messages.size(), 1u);
    EXPECT_EQ(composer.messages[0].recipient, "acme@example.com");
    // The e-mail carries the invoice's PDF, written in the books' cache folder.
    const QString attached = composer.messages[0].attachment;
    EXPECT_EQ(std::filesystem::path(attached.toStdString()).filename(), "Invoice INV-0001.pdf");
    EXPECT_TRUE(attached.startsWith(QString::fromStdString(cache.folder.path().string()) + "/vorstel/invoices/"))
        << attached.toStdString();
    QFile pdf(attached);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << attached.toStdString();
    EXPECT_EQ(pdf.read(5), "%PDF-");
    EXPECT_TRUE(composer.messages[0].body.contains("Please find attached invoice INV-0001"));
    EXPECT_EQ(anywhere("invoiceSendAttachment")->property("text").toString(), "Attached: Invoice INV-0001.pdf");
    clickAnywhere("invoiceSendNotYet");
    settle();
    EXPECT_EQ(stored(draft)->status, InvoiceStatus::draft) << "\"Not yet\" records nothing";

    clickAnywhere("invoiceSendEmail");
    ASSERT_TRUE(
        waitUntil([this] { return anywhere("invoiceSendMarkSent") && anywhere("invoiceSendMarkSent")->isVisible(); }));
    clickAnywhere("invoiceSendMarkSent");
    ASSERT_TRUE(waitUntil([this] { return anywhere("invoiceSendSheet") == nullptr; }));
    EXPECT_EQ(composer.messages.size(), 2u);
    EXPECT_EQ(books().invoices().size(), 2u) << "the draft is marked sent in place, not added again";
    EXPECT_EQ(stored(draft)->status, InvoiceStatus::sent);
    EXPECT_EQ(stored(sent)->status, InvoiceStatus::sent);
}

INSTANTIATE_TEST_SUITE_P(Sizes, InvoicesLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return vorstel::testing::sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
