#pragma once
// Books in Sydney with the clock stopped at 2025-07-01T03:04:05Z (1 July, 13:04 in Sydney), an
// Australian business at 10 % GST, and helpers to issue and pay invoices and close the books, for
// the receivables, quotes and customer statement tests.

#include "store/StoreFixture.h"

#include "kit/DateCoding.h"
#include "store/ReceivablesError.h"
#include "store/invoices/InvoiceOperations.h"

#include <ostream>
#include <string>

namespace vorstel {

inline void PrintTo(ReceivablesError error, std::ostream* out) { *out << caseName(error); }

}  // namespace vorstel

namespace vorstel::testing {

class ReceivablesFixture : public StoreFixture {
protected:
    void SetUp() override {
        clock->set(*parseIso8601("2025-07-01T03:04:05Z"));
        auto s = services();
        s.calendar = sydney;
        store = std::make_unique<AccountingStore>(s, true);
        finishSaves();
    }

    // Noon in Sydney on that day.
    Date sydneyDay(int year, int month, int day) const { return *sydney.date({year, month, day, 12, 0, 0}); }
    Date today() const { return sydneyDay(2025, 7, 1); }

    // Issues a sent invoice through the store: `total` includes tax at `taxRate` when one is given.
    Uuid issued(std::string number, double total, std::optional<double> taxRate = std::nullopt,
                std::string client = "Acme", std::optional<Date> issueDate = std::nullopt) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = std::move(client);
        invoice.item = "Design work";
        invoice.total = total;
        invoice.isTaxIncluded = true;
        invoice.taxRate = taxRate;
        invoice.issueDate = issueDate.value_or(sydneyDay(2025, 6, 2));
        invoice.dueDate = invoice.issueDate.addingSeconds(14 * 86'400.0);
        invoice.status = InvoiceStatus::sent;
        auto added = InvoiceOperations(*store).addInvoice(invoice);
        EXPECT_TRUE(added.ok()) << description(added.error());
        return invoice.id;
    }

    void pay(const Uuid& invoiceId, double amount, std::optional<Date> date = std::nullopt) {
        auto paid = InvoiceOperations(*store).recordInvoicePayment(invoiceId, amount,
                                                                   date.value_or(sydneyDay(2025, 6, 20)), std::nullopt);
        ASSERT_TRUE(paid.ok()) << description(paid.error());
    }

    const Invoice& invoice(const Uuid& id) const {
        for (const auto& i : store->invoices())
            if (i.id == id) return i;
        throw std::runtime_error("no such invoice");
    }

    const JournalEntry& entry(const Uuid& id) const {
        for (const auto& e : store->journalEntries())
            if (e.id == id) return e;
        throw std::runtime_error("no such journal entry");
    }

    // Closes the books through that day, as the close form stores it.
    void closeThrough(Date day) {
        BookExtras extras = store->extras();
        extras.lockedThrough = day;
        StoreTestAccess{*store}.setExtras(std::move(extras));
    }

    // What must not move when an operation is refused.
    struct Books {
        std::vector<Invoice> invoices;
        BookExtras extras;
        std::vector<Transaction> transactions;
        std::vector<JournalEntry> journal;
        bool operator==(const Books&) const = default;
    };
    Books books() const { return {store->invoices(), store->extras(), store->transactions(), store->journalEntries()}; }

    // The refusal is `expected`, the books are as they were and nothing is saved.
    template <class Call>
    void expectRefused(Call call, ReceivablesError expected, const std::string& label = {}) {
        expectRefusedLeaving(
            *store, [this] { return books(); }, call, expected, label);
    }

    Calendar sydney = Calendar::make("Australia/Sydney").value();
    std::unique_ptr<AccountingStore> store;
};

}  // namespace vorstel::testing
