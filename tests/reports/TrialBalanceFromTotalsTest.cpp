// The report's trial balance read from the journal's running totals (every entry inside the
// range, no other currency) against the same report worked out posting by posting.
#include "ReportsFixture.h"

namespace vorstel::testing {
namespace {

class TrialBalanceFromTotalsTest : public ReportsFixture {
protected:
    // Entries decorating names, an id outside the chart named two ways, an account netting to
    // zero, and a reversal posted later than the entry it reverses.
    std::vector<JournalEntry> books() const {
        const JournalEntry rent = entry(at(2025, 7, 5), {debit("6050", 20), credit("1010", 20)}, "Rent");
        return {
            reversal(rent, at(2025, 8, 1)),
            entry(at(2025, 7, 9), {debit("1010", 5, "Cash & Bank (Savings)"), credit("9999", 5, "Suspense")}),
            entry(at(2025, 7, 3), {debit("9999", 12.34, "Suspense (old)"), credit("4010", 12.34, "Sales")}),
            rent,
            entry(at(2025, 7, 1), {debit("1010", 30.1), credit("4010", 30.1)}),
            entry(at(2025, 7, 2), {debit("1020", 0.07), credit("1030", 0.07)}),
        };
    }
};

TEST_F(TrialBalanceFromTotalsTest, GivesTheReportWorkedOutPostingByPosting) {
    const ReportRange wide = range(2025, 1, 1, 2025, 12, 31);
    setJournal(books());
    const ReportData fromTotals = engine().trialBalanceReport(wide);

    // An entry with no postings after the range leaves every figure alone but keeps the totals
    // out: the report is then worked out from the postings.
    auto withLaterEntry = books();
    withLaterEntry.insert(withLaterEntry.begin(), entry(at(2026, 3, 1), {}));
    setJournal(withLaterEntry);
    const ReportData walked = engine().trialBalanceReport(wide);

    EXPECT_EQ(fromTotals, walked);
    ASSERT_NE(fromTotals.row("9999"), nullptr);
    EXPECT_EQ(fromTotals.row("9999")->label, "9999 Suspense (old)");
    EXPECT_EQ(fromTotals.row("6050"), nullptr) << "reversed: nets to zero";
    EXPECT_EQ(value(fromTotals, "total", 0), value(fromTotals, "total", 1));
}

}  // namespace
}  // namespace vorstel::testing
