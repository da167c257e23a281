/*
 * Runs a real store through account transfers, account edits, reconciliation, feature switches and
 * business updates, then checks both the accepted result and the exact refusal code. Each test
 * starts from two GBP accounts holding 500 and 20. Changes go in through short-lived operation
 * objects that wrap the shared store, and the results are read back from the store itself.
 * StoreTestAccess places state directly where a test needs a starting point that it doesn't reach
 * through an operation. Tests that look at saved data call finishSaves first and then read the
 * stored copy. Refusal tests take a copy of the state beforehand, so a partly applied change would
 * show up.
 */
#include "StoreFixture.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"
#include "store/banking/JournalCash.h"
#include "store/contacts/ContactOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/stock/StockOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <functional>

#include <cmath>
#include <limits>

namespace vorstel::testing {
namespace {

class StoreBankAccountsTest : public StoreFixture {
protected:
    // The business is read, changed and put back whole, so its other settings stay as makeStore
    // left them. The accounts are added last, through the normal operation, and a failed ASSERT
    // here stops the test body from running on half-built state.
    void SetUp() override {
        store = makeStore();
        finishSaves();
        Business business = store->currentBusiness();
        business.country = "United Kingdom";
        StoreTestAccess{*store}.setCurrentBusiness(business);
        everyday = account("Everyday", FinancialAccountType::bankChecking, 500);
        savings = account("Savings", FinancialAccountType::bankSavings, 20);
        ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(everyday));
        ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(savings));
    }

    // Each call draws a new random id, so an account built here is unknown to the store until it
    // is added, even if its name matches another.
    static FinancialAccount account(std::string name, FinancialAccountType type, double balance) {
        return FinancialAccount(Uuid::random(), std::move(name), "Bank", type, "1234", balance, "GBP", false);
    }
    // Reads the balance by id from the store, because the fixture's own copies keep their opening
    // figures after a transfer. A missing account throws: ASSERT macros need a void function, and
    // a default of 0 could pass for a real balance.
    double balanceOf(const Uuid& id) const {
        for (const auto& a : store->financialAccounts())
            if (a.id == id) return a.balance;
        throw std::runtime_error("no such account");
    }
    // Only lockedThrough changes; the other extras are carried over. The stored value is the start
    // of the day, yet the lock takes in that whole day, as the refusal and acceptance around it in
    // the transfer test show.
    void lockTenDaysAgo() {
        BookExtras extras = store->extras();
        extras.lockedThrough = Calendar::utc().startOfDay(day(-10));
        StoreTestAccess{*store}.setExtras(extras);
    }

    std::unique_ptr<AccountingStore> store;
    // Local copies that supply ids and a base for edits. The store doesn't write back to them.
    FinancialAccount everyday;
    FinancialAccount savings;
};

TEST_F(StoreBankAccountsTest, ATransferMovesTheRoundedAmountAndPostsBothSidesOnCashAndBank) {
    // An archived account takes part like any other.
    savings.archivedAt = day(-1);
    ASSERT_TRUE(BankingOperations(*store).updateFinancialAccount(savings));
    // Counted after savings is archived, so entries posted by the setup or by archiving stay
    // outside the two expected below.
    const std::size_t before = store->journalEntries().size();

    // 100.004 rounds to 100.00 before it moves, giving 500 - 100 = 400 and 20 + 100 = 120.
    // Unrounded, the balances would carry a fraction of a penny that the postings lack.
    ASSERT_TRUE(BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 100.004, day(0)));

    EXPECT_DOUBLE_EQ(balanceOf(everyday.id), 400);
    EXPECT_DOUBLE_EQ(balanceOf(savings.id), 120);
    // The transfer, then the money it took out of the cash: an archived account's counts in none.
    ASSERT_EQ(store->journalEntries().size(), before + 2);
    // New entries sit at the front, so index 0 is the later of the two. The transfer debits and
    // credits the same ledger account and nets to zero there, so this second entry is what brings
    // book cash down from 500.00 to 400.00, in step with the one account still counted.
    EXPECT_EQ(store->journalEntries()[0].memo, JournalCash::kAccountBalancesMemo);
    EXPECT_EQ(JournalCash(*store).cents(), 40000);
    EXPECT_EQ(AccountBalances(*store).cashCents(), 40000);
    const JournalEntry& entry = store->journalEntries()[1];
    EXPECT_EQ(entry.memo, "Internal transfer: Everyday ➔ Savings");
    EXPECT_EQ(entry.date, day(0));
    ASSERT_EQ(entry.postings.size(), 2u);
    // Both sides share the ledger account, amount and currency. Only the direction and the account
    // name tell them apart: the receiver is debited and the sender credited.
    for (const auto& p : entry.postings) {
        EXPECT_EQ(p.accountId(), "1010");
        EXPECT_DOUBLE_EQ(p.amount, 100.00);
        EXPECT_EQ(p.currencyCode(), "GBP");
        EXPECT_EQ(p.accountName(),
                  p.direction == BalanceDirection::debit ? "Cash & Bank (Savings)" : "Cash & Bank (Everyday)");
    }
    // No transaction: a transfer is neither income nor expense.
    EXPECT_TRUE(store->transactions().empty());

    finishSaves();
    auto journal = storedJournal();
    ASSERT_EQ(journal.size(), before + 2);
    // Looked up by id, so the test doesn't depend on the order in which stored entries come back.
    EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [&](const JournalEntry& e) { return e.id == entry.id; }));
}

// Every row spoils one input and leaves the others valid, so the refusal can be traced to that
// input. The balances and journal are compared once after the loop, which covers all rows
// together.
TEST_F(StoreBankAccountsTest, RefusedTransfersChangeNothing) {
    lockTenDaysAgo();
    // A full copy rather than a count, so an altered entry would be noticed as well as an added
    // one.
    const auto journalBefore = store->journalEntries();
    struct Case {
        const char* name;
        Uuid from;
        Uuid to;
        double amount;
        Date date;
        StoreRefusal refusal;
    };
    // The sign is judged after rounding: 0.004 is positive but becomes 0.00, so it is refused as
    // notPositive. NaN and infinity get their own code. The locked row falls one hour into the
    // locked day, later than the stored instant, which shows that the day counts and not the time.
    const Case cases[] = {
        {"same account", everyday.id, everyday.id, 10, day(0), StoreRefusal::sameAccount},
        {"zero", everyday.id, savings.id, 0, day(0), StoreRefusal::notPositive},
        {"negative", everyday.id, savings.id, -10, day(0), StoreRefusal::notPositive},
        {"rounds to zero", everyday.id, savings.id, 0.004, day(0), StoreRefusal::notPositive},
        {"not a number", everyday.id, savings.id, std::nan(""), day(0), StoreRefusal::notFinite},
        {"infinite", everyday.id, savings.id, std::numeric_limits<double>::infinity(), day(0), StoreRefusal::notFinite},
        {"on the locked day", everyday.id, savings.id, 10, Calendar::utc().startOfDay(day(-10)).addingSeconds(3600),
         StoreRefusal::lockedPeriod},
        {"unknown from", Uuid::random(), savings.id, 10, day(0), StoreRefusal::unknownId},
        {"unknown to", everyday.id, Uuid::random(), 10, day(0), StoreRefusal::unknownId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = BankingOperations(*store).recordInternalTransfer(c.from, c.to, c.amount, c.date);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.refusal);
    }
    EXPECT_DOUBLE_EQ(balanceOf(everyday.id), 500);
    EXPECT_DOUBLE_EQ(balanceOf(savings.id), 20);
    EXPECT_EQ(store->journalEntries(), journalBefore);

    // The day after the locked one is open.
    EXPECT_TRUE(BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 10,
                                                                 Calendar::utc().startOfDay(day(-9))));
}

// An edit finds its target by id and keeps its position, so savings stays at index 1 under its new
// name. An id that isn't stored is refused and not added as a new account.
TEST_F(StoreBankAccountsTest, AccountsAreReplacedInPlaceByIdOnly) {
    FinancialAccount renamed = savings;
    renamed.name = "Rainy day";
    ASSERT_TRUE(BankingOperations(*store).updateFinancialAccount(renamed));
    ASSERT_EQ(store->financialAccounts().size(), 2u);
    EXPECT_EQ(store->financialAccounts()[1].name, "Rainy day");

    auto unknown =
        BankingOperations(*store).updateFinancialAccount(account("Stranger", FinancialAccountType::cashOnHand, 1));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), StoreRefusal::unknownId);
    FinancialAccount broken = savings;
    // The NaN is refused on both paths. This copy also carries an id already in the store, and the
    // add still answers notFinite.
    broken.balance = std::nan("");
    EXPECT_EQ(BankingOperations(*store).updateFinancialAccount(broken).error(), StoreRefusal::notFinite);
    EXPECT_EQ(BankingOperations(*store).addFinancialAccount(broken).error(), StoreRefusal::notFinite);
    EXPECT_EQ(store->financialAccounts().size(), 2u);
}

// The transaction is added first because a match must point at one the store knows. Moving from
// matched to excluded without an id has to empty the old link, or the line would still claim the
// coffee expense.
TEST_F(StoreBankAccountsTest, ReconcilingSetsTheStateAndClearsAnEarlierMatch) {
    Transaction coffee = expense("Coffee", 4.5, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(coffee));
    ReconciliationItem line(Uuid::random(), everyday.id, "ext-1", day(-1), "COFFEE", 4.5, TransactionType::expense,
                            ReconciliationState::unmatched, std::nullopt, std::nullopt, 0, std::nullopt);
    StoreTestAccess{*store}.setReconciliationItems({line});

    ASSERT_TRUE(BankingOperations(*store).reconcileItem(line.id, ReconciliationState::matched, coffee.id));
    EXPECT_EQ(store->reconciliationItems()[0].state, ReconciliationState::matched);
    EXPECT_EQ(store->reconciliationItems()[0].matchedTransactionId, coffee.id);

    ASSERT_TRUE(BankingOperations(*store).reconcileItem(line.id, ReconciliationState::excluded, std::nullopt));
    EXPECT_EQ(store->reconciliationItems()[0].state, ReconciliationState::excluded);
    EXPECT_FALSE(store->reconciliationItems()[0].matchedTransactionId);

    // One bad id at a time: first an unknown line with a real transaction, then a real line with
    // an unknown transaction. Both give unknownId, and the line stays excluded.
    EXPECT_EQ(BankingOperations(*store).reconcileItem(Uuid::random(), ReconciliationState::matched, coffee.id).error(),
              StoreRefusal::unknownId);
    EXPECT_EQ(BankingOperations(*store).reconcileItem(line.id, ReconciliationState::matched, Uuid::random()).error(),
              StoreRefusal::unknownId);
    EXPECT_EQ(store->reconciliationItems()[0].state, ReconciliationState::excluded);
}

TEST_F(StoreBankAccountsTest, SwitchesChangeOneFlagAndNothingElse) {
    StockItem flour;
    flour.id = Uuid::random();
    flour.name = "Flour";
    flour.quantityOnHand = 3;
    ASSERT_TRUE(StockOperations(*store).addStockItem(flour));
    // Copies taken while stock is on. Switching it off and on again must bring back equal items
    // and movements, so the switch hides the feature without deleting its data.
    const auto items = store->stockItems();
    const auto movements = store->stockMovements();

    ASSERT_TRUE(SettingsOperations(*store).toggleStockCapability(false));
    EXPECT_FALSE(store->currentBusiness().hasStockEnabled);
    EXPECT_TRUE(store->currentBusiness().hasInvoicesEnabled);
    ASSERT_TRUE(SettingsOperations(*store).toggleStockCapability(true));
    EXPECT_EQ(store->stockItems(), items);
    EXPECT_EQ(store->stockMovements(), movements);

    ASSERT_TRUE(SettingsOperations(*store).toggleInvoicesCapability(false));
    ASSERT_TRUE(SettingsOperations(*store).toggleBillsCapability(false));
    ASSERT_TRUE(SettingsOperations(*store).toggleBankingCapability(false));
    const Business& business = store->currentBusiness();
    EXPECT_TRUE(business.hasStockEnabled);
    EXPECT_FALSE(business.hasInvoicesEnabled);
    EXPECT_FALSE(business.hasBillsEnabled);
    EXPECT_FALSE(business.hasBankingEnabled);

    finishSaves();
    auto saved = storedSnapshot();
    // Stops the test before the next line dereferences a snapshot or business that isn't there.
    ASSERT_TRUE(saved && saved->currentBusiness);
    EXPECT_FALSE(saved->currentBusiness->hasBankingEnabled);
}

TEST_F(StoreBankAccountsTest, UpdateBusinessRefusesNumbersTheBooksCannotHold) {
    Business business = store->currentBusiness();
    business.name = "Corner Bakery";
    ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business));
    EXPECT_EQ(store->currentBusiness().name, "Corner Bakery");

    Business broken = business;
    // The changed name acts as a marker: if a refused update were partly applied, the final check
    // would find "Broken" in place of "Corner Bakery".
    broken.name = "Broken";
    broken.safetyBuffer = std::nan("");
    EXPECT_EQ(SettingsOperations(*store).updateBusiness(broken).error(), StoreRefusal::notFinite);
    // Clears the first fault so that the second refusal can come only from the infinite budget,
    // which shows that values inside the budget map are checked too.
    broken.safetyBuffer = std::nullopt;
    broken.categoryBudgets["rent"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SettingsOperations(*store).updateBusiness(broken).error(), StoreRefusal::notFinite);
    EXPECT_EQ(store->currentBusiness().name, "Corner Bakery");
}

// Rates are fractions from 0 to 1, so 1.5, 10 and -0.1 are all refused, as is a 2 inside a dated
// history entry. 1e308 is finite and therefore gets outOfRange, not notFinite.
TEST_F(StoreBankAccountsTest, UpdateBusinessHoldsTheSameLimitsAsTheMoneySettings) {
    const Business before = store->currentBusiness();
    struct Case {
        const char* name;
        std::function<void(Business&)> change;
        StoreRefusal refusal;
    };
    const Case cases[] = {
        {"negative buffer", [](Business& b) { b.safetyBuffer = -50; }, StoreRefusal::negativeSafetyBuffer},
        {"reserve rate above 1", [](Business& b) { b.incomeTaxReserveRate = 1.5; }, StoreRefusal::rateOutOfRange},
        {"negative reserve rate", [](Business& b) { b.incomeTaxReserveRate = -0.1; }, StoreRefusal::rateOutOfRange},
        {"tax rate above 1", [](Business& b) { b.customTaxRate = 10; }, StoreRefusal::rateOutOfRange},
        {"dated rate above 1",
         [](Business& b) {
             b.taxRateHistory = {TaxRateHistoryEntry{Uuid::random(), Date{}, 2, "typo"}};
         },
         StoreRefusal::rateOutOfRange},
        {"buffer of 1e308", [](Business& b) { b.safetyBuffer = 1e308; }, StoreRefusal::outOfRange},
        {"name of 100,000 characters", [](Business& b) { b.name = std::string(100'000, 'n'); },
         StoreRefusal::textTooLong},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps one row's bad value from causing the next row's refusal.
        Business changed = before;
        c.change(changed);
        auto result = SettingsOperations(*store).updateBusiness(changed);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
        EXPECT_EQ(store->currentBusiness(), before) << c.name;
    }
}

TEST_F(StoreBankAccountsTest, ReadOnlyBooksRefuseTheseChanges) {
    Person dana;
    dana.id = Uuid::random();
    dana.displayName = "Dana";
    // Must come before the books turn read-only. Dana then exists, so the later delete has a real
    // target and is refused for the read-only state, not for a missing id.
    ASSERT_TRUE(ContactOperations(*store).addPerson(dana));
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    const auto accountsBefore = store->financialAccounts();
    const auto businessBefore = store->currentBusiness();
    const auto journalBefore = store->journalEntries();

    StockItem flour;
    flour.id = Uuid::random();
    flour.name = "Flour";
    // All the calls run while the array is being filled, before any result is checked. Saving the
    // business with unchanged values is refused too, so read-only doesn't depend on whether
    // anything would differ.
    const StoreResult results[] = {
        BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 10, day(0)),
        BankingOperations(*store).addFinancialAccount(account("New", FinancialAccountType::cashOnHand, 0)),
        SettingsOperations(*store).toggleBankingCapability(false),
        SettingsOperations(*store).updateBusiness(businessBefore),
        ContactOperations(*store).addPerson(dana),
        ContactOperations(*store).deletePerson(dana.id),
        StockOperations(*store).addStockItem(flour),
    };
    for (const auto& result : results) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), StoreRefusal::readOnly);
    }
    EXPECT_EQ(store->financialAccounts(), accountsBefore);
    EXPECT_EQ(store->currentBusiness(), businessBefore);
    // Exactly one person shows both that the delete removed nobody and that the repeated add left
    // no second Dana.
    EXPECT_EQ(store->people().size(), 1u);
    EXPECT_TRUE(store->stockItems().empty());
    EXPECT_EQ(store->journalEntries(), journalBefore);
}

}  // namespace
}  // namespace vorstel::testing
