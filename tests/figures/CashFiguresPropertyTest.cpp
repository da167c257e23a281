// The cash the person has, over random sequences of what a person does with their money: every
// entry, transfer, deletion and bill or invoice payment moves the balance of the account it went
// through, and every screen's cash figure (the accounts' balances, the cash position, the balance
// sheet's Cash & Bank, the journal's, safe to spend and the widget) agrees with a count kept here,
// to the cent.
#include "FiguresFixture.h"
#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"
#include "store/banking/JournalCash.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <cstdint>
#include <map>
#include <random>

namespace vorstel::testing {
namespace {

class CashFiguresPropertyTest : public FiguresFixture {
protected:
    CashFiguresPropertyTest() { setNow(at(2026, 5, 9, 9)); }

    FinancialAccount addAccount(std::string name, double opening) {
        FinancialAccount account(Uuid::random(), std::move(name), "Bank", FinancialAccountType::bankChecking, "1234",
                                 opening, "", false);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(account));
        return account;
    }

    // What this test expects each account to hold, in cents.
    std::map<Uuid, std::int64_t> expected;
};

// Mended: the accounts' balances moved only with transfers, so money recorded into or out of an
// account left every cash figure where it was, and a deductible purchase raised safe to spend.
TEST_F(CashFiguresPropertyTest, EveryWayMoneyMovesMovesTheAccountItWentThrough) {
    std::mt19937 random(20260509);
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        store = makeStore(false);
        expected.clear();
        const FinancialAccount everyday = addAccount("Everyday", 5000);
        const FinancialAccount savings = addAccount("Savings", 250.5);
        expected[everyday.id] = 500000;
        expected[savings.id] = 25050;
        const std::vector<Uuid> ids = {everyday.id, savings.id};

        Bill bill("B-1", "Supplier", at(2026, 5, 1), at(2026, 5, 30),
                  {BillLine("Goods", 1, 900, 0, "Supplies", BillTax::gstInclusive)});
        ASSERT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
        ASSERT_TRUE(BillOperations(*store).postBill(bill.id).ok());
        Invoice invoice = FiguresFixture::invoice(1200, at(2026, 5, 20));
        invoice.issueDate = at(2026, 5, 1);
        ASSERT_TRUE(InvoiceOperations(*store).addInvoice(invoice));

        std::vector<Transaction> recorded;
        std::int64_t billLeft = 90000, invoiceLeft = 120000;
        for (int step = 0; step < 40; ++step) {
            const double safeBefore = BookFigures(*store).safeToSpend();
            const std::int64_t cents = std::uniform_int_distribution<std::int64_t>(1, 40000)(random);
            const double amount = fromCents(cents);
            const int which = std::uniform_int_distribution<int>(0, 2)(random);  // everyday, savings, the default
            const Uuid account = which == 2 ? everyday.id : ids[std::size_t(which)];
            bool moneyOut = false;
            std::string did;
            switch (std::uniform_int_distribution<int>(0, 6)(random)) {
                case 0:
                case 1: {
                    const bool personal = std::uniform_int_distribution<int>(0, 5)(random) == 0;
                    Transaction t = spend(amount, std::uniform_int_distribution<int>(0, 1)(random) ? "Meals" : "Rent");
                    t.isTaxDeductible = true;
                    if (personal) t.paymentSource = PaymentSource::personal;
                    else if (which < 2) t.setFinancialAccountId(account);
                    ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
                    if (!personal) expected[account] -= cents;
                    recorded.push_back(t);
                    // Money the owner paid from their own pocket never left the business's cash.
                    moneyOut = !personal;
                    did = personal ? "paid personally " : "spent ";
                    break;
                }
                case 2: {
                    Transaction t = income(amount, "Services");
                    if (which < 2) t.setFinancialAccountId(account);
                    ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
                    expected[account] += cents;
                    recorded.push_back(t);
                    did = "earned ";
                    break;
                }
                case 3: {
                    const Uuid to = account == everyday.id ? savings.id : everyday.id;
                    ASSERT_TRUE(BankingOperations(*store).recordInternalTransfer(account, to, amount, clock->now()));
                    expected[account] -= cents;
                    expected[to] += cents;
                    did = "moved ";
                    break;
                }
                case 4: {
                    if (recorded.empty()) continue;
                    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, recorded.size() - 1)(random);
                    const Transaction gone = recorded[at];
                    recorded.erase(recorded.begin() + std::ptrdiff_t(at));
                    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(gone.id));
                    std::int64_t signedCents = toCents(gone.amount).value();
                    if (gone.type == TransactionType::expense) signedCents = -signedCents;
                    if (gone.paymentSource != PaymentSource::personal)
                        expected[gone.financialAccountId().value_or(everyday.id)] -= signedCents;
                    did = "deleted ";
                    break;
                }
                case 5: {
                    const std::int64_t paid = std::min(cents, billLeft);
                    if (paid <= 0) continue;
                    ASSERT_TRUE(BillOperations(*store)
                                    .recordBillPayment(bill.id, fromCents(paid), clock->now(), "", "", "")
                                    .ok());
                    billLeft -= paid;
                    // Safe to spend had already set the bill aside: paying it moves the cash, not
                    // what is safe to spend (bar the tax the expense now saves).
                    expected[everyday.id] -= paid;
                    did = "paid the bill ";
                    break;
                }
                case 6: {
                    const std::int64_t paid = std::min(cents, invoiceLeft);
                    if (paid <= 0) continue;
                    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, fromCents(paid),
                                                                               clock->now(), std::nullopt));
                    invoiceLeft -= paid;
                    expected[everyday.id] += paid;
                    did = "was paid ";
                    break;
                }
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + did + std::to_string(cents) + " cents");

            std::int64_t total = 0;
            const std::map<Uuid, double> balances = AccountBalances(*store).all();
            for (const auto& [id, cents] : expected) {
                EXPECT_DOUBLE_EQ(balances.at(id), fromCents(cents));
                total += cents;
            }
            const BookFigures book(*store);
            const CashPosition cash = book.currentBusinessCashPosition();
            EXPECT_DOUBLE_EQ(cash.cash, fromCents(total));
            EXPECT_EQ(cash.provenance, CashProvenanceSource::reconciledBankAccounts);
            EXPECT_DOUBLE_EQ(QuickStatements(*store).generateBalanceSheet().cashAndBank, fromCents(total));
            EXPECT_EQ(JournalCash(*store).cents(), total) << "the journal's Cash & Bank";
            const double safe = book.safeToSpend();
            EXPECT_DOUBLE_EQ(bookWidgetFigures(*store).safeToSpend, safe);
            if (moneyOut) {
                EXPECT_LE(safe, safeBefore) << "recording money out raised safe to spend";
            }
        }
    }
}

// A book stored before entries named their account: its accounts keep the balances they had,
// which entries recorded from now on move.
TEST_F(CashFiguresPropertyTest, OlderBooksKeepTheirBalancesAsOpeningBalances) {
    const FinancialAccount everyday = addAccount("Everyday", 4500);
    // An entry from before: it names no account, so it moved none.
    StoreTestAccess{*store}.setTransactions({spend(45, "Meals", at(2026, 5, 1))});
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(everyday.id).value(), 4500);

    ASSERT_TRUE(TransactionOperations(*store).addTransaction(spend(45, "Meals")));
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(everyday.id).value(), 4455);
    EXPECT_EQ(store->transactions()[0].financialAccountId(), everyday.id);
}

// Mended: an edit could move an entry into an account the books do not have (its money then
// counted nowhere) or into an archived one.
TEST_F(CashFiguresPropertyTest, AnEntryNamingAnAccountTheBooksDoNotUseIsRefused) {
    const FinancialAccount everyday = addAccount("Everyday", 100);
    Transaction held = spend(10, "Meals");
    held.setFinancialAccountId(everyday.id);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(held));
    FinancialAccount closed = addAccount("Closed", 10);
    Transaction inClosed = spend(5, "Meals");
    inClosed.setFinancialAccountId(closed.id);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(inClosed));
    closed.archivedAt = clock->now();
    ASSERT_TRUE(BankingOperations(*store).updateFinancialAccount(closed));
    const auto before = store->transactions();

    for (const Uuid& account : {closed.id, Uuid::random()}) {
        Transaction added = spend(10, "Meals");
        added.setFinancialAccountId(account);
        Transaction edited = store->transactions().stored(*store->transactionSlot(held.id));
        edited.setFinancialAccountId(account);
        for (const StoreResult& result : {TransactionOperations(*store).addTransaction(added),
                                          TransactionOperations(*store).updateTransaction(edited)}) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), StoreRefusal::unknownAccount);
            EXPECT_EQ(description(result.error()),
                      "The account this entry names is not one of your open accounts. Choose another account.");
        }
    }
    EXPECT_EQ(store->transactions(), before);
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(everyday.id).value(), 90);
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(closed.id).value(), 5);

    // An entry that sat in the account before it was archived still takes other edits.
    Transaction retitled = store->transactions().stored(*store->transactionSlot(inClosed.id));
    retitled.title = "Lunch";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(retitled));
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(closed.id).value(), 5);
}

}  // namespace
}  // namespace vorstel::testing
