// The sums the store keeps of what each account's entries add up to, against a fresh count of the
// whole book, after every step of random sequences of recordings, imports, edits (amount, type,
// account, currency), deletions, restores of the whole list and reloads from the books file; and
// each account's balance against its opening balance plus that count.
#include "StoreFixture.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/AccountEntrySums.h"
#include "store/banking/BankingOperations.h"
#include "store/transactions/TransactionOperations.h"

#include "kit/Money.h"

#include <map>
#include <random>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

class AccountEntrySumsPropertyTest : public StoreFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        rng.seed(GetParam());
        store = makeStore();
        // One account naming no currency, one naming the book's: both hold the book's money, so an
        // entry recorded in another currency moves neither.
        accounts.push_back(addAccount("Everyday", 5000, ""));
        accounts.push_back(addAccount("Savings", 250.55, "AUD"));
        finishSaves();
    }

    FinancialAccount addAccount(std::string name, double opening, std::string currency) {
        FinancialAccount account(Uuid::random(), std::move(name), "Bank", FinancialAccountType::bankChecking, "1234",
                                 opening, std::move(currency), false);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(account));
        return account;
    }

    // The balances counted here from the whole book, in cents.
    std::map<Uuid, std::int64_t> counted() const {
        std::map<Uuid, std::int64_t> balances;
        for (const FinancialAccount& account : store->financialAccounts()) {
            std::int64_t cents = toCents(account.balance).value();
            for (const Transaction& t : store->transactions()) {
                if (t.isDeleted || t.financialAccountId() != account.id) continue;
                const std::string currency = t.currencyCode.empty() ? store->currencyCode() : t.currencyCode.str();
                const std::string held = account.currency.empty() ? store->currencyCode() : account.currency;
                if (currency != held) continue;
                const std::int64_t amount = toCents(t.amount).value();
                cents += t.type == TransactionType::income ? amount : -amount;
            }
            balances[account.id] = cents;
        }
        return balances;
    }

    void expectAgrees(const std::string& step) {
        ASSERT_EQ(store->accountEntrySums(), AccountEntrySums::of(store->transactions())) << step;
        const auto balances = AccountBalances(*store).all();
        const auto expected = counted();
        ASSERT_EQ(balances.size(), expected.size()) << step;
        for (const auto& [id, cents] : expected) {
            ASSERT_EQ(toCents(balances.at(id)).value(), cents) << step;
            ASSERT_EQ(toCents(*AccountBalances(*store).of(id)).value(), cents) << step;
        }
    }

    double anAmount() { return static_cast<double>(1 + rng() % 500'000) / 100; }

    // An entry into one of the accounts, or into none (the default account then), now and then in
    // another currency than the book's or paid from the owner's own pocket.
    Transaction anEntry() {
        Transaction t = expense("Item", anAmount(), day(-static_cast<int>(rng() % 200)));
        if (rng() % 3 == 0) {
            t.type = TransactionType::income;
            t.category = "Sales";
        }
        const unsigned into = rng() % 4;
        if (into < 2) t.setFinancialAccountId(accounts[into].id);
        if (rng() % 8 == 0) t.currencyCode = "USD";
        if (rng() % 10 == 0) t.paymentSource = PaymentSource::personal;
        return t;
    }

    std::optional<Transaction> aLiveEntry() {
        std::vector<const Transaction*> live;
        for (const auto& t : store->transactions())
            if (!t.isDeleted) live.push_back(&t);
        if (live.empty()) return std::nullopt;
        return *live[rng() % live.size()];
    }

    std::mt19937 rng;
    std::unique_ptr<AccountingStore> store;
    std::vector<FinancialAccount> accounts;
};

TEST_P(AccountEntrySumsPropertyTest, KeptSumsEqualAFreshCountAfterEveryChange) {
    expectAgrees("start");
    for (int step = 0; step < 250; ++step) {
        const unsigned pick = rng() % 100;
        std::string what;
        if (pick < 30) {
            what = "record";
            ASSERT_TRUE(TransactionOperations(*store).addTransaction(anEntry()).ok()) << step;
        } else if (pick < 40) {
            what = "import";
            for (const auto& result : TransactionOperations(*store).addTransactions({anEntry(), anEntry(), anEntry()}))
                ASSERT_TRUE(result.ok()) << step;
        } else if (pick < 65) {
            what = "edit";
            auto t = aLiveEntry();
            if (!t) continue;
            switch (rng() % 4) {
                case 0: t->amount = anAmount(); break;
                case 1:
                    t->type = t->type == TransactionType::income ? TransactionType::expense : TransactionType::income;
                    t->category = t->type == TransactionType::income ? "Sales" : "Supplies";
                    break;
                case 2: t->setFinancialAccountId(accounts[rng() % 2].id); break;
                default: t->currencyCode = t->currencyCode.str() == "USD" ? "AUD" : "USD";
            }
            ASSERT_TRUE(TransactionOperations(*store).updateTransaction(*t).ok()) << step;
        } else if (pick < 80) {
            what = "delete";
            auto t = aLiveEntry();
            if (!t) continue;
            ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(t->id).ok()) << step;
        } else if (pick < 88) {
            what = "restore";  // the whole list replaced, as a restore or a merge does
            std::vector<Transaction> list = store->transactions();
            StoreTestAccess(*store).setTransactions(std::move(list));
        } else if (pick < 94) {
            what = "read only";  // no change between two reads: the kept sums stay as they are
        } else {
            what = "reload";
            finishSaves();
            store.reset();
            store = makeStore();
            finishSaves();
        }
        expectAgrees("step " + std::to_string(step) + ": " + what);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(store->transactions().size(), 50u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AccountEntrySumsPropertyTest, ::testing::Values(20261229u, 1u, 2u));

}  // namespace
}  // namespace vorstel::testing
