#pragma once
// The money owed and coming-up models over the in-memory session of AppFixture (13 December 2025,
// 10:00 in Sydney, en_AU): the services the screens take, invoices and recurring items laid into
// the books, and the books closed through a day.

#include "app/AppFixture.h"

#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "store/closing/PeriodCloseOperations.h"
#include "support/StoreTestAccess.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class ScheduleFixture : public AppFixture {
protected:
    // An invoice as the books may hold it, `total` tax included, due on `dueDay` of December.
    Invoice invoice(std::string number, std::string client, double total, InvoiceStatus status = InvoiceStatus::sent,
                    std::string item = "Design work", int dueDay = 20) const {
        Invoice made;
        made.id = Uuid::random();
        made.number = std::move(number);
        made.clientName = std::move(client);
        made.item = std::move(item);
        made.total = total;
        made.isTaxIncluded = true;
        made.issueDate = sydney(1);
        made.dueDate = sydney(dueDay);
        made.status = status;
        return made;
    }
    // Lays these invoices into the books as they are (no journal entries), in this order.
    void setInvoices(std::vector<Invoice> invoices) {
        StoreTestAccess{store()}.setInvoices(std::move(invoices));
        processEvents();
    }
    // Issues a sent invoice through the store, which puts it first.
    Uuid issue(std::string number, std::string client, double total) {
        const Invoice made = invoice(std::move(number), std::move(client), total);
        EXPECT_TRUE(store().addInvoice(made).ok());
        processEvents();
        return made.id;
    }
    const Invoice* invoiceWith(const Uuid& id) {
        for (const Invoice& stored : store().invoices())
            if (stored.id == id) return &stored;
        return nullptr;
    }

    RecurringItem recurring(std::string name, double amount, TransactionType type, int day,
                            std::string frequency = "Monthly", std::optional<Date> due = std::nullopt) const {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.amount = amount;
        item.type = type;
        item.dayOfMonth = day;
        item.category = "Other";
        item.frequency = std::move(frequency);
        item.dueDate = due;
        return item;
    }
    void setRecurring(std::vector<RecurringItem> items) {
        StoreTestAccess{store()}.setRecurringItems(std::move(items));
        processEvents();
    }

    void closeThrough(Date day) {
        ASSERT_TRUE(PeriodCloseOperations(store()).lockBooks(day));
        processEvents();
    }
    void setCountry(const char* country) {
        Business business = store().currentBusiness();
        business.country = country;
        StoreTestAccess{store()}.setCurrentBusiness(business);
        processEvents();
    }

    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

}  // namespace vorstel::testing
