// The invoice list the assistant opens: its rows, chips and tiles, "Mark paid in full", the preview
// of a stored invoice, the record-payment sheet over it and the quick new-invoice form.
#include "invoices/InvoiceListModel.h"

#include "InvoicesFixture.h"

#include "figures/PeriodFigures.h"
#include "kit/MoneyText.h"
#include "store/contacts/ContactOperations.h"

namespace vorstel::testing {
namespace {

// Drives the list model and the sheets it owns: the preview, the payment sheet over it and the
// new-invoice form, which has a preview of its own. Control runs from the list to a sheet and
// back, and a booked payment or a confirmed send closes what was opened for it. The tests watch
// both ends, the flags that say what is open and the invoices in the store. Sends are confirmed by
// emitting the send model's sent signal, so no mail composer is involved. Each test gets a new
// fixture, and with it a new list and store.
class InvoiceListModelTest : public InvoicesFixture {
protected:
    QStringList numbers() {
        QStringList out;
        for (const QString& line : column(list.rowList(), "numberLine")) out << line.section(' ', 0, 0);
        return out;
    }
    Person customer(std::string name, std::optional<std::string> business = std::nullopt,
                    std::optional<std::string> email = std::nullopt,
                    std::vector<PersonRole> roles = {PersonRole::customer}) {
        Person p(Uuid::random(), std::move(name), std::move(business), std::move(email), std::nullopt, std::nullopt,
                 std::move(roles), std::nullopt, std::nullopt, std::nullopt, clock->now(), clock->now());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a Person.
        EXPECT_TRUE(ContactOperations(store()).addPerson(p).ok());
        // Lets the models hear of the new contact before the test goes on.
        processEvents();
        return p;
    }

    InvoiceListModel list{services};
};

TEST_F(InvoiceListModelTest, RowsSayWhenTheyAreDueAndWhatStateTheyAreIn) {
    struct Case {
        InvoiceStatus status;
        Date due;
        double paid;
        QString dueText;
        QString pill;
        bool late;
        // -1 stands for no progress at all, as against a share of zero.
        double progress;
        bool markable;
    };
    using S = InvoiceStatus;
    // The clock stands on the 13th, between 8:00 and 18:00. The words count calendar days but
    // lateness compares the moment, so an invoice due at 8:00 that day reads "Due today" and is
    // already late. The overdue status is late whatever its date. Drafts, paid and void invoices
    // show the item instead of a due text. Progress is paid over total, capped at 1: 25 of 100
    // gives 0.25, and 150 of 100 gives 1.
    const Case cases[] = {
        {S::sent, sydney(14, 9), 0, "Due in 1 day", "Sent", false, -1, true},
        {S::sent, sydney(27, 9), 0, "Due in 14 days", "Sent", false, -1, true},
        {S::sent, sydney(13, 18), 0, "Due today", "Sent", false, -1, true},
        {S::sent, sydney(13, 8), 0, "Due today", "Late", true, -1, true},
        {S::sent, sydney(12, 9), 0, "1 day late", "Late", true, -1, true},
        {S::partiallyPaid, sydney(11, 9), 25, "2 days late", "Late", true, 0.25, true},
        {S::partiallyPaid, sydney(20, 9), 150, "Due in 7 days", "Part paid", false, 1, true},
        {S::overdue, sydney(20, 9), 0, "Due in 7 days", "Late", true, -1, true},
        {S::draft, sydney(1, 9), 0, "Consulting", "Draft", false, -1, true},
        {S::paid, sydney(1, 9), 100, "Consulting", "Paid \u2713", false, -1, false},
        {S::voided, sydney(1, 9), 0, "Consulting", "Cancelled", false, -1, false},
    };
    for (const auto& c : cases) {
        const Invoice invoice = laidOut("INV-0001", c.status, sydney(1), c.due, 100, c.paid);
        // rowOf works from its arguments alone, so no invoice has to be stored and the cases
        // cannot affect one another.
        const InvoiceListRow row = InvoiceListModel::rowOf(invoice, clock->now(), calendar());
        SCOPED_TRACE(c.dueText.toStdString() + " " + c.pill.toStdString());
        EXPECT_EQ(row.dueText, c.dueText);
        EXPECT_EQ(row.pill, c.pill);
        EXPECT_EQ(row.late, c.late);
        EXPECT_DOUBLE_EQ(row.progress.value_or(-1), c.progress);
        EXPECT_EQ(row.canMarkPaid, c.markable);
    }
    Invoice unnamed = laidOut("INV-0002", S::draft, sydney(1), sydney(2));
    // With no item to show, the row falls back to "Services", the same word the form gives an
    // invoice with a blank scope.
    unnamed.item.clear();
    EXPECT_EQ(InvoiceListModel::rowOf(unnamed, clock->now(), calendar()).dueText, "Services");
}

TEST_F(InvoiceListModelTest, ChipsKeepTheirInvoicesNewestFirstAndTheTilesTakeTheBooksTotals) {
    EXPECT_EQ(list.chips(), (QStringList{"All", "Owed", "Late", "Paid", "Draft"}));
    EXPECT_EQ(list.emptyText(), "No invoices yet. Tap New invoice to send your first.");
    // Chip 0 is left out because All has its own text for an empty book.
    for (int chip = 1; chip < 5; ++chip) {
        list.setChip(chip);
        EXPECT_EQ(list.emptyText(), "Nothing here.");
    }
    list.setChip(0);
    EXPECT_EQ(list.lateText(), "$0");
    EXPECT_FALSE(list.lateWarning());

    // Issue dates run 10, 9, 8, 7 for numbers 4, 3, 5 and 6, so sorting by number or by due date
    // would give a different list. The two issued on the 5th keep the order they are laid out in.
    // The draft is past due but belongs to neither Owed nor Late, while number 6 is late by status
    // although it falls due on the 30th.
    layOut({
        laidOut("INV-0001", InvoiceStatus::draft, sydney(5), sydney(6)),  // a draft past due
        laidOut("INV-0002", InvoiceStatus::voided, sydney(5), sydney(6)),
        laidOut("INV-0003", InvoiceStatus::sent, sydney(9), sydney(12), 1234.4),
        laidOut("INV-0004", InvoiceStatus::paid, sydney(10), sydney(12), 100, 100),
        laidOut("INV-0005", InvoiceStatus::partiallyPaid, sydney(8), sydney(30), 300, 100),
        laidOut("INV-0006", InvoiceStatus::overdue, sydney(7), sydney(30)),
    });
    struct Case {
        int chip;
        QStringList numbers;
    };
    const Case cases[] = {
        {0, {"#INV-0004", "#INV-0003", "#INV-0005", "#INV-0006", "#INV-0001", "#INV-0002"}},
        {1, {"#INV-0003", "#INV-0005", "#INV-0006"}},
        {2, {"#INV-0003", "#INV-0006"}},
        {3, {"#INV-0004"}},
        {4, {"#INV-0001"}},
    };
    for (const auto& c : cases) {
        list.setChip(c.chip);
        EXPECT_EQ(numbers(), c.numbers) << c.chip;
        EXPECT_EQ(list.emptyText(), "");
    }
    list.setChip(0);
    // Rows and tiles drop the cents, so 1234.4 shows as $1,234.
    EXPECT_EQ(list.rowList()->value(1, "total").toString(), "$1,234");
    EXPECT_EQ(list.rowList()->value(1, "numberLine").toString(), "#INV-0003 \u00B7 1 day late");
    // Compared with the books' own figure instead of a fixed amount, so the tile cannot drift from
    // what the rest of the figures say is owed.
    EXPECT_EQ(list.owedText(),
              QString::fromStdString(moneytext::grouped(PeriodFigures(store()).totalMoneyOwed(), "en_AU", "$", 0)));
    EXPECT_EQ(list.lateText(), "$1,234");
    EXPECT_TRUE(list.lateWarning());
}

TEST_F(InvoiceListModelTest, MarkPaidInFullPaysWhatIsOwedExceptOnPaidOrVoidInvoices) {
    const Uuid sent = issued("INV-0001", 250);
    list.markPaid(idOf(sent));
    processEvents();
    EXPECT_EQ(invoiceWith(sent)->status, InvoiceStatus::paid);
    EXPECT_DOUBLE_EQ(invoiceWith(sent)->paidAmount, 250);
    // Counted after the first payment, so a second one booked by mistake would show as a larger
    // number.
    const std::size_t transactions = store().transactions().size();
    list.markPaid(idOf(sent));
    EXPECT_EQ(store().transactions().size(), transactions);
}

TEST_F(InvoiceListModelTest, ThePaymentSheetProposesTheBalanceReadsAmountsAndClosesBothSheetsOnlyWhenBooked) {
    const Uuid owed = issued("INV-0001", 1234.5);
    list.openPreview(idOf(owed));
    ASSERT_TRUE(list.previewing());
    ASSERT_TRUE(list.canRecordPayment());
    list.recordPayment();
    ASSERT_TRUE(list.paying());
    // One sheet model serves every opening in this test; the reference is still used after the
    // sheet has been cancelled and opened again.
    InvoicePaymentSheetModel& sheet = *list.payment();
    EXPECT_EQ(sheet.stillOwed(), "$1,234.50");
    // The proposed amount goes into an edit field and has no thousands separator, unlike the
    // balance above it, though a typed separator is accepted.
    EXPECT_EQ(sheet.amount(), "1234.50");

    struct Case {
        QString text;
        std::optional<double> value;
        bool hint;
    };
    // "inf" and "nan" are words a number parser may accept, and 1e308 is finite but far over the
    // limit, so passing the parser is not enough. 10000000.01 is one cent too many. " 99.999 " is
    // trimmed and rounded to cents, which makes it exactly 100.
    const Case cases[] = {
        {"1,250.00", 1250, false},   {"", std::nullopt, false},     {"abc", std::nullopt, true},
        {"0", std::nullopt, true},   {"-5", std::nullopt, true},    {"inf", std::nullopt, true},
        {"nan", std::nullopt, true}, {"1e308", std::nullopt, true}, {"10000000.01", std::nullopt, true},
        {" 99.999 ", 100, false},
    };
    for (const auto& c : cases) {
        sheet.setAmount(c.text);
        EXPECT_EQ(sheet.value(), c.value) << c.text.toStdString();
        EXPECT_EQ(sheet.canSave(), c.value.has_value()) << c.text.toStdString();
        EXPECT_EQ(sheet.amountHint(), c.hint ? "Enter an amount between 0 and 10,000,000" : "") << c.text.toStdString();
    }

    // Cancel closes the payment sheet alone.
    list.cancelPayment();
    EXPECT_FALSE(list.paying());
    EXPECT_TRUE(list.previewing());

    // A date in the closed period: the books refuse, both sheets stay with the store's sentence.
    closeThrough(sydneyDay(2025, 12, 5));
    list.recordPayment();
    sheet.setDate(toDateTime(sydneyDay(2025, 12, 3)));
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(sheet.error(), "This date is in a locked period; nothing was recorded.");
    EXPECT_TRUE(list.paying());
    EXPECT_TRUE(list.previewing());
    // A refused payment leaves no trace on the invoice, so the user can correct the date and save
    // again.
    EXPECT_DOUBLE_EQ(invoiceWith(owed)->paidAmount, 0);

    // More than is owed pays what is owed; both sheets close.
    sheet.setDate(toDateTime(clock->now()));
    sheet.setAmount("2,000");
    ASSERT_TRUE(sheet.save());
    processEvents();
    EXPECT_FALSE(list.paying());
    EXPECT_FALSE(list.previewing());
    EXPECT_EQ(invoiceWith(owed)->status, InvoiceStatus::paid);
    // Of the 2,000 typed only the 1,234.50 owed is booked, so the invoice does not end up
    // overpaid.
    EXPECT_DOUBLE_EQ(invoiceWith(owed)->paidAmount, 1234.5);

    // A paid invoice's preview offers no payment.
    list.openPreview(idOf(owed));
    EXPECT_FALSE(list.canRecordPayment());
    // Calling it directly shows that recordPayment checks for itself and does not rely on the
    // button being hidden.
    list.recordPayment();
    EXPECT_FALSE(list.paying());
}

TEST_F(InvoiceListModelTest, SendingAStoredDraftFromThePreviewMarksItSentInPlace) {
    Invoice draft = laidOut("INV-0007", InvoiceStatus::draft, sydney(10), sydney(30), 400);
    draft.journalEntryId.reset();
    layOut({draft});
    list.openPreview(idOf(draft));
    InvoicePreviewModel& preview = *list.preview();
    EXPECT_EQ(preview.sendBlock(), "");  // its own number is no reason to refuse
    preview.openSend();
    ASSERT_TRUE(preview.sending());
    // Stands in for the user confirming the send; the preview reacts to the signal, not to the
    // email.
    emit preview.send()->sent();
    processEvents();
    // One invoice with the same id means the draft was updated. A send that stored the preview's
    // invoice as new would leave two.
    ASSERT_EQ(store().invoices().size(), 1u);
    EXPECT_EQ(store().invoices().front().status, InvoiceStatus::sent);
    EXPECT_EQ(store().invoices().front().id, draft.id);
    EXPECT_EQ(preview.error(), "");
    EXPECT_FALSE(list.previewing());

    // A sent invoice sent again changes nothing.
    const Invoice before = store().invoices().front();
    list.openPreview(idOf(draft));
    preview.openSend();
    emit preview.send()->sent();
    processEvents();
    // Comparing the whole invoice catches any field a repeated send might rewrite, not just the
    // status.
    EXPECT_EQ(store().invoices().front(), before);
}

TEST_F(InvoiceListModelTest, TheNewInvoiceFormFindsRecipientsAndBuildsWhatIsTyped) {
    const Person alice = customer("Alice Wu", "Wu Design", "alice@wu.example");
    customer("Bob Stone", "Salient Pty Ltd");
    customer("Carla", std::nullopt, "carla@kalina.example");
    // A contact without the customer role is missing from the recent list, but a search still
    // finds it.
    customer("Team Member", std::nullopt, std::nullopt, {PersonRole::team});
    list.newInvoice();
    ASSERT_TRUE(list.creating());
    NewInvoiceFormModel& form = *list.form();
    EXPECT_EQ(form.heading(), "RECENT CONTACTS");
    EXPECT_EQ(column(form.recipientList(), "name"), (QStringList{"Alice Wu", "Bob Stone", "Carla"}));
    // Each contact matches through a different field, ignoring case: Alice by name, Bob by his
    // business "Salient", Carla by "kalina" in her email.
    form.setSearch("ALI");
    EXPECT_EQ(form.heading(), "MATCHING CONTACTS");
    EXPECT_EQ(column(form.recipientList(), "name"), (QStringList{"Alice Wu", "Bob Stone", "Carla"}));
    form.setSearch("team");
    EXPECT_EQ(column(form.recipientList(), "name"), QStringList{"Team Member"});
    form.setSearch("zzz");
    EXPECT_EQ(form.recipientList()->count(), 0);
    // Blanks change the heading as a search does, yet they filter nothing out: the three customers
    // are back.
    form.setSearch("   ");
    EXPECT_EQ(form.heading(), "MATCHING CONTACTS");
    EXPECT_EQ(form.recipientList()->count(), 3);

    form.pick(idOf(alice.id));
    ASSERT_TRUE(form.hasRecipient());
    EXPECT_EQ(form.number(), "INV-0001");
    EXPECT_EQ(form.taxText(), "GST (10%) included in total");
    EXPECT_FALSE(form.canPreview());
    form.setAmount("1,250.50");
    // The button text shows two decimals and no thousands separator, unlike the amounts in the
    // list.
    EXPECT_EQ(form.previewText(), "Preview Invoice ($1250.50)");
    ASSERT_TRUE(form.canPreview());
    for (const char* bad : {"inf", "nan", "1e308", "10,000,001", "abc"}) {
        form.setAmount(bad);
        EXPECT_FALSE(form.canPreview()) << bad;
        EXPECT_EQ(form.amountHint(), "Enter an amount between 0 and 10,000,000") << bad;
    }
    form.setAmount("1,250.50");
    form.setScope("   ");
    ASSERT_TRUE(form.showPreview());
    // Taken as a copy, because the form closes once the send goes through.
    const Invoice built = *form.built();
    EXPECT_EQ(built.item, "Services");
    EXPECT_DOUBLE_EQ(built.total, 1250.5);
    EXPECT_EQ(built.clientName, "Alice Wu");
    EXPECT_EQ(built.clientPersonId, alice.id);
    // The recipient's email lands in the notes, which is the text the invoice document leaves off
    // for a stored customer.
    EXPECT_EQ(built.notes, "alice@wu.example");
    EXPECT_EQ(built.status, InvoiceStatus::draft);
    EXPECT_EQ(built.taxRate, 0.1);
    // With no extra lines the work stays in item and total, and the document makes its single line
    // from those.
    EXPECT_TRUE(built.lineItems.empty());
    EXPECT_TRUE(store().invoices().empty());  // nothing stored before the send

    // The preview's send stores it and the form closes.
    form.preview()->openSend();
    emit form.preview()->send()->sent();
    processEvents();
    ASSERT_EQ(store().invoices().size(), 1u);
    EXPECT_EQ(store().invoices().front().status, InvoiceStatus::sent);
    EXPECT_FALSE(list.creating());
}

TEST_F(InvoiceListModelTest, ExtraLinesCountOnlyWhenTheyGoOnTheInvoice) {
    const Person bob = customer("Bob");
    list.newInvoice();
    NewInvoiceFormModel& form = *list.form();
    form.pick(idOf(bob.id));
    form.setScope("Design");
    form.setAmount("100");
    form.setTaxIncluded(false);
    form.addLine();
    form.addLine();
    form.addLine();
    // Lines are edited by id, not by position, so the ids are read once here and stay good after a
    // line is removed.
    const QString priced = form.lineList()->value(0, "lineId").toString();
    const QString nameless = form.lineList()->value(1, "lineId").toString();
    const QString free = form.lineList()->value(2, "lineId").toString();
    form.setLineDescription(priced, "Hosting");
    form.setLinePrice(priced, "20");
    form.setLinePrice(nameless, "40");
    form.setLineDescription(free, "Advice");
    form.setLinePrice(free, "0");
    // The nameless line does not count and says why; the free one is no amount.
    EXPECT_EQ(form.previewText(), "Preview Invoice ($120.00)");
    EXPECT_EQ(column(form.lineList(), "hint"),
              (QStringList{"", "Add a description", "Enter an amount between 0 and 10,000,000"}));
    EXPECT_FALSE(form.canPreview());
    // Only the free line blocked the preview. The nameless one is still there and keeps its hint,
    // but it does not stop the invoice.
    form.removeLine(free);
    ASSERT_TRUE(form.canPreview());
    ASSERT_TRUE(form.showPreview());
    const Invoice built = *form.built();
    EXPECT_DOUBLE_EQ(built.total, 120);
    EXPECT_EQ(built.taxRate, 0.0);
    EXPECT_FALSE(built.isTaxIncluded);
    // Once there is an extra line, the scope and its amount become the first line and the counted
    // extras follow. The nameless line is dropped, so the lines add up to the total of 120.
    ASSERT_EQ(built.lineItems.size(), 2u);
    EXPECT_EQ(built.lineItems[0].itemDescription, "Design");
    EXPECT_DOUBLE_EQ(built.lineItems[0].unitPrice, 100);
    EXPECT_EQ(built.lineItems[1].itemDescription, "Hosting");

    // The form is already open when the country changes, so its tax text must come from the book's
    // present country and not from the one it was opened under.
    setCountry("Nepal");
    EXPECT_EQ(form.taxText(), "VAT (13%) included in total");
}

}  // namespace
}  // namespace vorstel::testing
