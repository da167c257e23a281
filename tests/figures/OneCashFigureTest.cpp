// One cash figure for books with accounts: whatever moves money, the overview's cash, the balance
// sheet's Cash & Bank (read from the journal), the cash flow's closing balance, the assistant's
// cash, safe to spend and the widget's figure all stand on the same amount, the one the accounts
// hold.
#include "FiguresFixture.h"
#include "capture/StatementImport.h"
#include "capture/StatementTestSupport.h"
#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"
#include "store/AccountingSyncPayload.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"
#include "store/banking/JournalCash.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <functional>

namespace vorstel::testing {
namespace {

// Holds the helpers that move money through the store's own operations, and expectOneFigure, which
// reads the cash back through each screen's code. The scenarios work with one amount in cents at a
// time, so a change that reaches the accounts but not the journal, or the other way round, fails
// here.
class OneCashFigureTest : public FiguresFixture {
protected:
    // The clock stands at 9 May 2026, 09:00, so the entries the tests date from 1 to 7 May lie in
    // the past and in the month the cash flow covers.
    OneCashFigureTest() { setNow(at(2026, 5, 9, 9)); }

    // Adding the account also brings its balance into the journal. The copy returned keeps the
    // starting balance: entries recorded later move the stored account, not this copy.
    FinancialAccount addAccount(std::string name, double balance, std::string currency = "AUD") {
        FinancialAccount account(Uuid::random(), std::move(name), "Bank", FinancialAccountType::bankChecking, "",
                                 balance, std::move(currency), false);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(account));
        return account;
    }
    // With no account given the entry is left unassigned, for the store to place in the default
    // account. What comes back is read from the store and not from the argument, so a later edit
    // starts from the entry as it was kept.
    Transaction record(Transaction t, std::optional<Uuid> account = std::nullopt) {
        if (account) t.setFinancialAccountId(*account);
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(t));
        return store->transactions().stored(*store->transactionSlot(t.id));
    }
    // Archives the account, or restores it when archived is false. The account must already be in
    // the store.
    void archive(FinancialAccount account, bool archived = true) {
        // The caller's copy may hold an outdated balance, and updating an account with another
        // balance counts as a correction. An account added with 500 that has since paid 50 is
        // stored at 450; saving the old copy would put it back to 500, so only its id is used.
        account = *std::find_if(store->financialAccounts().begin(), store->financialAccounts().end(),
                                [&](const FinancialAccount& a) { return a.id == account.id; });
        account.archivedAt = archived ? std::optional<Date>(clock->now()) : std::nullopt;
        EXPECT_TRUE(BankingOperations(*store).updateFinancialAccount(account));
    }

    // Every screen's cash figure must be `cents`.
    void expectOneFigure(std::int64_t cents, const std::string& label) const {
        SCOPED_TRACE(label);
        const double expected = fromCents(cents);
        EXPECT_DOUBLE_EQ(BookFigures(*store).currentBusinessCashPosition().cash, expected) << "overview";
        // Books without accounts have only the journal's cash, so there is no account total to
        // compare. Books whose accounts are all archived still make this check, and must give 0.
        if (!store->financialAccounts().empty()) {
            EXPECT_EQ(AccountBalances(*store).cashCents(), cents) << "the accounts in use";
        }
        EXPECT_EQ(JournalCash(*store).cents(), cents) << "the journal's Cash & Bank";

        const ReportEngine engine(*store, "en_AU");
        const ReportRange today = ReportRange::upTo(clock->now(), store->calendar());
        const ReportData sheet = engine.balanceSheetReport({today});
        // A sheet with no row for 1010, Cash & Bank, counts as showing 0.
        const ReportRow* cashRow = sheet.row("1010");
        EXPECT_DOUBLE_EQ(cashRow ? cashRow->cells.at(0).value : 0.0, expected) << "balance sheet";
        EXPECT_FALSE(sheet.warning.has_value()) << "the balance sheet does not balance";
        // The range ends at the clock's now, so the closing balance has to be today's cash,
        // whatever was there when the month began.
        const ReportRange month = ReportRange::make(at(2026, 5, 1), clock->now(), store->calendar());
        EXPECT_DOUBLE_EQ(engine.cashFlowReport({month}).row("close")->cells.at(0).value, expected) << "cash flow";
        EXPECT_DOUBLE_EQ(QuickStatements(*store).generateBalanceSheet().cashAndBank, expected) << "statements";

        const FinancialTools tools(*store, FinancialTools::Environment{.clock = store->clock(),
                                                                       .calendar = store->calendar(),
                                                                       .localeId = "en_AU",
                                                                       .auditLog = nullptr});
        EXPECT_DOUBLE_EQ(tools.getCurrentCash().totalCash, expected) << "getCurrentCash";
        const SafeToSpendBreakdown safe = tools.getSafeToSpend(30);
        EXPECT_DOUBLE_EQ(safe.businessCashAvailable, expected) << "safe to spend";
        // Safe to spend can be lower than the cash, since tax and other commitments come off it.
        // The widget is therefore held to the assistant's estimate and not to the expected cash.
        EXPECT_DOUBLE_EQ(bookWidgetFigures(*store).safeToSpend, safe.estimatedSafeToSpend) << "widget";
    }
};

TEST_F(OneCashFigureTest, EveryWayMoneyMovesMovesEveryScreensCashAlike) {
    // The action gets the Everyday account as it was added, with 1,000 in it; cash is the amount
    // in cents that must show once the action is done.
    struct Case {
        std::string name;
        std::function<void(const FinancialAccount& everyday)> act;
        std::int64_t cash;
    };
    const std::vector<Case> cases = {
        {"the starting balance alone", [](const FinancialAccount&) {}, 100000},
        {"an expense paid from the account", [this](const FinancialAccount& a) { record(spend(120, "Rent"), a.id); },
         88000},
        {"income into the account", [this](const FinancialAccount& a) { record(income(300, "Sales"), a.id); }, 130000},
        {"an entry into the default account", [this](const FinancialAccount&) { record(spend(20.5, "Meals")); }, 97950},
        {"a transfer between two accounts",
         [this](const FinancialAccount& a) {
             // The new account adds its 200 to the 1,000. The 150 leaves one account and enters
             // the other, so the total stays at 1,200.
             const FinancialAccount savings = addAccount("Savings", 200);
             EXPECT_TRUE(BankingOperations(*store).recordInternalTransfer(a.id, savings.id, 150, clock->now()));
         },
         120000},
        {"an expense the owner paid personally",
         [this](const FinancialAccount&) {
             Transaction paid = spend(80, "Meals");
             // The owner's own money paid for this, so the 80 must not come out of the default
             // account.
             paid.paymentSource = PaymentSource::personal;
             record(paid);
         },
         100000},
        {"an archived account, with an entry edited after",
         [this](const FinancialAccount&) {
             // Old's money leaves the cash when it is archived, and changing its expense from 50
             // to 60 afterwards must not reach the figure: only Everyday's 1,000 counts.
             const FinancialAccount old = addAccount("Old", 500);
             Transaction spent = record(spend(50, "Rent"), old.id);
             archive(old);
             spent.amount = 60;
             EXPECT_TRUE(TransactionOperations(*store).updateTransaction(spent));
         },
         100000},
        {"an archived account restored",
         [this](const FinancialAccount&) {
             // Restoring brings the 500 back in beside Everyday's 1,000.
             const FinancialAccount old = addAccount("Old", 500);
             archive(old);
             archive(old, false);
         },
         150000},
        {"an account in another currency, and a transfer into it",
         [this](const FinancialAccount& a) {
             // Neither the 700 euros nor the 40 earned in euros is part of the books' cash. The
             // transfer does count, on the side it leaves: 1,000 less 100 is 900.
             const FinancialAccount euros = addAccount("Euros", 700, "EUR");
             Transaction earned = income(40, "Sales");
             earned.currencyCode = "EUR";
             record(earned, euros.id);
             EXPECT_TRUE(BankingOperations(*store).recordInternalTransfer(a.id, euros.id, 100, clock->now()));
         },
         90000},
        {"an invoice payment",
         [this](const FinancialAccount&) {
             // Only the 200 received moves cash. The other 300 of the invoice is still owed by the
             // customer and must not show.
             Invoice invoice = FiguresFixture::invoice(500, at(2026, 5, 20));
             invoice.issueDate = at(2026, 5, 1);
             EXPECT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
             EXPECT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 200, clock->now(), std::nullopt));
         },
         120000},
        {"a bill payment",
         [this](const FinancialAccount&) {
             // The 300 already includes its GST, so 300 is all that is paid. The bill goes from
             // draft to posted to paid, and only the payment takes the cash from 1,000 to 700.
             Bill bill("B-1", "Supplier", at(2026, 5, 1), at(2026, 5, 30),
                       {BillLine("Goods", 1, 300, 0, "Supplies", BillTax::gstInclusive)});
             EXPECT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
             EXPECT_TRUE(BillOperations(*store).postBill(bill.id).ok());
             EXPECT_TRUE(BillOperations(*store).recordBillPayment(bill.id, 300, clock->now(), "", "", "").ok());
         },
         70000},
        {"a deleted entry",
         [this](const FinancialAccount& a) {
             // The expense takes 120 out and deleting it must put the 120 back, in the account as
             // well as in the journal.
             const Transaction spent = record(spend(120, "Rent"), a.id);
             EXPECT_TRUE(TransactionOperations(*store).deleteTransaction(spent.id));
         },
         100000},
        {"an edited entry",
         [this](const FinancialAccount& a) {
             Transaction spent = record(spend(120, "Rent"), a.id);
             // The edit replaces the first amount and does not add to it: 1,000 less 90 is 910,
             // not 790.
             spent.amount = 90;
             EXPECT_TRUE(TransactionOperations(*store).updateTransaction(spent));
         },
         91000},
        {"a statement imported into the account, then undone",
         [this](const FinancialAccount& a) {
             TableCategorySuggester categories;
             BankStatementParser parser{categories, Calendar::utc(), "en_AU"};
             StatementImport import(
                 StatementImport::Services{*store, settings, *clock, parser, nullptr, nullptr, "en_AU"});
             import.load("Date,Description,Amount\n05/05/2026,Fuel,-60.00\n07/05/2026,Client,250.00\n", "may.csv");
             EXPECT_EQ(import.importAll(a.id).created, 2);
             // Checked halfway, as the undo ends on the amount the case began with: 1,000 less 60
             // plus 250 is 1,190.
             expectOneFigure(119000, "imported");
             EXPECT_EQ(import.undoLastImport().undone, 2);
         },
         100000},
        {"a balance corrected by hand",
         [this](const FinancialAccount& a) {
             // Nothing has moved since the account was added, so the balance is the only thing
             // this update changes. The journal has to follow it up by 500.
             FinancialAccount corrected = a;
             corrected.balance = 1500;
             EXPECT_TRUE(BankingOperations(*store).updateFinancialAccount(corrected));
         },
         150000},
        {"a manual journal on Cash & Bank",
         [this](const FinancialAccount&) {
             // The 50 goes onto 1010 against 3010. The accounts in use must show 1,050 too, so a
             // manual journal on cash may not stay in the journal alone.
             const auto posted = ReceivablesOperations(*store).postManualJournal(clock->now(), "Cash found",
                                                                                 {{"1010", 50, 0}, {"3010", 0, 50}});
             EXPECT_TRUE(posted.ok());
         },
         105000},
        {"an opening balance set while the books have accounts",
         [this](const FinancialAccount&) {
             // Once there are accounts, their balances decide the cash, and the owner's opening
             // balance of 2,000 adds nothing to the 1,000.
             FinancialSettingsChange change;
             change.openingBalance = 2000;
             EXPECT_TRUE(SettingsOperations(*store).updateFinancialSettings(change));
         },
         100000},
    };
    for (const Case& c : cases) {
        // Each case gets new books, so no account or entry of the case before can reach its
        // figure.
        store = makeStore(false);
        const FinancialAccount everyday = addAccount("Everyday", 1000);
        c.act(everyday);
        expectOneFigure(c.cash, c.name);
    }
}

// Before the first account the cash is the journal's (entries and the owner's opening balance);
// the account's starting balance is what the bank holds from then on, old entries included, and
// an edit of one of those old entries no longer moves the cash.
TEST_F(OneCashFigureTest, TheFirstAccountsBalanceTakesOverFromTheEntriesBeforeIt) {
    // With no account yet, the opening balance counts: 2,000 less the 45 spent is 1,955.
    FinancialSettingsChange opening;
    opening.openingBalance = 2000;
    ASSERT_TRUE(SettingsOperations(*store).updateFinancialSettings(opening));
    Transaction old = record(spend(45, "Meals", at(2026, 5, 1)));
    expectOneFigure(195500, "before any account");

    // The journal stands at 1,955, so the account's 3,000 needs a balancing entry of 1,045.
    const FinancialAccount everyday = addAccount("Everyday", 3000);
    expectOneFigure(300000, "the account added");
    // Deleting the expense takes its 45 out of the journal, which would leave 3,045 there against
    // the bank's 3,000. A second balancing entry takes the 45 off again.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(old.id));
    expectOneFigure(300000, "an entry from before the account deleted");
    record(spend(100, "Rent"));
    expectOneFigure(290000, "an entry after");
    // The rent was recorded without naming an account, and the store gave it this one.
    EXPECT_EQ(store->transactions()[0].financialAccountId(), everyday.id);

    // Each entry that brought the journal to the accounts says so, and leaves profit alone.
    std::size_t balancing = 0;
    for (const JournalEntry& entry : store->journalEntries()) {
        if (entry.memo != JournalCash::kAccountBalancesMemo) continue;
        ++balancing;
        ASSERT_EQ(entry.postings.size(), 2u);
        EXPECT_EQ(entry.postings[0].accountId(), "1010");
        EXPECT_EQ(entry.postings[1].accountId(), "3010");
    }
    EXPECT_EQ(balancing, 2u) << "the account's starting balance, then the deleted entry";
    // Only the rent remains in profit. The 45 is deleted, and the balancing entries run between
    // cash and equity, so neither the 1,045 nor the 45 counts as income or cost.
    EXPECT_DOUBLE_EQ(BookFigures(*store).netProfit(), -100);
}

// The accounts' starting balances come in at the start of the books' first day (the earliest entry
// here, before the business was set up in the app), so a balance sheet as at an earlier day holds
// them; a balancing entry after that is a change of the day it is made, and a closed period moves
// either to the first open day.
TEST_F(OneCashFigureTest, TheAccountsStartingBalancesAreDatedWhenTheBooksBegin) {
    struct Case {
        std::string name;
        std::optional<Date> lockedThrough;
        Date expected;  // the starting balances' date
    };
    const std::vector<Case> cases = {
        {"open books", std::nullopt, at(2026, 5, 1)},
        {"closed through 3 May", at(2026, 5, 3), at(2026, 5, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = makeStore(false);
        // The business is created on 5 May, after the first entry, to show that the entry's day is
        // the one used. Its time of 10:00 does not matter, as the expected date is the start of 1
        // May.
        changeBusiness([](Business& b) { b.createdAt = at(2026, 5, 5, 12); });
        record(spend(45, "Meals", at(2026, 5, 1, 10)));
        // The period is closed after the 1 May entry is in and before the account is added, so
        // only the starting balance meets the lock. Closed through 3 May, the first open day is 4
        // May.
        if (c.lockedThrough) {
            BookExtras extras = store->extras();
            extras.lockedThrough = c.lockedThrough;
            StoreTestAccess{*store}.setExtras(extras);
        }
        addAccount("Everyday", 3000);
        // The entry posted last stands first in the journal, even when its date is earlier: here
        // the start of 1 May comes before the 10:00 expense.
        const JournalEntry& opening = store->journalEntries()[0];
        ASSERT_EQ(opening.memo, JournalCash::kAccountBalancesMemo);
        EXPECT_EQ(opening.date, c.expected);
        expectOneFigure(300000, "today");

        // As at 4 May the account held its 3,000: what it holds now, as nothing moved since.
        const ReportEngine engine(*store, "en_AU");
        const ReportData sheet = engine.balanceSheetReport({ReportRange::upTo(at(2026, 5, 4, 12), store->calendar())});
        ASSERT_NE(sheet.row("1010"), nullptr);
        EXPECT_DOUBLE_EQ(sheet.row("1010")->cells.at(0).value, 3000) << "the balance sheet as at 4 May";
        EXPECT_FALSE(sheet.warning.has_value());

        // The entry deleted next is dated 1 May, inside the closed period, so only the open books
        // go on.
        if (c.lockedThrough) continue;
        // A later balancing entry (an entry from before the account deleted) is dated now.
        ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(store->transactions()[0].id));
        ASSERT_EQ(store->journalEntries()[0].memo, JournalCash::kAccountBalancesMemo);
        EXPECT_EQ(store->journalEntries()[0].date, clock->now());
    }
}

// Every account archived: the books have no cash in an account in use, and say 0 everywhere.
TEST_F(OneCashFigureTest, EveryAccountArchivedLeavesNoCash) {
    const FinancialAccount everyday = addAccount("Everyday", 1000);
    record(spend(40, "Rent"), everyday.id);
    archive(everyday);
    // The account still holds 960 while archived, and that amount must come back on restoring, not
    // the 1,000 in the test's copy.
    expectOneFigure(0, "all archived");
    archive(everyday, false);
    expectOneFigure(96000, "restored");
}

// Books stored before the journal carried the accounts' balances: opening them posts what is
// missing, once, and the cash they showed stays what it was.
TEST_F(OneCashFigureTest, OlderBooksTakeTheirAccountsBalancesIntoTheJournalOnOpening) {
    record(spend(45, "Meals", at(2026, 5, 1)));
    // Putting the account straight into the store passes by the operation that would post its
    // balance. The accounts then say 4,500 while the journal knows only the 45 spent, which is
    // minus 4,500 in cents.
    StoreTestAccess{*store}.setFinancialAccounts({FinancialAccount(
        Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "", 4500, "AUD", false)});
    EXPECT_DOUBLE_EQ(BookFigures(*store).currentBusinessCashPosition().cash, 4500);
    EXPECT_EQ(JournalCash(*store).cents(), -4500) << "the old books' journal lacks the balance";
    // The books must be fully written before another store opens them below.
    store->saveData();
    finishSaves();

    // Counts in the journal as stored, not as held in memory, so a balancing entry that was never
    // saved would be missed here.
    auto balancingStored = [&] {
        std::size_t found = 0;
        for (const JournalEntry& entry : storedJournal()) found += entry.memo == JournalCash::kAccountBalancesMemo;
        return found;
    };
    // The first opening posts the 4,545 between minus 45 and 4,500. The second finds the journal
    // level with the accounts and must post nothing, which needs the first one's entry to have
    // been saved.
    for (int opening = 0; opening < 2; ++opening) {
        store = makeStore();
        finishSaves();
        expectOneFigure(450000, "opened");
        EXPECT_EQ(balancingStored(), 1u) << "posted once, on the first opening";
    }
}

// A copy of such books, restored from a backup file, takes them as an opening does.
TEST_F(OneCashFigureTest, ARestoredCopyOfOlderBooksTakesItsAccountsBalancesIntoTheJournal) {
    store = makeStore();
    finishSaves();
    // The payload holds an account of 800 and no journal entries, so applying it has to post the
    // whole balance.
    AccountingSyncPayload payload;
    payload.financialAccounts = {FinancialAccount(Uuid::random(), "Everyday", "Bank",
                                                  FinancialAccountType::bankChecking, "", 800, "AUD", false)};
    ASSERT_TRUE(appliedBackup(*store, payload, false));
    expectOneFigure(80000, "restored");
}

}  // namespace
}  // namespace vorstel::testing
