/*
 * Exercises the appointment operations and the figures drawn from them against a fresh store.
 * Completing or invoicing an appointment has to change the invoices, the journal and the
 * appointment's link together, while a refused call has to leave them alone. The tests build a
 * record with booking or added, move the fixture's clock where a time stamp matters, run the
 * operation and read the result back from the store. Two of them also wait for the saves and check
 * that the stored snapshot holds the same link.
 */
#include "StoreFixture.h"
#include "figures/AppointmentFigures.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"

#include <cmath>

namespace vorstel::testing {
namespace {

class StoreAppointmentsTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        finishSaves();
    }

    // Only builds the record; added also stores it. The last two dates lie 30 days back, well
    // clear of the clock's present, which updatedAt is compared with after a change.
    Appointment booking(std::string title, Date date, double price,
                        AppointmentStatus status = AppointmentStatus::upcoming) {
        return Appointment(Uuid::random(), std::move(title), std::nullopt, "Dana", date, 60, price, std::nullopt,
                           status, std::nullopt, day(-30), day(-30));
    }
    // Returns the record as it was handed to the store, so later changes made by the store do not
    // show in it; read those from store->appointments().
    Appointment added(std::string title, Date date, double price,
                      AppointmentStatus status = AppointmentStatus::upcoming) {
        Appointment a = booking(std::move(title), date, price, status);
        EXPECT_TRUE(AppointmentOperations(*store).addAppointment(a));
        return a;
    }
    // Keeps the order of the list, so a comparison with the result also checks sorting and
    // position.
    static std::vector<std::string> titles(const std::vector<Appointment>& list) {
        std::vector<std::string> out;
        for (const auto& a : list) out.push_back(a.title);
        return out;
    }

    std::unique_ptr<AccountingStore> store;
};

TEST_F(StoreAppointmentsTest, CompletingIssuesAndStoresTheInvoice) {
    Person dana;
    dana.id = Uuid::random();
    dana.displayName = "Dana";
    ASSERT_TRUE(ContactOperations(*store).addPerson(dana));
    Appointment session = booking("Colour consult", day(-1), 99.999);
    session.clientPersonId = dana.id;
    session.notes = "Bring swatches";
    ASSERT_TRUE(AppointmentOperations(*store).addAppointment(session));
    // Moves on two minutes after booking, so the dates checked below must come from the moment of
    // completion.
    clock->advance(120);

    auto completed = AppointmentOperations(*store).completeAppointment(session.id);
    // The result has two layers: the outer one says whether the call succeeded, the inner one
    // whether it produced an invoice. Both are checked before the double dereference, and invoice
    // then refers into completed.
    ASSERT_TRUE(completed && completed->has_value());
    const Invoice& invoice = **completed;
    EXPECT_EQ(invoice.number, "INV-0001");
    EXPECT_DOUBLE_EQ(invoice.total, 100);
    ASSERT_EQ(invoice.lineItems.size(), 1u);
    EXPECT_EQ(invoice.lineItems[0].itemDescription, "Colour consult");
    EXPECT_DOUBLE_EQ(invoice.lineItems[0].quantity, 1);
    // The line keeps the price as entered, 99.999, while the total above is rounded to whole
    // cents, 100.00.
    EXPECT_DOUBLE_EQ(invoice.lineItems[0].unitPrice, 99.999);
    EXPECT_EQ(invoice.item, "Colour consult");
    EXPECT_EQ(invoice.status, InvoiceStatus::sent);
    EXPECT_EQ(invoice.issueDate, clock->now());
    EXPECT_EQ(invoice.dueDate, clock->now().addingSeconds(14 * 86'400.0));
    EXPECT_EQ(invoice.clientName, "Dana");
    EXPECT_EQ(invoice.clientPersonId, dana.id);
    EXPECT_EQ(invoice.notes, "Bring swatches");
    EXPECT_TRUE(invoice.isTaxIncluded);
    // Tax counts as included but no rate is set, so the total is simply the price.
    EXPECT_FALSE(invoice.taxRate);

    // The invoice the appointment links to is in the books.
    const Appointment& stored = store->appointments()[0];
    EXPECT_EQ(stored.status, AppointmentStatus::done);
    // The clock has not moved since completion, so the appointment's update time equals the
    // invoice's issue date.
    EXPECT_EQ(stored.updatedAt, clock->now());
    EXPECT_EQ(stored.linkedInvoiceId, invoice.id);
    ASSERT_EQ(store->invoices().size(), 1u);
    EXPECT_EQ(store->invoices()[0].id, invoice.id);

    // Completing again bills nobody twice.
    auto again = AppointmentOperations(*store).completeAppointment(session.id);
    ASSERT_TRUE(again && again->has_value());
    // The second call succeeds and hands back the first invoice instead of refusing or making
    // another.
    EXPECT_EQ((*again)->id, invoice.id);
    EXPECT_EQ(store->invoices().size(), 1u);

    // The pending saves must finish before the snapshot is read, or it could show the books from
    // before the completion.
    finishSaves();
    auto saved = storedSnapshot();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->invoices.size(), 1u);
    EXPECT_EQ(saved->appointments[0].linkedInvoiceId, saved->invoices[0].id);
}

TEST_F(StoreAppointmentsTest, AFreeAppointmentIsDoneWithNoInvoiceAndNothingPosted) {
    Appointment free = added("Free chat", day(1), 0);
    // Built but never stored, so completing it must be refused as an unknown id.
    Appointment gone = booking("Never booked", day(1), 50);
    EXPECT_EQ(AppointmentOperations(*store).completeAppointment(gone.id).error(), StoreRefusal::unknownId);
    const auto journalBefore = store->journalEntries().size();
    auto completed = AppointmentOperations(*store).completeAppointment(free.id);
    ASSERT_TRUE(completed);
    EXPECT_FALSE(completed->has_value()) << "nothing to invoice";
    EXPECT_EQ(store->appointments()[0].status, AppointmentStatus::done);
    EXPECT_FALSE(store->appointments()[0].linkedInvoiceId);
    EXPECT_TRUE(store->invoices().empty());
    EXPECT_EQ(store->journalEntries().size(), journalBefore);
    // Zero is an acceptable price, as the free chat shows, while anything below zero is refused.
    EXPECT_EQ(AppointmentOperations(*store).addAppointment(booking("Refund visit", day(1), -5)).error(),
              StoreRefusal::notPositive);
}

TEST_F(StoreAppointmentsTest, InvoicingIssuesTheGivenDraftAndLinksItInOneChange) {
    Appointment session = added("Colour consult", day(-1), 79.6, AppointmentStatus::done);
    Invoice draft = sentInvoice("INV-0007", 79.6);
    draft.status = InvoiceStatus::draft;
    draft.taxRate = 0.1;
    draft.isTaxIncluded = true;
    // Counted after the appointment is in, so the difference below is due to invoicing alone.
    const auto journalBefore = store->journalEntries().size();
    clock->advance(60);

    ASSERT_TRUE(AppointmentOperations(*store).invoiceAppointment(session.id, draft));
    ASSERT_EQ(store->invoices().size(), 1u);
    const Invoice& made = store->invoices()[0];
    EXPECT_EQ(made.id, draft.id);
    EXPECT_EQ(made.number, "INV-0007");
    EXPECT_EQ(made.status, InvoiceStatus::draft) << "nothing was sent";
    // The tax sits inside the total: 79.60 * 0.1 / 1.1 = 7.236..., rounded to 7.24.
    EXPECT_NEAR(made.calculatedTaxAmount(), 7.24, 1e-9);
    EXPECT_EQ(store->journalEntries().size(), journalBefore + 1) << "issued as addInvoice issues";
    EXPECT_EQ(store->appointments()[0].linkedInvoiceId, draft.id);
    EXPECT_EQ(store->appointments()[0].status, AppointmentStatus::done);
    EXPECT_EQ(store->appointments()[0].updatedAt, clock->now());

    // Billed once: a second invoice for it is refused and nothing changes.
    Invoice second = sentInvoice("INV-0008", 79.6);
    // The appointment already links to the first draft. Another invoice id contradicts that link,
    // so it is refused before INV-0008 reaches the books.
    EXPECT_EQ(AppointmentOperations(*store).invoiceAppointment(session.id, second).error(),
              StoreRefusal::recordsDisagree);
    EXPECT_EQ(store->invoices().size(), 1u);
    EXPECT_EQ(store->appointments()[0].linkedInvoiceId, draft.id);

    finishSaves();
    auto saved = storedSnapshot();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->invoices.size(), 1u);
    EXPECT_EQ(saved->appointments[0].linkedInvoiceId, saved->invoices[0].id);
}

TEST_F(StoreAppointmentsTest, InvoicingWithAnInvoiceTheBooksHoldOnlyLinksIt) {
    Appointment session = added("Cut", day(-1), 50);
    const Invoice sent = sentInvoice("INV-0001", 50);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(sent));
    // The store already holds this invoice's id, so the call must set the link without adding a
    // second copy, which would bill the $50 twice.
    ASSERT_TRUE(AppointmentOperations(*store).invoiceAppointment(session.id, sent));
    EXPECT_EQ(store->invoices().size(), 1u);
    EXPECT_EQ(store->appointments()[0].linkedInvoiceId, sent.id);
    EXPECT_EQ(store->appointments()[0].status, AppointmentStatus::done);
}

TEST_F(StoreAppointmentsTest, ARefusedInvoiceLeavesTheAppointmentAsItWas) {
    Appointment session = added("Cut", day(-1), 50);
    Invoice nothing = sentInvoice("INV-0001", 0);
    // The invoice is refused for its zero total, and the appointment must then stay upcoming and
    // unlinked, because the two change together or not at all.
    EXPECT_EQ(AppointmentOperations(*store).invoiceAppointment(session.id, nothing).error(), StoreRefusal::notPositive);
    // Here the invoice is good and the appointment is missing; the invoice must not be left behind
    // in the books.
    EXPECT_EQ(AppointmentOperations(*store).invoiceAppointment(Uuid::random(), sentInvoice("INV-0002", 5)).error(),
              StoreRefusal::unknownId);
    EXPECT_TRUE(store->invoices().empty());
    EXPECT_EQ(store->appointments()[0].status, AppointmentStatus::upcoming);
    EXPECT_FALSE(store->appointments()[0].linkedInvoiceId);
}

TEST_F(StoreAppointmentsTest, ListsCountOnlyUpcomingAppointments) {
    added("Next week", day(6), 40);
    added("Yesterday", day(-1), 10.004);
    added("Later today", clock->now().addingSeconds(600), 20);
    added("Done today", clock->now().addingSeconds(900), 500, AppointmentStatus::done);
    added("Cancelled", day(2), 300, AppointmentStatus::cancelled);
    added("Far off", day(8), 30);

    // Sorted by date although the records were added in another order. Yesterday's visit stays in
    // the list because it is still marked upcoming; done and cancelled ones drop out.
    EXPECT_EQ(titles(AppointmentFigures(*store).upcomingAppointments()),
              (std::vector<std::string>{"Yesterday", "Later today", "Next week", "Far off"}));
    EXPECT_EQ(titles(AppointmentFigures(*store).todaysAppointments()), std::vector<std::string>{"Later today"});
    // From now to seven days on: the past one and the one eight days away are left out.
    EXPECT_EQ(AppointmentFigures(*store).appointmentsThisWeek(), 2u);
    // The four upcoming prices make 40 + 10.004 + 20 + 30 = 100.004, which is reported in whole
    // cents as 100.00. The 500 already done and the 300 cancelled do not count.
    EXPECT_DOUBLE_EQ(AppointmentFigures(*store).appointmentsExpectedRevenue(), 100.0);
}

TEST_F(StoreAppointmentsTest, AddUpdateAndDelete) {
    Appointment first = added("First", day(1), 10);
    added("Second", day(2), 20);
    // Text made up only of white space is as blank as no text at all.
    for (const char* blank : {"", " \n"}) {
        EXPECT_EQ(AppointmentOperations(*store).addAppointment(booking(blank, day(1), 10)).error(),
                  StoreRefusal::blankTitle);
    }
    EXPECT_EQ(AppointmentOperations(*store).addAppointment(booking("Priceless", day(1), std::nan(""))).error(),
              StoreRefusal::notFinite);
    EXPECT_EQ(store->appointments().size(), 2u);

    // The same id replaces in place.
    first.title = "First, moved";
    // Adding a known id is an update: the list keeps two entries and the changed one stays first.
    ASSERT_TRUE(AppointmentOperations(*store).addAppointment(first));
    EXPECT_EQ(titles(store->appointments()), (std::vector<std::string>{"First, moved", "Second"}));

    clock->advance(45);
    first.status = AppointmentStatus::noShow;
    ASSERT_TRUE(AppointmentOperations(*store).updateAppointment(first));
    EXPECT_EQ(store->appointments()[0].status, AppointmentStatus::noShow);
    EXPECT_EQ(store->appointments()[0].updatedAt, clock->now());
    // updateAppointment does not add what it cannot find, unlike addAppointment, which takes a new
    // id.
    EXPECT_EQ(AppointmentOperations(*store).updateAppointment(booking("Stranger", day(1), 1)).error(),
              StoreRefusal::unknownId);

    ASSERT_TRUE(AppointmentOperations(*store).deleteAppointment(first.id));
    // The first delete removed the id, so repeating it is refused instead of passing quietly.
    EXPECT_EQ(AppointmentOperations(*store).deleteAppointment(first.id).error(), StoreRefusal::unknownId);
    EXPECT_EQ(titles(store->appointments()), std::vector<std::string>{"Second"});
}

}  // namespace
}  // namespace vorstel::testing
