#pragma once
// A store over the in-memory books of StoreFixture with the financial tools made over it, and
// small makers for the records the calculations read. The clock stands at 2026-05-09 06:13:20 UTC
// (a Saturday); the calendar is UTC and the locale en_AU.

#include "finance/FinancialTools.h"
#include "store/StoreFixture.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <memory>
#include <optional>
#include <string>

namespace vorstel::testing {

class FinancialToolsFixture : public StoreFixture {
protected:
    FinancialToolsFixture() : store(makeStore(false)) {}

    FinancialTools tools() {
        return FinancialTools(*store, FinancialTools::Environment{
                                          .clock = *clock,
                                          .calendar = Calendar::utc(),
                                          .localeId = "en_AU",
                                          .auditLog = database,
                                      });
    }

    Transaction entry(std::string title, double amount, TransactionType type, std::string category, Date date) {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.type = type;
        t.category = std::move(category);
        t.date = date;
        return t;
    }

    // Adds through the store, as the books would hold it; fails the test when refused.
    Transaction add(std::string title, double amount, TransactionType type, std::string category, Date date,
                    bool deductible = false) {
        Transaction t = entry(std::move(title), amount, type, std::move(category), date);
        t.isTaxDeductible = deductible;
        auto added = TransactionOperations(*store).addTransaction(t);
        EXPECT_TRUE(added.ok()) << "the store refused a fixture transaction";
        return t;
    }

    void editBusiness(const std::function<void(Business&)>& change) {
        Business business = store->currentBusiness();
        change(business);
        StoreTestAccess{*store}.setCurrentBusiness(business);
    }

    static RecurringItem recurring(std::string name, double amount, TransactionType type, std::int64_t day,
                                   std::string frequency, std::optional<Date> dueDate = std::nullopt) {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.amount = amount;
        item.type = type;
        item.dayOfMonth = day;
        item.category = "Subscriptions";
        item.frequency = std::move(frequency);
        item.dueDate = dueDate;
        return item;
    }

    // Whole days from now; negative is earlier.
    Date daysFromNow(double days) const { return clock->now().addingSeconds(days * 86'400.0); }

    std::unique_ptr<AccountingStore> store;
};

}  // namespace vorstel::testing
