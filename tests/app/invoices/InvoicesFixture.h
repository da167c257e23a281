#pragma once
// The invoice screens' rules over the in-memory session of AppFixture (13 December 2025, 10:00 in
// Sydney, en_AU): invoices issued and paid through the store, or laid out in any state directly.

#include "app/people/PeopleFixture.h"

#include "shell/ShellModel.h"

#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {

class InvoicesFixture : public PeopleFixture {
protected:
    using PeopleFixture::idOf;
    std::unique_ptr<ShellModel> makeShell() {
        auto shell = std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
        shell->selectSection("Invoices");
        return shell;
    }

    // An invoice as the store would hold it, in any state: issued on `issued`, due on `due`.
    static Invoice laidOut(std::string number, InvoiceStatus status, Date issued, Date due, double total = 100,
                           double paid = 0, double credited = 0) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = "Acme";
        invoice.item = "Consulting";
        invoice.total = total;
        invoice.isTaxIncluded = true;
        invoice.issueDate = issued;
        invoice.dueDate = due;
        invoice.status = status;
        invoice.paidAmount = paid;
        invoice.creditedAmount = credited;
        invoice.journalEntryId = Uuid::random();
        return invoice;
    }
    void layOut(std::vector<Invoice> invoices) {
        StoreTestAccess{store()}.setInvoices(std::move(invoices));
        processEvents();
    }
    static QString idOf(const Invoice& invoice) { return QString::fromStdString(invoice.id.text()); }
    static QString idOf(const Uuid& id) { return QString::fromStdString(id.text()); }
};

}  // namespace vorstel::testing
