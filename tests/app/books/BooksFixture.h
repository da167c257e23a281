#pragma once
// The book pages' rules over the in-memory session of AppFixture: the services the pages take,
// journals laid out directly, and the books closed through a day.

#include "app/AppFixture.h"

#include "ledger/AccountingDatabase.h"

#include "controls/QtDate.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "support/StoreTestAccess.h"

#include <string>
#include <vector>

namespace vorstel::testing {

class BooksFixture : public AppFixture {
protected:
    // A balanced entry of `amount` (cash against owner's equity), dated `date`.
    static JournalEntry journalOn(Date date, std::string memo, double amount, bool reversal = false) {
        std::vector<JournalPosting> postings{
            JournalPosting(Uuid::random(), CanonicalCOA::cash().id, CanonicalCOA::cash().name, BalanceDirection::debit,
                           amount, "AUD"),
            JournalPosting(Uuid::random(), CanonicalCOA::accountsPayable().id, CanonicalCOA::accountsPayable().name,
                           BalanceDirection::credit, amount, "AUD")};
        return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, date, std::move(memo), std::move(postings),
                            reversal ? std::optional<Uuid>(Uuid::random()) : std::nullopt, reversal);
    }
    void setJournal(std::vector<JournalEntry> entries) {
        StoreTestAccess{store()}.setJournalEntries(std::move(entries));
        processEvents();
    }
    void setCountry(const char* country) {
        Business business = store().currentBusiness();
        business.country = country;
        StoreTestAccess{store()}.setCurrentBusiness(business);
        processEvents();
    }
    void closeThrough(Date day) {
        ASSERT_TRUE(PeriodCloseOperations(store()).lockBooks(day));
        processEvents();
    }

    // Noon in Sydney on that day.
    Date sydneyDay(int year, int month, int day) const { return *calendar().date({year, month, day, 12, 0, 0}); }
    // Issues a sent invoice through the store, `total` tax included, due 14 days after issue.
    Uuid issued(std::string number, double total, std::string client = "Acme",
                std::optional<Date> issueDate = std::nullopt) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = std::move(client);
        invoice.item = "Design work";
        invoice.total = total;
        invoice.isTaxIncluded = true;
        invoice.taxRate = 0.1;
        invoice.issueDate = issueDate.value_or(sydneyDay(2025, 12, 1));
        invoice.dueDate = invoice.issueDate.addingSeconds(14 * 86'400.0);
        invoice.status = InvoiceStatus::sent;
        const auto added = InvoiceOperations(store()).addInvoice(invoice);
        EXPECT_TRUE(added.ok());
        processEvents();
        return invoice.id;
    }
    void pay(const Uuid& invoiceId, double amount, Date date) {
        ASSERT_TRUE(InvoiceOperations(store()).recordInvoicePayment(invoiceId, amount, date, std::nullopt).ok());
        processEvents();
    }
    const Invoice* invoiceWith(const Uuid& id) {
        for (const Invoice& invoice : store().invoices())
            if (invoice.id == id) return &invoice;
        return nullptr;
    }

    // A contact of that name, added to the books.
    Person contact(std::string displayName, std::optional<std::string> businessName = std::nullopt) {
        const Person person(Uuid::random(), std::move(displayName), std::move(businessName), std::nullopt, std::nullopt,
                            std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, clock->now(), clock->now());
        EXPECT_TRUE(ContactOperations(store()).addPerson(person).ok());
        processEvents();
        return person;
    }

    // A second session like the fixture's, over books that turn read-only; `database` is set to
    // them, so the test can say why.
    std::unique_ptr<DesktopSession> readOnlySession(std::shared_ptr<AccountingDatabase>& database) {
        database = AccountingDatabase::makeInMemory(clock).value();
        DesktopSession::Options options;
        options.inMemory = true;
        options.clock = clock;
        options.timeZoneId = kZone;
        options.localeId = "en_AU";
        options.database = database;
        auto made = std::make_unique<DesktopSession>(options);
        database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
        return made;
    }

    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

}  // namespace vorstel::testing
