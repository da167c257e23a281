/*
 * Checks two reports over a date range: the bank reconciliation, which sorts bank lines and looks
 * for entries that no line covers, and the account transactions, which run one ledger account's
 * balance from opening to closing. Bank lines point at transactions by id, so the transactions are
 * made first and their ids passed to the lines. The account report reads the journal alone, set
 * with the latest posted entry first. Amounts are entered as positive numbers; the direction of a
 * line or transaction gives the sign in the reconciliation's figures.
 */
#include "reports/ReportsFixture.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class BankAndAccountReportsTest : public ReportsFixture {
protected:
    // The state stays unmatched even when a transaction id is passed. The matched row is therefore
    // reached through the link and not through the state.
    ReconciliationItem bankLine(double amount, TransactionType direction, Date date,
                                std::optional<Uuid> transaction = std::nullopt,
                                ReconciliationState state = ReconciliationState::unmatched) const {
        ReconciliationItem item;
        item.id = Uuid::random();
        item.date = date;
        item.descriptionText = "line";
        item.amount = amount;
        item.direction = direction;
        item.state = state;
        item.matchedTransactionId = transaction;
        return item;
    }
    Transaction transaction(std::string title, double amount, TransactionType type, Date date) const {
        Transaction t;
        t.id = Uuid::random();
        t.title = std::move(title);
        t.amount = amount;
        t.type = type;
        t.category = "Office";
        t.date = date;
        return t;
    }
    static std::vector<std::string> labels(const ReportData& report) {
        std::vector<std::string> out;
        for (const auto& row : report.rows) out.push_back(row.label);
        return out;
    }
    const ReportRange march = range(2025, 3, 1, 2025, 3, 31);
};

// The three rows are present even with nothing to count, and their drills hold empty lists.
TEST_F(BankAndAccountReportsTest, NothingInRangeGivesThreeEmptyRows) {
    const ReportData report = engine().bankReconciliationReport(march);
    EXPECT_EQ(report.title, "Bank Reconciliation");
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Matched bank lines (0)", "Unmatched bank lines (0)",
                                                        "Entries with no bank line (0)"}));
    for (const auto& row : report.rows) {
        EXPECT_EQ(row.cells.at(0).value, 0);
        EXPECT_TRUE(row.cells[0].drill->fixedLines->empty());
    }
}

// Matched is +300 for the invoice, +100 for the sale and -40 for the paper, so 360 over three
// lines. The excluded line for "Fee" counts in neither bank row, yet its entry is not loose. The
// same goes for "Early": its line is dated 27 February, outside the range, but still accounts for
// the March entry. Only "Loose" has no line at all, giving -12.
TEST_F(BankAndAccountReportsTest, SortsBankLinesAndFindsEntriesNoLineAccountsFor) {
    const Transaction paper = transaction("Paper", 40, TransactionType::expense, at(2025, 3, 2));
    const Transaction fee = transaction("Fee", 5, TransactionType::expense, at(2025, 3, 3));
    const Transaction sale = transaction("Sale", 100, TransactionType::income, at(2025, 3, 4));
    const Transaction early = transaction("Early", 7, TransactionType::expense, at(2025, 3, 5));
    const Transaction loose = transaction("Loose", 12, TransactionType::expense, at(2025, 3, 6));
    StoreTestAccess{*store}.setTransactions({paper, fee, sale, early, loose});
    ReconciliationItem invoiceOnly = bankLine(300, TransactionType::income, at(2025, 3, 9));
    // A link to an invoice is enough to count as matched, with no transaction involved.
    invoiceOnly.matchedInvoiceId = Uuid::random();
    StoreTestAccess{*store}.setReconciliationItems(
        {bankLine(40, TransactionType::expense, at(2025, 3, 2), paper.id), invoiceOnly,
         bankLine(5, TransactionType::expense, at(2025, 3, 3), fee.id, ReconciliationState::excluded),
         bankLine(100, TransactionType::income, at(2025, 3, 4), sale.id),
         bankLine(7, TransactionType::expense, at(2025, 2, 27), early.id),
         bankLine(9, TransactionType::expense, at(2025, 3, 8))});

    const ReportData report = engine().bankReconciliationReport(march);
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Matched bank lines (3)", "Unmatched bank lines (1)",
                                                        "Entries with no bank line (1)"}));
    EXPECT_DOUBLE_EQ(value(report, "matched"), 360);
    EXPECT_DOUBLE_EQ(value(report, "unmatched"), -9);
    EXPECT_DOUBLE_EQ(value(report, "loose"), -12);
    const auto& matched = *report.row("matched")->cells[0].drill->fixedLines;
    // Lines in a drill run newest first, so the invoice match of 9 March leads; it has no
    // transaction to open.
    EXPECT_FALSE(matched[0].transactionId);  // the invoice-only match, newest
    EXPECT_EQ(report.row("loose")->cells[0].drill->fixedLines->at(0).transactionId, loose.id);
    EXPECT_EQ(report.row("matched")->cells[0].drill->title, "Matched bank lines");
}

// The opening balance of 500 comes from the February entry, before the range. Then 500 + 200 =
// 700, 700 - 80 = 620, a zero posting leaves 620, and the April 999 is not reached. "Sale" and
// "Paper" share a date, so only the posting order can place "Sale" first, as the journal lists
// them the other way round.
TEST_F(BankAndAccountReportsTest, AccountTransactionsRunTheNaturalBalanceInPostingOrder) {
    const JournalEntry opening =
        entry(at(2025, 2, 10), {debit("1010", 500, "Cash & Bank"), credit("3010", 500)}, "Capital");
    const JournalEntry first = entry(at(2025, 3, 5), {debit("1010", 200, "Cash & Bank"), credit("4010", 200)}, "Sale");
    const JournalEntry second = entry(at(2025, 3, 5), {debit("6010", 80), credit("1010", 80, "Cash & Bank")}, "Paper");
    const JournalEntry zero = entry(at(2025, 3, 20), {debit("1010", 0, "Cash & Bank"), credit("4010", 0)}, "Nothing");
    const JournalEntry later = entry(at(2025, 4, 2), {debit("1010", 999, "Cash & Bank"), credit("4010", 999)}, "April");
    setJournal({later, zero, second, first, opening});  // newest posted first

    const ReportData report = engine().accountTransactionsReport("1010", march);
    EXPECT_EQ(report.title, "Account Transactions \u00b7 Cash & Bank");
    EXPECT_EQ(report.columns, (std::vector<std::string>{"Debit", "Credit", "Balance"}));
    EXPECT_EQ(labels(report), (std::vector<std::string>{"Opening balance", "5 Mar  Sale", "5 Mar  Paper",
                                                        "20 Mar  Nothing", "Closing balance"}));
    std::vector<double> balances;
    for (const auto& row : report.rows) balances.push_back(row.cells.at(2).value);
    EXPECT_EQ(balances, (std::vector<double>{500, 700, 620, 620, 620}));
    const ReportRow& paper = report.rows[2];
    // A row is keyed by its posting, not by its entry: postings[1] is the side of "Paper" that
    // touches 1010.
    EXPECT_EQ(paper.id, second.postings[1].id.text());
    // The side a posting does not use shows zero and has no drill; only the side with the amount
    // can be opened.
    EXPECT_EQ(paper.cells[0].value, 0);
    EXPECT_FALSE(paper.cells[0].drill);
    EXPECT_DOUBLE_EQ(paper.cells[1].value, 80);
    ASSERT_TRUE(paper.cells[1].drill);
    EXPECT_EQ(paper.cells[1].drill->title, "Paper");
    EXPECT_EQ(paper.cells[1].drill->subtitle, "5 Mar 2025");
    EXPECT_FALSE(report.rows[3].cells[0].drill);  // a zero posting has plain cells

    // A credit to revenue raises its balance.
    EXPECT_DOUBLE_EQ(value(engine().accountTransactionsReport("4010", march), "close", 2), 200);
}

// An id that no posting uses is not an error: the report repeats it in its title and shows just
// the opening and closing rows at zero. The choices offered are the two accounts the journal posts
// to, in code order.
TEST_F(BankAndAccountReportsTest, AnyAccountTextGivesAReport) {
    setJournal({entry(at(2025, 3, 5), {debit("1010", 200, "Cash & Bank"), credit("4010", 200)})});
    for (const std::string id : {"9999", "", "'; drop table"}) {
        const ReportData report = engine().accountTransactionsReport(id, march);
        EXPECT_EQ(report.title, "Account Transactions \u00b7 " + id);
        EXPECT_EQ(labels(report), (std::vector<std::string>{"Opening balance", "Closing balance"}));
        EXPECT_EQ(value(report, "close", 2), 0);
    }
    const auto choices = engine().ledgerAccountChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].id, "1010");
    EXPECT_EQ(choices[1].id, "4010");
}

}  // namespace
}  // namespace vorstel::testing
