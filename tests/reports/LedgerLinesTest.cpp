/*
 * Checks how the report engine picks journal postings and turns them into signed lines and totals.
 * Each test sets a journal, then queries accounts over a date range, in places narrowed by posting
 * side or cash class. The tests cover the sign and rounding of amounts, the date on which a
 * reversal counts, the order of lines, the names of accounts and the entries left out for their
 * currency. The engine is asked for again after a journal change, as its index of the journal is
 * cached in the store.
 */
#include "ReportsFixture.h"

#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class LedgerLinesTest : public ReportsFixture {
protected:
    ReportRange july() const { return range(2025, 7, 1, 2025, 7, 31); }
    ReportRange june() const { return range(2025, 6, 1, 2025, 6, 30); }
    // A decoded posting keeps its amount as stored; the constructor would round it.
    static JournalEntry unrounded(Date date, BalanceDirection revenueSide, double amount) {
        JournalEntry e = entry(date, {debit("1010", 1), credit("4010", 1)});
        e.postings[1].direction = revenueSide;
        e.postings[1].amount = amount;
        return e;
    }
};

TEST_F(LedgerLinesTest, SignedMultipliedAndRoundedOrRawBySide) {
    setJournal({unrounded(at(2025, 7, 2), BalanceDirection::credit, 250.004)});
    const auto e = engine();
    // Without a side, a line is signed, multiplied and rounded to cents. With a side, the raw
    // amount comes back: neither the multiplier of -1 nor rounding touches 250.004, though the
    // total is still rounded. A side without postings gives no lines and a total of 0.
    struct Case {
        double multiplier;
        std::optional<BalanceDirection> side;
        std::vector<double> amounts;
        double total;
    };
    const std::vector<Case> cases{
        {1, std::nullopt, {250.00}, 250.00},
        {-1, std::nullopt, {-250.00}, -250.00},
        {-1, BalanceDirection::credit, {250.004}, 250.00},
        {1, BalanceDirection::debit, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<double> amounts;
        for (const auto& l : e.ledgerLines({{"4010", c.multiplier}}, july(), c.side)) amounts.push_back(l.amount);
        EXPECT_EQ(amounts, c.amounts) << c.multiplier;
        EXPECT_EQ(e.ledgerTotal({{"4010", c.multiplier}}, july(), c.side), c.total) << c.multiplier;
    }
    setJournal({unrounded(at(2025, 7, 2), BalanceDirection::debit, 250.004)});
    // A debit lowers a revenue account, so the same amount now counts as negative.
    EXPECT_EQ(engine().ledgerTotal({{"4010", 1}}, july()), -250.00);
}

TEST_F(LedgerLinesTest, AReversalCountsOnTheDateOfTheEntryItReverses) {
    const JournalEntry expense = entry(at(2025, 6, 28), {debit("6010", 80), credit("1010", 80)});
    const JournalEntry reversed = reversal(expense, at(2025, 7, 3));
    // Names an entry that is not in the journal, so there is no other date to take and it counts
    // on its own.
    const JournalEntry orphan =
        entry(at(2025, 7, 4), {debit("1010", 5), credit("6010", 5)}, "Reversal of a lost entry", Uuid::random());
    setJournal({orphan, reversed, expense});
    const auto e = engine();
    EXPECT_EQ(e.effectiveDates().at(reversed.id), at(2025, 6, 28));
    EXPECT_EQ(e.effectiveDates().at(orphan.id), at(2025, 7, 4));
    // The expense and its reversal both land in June and cancel out, which leaves July with just
    // the orphan's -5.
    EXPECT_EQ(e.ledgerLines({{"6010", 1}}, june()).size(), 2u);
    EXPECT_EQ(e.ledgerTotal({{"6010", 1}}, june()), 0);
    EXPECT_EQ(e.ledgerTotal({{"6010", 1}}, july()), -5);

    // A reversal of a reversal takes the stored date of the entry it names, one level deep.
    const JournalEntry again = reversal(reversed, at(2025, 9, 1));
    setJournal({again, orphan, reversed, expense});
    EXPECT_EQ(engine().effectiveDates().at(again.id), at(2025, 7, 3));
    // The second reversal debits 80 again and counts on 3 July, the stored date of the first
    // reversal, not on 28 June.
    EXPECT_EQ(engine().ledgerTotal({{"6010", 1}}, july()), 80 - 5);
}

TEST_F(LedgerLinesTest, TheCacheFollowsTheJournal) {
    const JournalEntry first = entry(at(2025, 7, 1), {debit("1010", 1), credit("4010", 1)});
    setJournal({first});
    // This query fills the cache, which the assertion below confirms; without a filled cache, the
    // change of journal that follows would prove nothing.
    EXPECT_EQ(engine().effectiveDates().size(), 1u);
    ASSERT_TRUE(store->journalIndexCache().has_value());
    const JournalEntry second = entry(at(2025, 7, 2), {debit("1010", 2), credit("4010", 2)});
    setJournal({second, first});
    EXPECT_EQ(engine().effectiveDates().count(second.id), 1u);
    EXPECT_EQ(engine().ledgerTotal({{"4010", 1}}, july()), 3);
}

TEST_F(LedgerLinesTest, EquityMakesAnEntryFinancing) {
    setJournal({entry(at(2025, 7, 1), {debit("1010", 1000), credit("3010", 1000)}),
                entry(at(2025, 7, 2), {debit("1010", 110), credit("4010", 110)})});
    const auto e = engine();
    // The other side of the entry decides the class of the cash posting: against equity 3010 it is
    // financing, against revenue 4010 operating.
    EXPECT_EQ(e.ledgerTotal({{"1010", 1}}, july(), std::nullopt, CashClass::financing), 1000);
    EXPECT_EQ(e.ledgerTotal({{"1010", 1}}, july(), std::nullopt, CashClass::operating), 110);
}

TEST_F(LedgerLinesTest, SortedNewestFirstKeepingJournalOrderWithinADay) {
    const JournalEntry march1 = entry(at(2025, 3, 1), {debit("1010", 1), credit("4010", 1)}, "1");
    const JournalEntry march3 = entry(at(2025, 3, 3), {debit("1010", 3), credit("4010", 3)}, "3");
    const JournalEntry march2a = entry(at(2025, 3, 2, 18), {debit("1010", 2), credit("4010", 2)}, "2a");
    const JournalEntry march2b = entry(at(2025, 3, 2, 9), {debit("1010", 4), credit("4010", 4)}, "2b");
    setJournal({march1, march3, march2a, march2b});
    std::vector<std::string> memos;
    // The last argument asks for sorting by date; the journal above is deliberately not in that
    // order.
    for (const auto& l :
         engine().ledgerLines({{"1010", 1}}, range(2025, 3, 1, 2025, 3, 31), std::nullopt, std::nullopt, true))
        memos.push_back(l.memo);
    // Lines carry the entry's own moment, so the 18:00 line of 2 March comes before the 09:00 one.
    EXPECT_EQ(memos, (std::vector<std::string>{"3", "2a", "2b", "1"}));
}

TEST_F(LedgerLinesTest, SeveralAccountsKeepJournalOrderAcrossAccounts) {
    // The journal order is newest first; the accounts' ids run the other way.
    const JournalEntry both = entry(at(2025, 7, 9), {debit("6020", 7), debit("6010", 3), credit("1010", 10)}, "both");
    const JournalEntry phone = entry(at(2025, 7, 5), {debit("6020", 2), credit("1010", 2)}, "6020");
    const JournalEntry rent = entry(at(2025, 7, 8), {debit("6010", 1), credit("1010", 1)}, "6010");
    setJournal({both, phone, rent});
    std::vector<double> amounts;
    for (const auto& l : engine().ledgerLines({{"6010", 1}, {"6020", 1}}, july())) amounts.push_back(l.amount);
    // Unsorted lines follow the journal, then the postings within an entry, so 6020 comes before
    // 6010 although the query names 6010 first.
    EXPECT_EQ(amounts, (std::vector<double>{7, 3, 2, 1}));
    amounts.clear();
    for (const auto& l : engine().ledgerLines({{"6010", 1}, {"6020", 1}}, july(), std::nullopt, std::nullopt, true))
        amounts.push_back(l.amount);
    // Sorting moves the entry of 8 July ahead of that of 5 July, while the two lines of the 9 July
    // entry keep their posting order.
    EXPECT_EQ(amounts, (std::vector<double>{7, 3, 1, 2}));
}

TEST_F(LedgerLinesTest, AccountsListedByIdUnderTheChartName) {
    // A transfer decorates the cash account's name; the chart's name stands for 1010.
    const JournalEntry early = entry(at(2025, 7, 1), {debit("9999", 5, "Suspense (old)"), credit("4010", 5, "Sales")});
    const JournalEntry later =
        entry(at(2025, 8, 2), {debit("1010", 5, "Cash & Bank (Savings)"), credit("9999", 5, "Suspense"),
                               debit("6010", 1, "Supplies"), credit("1010", 1, "Cash & Bank (Everyday)")});
    // Within the ranges the last posting in journal order names an id outside the chart.
    setJournal({early, later});
    const auto listed = engine().accountIds({AccountType::asset}, {july(), range(2025, 8, 1, 2025, 8, 31)});
    // An id outside the chart is listed among the assets and takes its name from the last posting
    // within the ranges. With August included that is "Suspense"; with July alone it is "Suspense
    // (old)", and 1010 is missing because it has no posting in that month.
    EXPECT_EQ(listed, (std::vector<AccountName>{{"1010", "Cash & Bank"}, {"9999", "Suspense"}}));
    EXPECT_EQ(engine().accountIds({AccountType::asset}, {july()}),
              (std::vector<AccountName>{{"9999", "Suspense (old)"}}));
    EXPECT_EQ(engine().profitAndLossAccounts(),
              (std::vector<AccountName>{{"4010", "Sales Revenue"}, {"6010", "Supplies & Stationery"}}));
    // An id outside the chart counts on the debit side.
    EXPECT_EQ(engine().ledgerTotal({{"9999", 1}}, july()), 5);
}

TEST_F(LedgerLinesTest, EntriesOfForeignCurrencyTransactionsAreLeftOut) {
    Transaction usd;
    usd.id = Uuid::random();
    usd.title = "Hosting";
    usd.amount = 100;
    usd.type = TransactionType::expense;
    usd.date = at(2025, 7, 5);
    usd.currencyCode = "USD";
    JournalEntry booked = entry(at(2025, 7, 5), {debit("6020", 100), credit("1010", 100)});
    // The journal entry holds no currency of its own here; the link to the transaction marks it as
    // foreign.
    booked.transactionId = usd.id;
    StoreTestAccess{*store}.setTransactions({usd});
    setJournal({booked, entry(at(2025, 7, 6), {debit("6020", 30), credit("1010", 30)})});
    const auto e = engine();
    EXPECT_EQ(e.ledgerTotal({{"6020", 1}}, july()), 30);
    const auto pl = e.profitAndLossReport({july()});
    // The local expense of 30 alone reaches the result; with the foreign entry it would be -130.
    EXPECT_EQ(value(pl, "np"), -30);
    EXPECT_EQ(pl.foreignCurrencyEntriesLeftOut, 1);
    EXPECT_EQ(e.profitAndLossReport({june()}).foreignCurrencyEntriesLeftOut, 0);

    // The analysis reports that read the journal say so too, for their own accounts and ranges.
    EXPECT_EQ(e.spendingOrSalesReport(false, "Category", {july()}).foreignCurrencyEntriesLeftOut, 1);
    // The added month holds no foreign entry, so the count over both ranges stays at 1.
    EXPECT_EQ(e.spendingOrSalesReport(false, "Category", {june(), july()}).foreignCurrencyEntriesLeftOut, 1);
    // The entry touches an expense and the cash account, so the sales side has nothing to report
    // as left out.
    EXPECT_EQ(e.spendingOrSalesReport(true, "Category", {july()}).foreignCurrencyEntriesLeftOut, 0);
    EXPECT_EQ(e.spendingOrSalesReport(false, "Category", {june()}).foreignCurrencyEntriesLeftOut, 0);
    const auto cash = e.accountTransactionsReport("1010", july());
    EXPECT_EQ(cash.foreignCurrencyEntriesLeftOut, 1);
    EXPECT_EQ(cash.rows.back().cells[2].value, -30);
    EXPECT_EQ(e.accountTransactionsReport("4010", july()).foreignCurrencyEntriesLeftOut, 0);
}

}  // namespace
}  // namespace vorstel::testing
