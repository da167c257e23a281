/*
 * Builds transactions, bills, invoices and recurring items as plain values; a test still has to
 * put them into the store, for example through StoreTestAccess. The short forms of income and
 * spend date their entry from the fixture's clock at the moment of the call, so setNow has to come
 * before them where the date matters.
 */
#pragma once
// A store without loaded data over StoreFixture's fakes, with small makers for the records the
// derived figures read and a clock set to named UTC moments.

#include "store/StoreFixture.h"
#include "support/StoreTestAccess.h"

#include <string>
#include <utility>

namespace vorstel::testing {

class FiguresFixture : public StoreFixture {
protected:
    FiguresFixture() : store(makeStore(false)) {}

    // A moment in UTC (the fixture's calendar zone).
    static Date at(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0) {
        return Calendar::utc().date({year, month, dayOfMonth, hour, minute, second}).value();
    }

    void setNow(Date now) { clock->set(now); }

    static Transaction entry(TransactionType type, double amount, std::string category, Date date) {
        Transaction t;
        t.id = Uuid::random();
        // The title must be copied before category is moved from below; afterwards the string's
        // content is unspecified.
        t.title = category;
        t.amount = amount;
        t.type = type;
        t.category = std::move(category);
        t.date = date;
        return t;
    }
    Transaction income(double amount, std::string category, Date date) const {
        return entry(TransactionType::income, amount, std::move(category), date);
    }
    Transaction income(double amount, std::string category) const {
        return income(amount, std::move(category), clock->now());
    }
    Transaction spend(double amount, std::string category, Date date) const {
        return entry(TransactionType::expense, amount, std::move(category), date);
    }
    Transaction spend(double amount, std::string category) const {
        return spend(amount, std::move(category), clock->now());
    }

    // A posted bill of one tax-inclusive line, so its total is `amount` at any rate.
    static Bill postedBill(double amount, Date due, double paid = 0) {
        Bill bill("B-1", "Supplier", due, due, {BillLine("Goods", 1, amount, 0, "Supplies", BillTax::gstInclusive)},
                  BillLifecycle::posted);
        // With nothing paid the bill has no payment record at all, rather than one of zero. A
        // payment is dated on the due day.
        if (paid > 0) bill.payments.push_back(BillPayment(paid, due, "Bank"));
        return bill;
    }

    static RecurringItem monthlyItem(double amount, int dayOfMonth, TransactionType type = TransactionType::expense) {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = "Rent";
        item.amount = amount;
        item.type = type;
        item.dayOfMonth = dayOfMonth;
        item.category = "Rent";
        return item;
    }

    // Status and paid amount are set independently: passing InvoiceStatus::paid alone leaves
    // paidAmount at 0, so a settled invoice needs both arguments.
    static Invoice invoice(double total, Date due, InvoiceStatus status = InvoiceStatus::sent, double paid = 0) {
        Invoice inv;
        inv.id = Uuid::random();
        inv.number = "INV-1";
        inv.clientName = "Client";
        inv.total = total;
        inv.issueDate = due;
        inv.dueDate = due;
        inv.status = status;
        inv.paidAmount = paid;
        return inv;
    }

    // Hands the callback a copy of the current business and writes that copy back. The callback
    // has to take its argument by reference, or its changes are lost.
    template <class Change>
    void changeBusiness(Change change) {
        Business business = store->currentBusiness();
        change(business);
        StoreTestAccess{*store}.setCurrentBusiness(business);
    }

    // Being a member of the derived class, the store is destroyed before the base fixture's fakes
    // that it works over.
    std::unique_ptr<AccountingStore> store;
};

}  // namespace vorstel::testing
