// The appointment detail: its texts, the status pills, converting a done appointment (the
// new-invoice form opens filled in, and only its save stores the invoice, which the detail then
// shows), re-reading after an edit and deleting.
#include "app/schedule/AppointmentFixture.h"

#include "controls/QtDate.h"
#include "schedule/AppointmentDetailModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Drives one detail model against books that the fixture fills through the store, so what the
// detail shows and what the books hold can be checked separately. A test books an appointment,
// opens it by its id, acts on the model and then compares both sides. Converting is a two-step
// path: convert() opens the model's invoice form, and the form's own saveDraft() writes the
// invoice and links it to the appointment. The books may also change behind the open detail, by an
// edit or a deletion, and the tests pin what the model then shows or refuses.
class AppointmentDetailModelTest : public AppointmentFixture {
protected:
    AppointmentDetailModel detail{services};
    // Passes on nothing but the id, as text, so the detail shows what the books hold under it and
    // not what the caller's copy says. The appointment has to be booked first.
    void show(const Appointment& a) { detail.open(QString::fromStdString(a.id.text())); }
};

TEST_F(AppointmentDetailModelTest, TheHeaderShowsWhatWhenHowLongAndForHowMuch) {
    // A price with one decimal and a length of 90 minutes are chosen to test the formatting: 79.6
    // has to gain its second decimal as "$79.60", and 90 has to split into "1h 30m".
    Appointment a = appointment("Consultation", at(13, 15, 0), 79.6, "Acme", AppointmentStatus::upcoming, 90);
    a.notes = "Bring samples";
    show(book(a));
    ASSERT_TRUE(detail.found());
    EXPECT_EQ(detail.title(), "Consultation");
    EXPECT_EQ(detail.client(), "Acme");
    // The gap before "pm" is a narrow no-break space (U+202F), so an ordinary space in the
    // expected text would fail the comparison.
    EXPECT_EQ(detail.when(), "Saturday, 13 Dec \u00B7 3:00\u202Fpm") << "the day and time as en_AU writes them";
    EXPECT_EQ(detail.duration(), "1h 30m");
    EXPECT_EQ(detail.price(), "$79.60");
    EXPECT_EQ(detail.status(), "Upcoming");
    EXPECT_TRUE(detail.notesShown());
    EXPECT_EQ(detail.notes(), "Bring samples");
    EXPECT_FALSE(detail.convertShown());
    EXPECT_FALSE(detail.linked());
    EXPECT_EQ(detail.statuses(), QStringList({"Upcoming", "Done", "Cancelled", "No Show"}));
}

TEST_F(AppointmentDetailModelTest, OnlyTheCurrentPillIsColoured) {
    const struct {
        const char* status;
        const char* colour;
    } cases[] = {{"Upcoming", "#000000"}, {"Done", "#34C759"}, {"Cancelled", "#FF3B30"}, {"No Show", "#FF9500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(AppointmentDetailModel::pillColor(c.status, c.status), c.colour);
        // "Other" is no status at all, which is enough here: once the two arguments differ the
        // pill is grey, whichever status it stands for.
        EXPECT_EQ(AppointmentDetailModel::pillColor(c.status, "Other"), "#F4F4F6");
    }
}

TEST_F(AppointmentDetailModelTest, ChoosingAStatusStoresItEvenTheCurrentOne) {
    const Appointment a = book(appointment("Cut", at(14, 9, 0)));
    show(a);
    // Moves the clock past the moment of booking, so the updatedAt checked below can only come
    // from the setStatus() call.
    clock->advance(60);
    detail.setStatus("Upcoming");
    EXPECT_EQ(stored(a.id)->updatedAt, clock->now()) << "the current pill updates too";
    detail.setStatus("No Show");
    // The detail shows the new status without a reread(), since setStatus() refreshes the model as
    // well as the books.
    EXPECT_EQ(detail.status(), "No Show");
    EXPECT_EQ(stored(a.id)->status, AppointmentStatus::noShow);
    EXPECT_FALSE(detail.convertShown());
    detail.setStatus("Done");
    EXPECT_TRUE(detail.convertShown()) << "done without an invoice offers the conversion";
    EXPECT_TRUE(store().invoices().empty()) << "a pill raises no invoice";
}

TEST_F(AppointmentDetailModelTest, ConvertingOpensTheFormFilledInAndOnlyItsSaveStoresTheInvoice) {
    // The appointment holds its client as a name, so the form can find a recipient only if a
    // contact of that name is in the books. The person is kept to compare its id with the saved
    // invoice.
    const Person acme = withRole("Acme", PersonRole::customer);
    const Appointment a = book(appointment("Consultation", at(12, 9, 0), 79.6, "Acme", AppointmentStatus::done));
    show(a);
    ASSERT_TRUE(detail.convertShown());
    // This line rounds to whole dollars, 79.6 to $80, while the question's message and the form's
    // amount keep the cents.
    EXPECT_EQ(detail.convertLine(), "Pre-fill a $80 invoice for Acme");
    EXPECT_EQ(detail.convertAction(), "Create Invoice for Acme");
    EXPECT_EQ(detail.convertMessage(), "A draft invoice for $79.60 will be created and saved.");

    ASSERT_TRUE(detail.convert());
    EXPECT_TRUE(detail.invoicing());
    // The reference is used again after the form was closed and convert() called a second time, so
    // the test relies on the model keeping one form object and refilling it.
    NewInvoiceFormModel& form = *detail.invoiceForm();
    EXPECT_TRUE(form.hasRecipient()) << "the client's contact is the recipient";
    EXPECT_EQ(form.recipientName(), "Acme");
    EXPECT_EQ(form.number(), "INV-0001");
    EXPECT_EQ(form.scope(), "Consultation");
    EXPECT_EQ(form.amount(), "79.60");
    EXPECT_TRUE(form.taxIncluded());
    EXPECT_EQ(form.taxText(), "GST (10%) included in total");
    EXPECT_EQ(toDate(form.dueDate()), calendar().addingDays(clock->now(), 14)) << "the payment-terms preference";
    EXPECT_TRUE(form.savesDraft());
    EXPECT_TRUE(store().invoices().empty()) << "opening the form stores nothing";
    EXPECT_FALSE(stored(a.id)->linkedInvoiceId);

    // Closing the form makes nothing; converting again starts afresh.
    detail.closeInvoiceForm();
    EXPECT_FALSE(detail.invoicing());
    EXPECT_TRUE(store().invoices().empty());
    EXPECT_TRUE(detail.convertShown());

    ASSERT_TRUE(detail.convert());
    // An amount other than the appointment's 79.6 shows that the invoice takes its total from the
    // form as edited, not from the appointment.
    form.setAmount("90");
    ASSERT_TRUE(form.saveDraft());
    EXPECT_FALSE(detail.invoicing());
    ASSERT_EQ(store().invoices().size(), 1u) << "the books hold the invoice the detail says was made";
    const Invoice& invoice = store().invoices().front();
    EXPECT_EQ(invoice.status, InvoiceStatus::draft) << "saved, not sent";
    EXPECT_DOUBLE_EQ(invoice.total, 90);
    EXPECT_EQ(invoice.clientPersonId, acme.id);
    // The tax is contained in the total, so 10% GST is 90 / 11 = 8.1818, rounded to the cent as
    // 8.18. The narrow tolerance would catch an unrounded figure.
    EXPECT_NEAR(invoice.calculatedTaxAmount(), 8.18, 1e-9) << "the book's GST, included";
    EXPECT_EQ(stored(a.id)->linkedInvoiceId, invoice.id);
    EXPECT_TRUE(detail.linked());
    EXPECT_FALSE(detail.convertShown());
    EXPECT_EQ(detail.invoiceLine(), QString::fromStdString("Invoice " + invoice.number + " \u00B7 $90.00"));

    // Going away from Done and back makes the status and price fit for a conversion again, so the
    // link alone keeps it from being offered.
    detail.setStatus("Upcoming");
    EXPECT_TRUE(detail.linked()) << "the invoice stays shown whatever the status";
    detail.setStatus("Done");
    EXPECT_FALSE(detail.convertShown()) << "a linked appointment is never converted again";
    EXPECT_EQ(store().invoices().size(), 1u);
}

TEST_F(AppointmentDetailModelTest, AClientTheBooksDoNotKnowIsSearchedForInThePicker) {
    // No contact is added under this name, so the form has just the name to go on and puts it in
    // the search.
    show(book(appointment("Cut", at(12, 9, 0), 50, "Dana Lee", AppointmentStatus::done)));
    ASSERT_TRUE(detail.convert());
    NewInvoiceFormModel& form = *detail.invoiceForm();
    EXPECT_FALSE(form.hasRecipient());
    EXPECT_EQ(form.search(), "Dana Lee");
    EXPECT_EQ(form.heading(), "MATCHING CONTACTS");
    EXPECT_FALSE(form.saveDraft()) << "no invoice without a recipient";
    EXPECT_TRUE(store().invoices().empty());
}

TEST_F(AppointmentDetailModelTest, ARefusedSaveKeepsTheFormOpenWithTheReason) {
    withRole("Acme", PersonRole::customer);
    const Appointment a = book(appointment("Cut", at(12, 9, 0), 50, "Acme", AppointmentStatus::done));
    show(a);
    ASSERT_TRUE(detail.convert());
    // Deletes the appointment while the form is open. The save has to look it up again, otherwise
    // it would store an invoice for an appointment that no longer exists.
    ASSERT_TRUE(AppointmentOperations(store()).deleteAppointment(a.id).ok());
    EXPECT_FALSE(detail.invoiceForm()->saveDraft());
    EXPECT_TRUE(detail.invoicing());
    EXPECT_EQ(detail.invoiceForm()->problem(), "The invoice was not saved: the appointment is no longer in the books.");
    EXPECT_TRUE(store().invoices().empty());
}

TEST_F(AppointmentDetailModelTest, AFreeAppointmentHasNothingToConvert) {
    // Done and without an invoice, so the price of 0 is what hides the conversion.
    show(book(appointment("Intro call", at(12, 9, 0), 0, "Acme", AppointmentStatus::done)));
    EXPECT_FALSE(detail.convertShown());
}

TEST_F(AppointmentDetailModelTest, ConvertingAnAppointmentThatWentSaysSoAndChangesNothing) {
    const Appointment a = book(appointment("Cut", at(12, 9, 0), 50, "Acme", AppointmentStatus::done));
    show(a);
    // The detail still holds its earlier reading at this point, so convert() has to consult the
    // books itself to notice the deletion.
    ASSERT_TRUE(AppointmentOperations(store()).deleteAppointment(a.id).ok());
    EXPECT_FALSE(detail.convert());
    EXPECT_EQ(detail.problem(), "This appointment is no longer in the books.");
    EXPECT_TRUE(store().invoices().empty());
}

TEST_F(AppointmentDetailModelTest, RereadingTakesTheEditedAppointment) {
    Appointment a = book(appointment("Cut", at(14, 9, 0)));
    show(a);
    // Changes the local copy, which keeps its id, so the update below replaces the booked
    // appointment instead of adding one.
    a.title = "Colour";
    ASSERT_TRUE(AppointmentOperations(store()).updateAppointment(a).ok());
    EXPECT_EQ(detail.title(), "Cut") << "the detail follows the books only when it re-reads";
    detail.reread();
    EXPECT_EQ(detail.title(), "Colour");
}

TEST_F(AppointmentDetailModelTest, DeletingRemovesItAndClosesEvenWhenItWentAlready) {
    const Appointment a = book(appointment("Cut", at(14, 9, 0)));
    const Appointment b = book(appointment("Colour", at(15, 9, 0)));
    show(a);
    QSignalSpy removed(&detail, &AppointmentDetailModel::removed);
    detail.remove();
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(store().appointments().size(), 1u);
    EXPECT_EQ(store().appointments().front().id, b.id);
    // The appointment is already gone, yet the signal comes again, so a view that closes on it is
    // not left open. The other appointment stays untouched.
    detail.remove();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(store().appointments().size(), 1u);
}

TEST_F(AppointmentDetailModelTest, EmptyNotesShowNoSection) {
    Appointment a = appointment("Cut", at(14, 9, 0));
    a.notes = "";
    show(book(a));
    EXPECT_FALSE(detail.notesShown());
}

}  // namespace
}  // namespace vorstel::testing
