/*
 * Builds one small business in memory and then hands out the pieces an assistant turn runs on: the
 * store, the router, the language service and the database. The base class supplies the clock, the
 * main queue and the learnt memories, and the members are wired to those same objects, so work a
 * turn queues waits until the caller drains `queue`. The constructor fills the books once; a
 * target that keeps the object static asks every input's questions of the same books.
 */
#pragma once
// The books the assistant's fuzz targets answer from: income and expenses, a learnt merchant and
// category, an overdue invoice, a subscription and stock at its reorder point, with the question
// router as the application puts it together (no language model, en_US).

#include "FuzzSupport.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LearntMemory.h"

#include "ask/RuleBasedAssistant.h"
#include "language/LanguageService.h"
#include "ledger/AccountingDatabase.h"
#include "llm/LocalModelBackend.h"
#include "platform/SerialQueue.h"
#include "store/AccountingStore.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/stock/StockOperations.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vorstel::fuzzing {

// Members are built in declaration order after the base, so each must stay below whatever its
// initialiser uses: the store below its settings, save queue and database, the assistant below the
// language service. Destruction runs the other way, so the store goes before the queue it was
// given.
class AssistantBooks : public testing::LearntMemory {
public:
    // Entry dates count back from the fixed clock, so they never drift with the real day. Five of
    // the six transactions fall in May 2026; "Servo", 35 days back, lands on 4 April, which gives
    // the previous month an expense. Two expenses share the amount 45.5, so an amount alone does
    // not identify one, and another has an empty title.
    AssistantBooks()
        : LearntMemory(Date::fromReferenceSeconds(800'000'000)),  // 2026-05-09
          database_(AccountingDatabase::makeInMemory(std::make_shared<FakeClock>(clock.now())).value()),
          store_(AccountingStore::Services{.database = database_,
                                           .settings = booksSettings_,
                                           .clock = clock,
                                           .calendar = Calendar::utc(),
                                           .mainQueue = queue,
                                           .saveQueue = saveQueue_},
                 false) {
        merchants.learn("Harbour Bakery", "Meals", true, std::nullopt);
        memory.recordCategoryUsage("Fuel", TransactionType::expense);
        const double day = 86'400;
        add("Invoice 12 paid", 4200, TransactionType::income, "Sales", -3 * day);
        add("Rent", 1800, TransactionType::expense, "Rent", -5 * day);
        add("UBER *TRIP", 45.5, TransactionType::expense, "Travel", -1 * day);
        add("Harbour Bakery", 45.5, TransactionType::expense, "Meals", -2 * day);
        add("Servo", 88.1, TransactionType::expense, "Fuel", -35 * day);
        add("", 12, TransactionType::expense, "Other", -4 * day);
        RecurringItem subscription;
        subscription.id = Uuid::random();
        subscription.name = "Design software";
        subscription.amount = 29.99;
        subscription.type = TransactionType::expense;
        subscription.dayOfMonth = 12;
        subscription.category = "Subscriptions";
        subscription.frequency = "Weekly";
        static_cast<void>(TransactionOperations(store_).addRecurring(subscription));
        // Overdue by its dates, not by its status: issued on 19 April and due on 4 May, five days
        // before the clock's 9 May.
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = "1001";
        invoice.clientName = "Acme Corp";
        invoice.total = 1200;
        invoice.issueDate = clock.now().addingSeconds(-20 * day);
        invoice.dueDate = clock.now().addingSeconds(-5 * day);
        invoice.status = InvoiceStatus::sent;
        static_cast<void>(InvoiceOperations(store_).addInvoice(invoice));
        static_cast<void>(StockOperations(store_).addStockItem(
            StockItem(Uuid::random(), "Bolts", "B-1", "Parts", 1, 0.5, 5, 5, 20, "each", std::nullopt, std::nullopt,
                      true, clock.now(), clock.now())));
    }

    AccountingStore& store() { return store_; }
    const QuestionRouter& router() const { return assistant_.router(); }
    LanguageService& language() { return language_; }
    const std::shared_ptr<AccountingDatabase>& database() const { return database_; }
    // A count only: it shows a transaction added or removed, not one edited in place.
    std::size_t transactionCount() const { return store_.transactions().size(); }

private:
    // `offset` is in seconds from the clock's now, negative for the past: -3 * 86,400 dates an
    // entry 6 May.
    void add(std::string title, double amount, TransactionType type, std::string category, double offset) {
        const Transaction t(Uuid::random(), std::move(title), amount, type, std::move(category),
                            clock.now().addingSeconds(offset));
        if (!TransactionOperations(store_).addTransaction(t).ok()) fail("the books refused a fixture transaction");
    }

    // Separate from the base's `settings`, which the language service reads, so the store and that
    // service do not share keys.
    InMemorySettings booksSettings_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    AccountingStore store_;
    UnavailableModelBackend noModel_;
    LanguageService language_{LanguageService::Services{settings, queue, noModel_}};
    // The audit log is the same database that holds the books.
    RuleBasedAssistant assistant_{RuleBasedAssistant::Services{.language = language_,
                                                               .learning = memory,
                                                               .merchants = merchants,
                                                               .clock = clock,
                                                               .calendar = Calendar::utc(),
                                                               .localeId = "en_US",
                                                               .auditLog = database_,
                                                               .sendsBooksToCloud = {}}};
};

}  // namespace vorstel::fuzzing
