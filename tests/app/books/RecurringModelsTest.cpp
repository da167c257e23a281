// The Recurring page's rows and menus (pausing, resuming with the count of missed invoices,
// deleting) and the recurring invoice sheet: when "Save" is enabled, what a saved template holds,
// and the invoices raised at once with their number said.
#include "books/RecurringPageModel.h"
#include "books/RecurringSheetModel.h"

#include "BooksFixture.h"
#include "store/quotes/QuoteOperations.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Adds template building to the shared books fixture. The expected dates below rest on its clock
// reading 13 December 2025, so a change to that clock moves the due counts and the "next" dates.
class RecurringModelsTest : public BooksFixture {
protected:
    // End date and payment days keep the struct's own defaults. A test that needs an end date sets
    // it on the returned value.
    RecurringInvoice invoiceTemplate(std::string client, double total, RecurringInvoice::Every every, Date next,
                                     bool active = true) {
        RecurringInvoice t;
        t.id = Uuid::random();
        t.clientName = std::move(client);
        t.item = "Retainer";
        t.total = total;
        t.taxRate = 0.1;
        t.every = every;
        t.nextDate = next;
        t.isActive = active;
        return t;
    }
    // Replaces the whole list through the test access rather than through a sheet, so a template
    // may be paused or overdue from the start and no invoice is raised here.
    void setTemplates(std::vector<RecurringInvoice> templates) {
        // Starts from a copy of the current extras because setExtras takes the whole record; a
        // fresh one would wipe whatever else the extras hold.
        BookExtras extras = store().extras();
        extras.recurringInvoices = std::move(templates);
        StoreTestAccess{store()}.setExtras(extras);
        processEvents();
    }
    static QString id(const RecurringInvoice& t) { return QString::fromStdString(t.id.text()); }
    // Midnight of the clock's day, never later than clock->now(). An occurrence dated with it
    // therefore counts as due today, and offsets in whole days line up with it.
    Date startOfToday() const { return calendar().startOfDay(clock->now()); }
};

TEST_F(RecurringModelsTest, RowsShowTheScheduleThePausedBadgeAndTheMenu) {
    setTemplates({invoiceTemplate("Acme", 1200, RecurringInvoice::Every::monthly, sydneyDay(2026, 4, 5)),
                  invoiceTemplate("Globex", 99.5, RecurringInvoice::Every::fortnightly, sydneyDay(2026, 1, 2), false)});
    RecurringPageModel page(services);
    ASSERT_EQ(page.rows()->count(), 2);
    EXPECT_EQ(page.rows()->value(0, "clientName").toString(), "Acme");
    EXPECT_EQ(page.rows()->value(0, "item").toString(), "Retainer");
    EXPECT_EQ(page.rows()->value(0, "schedule").toString(), "Monthly · next 5 Apr 2026");
    EXPECT_EQ(page.rows()->value(0, "paused").toBool(), false);
    EXPECT_EQ(page.rows()->value(0, "total").toString(), "$1,200.00");
    EXPECT_EQ(page.rows()->value(0, "menu").toStringList(), (QStringList{"Pause", "Delete"}));
    EXPECT_EQ(page.rows()->value(1, "schedule").toString(), "Fortnightly · next 2 Jan 2026");
    EXPECT_EQ(page.rows()->value(1, "paused").toBool(), true);
    EXPECT_EQ(page.rows()->value(1, "total").toString(), "$99.50");
    EXPECT_EQ(page.rows()->value(1, "menu").toStringList(), (QStringList{"Resume", "Delete"}));

    // The book's own sign, not a fixed dollar.
    setCountry("United Kingdom");
    // The page built before the change is read again, so its rows must follow the new country by
    // themselves. The amount stays 1,200.00 and is not converted.
    EXPECT_EQ(page.rows()->value(0, "total").toString(), "£1,200.00");
}

TEST_F(RecurringModelsTest, PauseAndDeleteChangeOnlyTheTemplate) {
    const RecurringInvoice acme =
        invoiceTemplate("Acme", 100, RecurringInvoice::Every::monthly, sydneyDay(2025, 12, 1));
    setTemplates({acme});
    // From 1 December, one monthly date has come by 13 December and the following one falls in
    // January, so the run raises exactly one invoice.
    ASSERT_EQ(QuoteOperations(store()).runRecurringInvoices(clock->now()), 1);
    processEvents();
    RecurringPageModel page(services);
    // Read after the run, which moves the date on, and kept as a copy to compare with once the
    // pause has changed the stored template.
    const Date next = store().extras().recurringInvoices.front().nextDate;

    page.runMenuItem(id(acme), "Pause");
    processEvents();
    EXPECT_FALSE(store().extras().recurringInvoices.front().isActive);
    // Pausing leaves the schedule where it was. That is why dates which pass during a pause are
    // still waiting when the template is resumed.
    EXPECT_EQ(store().extras().recurringInvoices.front().nextDate, next);
    EXPECT_EQ(page.rows()->value(0, "menu").toStringList().front(), "Resume");
    EXPECT_EQ(page.notice(), "");

    page.runMenuItem(id(acme), "Delete");
    processEvents();
    EXPECT_TRUE(store().extras().recurringInvoices.empty());
    EXPECT_EQ(page.rows()->count(), 0);
    EXPECT_EQ(store().invoices().size(), 1u);  // the raised invoice stays
}

// Resuming raises nothing by itself, but the next run raises every date missed while paused: the
// page says how many.
TEST_F(RecurringModelsTest, ResumingSaysHowManyMissedInvoicesTheNextRunRaises) {
    // Weekly from 21 days back gives the dates -21, -14, -7 and 0. Today counts because it is
    // dated at midnight, which makes four.
    const Date threeWeeksBack = calendar().addingDays(startOfToday(), -21);
    const RecurringInvoice missed =
        invoiceTemplate("Acme", 100, RecurringInvoice::Every::weekly, threeWeeksBack, false);
    const RecurringInvoice future =
        invoiceTemplate("Globex", 100, RecurringInvoice::Every::weekly, sydneyDay(2026, 1, 20), false);
    setTemplates({missed, future});
    RecurringPageModel page(services);

    // The template with nothing due is resumed first, while no notice has been set, so the empty
    // text can't be hidden by the other one's sentence.
    page.runMenuItem(id(future), "Resume");
    processEvents();
    EXPECT_TRUE(store().extras().recurringInvoices[1].isActive);
    EXPECT_EQ(page.notice(), "");

    page.runMenuItem(id(missed), "Resume");
    processEvents();
    EXPECT_TRUE(store().extras().recurringInvoices[0].isActive);
    EXPECT_EQ(page.notice(), "4 missed invoices will be raised the next time Vorstel opens.");
    EXPECT_TRUE(store().invoices().empty());
    // Runs the real operation to tie the notice to it: the number promised and the number raised
    // must agree, or the page misleads the person.
    EXPECT_EQ(QuoteOperations(store()).runRecurringInvoices(clock->now()), 4);
    page.dismissNotice();
    EXPECT_EQ(page.notice(), "");
}

TEST_F(RecurringModelsTest, MissedCountsFollowTheRunsLimitsEndDateAndClosedPeriod) {
    const Date today = startOfToday();
    // 700 days back is 100 weeks, so 101 dates are due counting today. The expected answer is the
    // limit for a single run, not that full number.
    RecurringInvoice t =
        invoiceTemplate("Acme", 100, RecurringInvoice::Every::weekly, calendar().addingDays(today, -7 * 100));
    EXPECT_EQ(RecurringPageModel::dueOccurrences(t, clock->now(), store(), calendar()),
              QuoteOperations::kMostRecurringPerRun);
    // The dates due are now -14, -7 and 0. An end date at -10 leaves just the first, so the count
    // is 1.
    t.nextDate = calendar().addingDays(today, -14);
    t.endDate = calendar().addingDays(today, -10);
    EXPECT_EQ(RecurringPageModel::dueOccurrences(t, clock->now(), store(), calendar()), 1);
    // The end date has to go first, since it would still rule out -7 and 0. With the books closed
    // through -10, the date at -14 drops out instead and two remain.
    t.endDate.reset();
    closeThrough(calendar().addingDays(today, -10));
    EXPECT_EQ(RecurringPageModel::dueOccurrences(t, clock->now(), store(), calendar()), 2);
    EXPECT_EQ(RecurringPageModel::missedSentence(1), "1 missed invoice will be raised the next time Vorstel opens.");
}

TEST_F(RecurringModelsTest, SaveIsEnabledByANameAndATotalOfAtLeastACent) {
    struct Case {
        const char* client;
        const char* total;
        bool enabled;
    };
    // Totals are text as typed. Commas must group thousands, so "1,000" passes and "10,00" fails;
    // a sign, a currency symbol or a leading space is refused. "0.004" comes to less than a cent,
    // "1e400" is beyond a double, and "2e10" is refused although it is finite and positive.
    const std::vector<Case> cases{
        {"Acme", "100.5", true},  {"Acme", "1000", true},   {"  ", "100", false},     {"Acme", "1,000", true},
        {"Acme", "10,00", false}, {"Acme", "$100", false},  {"Acme", "-5", false},    {"Acme", "0", false},
        {"Acme", "", false},      {"Acme", "0.004", false}, {"Acme", "1e400", false}, {"Acme", "inf", false},
        {"Acme", "nan", false},   {"Acme", " 5", false},    {"Acme", "2e10", false},
    };
    for (const Case& c : cases) {
        RecurringSheetModel sheet(services);
        sheet.setClient(QString::fromUtf8(c.client));
        sheet.setTotal(QString::fromUtf8(c.total));
        EXPECT_EQ(sheet.canSave(), c.enabled) << c.client << " / " << c.total;
        // Save is tried just for the refused cases, to show that it checks for itself and doesn't
        // rely on a disabled button. Saving an accepted case would store a template and break the
        // empty check after the loop.
        if (!c.enabled) {
            EXPECT_FALSE(sheet.save());
        }
    }
    EXPECT_TRUE(store().extras().recurringInvoices.empty());
}

TEST_F(RecurringModelsTest, TheUntouchedDefaultsRaiseOneInvoiceAtOnce) {
    // The typed " Acme " is the full name of no contact here, yet two begin with it. The link is
    // expected to go to "Acme Pty Ltd", while the template keeps the trimmed typed name.
    contact("Someone else");
    const Person acme = contact("Acme Pty Ltd");
    contact("Acme Holdings");
    RecurringSheetModel sheet(services);
    EXPECT_EQ(sheet.every(), "Monthly");
    EXPECT_EQ(sheet.everyOptions(), (QStringList{"Weekly", "Fortnightly", "Monthly", "Quarterly", "Yearly"}));
    EXPECT_EQ(toDate(sheet.first()), clock->now());
    // The spy must be attached before save(), because the signal's argument carries the sentence
    // with the count.
    QSignalSpy saved(&sheet, &RecurringSheetModel::saved);
    sheet.setClient(" Acme ");
    sheet.setTotal("100.555");
    ASSERT_TRUE(sheet.save());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.front().front().toString(), "1 invoice was raised.");

    ASSERT_EQ(store().extras().recurringInvoices.size(), 1u);
    const RecurringInvoice& made = store().extras().recurringInvoices.front();
    EXPECT_EQ(made.clientName, "Acme");
    EXPECT_EQ(made.clientPersonId, acme.id);
    EXPECT_EQ(made.item, "Services");
    // The template keeps the third decimal as typed; rounding to cents happens on the invoice,
    // which comes out at 100.56.
    EXPECT_DOUBLE_EQ(made.total, 100.555);
    EXPECT_EQ(made.dueAfterDays, 14);
    EXPECT_TRUE(made.isActive);
    EXPECT_EQ(made.taxRate, store().billRate());
    // The first occurrence was raised during the save, so the stored date has already moved one
    // month on, from 13 December to 13 January.
    EXPECT_EQ(made.nextDate, calendar().addingMonths(clock->now(), 1));

    ASSERT_EQ(store().invoices().size(), 1u);
    const Invoice& invoice = store().invoices().front();
    EXPECT_EQ(invoice.issueDate, clock->now());
    EXPECT_EQ(invoice.dueDate, calendar().addingDays(clock->now(), 14));
    EXPECT_DOUBLE_EQ(invoice.total, 100.56);

    RecurringPageModel page(services);
    EXPECT_EQ(page.rows()->value(0, "schedule").toString(), "Monthly · next 13 Jan 2026");
}

// A picked day starts at its midnight, so today's occurrence has come: four at once, and the
// person is told.
TEST_F(RecurringModelsTest, AFirstDayThreeWeeksBackWeeklyRaisesFourAndSaysSo) {
    RecurringSheetModel sheet(services);
    QSignalSpy saved(&sheet, &RecurringSheetModel::saved);
    sheet.setClient("Globex");
    // A blank item doesn't block saving. It is stored as typed, neither trimmed like the client's
    // name nor replaced by the default "Services".
    sheet.setItem("  ");
    sheet.setTotal("50");
    sheet.setEvery("Weekly");
    sheet.setEvery("Hourly");  // no such choice
    // An unknown choice is ignored and the earlier one stands, rather than falling back to the
    // default "Monthly".
    EXPECT_EQ(sheet.every(), "Weekly");
    sheet.setFirst(toDateTime(calendar().addingDays(startOfToday(), -21)));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(saved.front().front().toString(), "4 invoices were raised.");
    EXPECT_EQ(store().invoices().size(), 4u);
    const RecurringInvoice& made = store().extras().recurringInvoices.front();
    EXPECT_EQ(made.item, "  ");
    // No contact matches this name, so the template is saved with the name alone and no person
    // linked.
    EXPECT_EQ(made.clientPersonId, std::nullopt);
    // The raised dates run from -21 to 0, which leaves the next one a week from today.
    EXPECT_EQ(made.nextDate, calendar().addingDays(startOfToday(), 7));

    // A first day still to come raises nothing yet, and says that too.
    RecurringSheetModel later(services);
    QSignalSpy laterSaved(&later, &RecurringSheetModel::saved);
    later.setClient("Initech");
    later.setTotal("10");
    later.setFirst(toDateTime(calendar().addingDays(startOfToday(), 3)));
    // Having nothing to raise is still a successful save: the signal is sent, and the invoice
    // count stays at the four from before.
    ASSERT_TRUE(later.save());
    EXPECT_EQ(laterSaved.front().front().toString(), "No invoice is due yet.");
    EXPECT_EQ(store().invoices().size(), 4u);
}

TEST_F(RecurringModelsTest, ASaveTheBooksRefuseKeepsTheSheetOpenWithWhy) {
    // Declared ahead of the session so that it is destroyed after it.
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    StoreBridge readOnlyBridge{readOnly->store()};
    // The sheet needs services built on the read-only session; the fixture's own would write to
    // its normal store and the save would go through.
    ScreenServices readOnlyServices{readOnlyBridge, *readOnly};
    RecurringSheetModel sheet(readOnlyServices);
    QSignalSpy saved(&sheet, &RecurringSheetModel::saved);
    sheet.setClient("Acme");
    sheet.setTotal("100");
    // The name and total are both valid, so the refusal comes from the store and not from the
    // sheet's own checks.
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(sheet.error().toStdString(), *readOnly->store().readOnlyReason());
    // The typed values survive the refusal, so the person needn't enter them again.
    EXPECT_EQ(sheet.total(), "100");
}

}  // namespace
}  // namespace vorstel::testing
