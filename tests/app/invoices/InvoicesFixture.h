#pragma once
// The invoice screens' rules over the in-memory session of AppFixture (13 December 2025, 10:00 in
// Sydney, en_AU): invoices issued and paid through the store, or laid out in any state directly.
// The desktop's cache folder (where the send sheet writes invoice PDFs) is a folder of the test's.

#include "app/people/PeopleFixture.h"

#include "invoices/InvoiceSendModel.h"
#include "shell/ShellModel.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {

class InvoicesFixture : public PeopleFixture {
protected:
    InvoicesFixture() : cacheBefore(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path().string()));
    }
    ~InvoicesFixture() override {
        if (cacheBefore.isEmpty()) qunsetenv("XDG_CACHE_HOME");
        else qputenv("XDG_CACHE_HOME", cacheBefore);
    }

    // Lets the send sheet's PDF be made and attached (or given up); false when it takes over 10 s.
    static bool attachmentSettled(const InvoiceSendModel& sheet) {
        QElapsedTimer timer;
        timer.start();
        while (sheet.preparingAttachment()) {
            if (timer.elapsed() > 10'000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        }
        processEvents();
        return true;
    }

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

    TempFolder cache{"vorstel-cache"};
    QByteArray cacheBefore;
};

}  // namespace vorstel::testing
