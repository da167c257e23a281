// The engine's statements against a reference worked out here from the plain double-entry rules.
// The reference reads only the journal-ledger CSV and the chart of accounts: it keeps the lines in
// the books' currency, dates an entry that reverses one in the file on that entry's day, takes
// account types from the chart (ids outside it are debit-normal assets) and adds whole cents. It
// shares no code with the engine.

#include "ReportsFixture.h"

#include "reports/JournalLedgerCsv.h"
#include "store/banking/BankingOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>

namespace vorstel::testing {
namespace {

// ---- The reference -----------------------------------------------------------------------------

struct CsvLine {
    // `day` is yyyy-MM-dd text and is compared as text. `reverses` holds the id of the entry this
    // one undoes, or is empty.
    std::string entry, day, account, currency, reverses;
    // Whole cents, so sums are exact and can be compared without a tolerance.
    std::int64_t debit = 0, credit = 0;
};

// Reads character by character, with `quoted` telling whether commas and line breaks are text or
// separators. A row is stored when its line break is met, so the text has to end with one.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra ++i steps over its twin;
            // a single quote closes the field. So "a ""b""" reads as a "b".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before the next field
            // is gathered.
            field.clear();
        } else if (c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// "12.50" → 1250.
std::int64_t cents(const std::string& amount) {
    // Expects a point with two digits after it. The digits are read as a plain number, so 12.5
    // would come out as 1205.
    const auto point = amount.find('.');
    // The sign is taken from the text and put back at the end, because the whole part of -0.50 is
    // 0 and can't carry it. That amount gives 0 * 100 + 50, then -50.
    const bool negative = amount[0] == '-';
    const std::int64_t whole = std::stoll(amount.substr(negative ? 1 : 0, point - (negative ? 1 : 0)));
    const std::int64_t value = whole * 100 + std::stoll(amount.substr(point + 1));
    return negative ? -value : value;
}

// Built once from the CSV text and only read afterwards. The constructor settles currency, days
// and account types; balances() then sums a span of days, and the three statements are arranged
// from those balances.
class Reference {
public:
    // Takes two passes. A reversal may come before the entry it undoes, as in a newest-first file,
    // so days can be moved only when the day of every entry is known.
    Reference(const std::string& csvText, const std::string& bookCurrency) {
        const auto rows = parseCsv(csvText);
        std::map<std::string, std::string> entryDay;
        // Row 0 holds the column titles.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto& r = rows[i];
            EXPECT_EQ(r.size(), 10u);
            // An entry has a row for each posting, and emplace keeps the day from the first. This
            // comes before the currency check, so entries in other currencies have their day noted
            // too.
            entryDay.emplace(r[0], r[1]);
            if (r[7] != bookCurrency) continue;
            // Columns used: 0 entry, 1 day, 3 account, 5 debit, 6 credit, 7 currency, 9 the entry
            // reversed.
            lines_.push_back({r[0], r[1], r[3], r[7], r[9], cents(r[5]), cents(r[6])});
        }
        for (auto& line : lines_) {
            const auto reversed = entryDay.find(line.reverses);
            // Looks one step back, to the day the reversed entry was booked, since `entryDay`
            // itself is not changed. With an entry in March, its reversal in May and a reversal of
            // that in July, the second counts in March and the third in May. A reversal whose
            // target is not in the file keeps its own day.
            if (!line.reverses.empty() && reversed != entryDay.end()) line.day = reversed->second;
        }
        for (const auto& account : CanonicalCOA::allAccounts()) types_[account.id] = account.type;
    }

    AccountType type(const std::string& id) const {
        const auto found = types_.find(id);
        return found == types_.end() ? AccountType::asset : found->second;
    }
    bool debitNormal(const std::string& id) const {
        return type(id) == AccountType::asset || type(id) == AccountType::expense;
    }
    // Natural balance per account of the lines whose day lies in [from, to] (yyyy-MM-dd).
    std::map<std::string, std::int64_t> balances(const std::string& from, const std::string& to) const {
        std::map<std::string, std::int64_t> out;
        for (const auto& l : lines_) {
            // Both ends are included. Comparing text gives calendar order because the year, month
            // and day have fixed widths with leading zeros.
            if (l.day < from || l.day > to) continue;
            // Positive means the account stands on its usual side. A credit of 100 is +100 for
            // revenue and -100 for an asset. An account whose lines cancel out stays in the map
            // with 0.
            out[l.account] += debitNormal(l.account) ? l.debit - l.credit : l.credit - l.debit;
        }
        return out;
    }

    struct Statement {
        std::map<std::string, std::int64_t> rows;  // account rows and totals, by the engine's row ids
    };

    // Expense accounts whose id starts with 5 are the cost of sales and the other expenses are
    // operating. Balance sheet accounts are skipped. Both kinds of expense are positive when
    // debited, so they are subtracted: revenue 100, cost 30 and operating 20 give a gp of 70 and
    // an np of 50.
    Statement profitAndLoss(const std::string& from, const std::string& to) const {
        Statement s;
        std::int64_t revenue = 0, cost = 0, operating = 0;
        for (const auto& [id, b] : balances(from, to)) {
            if (type(id) == AccountType::revenue) revenue += b;
            else if (type(id) == AccountType::expense && id[0] == '5') cost += b;
            else if (type(id) == AccountType::expense) operating += b;
            else continue;
            s.rows[id] = b;
        }
        // The totals are set even when no account moved, so an empty period has them as 0.
        s.rows["t-rev"] = revenue;
        s.rows["t-cogs"] = cost;
        s.rows["gp"] = revenue - cost;
        s.rows["t-opex"] = operating;
        s.rows["np"] = revenue - cost - operating;
        return s;
    }

    Statement balanceSheet(const std::string& asAt) const {
        Statement s;
        std::int64_t assets = 0, liabilities = 0, equity = 0, earnings = 0;
        // This sorts before any real day, so the balances run from the start of the books up to
        // and including `asAt`.
        for (const auto& [id, b] : balances("0000-00-00", asAt)) {
            switch (type(id)) {
                case AccountType::asset: assets += b, s.rows[id] = b; break;
                case AccountType::liability: liabilities += b, s.rows[id] = b; break;
                case AccountType::equity: equity += b, s.rows[id] = b; break;
                // Revenue and expense get no rows of their own here; their net goes into the
                // single row `re`.
                case AccountType::revenue: earnings += b; break;
                case AccountType::expense: earnings -= b; break;
            }
        }
        s.rows["t-a"] = assets;
        s.rows["t-l"] = liabilities;
        s.rows["re"] = earnings;
        // Earnings count as equity. With a cash sale of 100 and rent of 30 paid in cash, assets
        // are 70 and `re` is 70, so `t-le` equals `t-a`.
        s.rows["t-e"] = equity + earnings;
        s.rows["t-le"] = liabilities + equity + earnings;
        return s;
    }

    // Debit and credit columns, by account, and the totals under "total".
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> trialBalance(const std::string& asAt) const {
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> out;
        std::int64_t debits = 0, credits = 0;
        for (const auto& [id, b] : balances("0000-00-00", asAt)) {
            // Turns the natural balance back into debit less credit, so that one sign decides the
            // column whatever the account's type.
            const std::int64_t debitBalance = debitNormal(id) ? b : -b;
            // A settled account gets no row, so the engine's trial balance must leave it out as
            // well.
            if (debitBalance == 0) continue;
            // A cash account overdrawn by 40 has a debit balance of -40 and is listed as 40 under
            // credit. Subtracting the negative figure adds 40 to `credits`.
            if (debitBalance > 0) out[id] = {debitBalance, 0}, debits += debitBalance;
            else out[id] = {0, -debitBalance}, credits -= debitBalance;
        }
        out["total"] = {debits, credits};
        return out;
    }

private:
    std::vector<CsvLine> lines_;
    std::map<std::string, AccountType> types_;
};

// Rounds instead of truncating: 0.29 * 100 is slightly below 29 in doubles and a plain cast would
// give 28.
std::int64_t toCents(double value) { return static_cast<std::int64_t>(std::llround(value * 100)); }

// ---- The comparison ----------------------------------------------------------------------------

class ReferenceBooksTest : public ReportsFixture {
protected:
    // Writes a date as the reference's days are written, using the fixture's calendar, so that
    // range ends can be compared with them as text.
    std::string day(Date date) const {
        const auto p = calendar.components(date);
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
        return text;
    }

    // Every account and total row of the engine's statement equals the reference, and every
    // account the reference has a figure for is a row of the engine's.
    void expectSame(const ReportData& report, const Reference::Statement& expected, const std::string& what) {
        std::set<std::string> seen;
        for (const auto& row : report.rows) {
            if (row.kind == ReportRowKind::section) continue;
            seen.insert(row.id);
            const auto found = expected.rows.find(row.id);
            // Checks the first cell, which belongs to the first range. A row the reference doesn't
            // know is accepted only at zero.
            EXPECT_EQ(toCents(row.cells.at(0).value), found == expected.rows.end() ? 0 : found->second)
                << what << " " << report.title << " row " << row.id;
        }
        for (const auto& [id, figure] : expected.rows) {
            // An account that nets to zero may be missing from the engine's statement; one with a
            // figure may not.
            if (figure == 0) continue;
            EXPECT_TRUE(seen.contains(id)) << what << " " << report.title << " misses " << id;
        }
    }

    void expectSameTrialBalance(const ReportData& report,
                                const std::map<std::string, std::pair<std::int64_t, std::int64_t>>& expected,
                                const std::string& what) {
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> got;
        for (const auto& row : report.rows)
            got[row.id] = {toCents(row.cells.at(0).value), toCents(row.cells.at(1).value)};
        // Stricter than expectSame: comparing the maps makes a missing or an extra row fail, even
        // one with zeros. The order of rows is not compared.
        EXPECT_EQ(got, expected) << what;
    }

    // The three statements over `r` against the reference, and every drill against its cell.
    void compareOver(const ReportRange& r, const std::string& what) {
        // The ledger is exported afresh on each call, so a comparison sees whatever the store
        // holds at that moment.
        const Reference reference(journalLedgerCsv(*store), store->currencyCode());
        const auto e = engine();
        // The previous period is there to give the statement a second column. Its figures are not
        // held against the reference, but their drills are checked below.
        const auto pl = e.profitAndLossReport({r, r.previous(calendar)});
        expectSame(pl, reference.profitAndLoss(day(r.start), day(r.end)), what);
        const auto sheet = e.balanceSheetReport({r});
        expectSame(sheet, reference.balanceSheet(day(r.end)), what);
        expectSameTrialBalance(e.trialBalanceReport(r), reference.trialBalance(day(r.end)), what);
        for (const ReportData& report : {pl, sheet, e.trialBalanceReport(r), e.generalLedgerReport(r),
                                         e.cashSummaryReport({r, r.previousYear(calendar)}), e.cashFlowReport({r})})
            for (const auto& row : report.rows)
                for (const auto& cell : row.cells) {
                    if (!cell.drill) continue;
                    // The lines behind a figure must add up to the figure shown. This goes through
                    // the cells of all columns, including the earlier periods, and skips those
                    // that offer no drill.
                    EXPECT_EQ(toCents(e.total(*cell.drill)), toCents(cell.value))
                        << what << " " << report.title << " " << row.id << " " << cell.drill->subtitle;
                }
    }

    // Several hundred balanced entries over 2024 and 2025 on every chart account and one id
    // outside it; reversals months later, reversals of those; a few in US dollars.
    void randomBooks(unsigned seed) {
        // The seed fixes the sequence of numbers, and the failure text names it, so a failing set
        // of books can be made again.
        std::mt19937 random(seed);
        // Gives 0 to n - 1, so n must be above zero.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<std::string> ids;
        for (const auto& a : CanonicalCOA::allAccounts()) ids.push_back(a.id);
        ids.push_back("1999");
        std::vector<JournalEntry> made;
        std::vector<Transaction> transactions;
        for (int i = 0; i < 400; ++i) {
            // Days stop at 28, which every month has.
            const Date date = at(2024 + pick(2), 1 + pick(12), 1 + pick(28), pick(24), pick(60));
            std::vector<JournalPosting> postings;
            // Summed in whole cents, so the credit below is worked out from the exact total of the
            // debits and not from a sum of doubles.
            std::int64_t total = 0;
            const int lines = 1 + pick(3);
            for (int k = 0; k < lines; ++k) {
                // From 0.01 to 5,000.00.
                const std::int64_t amount = 1 + pick(500000);
                total += amount;
                postings.push_back(debit(ids[pick(static_cast<int>(ids.size()))], amount / 100.0, "Posted name"));
            }
            // The account may be one that was just debited, in which case the two postings partly
            // or wholly cancel.
            postings.push_back(credit(ids[pick(static_cast<int>(ids.size()))], total / 100.0, "Other name"));
            JournalEntry booked = entry(date, std::move(postings), "Entry " + std::to_string(i));
            // About one entry in fifteen. The postings name no currency here; the entry is tied to
            // a dollar transaction through its id.
            if (pick(15) == 0) {
                Transaction t;
                t.id = Uuid::random();
                t.amount = total / 100.0;
                t.currencyCode = "USD";
                transactions.push_back(t);
                booked.transactionId = t.id;
            }
            made.push_back(booked);
            if (pick(6) == 0) {
                // One to eight months on, so a reversal often falls outside the range its entry is
                // in, and one for an entry late in 2025 can land in 2026.
                JournalEntry undone = reversal(booked, calendar.addingMonths(date, 1 + pick(8)));
                made.push_back(undone);
                if (pick(3) == 0) made.push_back(reversal(undone, calendar.addingMonths(undone.date, 2)));
            }
        }
        std::reverse(made.begin(), made.end());  // newest first, as the store keeps it
        StoreTestAccess{*store}.setTransactions(transactions);
        setJournal(std::move(made));
    }
};

TEST_F(ReferenceBooksTest, RandomBooksAgreeToTheCent) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        randomBooks(seed);
        // The loop makes 400 entries before reversals, so more than 400 shows that these books
        // hold at least one reversal.
        ASSERT_GT(store->journalEntries().size(), 400u);
        const std::vector<std::pair<std::string, ReportRange>> ranges{
            {"a month", range(2025, 2, 1, 2025, 2, 28)},
            {"a quarter", range(2024, 10, 1, 2024, 12, 31)},
            {"a financial year", range(2024, 7, 1, 2025, 6, 30)},
            {"across a year end", range(2024, 11, 15, 2025, 1, 20)},
            {"a single day", range(2025, 3, 3, 2025, 3, 3)},
        };
        for (const auto& [what, r] : ranges) compareOver(r, what + " seed " + std::to_string(seed));
    }
}

// Here the store's own operations write the journal, so the comparison covers the entries real use
// produces: tax, invoices, payments, transfers and a deletion.
TEST_F(ReferenceBooksTest, BooksBuiltThroughTheStoreAgree) {
    auto s = services();
    // The store has to reckon days by the calendar the test uses, or its entries could fall on
    // other days than the ranges expect.
    s.calendar = calendar;
    store = std::make_unique<AccountingStore>(s, true);
    finishSaves();
    clock->set(at(2025, 7, 20, 10));

    Transaction sale = expense("Consulting", 110, at(2025, 7, 2, 23, 30));
    sale.type = TransactionType::income;
    sale.category = "Consulting";
    sale.taxAmount = 10;
    sale.taxRate = 0.1;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(sale));
    // The one deductible purchase in Australian dollars, and the one deleted later.
    Transaction paper = expense("Paper", 44, at(2025, 7, 3));
    paper.taxAmount = 4;
    paper.taxRate = 0.1;
    paper.isTaxDeductible = true;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(paper));
    Transaction hosting = expense("Hosting", 100, at(2025, 7, 4));
    hosting.currencyCode = "USD";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(hosting));
    const Invoice invoice = sentInvoice("INV-0001", 330);
    ASSERT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 330, at(2025, 7, 15), std::nullopt));
    const FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1", 500,
                                    "AUD", false);
    const FinancialAccount savings(Uuid::random(), "Savings", "Bank", FinancialAccountType::bankSavings, "2", 0, "AUD",
                                   false);
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(everyday));
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(savings));
    ASSERT_TRUE(BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 75, at(2025, 7, 16)));
    // The clock moves into August before the deletion, so that undoing the purchase happens in a
    // later month than the purchase itself.
    clock->set(at(2025, 8, 21, 9));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(paper.id));
    finishSaves();

    const auto july = range(2025, 7, 1, 2025, 7, 31);
    compareOver(july, "July");
    compareOver(range(2025, 8, 1, 2025, 8, 31), "August");
    // A one-day range catches a reversal dated even a day away from the purchase, which a whole
    // month could hide.
    compareOver(range(2025, 7, 3, 2025, 7, 3), "the day of the deleted purchase");

    // The deletion a month later takes the purchase out of July, and the dollars never count.
    const auto pl = engine().profitAndLossReport({july});
    // Paper is undone on its own day and hosting is in dollars, so neither leaves anything in
    // operating expenses.
    EXPECT_EQ(pl.row("t-opex")->cells[0].value, 0);
    EXPECT_EQ(pl.foreignCurrencyEntriesLeftOut, 1);
    EXPECT_EQ(engine().balanceSheetReport({july}).row("1010")->label, "Cash & Bank");
}

}  // namespace
}  // namespace vorstel::testing
