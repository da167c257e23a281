#pragma once
// The money owed and coming-up models over the books' fixture (13 December 2025, 10:00 in Sydney,
// en_AU; the services the screens take, invoices issued, the books closed through a day), with
// invoices and recurring items laid into the books as they are.

#include "app/books/BooksFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class ScheduleFixture : public BooksFixture {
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
};

}  // namespace vorstel::testing
