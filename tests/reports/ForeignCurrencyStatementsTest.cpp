// Entries booking a transaction in another currency count in no figure: the quick trial balance
// leaves out what the report engine leaves out, and a statement over books holding such entries is
// the statement over the same books without them, read from the sums as from the walk.
#include "ReportsFixture.h"

#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "store/transactions/TransactionOperations.h"
#include "support/WalkedTrialBalance.h"

#include <functional>
#include <map>
#include <unordered_set>

namespace vorstel::testing {
namespace {

// Puts foreign-currency entries into books kept in Australian dollars and checks that no statement
// counts them. An entry is foreign through its transaction, whose currency code differs from that
// of the books. The first test goes through real transaction operations and compares the two trial
// balances after each; the second sets a journal by hand and compares whole reports with and
// without the foreign entries.
class ForeignCurrencyStatementsTest : public ReportsFixture {
protected:
    // Account code → debits less credits of every account that is not square, from the report
    // engine's trial balance as at the last day there is and from the quick trial balance.
    std::map<std::string, double> engineTrialBalance() const {
        std::map<std::string, double> balances;
        const ReportData trial =
            engine().trialBalanceReport(ReportRange::make(clock->now(), ReportRange::latest(calendar), calendar));
        // Keeps each row but the total, even one that nets to zero. The quick side drops zero
        // balances, so an account listed here while square would show up as a difference. Rounding
        // to money makes the two maps comparable with plain equality.
        for (const auto& row : trial.rows)
            if (row.id != "total") balances[row.id] = roundMoney(row.cells[0].value - row.cells[1].value);
        return balances;
    }
    std::map<std::string, double> quickTrialBalance() const {
        std::map<std::string, double> balances;
        for (const auto& [id, line] : QuickStatements(*store).computeTrialBalanceFromLedger())
            if (line.netBalance != 0) balances[id] = line.netBalance;
        return balances;
    }
    // The journal without the entries of transactions in another currency than the books', found
    // here from the transactions' own codes.
    NewestFirst<JournalEntry> countedJournal() const {
        std::unordered_set<Uuid> foreign;
        // A transaction with no currency code belongs to the books' own currency. Entries with no
        // transaction at all, such as a capital posting, are kept below for the same reason:
        // nothing marks them as foreign.
        for (const auto& t : store->transactions())
            if (!t.currencyCode.empty() && t.currencyCode != store->currencyCode()) foreign.insert(t.id);
        std::vector<JournalEntry> kept;
        for (const auto& entry : store->journalEntries())
            if (!entry.transactionId || !foreign.contains(*entry.transactionId)) kept.push_back(entry);
        return NewestFirst<JournalEntry>(std::move(kept));
    }

    // The transaction's own date is left at its default, because these tests place an entry by the
    // date given to booking.
    static Transaction abroad(double amount) {
        Transaction t = expense("Abroad", amount, Date{});
        t.currencyCode = "NZD";
        return t;
    }
    // Ties the entry to its transaction by id. Without that link the entry would count as one of
    // the books' own.
    static JournalEntry booking(const Transaction& t, Date date, std::vector<JournalPosting> postings) {
        return JournalEntry(Uuid::random(), t.id, std::nullopt, date, t.title.str(), std::move(postings), std::nullopt,
                            false);
    }
};

// The steps share one store and build on each other, so their order matters. By the end the bank
// account runs 110 after the sale, unchanged by the hosting and the fee, 66 after the paper, -33
// once the hosting counts, unchanged when the fee goes, and 11 when the paper moves to euros.
TEST_F(ForeignCurrencyStatementsTest, TheQuickTrialBalanceIsTheReportEnginesAccountByAccount) {
    auto s = services();
    s.calendar = calendar;
    // The fixture's store is replaced by one using the test's calendar, and its saves are finished
    // before the clock moves and the steps begin.
    store = std::make_unique<AccountingStore>(s, true);
    finishSaves();
    clock->set(at(2025, 7, 20, 10));

    Transaction sale = expense("Consulting", 110, at(2025, 7, 2));
    sale.type = TransactionType::income;
    sale.category = "Consulting";
    sale.taxAmount = 10;
    sale.taxRate = 0.1;
    Transaction hosting = expense("Hosting", 99, at(2025, 7, 4));
    hosting.currencyCode = "USD";
    hosting.taxAmount = 9;
    hosting.taxRate = 0.1;
    hosting.isTaxDeductible = true;
    Transaction fee = expense("Fee", 250, at(2025, 7, 5));
    fee.type = TransactionType::income;
    fee.category = "Consulting";
    fee.currencyCode = "NZD";
    Transaction paper = expense("Paper", 44, at(2025, 7, 6));
    paper.taxAmount = 4;
    paper.taxRate = 0.1;
    paper.isTaxDeductible = true;

    const struct {
        const char* label;
        std::function<StoreResult()> step;
    } steps[] = {{"a sale in the books' currency", [&] { return TransactionOperations(*store).addTransaction(sale); }},
                 {"hosting paid in US dollars", [&] { return TransactionOperations(*store).addTransaction(hosting); }},
                 {"a fee in New Zealand dollars", [&] { return TransactionOperations(*store).addTransaction(fee); }},
                 {"paper in the books' currency", [&] { return TransactionOperations(*store).addTransaction(paper); }},
                 {"the hosting corrected to the books' currency",
                  [&] {
                      Transaction edited = hosting;
                      edited.currencyCode = "AUD";
                      return TransactionOperations(*store).updateTransaction(edited);
                  }},
                 {"the fee deleted", [&] { return TransactionOperations(*store).deleteTransaction(fee.id); }},
                 {"the paper in euros", [&] {
                      Transaction edited = paper;
                      // Edits the transaction as the store now holds it, so that only the currency
                      // changes; the local copy is just the starting value.
                      for (const auto& t : store->transactions())
                          if (t.id == paper.id) edited = t;
                      edited.currencyCode = "EUR";
                      return TransactionOperations(*store).updateTransaction(edited);
                  }}};
    for (const auto& step : steps) {
        // A step that fails ends the test, since the later steps edit or delete what it should
        // have recorded.
        ASSERT_TRUE(step.step()) << step.label;
        EXPECT_EQ(quickTrialBalance(), engineTrialBalance()) << step.label;
        const auto trial = quickTrialBalance();
        // An account missing from the trial balance is square, so the balance sheet must then show
        // zero tax receivable.
        EXPECT_EQ(QuickStatements(*store).generateBalanceSheet().taxReceivable,
                  trial.contains("1030") ? trial.at("1030") : 0)
            << step.label;
        // The quick figures are also compared with a fresh walk over the filtered journal, which
        // would catch a total left behind by an edit or a deletion.
        EXPECT_EQ(QuickStatements(*store).computeTrialBalanceFromLedger(), walkedTrialBalance(countedJournal()))
            << step.label;
    }
    EXPECT_EQ(quickTrialBalance().at("1010"), 110 - 99) << "the sale less the hosting; the fee, the paper abroad";

    // Books kept in pounds from now on: what was recorded in Australian dollars is foreign.
    settings.setText(AccountingStore::kSelectedCountryKey, "United Kingdom");
    EXPECT_EQ(quickTrialBalance(), engineTrialBalance()) << "books in pounds";
    EXPECT_EQ(QuickStatements(*store).computeTrialBalanceFromLedger(), walkedTrialBalance(countedJournal()))
        << "books in pounds";
}

// For each statement and set of ranges, three reports must agree: one over the home entries alone,
// and two over the mixed journal, from the usual engine and from the one that walks the entries.
TEST_F(ForeignCurrencyStatementsTest, StatementsAreThoseOfTheBooksWithoutTheForeignEntries) {
    const Transaction a = abroad(33.33), b = abroad(77), c = abroad(5), d = abroad(12), e = abroad(0.5);
    // At home: entries on both sides of the cases' ends, an id outside the chart, a reversal.
    const JournalEntry lateJune = entry(at(2025, 6, 30, 23, 30), {debit("6050", 40), credit("1010", 40)}, "Rent");
    std::vector<JournalEntry> home{
        entry(at(2026, 2, 1), {debit("1010", 7), credit("4010", 7)}),
        reversal(lateJune, at(2025, 7, 2)),
        entry(at(2025, 7, 1), {debit("9999", 3, "Suspense (July)"), credit("4010", 3)}),
        lateJune,
        entry(at(2025, 6, 30), {debit("9999", 2, "Suspense (June)"), credit("4010", 2)}),
        entry(at(2025, 3, 15), {debit("1010", 100.1), credit("3010", 100.1)}),
    };
    // Ten entries, for 1, 4, 7 and so on to 28 January. They are appended in rising date order to
    // a list that runs newest first, so posting order and date order differ. Their cents have no
    // exact form in binary, so sums that were not rounded could differ with the order of adding.
    for (int day = 1; day <= 28; day += 3)
        home.push_back(entry(at(2025, 1, day), {debit("1010", day + 0.07), credit("4010", day + 0.07)}));
    // Abroad: among them, reversed across a month, on a Sydney month's last hour, on an account
    // nothing else posts to, and naming the id outside the chart first (the oldest entry).
    const JournalEntry supplies = booking(a, at(2025, 1, 5), {debit("6010", 33.33), credit("1010", 33.33)});
    JournalEntry unbooked = reversal(supplies, at(2025, 2, 1));
    // The reversal must carry the same transaction as the entry it undoes. If only one of the pair
    // were foreign, the other would count alone and shift supplies and bank by 33.33.
    unbooked.transactionId = a.id;
    std::vector<JournalEntry> abroadEntries{
        booking(e, at(2026, 2, 1), {debit("6090", 0.5), credit("1010", 0.5)}),
        unbooked,
        booking(b, at(2025, 6, 30, 23, 30), {debit("1010", 77), credit("4010", 77)}),
        booking(d, at(2025, 1, 10), {debit("6060", 12), credit("2010", 12)}),
        supplies,
        booking(c, at(2024, 12, 1), {debit("9999", 5, "Suspense (abroad)"), credit("4010", 5)}),
    };
    // Two kept as newer than every entry at home, the others as older.
    std::vector<JournalEntry> both(abroadEntries.begin(), abroadEntries.begin() + 2);
    // The home entries keep their own order, with foreign ones on both sides. The oldest of all is
    // then a foreign entry, the one calling 9999 "Suspense (abroad)".
    both.insert(both.end(), home.begin(), home.end());
    both.insert(both.end(), abroadEntries.begin() + 2, abroadEntries.end());
    // The currency is recorded on the transactions and not on the entries, so the store must hold
    // all five for the entries to be recognised as foreign.
    StoreTestAccess{*store}.setTransactions({a, b, c, d, e});

    // Ranges begin and end on days that have entries, so a boundary off by one day shows.
    // "Mid-stretch", 4 to 13 January, takes in the home entries of the 4th, 7th, 10th and 13th.
    // The quarter case asks for two columns at once; the trial balance takes only the first range.
    const struct {
        const char* label;
        std::vector<ReportRange> ranges;
    } cases[] = {
        {"a Sydney month's last day", {range(2025, 6, 1, 2025, 6, 30)}},
        {"the month after", {range(2025, 7, 1, 2025, 7, 31)}},
        {"mid-stretch", {range(2025, 1, 4, 2025, 1, 13)}},
        {"a quarter beside the one before", {range(2025, 7, 1, 2025, 9, 30), range(2025, 4, 1, 2025, 6, 30)}},
        {"a financial year", {range(2025, 7, 1, 2026, 6, 30)}},
        {"everything", {range(2024, 1, 1, 2026, 12, 31)}},
        {"before every entry", {range(2023, 1, 1, 2023, 12, 31)}},
    };
    using Build = std::function<ReportData(const ReportEngine&, const std::vector<ReportRange>&)>;
    const std::pair<const char*, Build> statements[] = {
        {"profit and loss", [](const ReportEngine& r, const auto& ranges) { return r.profitAndLossReport(ranges); }},
        {"balance sheet", [](const ReportEngine& r, const auto& ranges) { return r.balanceSheetReport(ranges); }},
        {"trial balance", [](const ReportEngine& r, const auto& ranges) { return r.trialBalanceReport(ranges[0]); }},
    };
    for (const auto& [name, build] : statements)
        for (const auto& c : cases) {
            const std::string label = std::string(name) + ", " + c.label;
            // The journal is swapped within each round, so the engines are asked again after every
            // change and cannot pass on figures from the previous journal.
            setJournal(home);
            const ReportData without = build(engine(), c.ranges);
            setJournal(both);
            ReportData fromSums = build(engine(), c.ranges);
            ReportData walked = build(walkingEngine(), c.ranges);
            EXPECT_EQ(fromSums.foreignCurrencyEntriesLeftOut, walked.foreignCurrencyEntriesLeftOut) << label;
            // The count of entries left out is the one field allowed to differ from the home
            // books, so it is compared between the two engines first and then cleared. After that
            // the whole reports can be compared.
            fromSums.foreignCurrencyEntriesLeftOut = walked.foreignCurrencyEntriesLeftOut = 0;
            EXPECT_EQ(fromSums, without) << label;
            EXPECT_EQ(walked, without) << label;
        }

    setJournal(both);
    const ReportData everything = engine().trialBalanceReport(range(2024, 1, 1, 2026, 12, 31));
    // All six foreign entries fall within these years, and the reversal counts as an entry of its
    // own.
    EXPECT_EQ(everything.foreignCurrencyEntriesLeftOut, 6);
    // Stops the test if the row is missing, as the next line dereferences it.
    ASSERT_NE(everything.row("9999"), nullptr);
    EXPECT_EQ(everything.row("9999")->label, "9999 Suspense (June)") << "named by the oldest entry that counts";
    EXPECT_EQ(everything.row("6060"), nullptr) << "posted to from abroad alone";
    // The reversal is dated 1 February, outside this range, but is counted on 5 January with the
    // entry it reverses. With the booking of 10 January that makes three.
    EXPECT_EQ(engine().profitAndLossReport({range(2025, 1, 4, 2025, 1, 13)}).foreignCurrencyEntriesLeftOut, 3)
        << "the supplies and their reversal, which counts on their day; the utilities";
}

}  // namespace
}  // namespace vorstel::testing
