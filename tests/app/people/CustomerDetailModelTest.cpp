// The customer drawer's rules: its three figures, the six newest invoices and the statement, the
// edit buffer and what saving keeps, and archive, restore and delete.
#include "people/CustomerDetailModel.h"

#include "app/invoices/InvoicesFixture.h"
#include "store/contacts/ContactOperations.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Sets a CustomerDetailModel on people and invoices in the fixture's store and compares what it
// shows with what the store then holds. A test usually adds a person, wires services, shell and
// person id through open(), and ties invoices to that person with forClient(). The drawer reads
// stored facts and keeps typed fields in a buffer of its own, so tests check the two sides apart.
// Changes made to the store after open() must reach the drawer without opening it again.
class CustomerDetailModelTest : public InvoicesFixture {
protected:
    void open(const Person& p) {
        drawer.setServices(&services);
        drawer.setShell(shell.get());
        drawer.setPersonId(QString::fromStdString(p.id.text()));
    }
    // Sets both the written name and the person's id on its own copy, so the caller's invoice is
    // untouched. An invoice that skips this step keeps the client laidOut() gave it.
    Invoice forClient(Invoice invoice, const Person& p) {
        invoice.clientName = p.displayName;
        invoice.clientPersonId = p.id;
        return invoice;
    }

    // Declared before the drawer, so it is destroyed after it and the raw pointer passed in open()
    // stays valid for the drawer's whole life.
    std::unique_ptr<ShellModel> shell = makeShell();
    CustomerDetailModel drawer;
};

TEST_F(CustomerDetailModelTest, FiguresCountEveryInvoiceAndOweOnlyWhatIsOpen) {
    const Person acme = added(person("Acme Pty Ltd"));
    open(acme);
    EXPECT_TRUE(drawer.exists());
    EXPECT_EQ(drawer.invoiceCount(), "0");
    EXPECT_EQ(drawer.owedText(), "$0");
    EXPECT_EQ(drawer.invoiceList()->count(), 0);
    EXPECT_FALSE(drawer.hasHistory());
    EXPECT_EQ(drawer.deleteQuestion(), "Delete Acme Pty Ltd?");

    std::vector<Invoice> invoices{
        forClient(laidOut("INV-0001", InvoiceStatus::sent, sydney(1), sydney(20), 1000), acme),
        forClient(laidOut("INV-0002", InvoiceStatus::partiallyPaid, sydney(2), sydney(20), 500, 200.5), acme),
        forClient(laidOut("INV-0003", InvoiceStatus::overdue, sydney(3), sydney(4), 34), acme),
        forClient(laidOut("INV-0004", InvoiceStatus::draft, sydney(4), sydney(20), 700), acme),
        forClient(laidOut("INV-0005", InvoiceStatus::voided, sydney(5), sydney(20), 900), acme),
        forClient(laidOut("INV-0006", InvoiceStatus::partiallyPaid, sydney(6), sydney(20), 100, 150), acme),
        forClient(laidOut("INV-0007", InvoiceStatus::paid, sydney(7), sydney(20), 80, 80), acme),
        forClient(laidOut("INV-0008", InvoiceStatus::sent, sydney(7), sydney(20), 1), acme),
        laidOut("INV-0009", InvoiceStatus::sent, sydney(8), sydney(20), 5000),  // someone else's
    };
    // The drawer is already open here, so the figures below also show that it follows the books
    // without a second setPersonId().
    layOut(invoices);
    // Nine are laid out and eight belong to Acme; unlike the owed sum, the count takes in the
    // draft, the void and the paid ones.
    EXPECT_EQ(drawer.invoiceCount(), "8");
    // 1000 + 299.50 + 34 + 1; the draft and the void one are left out, the overpaid one is 0.
    EXPECT_EQ(drawer.owedText(), "$1,334.50");
    // The six newest; the two of the 7th in the store's order.
    EXPECT_EQ(column(drawer.invoiceList(), "number"),
              (QStringList{"INV-0007", "INV-0008", "INV-0006", "INV-0005", "INV-0004", "INV-0003"}));
    // The column gives the invoice's total, not what is left: INV-0007 is paid in full and still
    // reads $80.
    EXPECT_EQ(column(drawer.invoiceList(), "total").first(), "$80");
    EXPECT_TRUE(drawer.hasHistory());

    // The statement is for the name written on the newest invoice.
    Invoice renamed = invoices[6];
    // Only the written name changes, the person id stays. Index 6 is INV-0007, which counts as
    // newest because it precedes INV-0008 of the same day. The contact is still "Acme Pty Ltd", so
    // the capitals can come only from the invoice.
    renamed.clientName = "ACME PTY LTD";
    invoices[6] = renamed;
    layOut(invoices);
    drawer.openStatement();
    EXPECT_EQ(shell->statementClient(), "ACME PTY LTD");
}

TEST_F(CustomerDetailModelTest, SavingKeepsTheOtherRolesAndTrimsEveryField) {
    struct Case {
        std::vector<PersonRole> roles;
        QString shown;
        QString picked;  // empty: the pill is left alone
        std::vector<PersonRole> saved;
    };
    using R = PersonRole;
    // The pill shows the first role, and a pick replaces just that one: customer and supplier with
    // "Other" picked gives other and supplier. If the picked role is already held it is not
    // repeated, so supplier and customer with "Customer" picked leaves customer alone. A contact
    // without roles shows "Customer" and is saved as one even when nothing is picked.
    const Case cases[] = {
        {{R::customer, R::supplier}, "Customer", "", {R::customer, R::supplier}},
        {{R::customer, R::supplier}, "Customer", "Other", {R::other, R::supplier}},
        {{R::supplier, R::customer}, "Supplier", "Customer", {R::customer}},
        {{}, "Customer", "", {R::customer}},
        {{R::team, R::customer}, "Team", "", {R::team, R::customer}},
    };
    for (const auto& c : cases) {
        const Person p = added(person("Lee", c.roles));
        // A new model for each case, so no pick is carried into the next one.
        CustomerDetailModel one;
        one.setServices(&services);
        one.setPersonId(idOf(p.id));
        EXPECT_EQ(one.role(), c.shown);
        if (!c.picked.isEmpty()) one.setRole(c.picked);
        ASSERT_TRUE(one.save());
        EXPECT_EQ(stored(p.id)->roles, c.saved) << c.shown.toStdString() << " → " << c.picked.toStdString();
    }

    const Person ana = added(person("Ana"));
    open(ana);
    for (const QString& blank : {QStringLiteral("  \t"), QStringLiteral("\n\n"), QString()}) {
        drawer.setName(blank);
        EXPECT_FALSE(drawer.canSave());
        EXPECT_FALSE(drawer.save());
    }
    EXPECT_EQ(stored(ana.id)->displayName, "Ana");
    drawer.setName("  Ana Lima \n");
    // Spaces alone trim to nothing, and the field is then stored as absent rather than as an empty
    // string.
    drawer.setEmail("   ");
    drawer.setBusiness(" Lima Studio ");
    // Trimming touches the ends only: the last line break goes, the one between the two lines
    // stays.
    drawer.setNotes("Pays on time\nPrefers e-mail\n");
    ASSERT_TRUE(drawer.save());
    const Person saved = *stored(ana.id);
    EXPECT_EQ(saved.displayName, "Ana Lima");
    EXPECT_FALSE(saved.email.has_value());
    EXPECT_EQ(saved.businessName, "Lima Studio");
    EXPECT_EQ(saved.notes, "Pays on time\nPrefers e-mail");
    EXPECT_EQ(drawer.name(), "  Ana Lima \n");  // the buffer stays as typed
}

TEST_F(CustomerDetailModelTest, TypedTextOutlivesChangesToTheBooks) {
    const Person bo = added(person("Bo"));
    open(bo);
    drawer.setName("Bo Typed");
    drawer.setPhone("0400");
    // Written straight to the store, past the drawer, as a change from elsewhere would be.
    ASSERT_TRUE(ContactOperations(store()).setArchived(true, bo.id));
    processEvents();
    EXPECT_TRUE(drawer.archived());
    EXPECT_EQ(drawer.name(), "Bo Typed");
    EXPECT_EQ(drawer.phone(), "0400");
    // The title follows the stored name while name() returns the typed one, so an unsaved edit
    // does not show in the heading.
    EXPECT_EQ(drawer.title(), "Bo");
}

TEST_F(CustomerDetailModelTest, ArchiveClosesRestoreStaysAndDeleteRemovesOnlyWithoutHistory) {
    const Person acme = added(person("Acme"));
    // This invoice does not go through forClient(), so hasHistory() below rests on the client
    // laidOut() fills in; changing the person's name may break the match.
    layOut({laidOut("INV-0001", InvoiceStatus::sent, sydney(1), sydney(20))});
    open(acme);
    QSignalSpy closing(&drawer, &CustomerDetailModel::closeRequested);
    ASSERT_TRUE(drawer.hasHistory());
    drawer.archiveOrRestore();
    EXPECT_TRUE(stored(acme.id)->archivedAt.has_value());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(drawer.archived());
    // The same call now restores, because the contact is archived. The signal count stays at 1, as
    // restoring must not close the drawer.
    drawer.archiveOrRestore();
    EXPECT_FALSE(stored(acme.id)->archivedAt.has_value());
    EXPECT_EQ(closing.count(), 1);

    const Person nobody = added(person("Nobody"));
    // A second model for a person without invoices; it gets no shell, since deleting does not need
    // one here.
    CustomerDetailModel other;
    other.setServices(&services);
    other.setPersonId(idOf(nobody.id));
    QSignalSpy gone(&other, &CustomerDetailModel::closeRequested);
    EXPECT_FALSE(other.hasHistory());
    other.deleteContact();
    EXPECT_FALSE(stored(nobody.id).has_value());
    EXPECT_EQ(gone.count(), 1);
    EXPECT_FALSE(other.exists());  // a contact no longer in the books: the drawer draws nothing
}

}  // namespace
}  // namespace vorstel::testing
