#pragma once
// The accounts page's models over the in-memory session of BooksFixture: accounts laid out
// through the store, and a recorder of the companion's notices.

#include "app/books/BooksFixture.h"

#include "model/FinancialAccount.h"
#include "store/banking/BankingOperations.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

class CompanionNotices final : public InProcessNotifications {
public:
    void post(std::string_view name, const std::map<std::string, std::string>& userInfo) override {
        posted.emplace_back(std::string(name), userInfo);
    }
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> posted;
};

class AccountsFixture : public BooksFixture {
protected:
    AccountsFixture() { services.setNotifications(&notices); }

    // An account added through the store, as the form adds one.
    FinancialAccount account(std::string name, double balance = 0, std::string institution = "Bank",
                             FinancialAccountType type = FinancialAccountType::bankChecking) {
        const FinancialAccount made(Uuid::random(), std::move(name), std::move(institution), type, "", balance, "AUD",
                                    false);
        EXPECT_TRUE(BankingOperations(store()).addFinancialAccount(made).ok());
        processEvents();
        return made;
    }
    void archiveAccount(FinancialAccount account) {
        account.archivedAt = clock->now();
        EXPECT_TRUE(BankingOperations(store()).updateFinancialAccount(account).ok());
        processEvents();
    }
    const FinancialAccount* stored(const Uuid& id) {
        for (const FinancialAccount& a : store().financialAccounts())
            if (a.id == id) return &a;
        return nullptr;
    }
    static QString idOf(const FinancialAccount& account) { return QString::fromStdString(account.id.text()); }

    CompanionNotices notices;
};

}  // namespace vorstel::testing
