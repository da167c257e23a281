/*
 * Checks which invoices are turned into "days late" lines and how the days are counted. Two tests
 * put invoices straight into the fixture's store, let pending events run, then compare the model's
 * visibility and exact text; the third calls the day count directly with hand-picked gaps.
 */
#include "AppFixture.h"

#include "shell/InsightsModel.h"
#include "shell/StoreBridge.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class InsightsModelTest : public AppFixture {
protected:
    Invoice invoice(std::string client, double total, Date due, InvoiceStatus status, double paid = 0) {
        Invoice i;
        i.id = Uuid::random();
        // Built before the next line moves `client` away; after the move the name could no longer
        // be relied on here.
        i.number = "INV-" + client;
        i.clientName = std::move(client);
        i.total = total;
        i.issueDate = sydney(1, 9, 11);
        i.dueDate = due;
        i.status = status;
        i.paidAmount = paid;
        return i;
    }

    // Members are built in declaration order, so the bridge has to stay above the model that is
    // constructed from it.
    StoreBridge bridge{store()};
    InsightsModel model{bridge, *clock, calendar(), "en_AU"};
};

TEST_F(InsightsModelTest, NoOverdueInvoiceShowsNothing) {
    StoreTestAccess{store()}.setInvoices({invoice("Later Co", 100, sydney(20), InvoiceStatus::sent),
                                          invoice("Paid Co", 100, sydney(1), InvoiceStatus::paid, 100)});
    processEvents();
    EXPECT_FALSE(model.visible());
    EXPECT_TRUE(model.lines().isEmpty());
}

TEST_F(InsightsModelTest, TheFirstThreeOverdueInStoreOrderWithDaysLateAndBalance) {
    const Date now = clock->now();
    // Four invoices here count as late, so Sixth Co, the fourth, is left out. Fourth Co at 40 days
    // stays second, as lateness does not reorder the lines. Fifth Co shows 300 - 120 = $180.00,
    // the balance and not the total.
    StoreTestAccess{store()}.setInvoices({
        invoice("Harbour Cafe", 1250, calendar().addingDays(now, -12), InvoiceStatus::sent),
        // A draft was never sent and a covered invoice owes nothing: neither is late.
        invoice("Draft Co", 80.5, now.addingSeconds(-(86'400 + 3 * 3600)), InvoiceStatus::draft),
        invoice("Covered Co", 200, now.addingSeconds(-3600), InvoiceStatus::partiallyPaid, 200),
        invoice("Fourth Co", 10, calendar().addingDays(now, -40), InvoiceStatus::sent),
        invoice("Fifth Co", 300, calendar().addingDays(now, -3), InvoiceStatus::partiallyPaid, 120),
        invoice("Sixth Co", 50, calendar().addingDays(now, -5), InvoiceStatus::sent),
    });
    processEvents();
    EXPECT_TRUE(model.visible());
    EXPECT_EQ(model.lines(), QStringList({"Harbour Cafe is 12 days late · $1,250.00",
                                          "Fourth Co is 40 days late · $10.00", "Fifth Co is 3 days late · $180.00"}));
}

TEST_F(InsightsModelTest, DaysLateCountsWholeElapsedDays) {
    const Date now = clock->now();
    struct Case {
        double secondsAgo;
        int days;
    };
    // One second short of two days (172,799 s) still counts as 1. The negative entry puts the due
    // date an hour ahead, which must give 0.
    for (const Case& c : {Case{60, 0}, Case{86'399, 0}, Case{86'400, 1}, Case{2 * 86'400 - 1, 1},
                          Case{30 * 86'400 + 5, 30}, Case{-3600, 0}}) {
        SCOPED_TRACE(c.secondsAgo);
        EXPECT_EQ(model.daysLate(now.addingSeconds(-c.secondsAgo), now), c.days);
    }
}

}  // namespace
}  // namespace vorstel::testing
