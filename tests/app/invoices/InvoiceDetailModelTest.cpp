// The invoice drawer's rules: the controls each state offers, the paid rows, what cancelling,
// archiving and sending do, the credit sheets it opens, and an invoice that goes away.
#include "invoices/InvoiceDetailModel.h"

#include "InvoicesFixture.h"
#include "app/NotingMailComposer.h"

namespace vorstel::testing {
namespace {

// Runs the drawer's model against the fixture's store and checks both the texts it shows and what
// it leaves in the books. A test seeds invoices with layOut, which replaces the store's whole
// invoice list, or books one with issued, then builds the model from services, an optional shell
// and an invoice id. The shell holds the selected invoice, and an empty selection means the drawer
// has closed. After cancelling, archiving or sending, the tests run processEvents before they read
// the result.
class InvoiceDetailModelTest : public InvoicesFixture {};

// Status and balance decide together. In these rows the reminder and the payment button come and
// go as a pair: both need an invoice that is not void and a balance that does not round to
// nothing. Cancel goes by status alone, so a sent invoice credited in full still offers it, while
// one with a payment on it does not.
TEST_F(InvoiceDetailModelTest, ControlsFollowTheStatusAndWhatIsOwed) {
    const QString reminder = "Send a reminder";
    const QString credit = "Issue credit note\u2026";
    const QString writeOff = "Write off as bad debt\u2026";
    const QString cancel = "Cancel invoice";
    const QString archive = "Archive";
    const struct {
        const char* name;
        InvoiceStatus status;
        double paid;
        double credited;
        bool pay;
        QStringList menu;
        // A credit is enough to show these rows even when nothing was paid, yet an invoice whose
        // status is paid shows none despite its 100 paid.
        bool paidRows;
        // Total less paid less credited, floored at zero: 100 - 40 leaves $60, 100 - 99.996 leaves
        // 0.004 and reads $0, and 100 - 70 - 50 is -20, which also reads $0.
        const char* stillOwed;
    } cases[] = {
        {"void", InvoiceStatus::voided, 0, 0, false, {archive}, false, "$100"},
        {"draft", InvoiceStatus::draft, 0, 0, true, {reminder, cancel}, false, "$100"},
        {"sent", InvoiceStatus::sent, 0, 0, true, {reminder, credit, writeOff, cancel}, false, "$100"},
        {"part paid", InvoiceStatus::partiallyPaid, 40, 0, true, {reminder, credit, writeOff}, true, "$60"},
        {"paid", InvoiceStatus::paid, 100, 0, false, {credit, archive}, false, "$0"},
        {"a balance of 0.004", InvoiceStatus::partiallyPaid, 99.996, 0, false, {credit}, true, "$0"},
        {"overpaid with credit", InvoiceStatus::partiallyPaid, 70, 50, false, {credit}, true, "$0"},
        {"credited in full", InvoiceStatus::sent, 0, 100, false, {credit, cancel}, true, "$0"},  // the credit shows
    };
    for (const auto& c : cases) {
        Invoice invoice = laidOut("INV-0007", c.status, sydney(1), sydney(28), 100, c.paid, c.credited);
        invoice.archived = c.status == InvoiceStatus::voided;  // the flag plays no part
        layOut({invoice});
        InvoiceDetailModel detail(services, nullptr, idOf(invoice));
        ASSERT_TRUE(detail.found()) << c.name;
        EXPECT_EQ(detail.canRecordPayment(), c.pay) << c.name;
        EXPECT_EQ(detail.menuItems(), c.menu) << c.name;
        EXPECT_EQ(detail.showsPaidRows(), c.paidRows) << c.name;
        EXPECT_EQ(detail.stillOwed(), c.stillOwed) << c.name;
        EXPECT_EQ(detail.number(), "INV-0007");
    }
}

TEST_F(InvoiceDetailModelTest, CancelAndArchiveCloseTheDrawer) {
    const Uuid posted = issued("INV-0007", 100);
    auto shell = makeShell();
    shell->setSelectedInvoice(idOf(posted));
    InvoiceDetailModel detail(services, shell.get(), idOf(posted));
    // Choosing the item only raises the question. Voiding, archiving and closing wait for
    // confirmCancel.
    detail.runMenuItem("Cancel invoice");
    EXPECT_EQ(detail.cancelQuestion(), "Cancel INV-0007? It is voided in the books and moved to the archive.");
    EXPECT_EQ(shell->selectedInvoice(), idOf(posted)) << "the drawer waits for the answer";
    detail.confirmCancel();
    processEvents();
    EXPECT_EQ(shell->selectedInvoice(), "");
    EXPECT_EQ(invoiceWith(posted)->status, InvoiceStatus::voided);
    EXPECT_TRUE(invoiceWith(posted)->archived);

    // The cancel cleared the selection, so it is set again; otherwise the empty selection checked
    // below would prove nothing. The model still holds its invoice, which is now void and
    // therefore offers Archive.
    shell->setSelectedInvoice(idOf(posted));
    detail.runMenuItem("Archive");
    processEvents();
    EXPECT_EQ(shell->selectedInvoice(), "") << "archiving an archived invoice closes the drawer too";
    EXPECT_TRUE(invoiceWith(posted)->archived);
}

TEST_F(InvoiceDetailModelTest, AnInvoiceNeverPostedIsRemovedWithoutAQuestion) {
    Invoice unposted = laidOut("INV-0001", InvoiceStatus::draft, sydney(1), sydney(28));
    // Without a journal entry there is nothing in the books to void, so cancelling takes the
    // invoice out of the store at once instead of asking first.
    unposted.journalEntryId.reset();
    layOut({unposted});
    auto shell = makeShell();
    shell->setSelectedInvoice(idOf(unposted));
    InvoiceDetailModel detail(services, shell.get(), idOf(unposted));
    detail.runMenuItem("Cancel invoice");
    processEvents();
    EXPECT_EQ(detail.cancelQuestion(), "");
    EXPECT_TRUE(store().invoices().empty());
    EXPECT_EQ(shell->selectedInvoice(), "");
}

TEST_F(InvoiceDetailModelTest, AConfirmedSendMarksADraftSentAndLeavesOthersAlone) {
    NotingMailComposer composer;
    services.setMailComposer(&composer);
    const Invoice draft = laidOut("INV-1", InvoiceStatus::draft, sydney(1), sydney(28));
    const Invoice part = laidOut("INV-2", InvoiceStatus::partiallyPaid, sydney(1), sydney(28), 100, 40);
    layOut({draft, part});
    InvoiceDetailModel detail(services, nullptr, idOf(draft));
    detail.setSheet("send");
    // The sheet's attachment has to settle before the email goes out, and this is waited for again
    // after the model moves to another invoice.
    ASSERT_TRUE(attachmentSettled(*detail.send()));
    detail.send()->setEmailOverride("acme@example.com");
    ASSERT_TRUE(detail.send()->sendEmail());
    processEvents();
    detail.send()->notYet();
    detail.send()->copyText();
    processEvents();
    EXPECT_EQ(invoiceWith(draft.id)->status, InvoiceStatus::draft) << "\"Not yet\" and \"Copy text\" record nothing";
    // Sending the email does not change the status by itself; only markSent after it does.
    ASSERT_TRUE(detail.send()->sendEmail());
    processEvents();
    detail.send()->markSent();
    processEvents();
    ASSERT_EQ(store().invoices().size(), 2u);
    EXPECT_EQ(invoiceWith(draft.id)->status, InvoiceStatus::sent);
    EXPECT_EQ(detail.pillText(), "Sent");
    EXPECT_EQ(composer.messages.at(0).subject.toStdString(), "Invoice INV-1 from " + store().currentBusiness().name);
    detail.setInvoiceId(idOf(part));
    detail.setSheet("send");
    ASSERT_TRUE(attachmentSettled(*detail.send()));
    detail.send()->setEmailOverride("acme@example.com");
    ASSERT_TRUE(detail.send()->sendEmail());
    processEvents();
    detail.send()->markSent();
    processEvents();
    // The whole invoice is compared, so a confirmed send may not turn part paid back into sent,
    // nor touch the 40 already paid.
    EXPECT_EQ(*invoiceWith(part.id), part);
    // The composer is a local that ends with this body while services belongs to the fixture, so
    // the pointer is taken back.
    services.setMailComposer(nullptr);
}

TEST_F(InvoiceDetailModelTest, CreditItemsOpenTheShellsCreditSheetForThisInvoice) {
    const Uuid id = issued("INV-0007", 100);
    auto shell = makeShell();
    InvoiceDetailModel detail(services, shell.get(), idOf(id));
    detail.runMenuItem("Issue credit note\u2026");
    EXPECT_EQ(shell->creditInvoice(), idOf(id));
    EXPECT_FALSE(shell->creditWriteOff());
    // Closing the sheet between the two items makes sure the second set of checks does not read
    // what the first item left behind.
    shell->closeBookSheet();
    detail.runMenuItem("Write off as bad debt\u2026");
    EXPECT_EQ(shell->creditInvoice(), idOf(id));
    EXPECT_TRUE(shell->creditWriteOff());
    detail.runMenuItem("Archive");
    EXPECT_FALSE(invoiceWith(id)->archived) << "an item the invoice does not offer does nothing";
}

TEST_F(InvoiceDetailModelTest, AnInvoiceRemovedWhileOpenEmptiesTheDrawerAndItsSheet) {
    const Invoice invoice = laidOut("INV-1", InvoiceStatus::sent, sydney(1), sydney(28));
    layOut({invoice});
    InvoiceDetailModel detail(services, nullptr, idOf(invoice));
    detail.setSheet("reminder");
    // The model keeps its id when the invoice goes. It answers with empty texts and drops the open
    // sheet, which is why laying out the same invoice later brings it back.
    layOut({});
    EXPECT_FALSE(detail.found());
    EXPECT_EQ(detail.sheet(), "");
    EXPECT_EQ(detail.number(), "");
    EXPECT_TRUE(detail.menuItems().isEmpty());
    layOut({invoice});
    EXPECT_TRUE(detail.found()) << "it shows again once the id is back";
}

}  // namespace
}  // namespace vorstel::testing
