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

// Entries on both sides of every end the cases take, many stretches apart: the report read from
// the stretch sums against the same report worked out posting by posting.
TEST_F(TrialBalanceFromTotalsTest, AReportEndingBeforeTheLastEntriesGivesTheWalkedReport) {
    const JournalEntry lateJune = entry(at(2025, 6, 30, 23, 30), {debit("6050", 40), credit("1010", 40)}, "Rent");
    std::vector<JournalEntry> entries{
        entry(at(2026, 2, 1), {debit("1010", 7), credit("4010", 7)}),
        reversal(lateJune, at(2025, 7, 2)),
        entry(at(2025, 7, 1), {debit("9999", 3, "Suspense (July)"), credit("4010", 3)}),
        // Still 30 June in UTC.
        entry(at(2025, 7, 1, 0, 30), {debit("6010", 15), credit("1010", 15)}),
        lateJune,
        entry(at(2025, 6, 30), {debit("9999", 2, "Suspense (June)"), credit("4010", 2)}),
        entry(at(2025, 3, 15), {debit("1010", 100.1), credit("3010", 100.1)}),
    };
    for (int d = 1; d <= 28; d += 3)  // a stretch's worth of sales in January
        entries.push_back(entry(at(2025, 1, d), {debit("1010", d + 0.07), credit("4010", d + 0.07)}));

    const struct {
        const char* label;
        ReportRange range;
    } cases[] = {
        {"a Sydney month's last day", range(2025, 6, 1, 2025, 6, 30)},
        {"the day after: a reversal across the month", range(2025, 7, 1, 2025, 7, 1)},
        {"the reversal's own day", range(2025, 7, 2, 2025, 7, 2)},
        {"mid-stretch", range(2025, 1, 10, 2025, 1, 13)},
        {"before every entry", range(2024, 1, 1, 2024, 12, 31)},
        {"a whole year", range(2025, 1, 1, 2025, 12, 31)},
    };
    setJournal(entries);
    for (const auto& c : cases)
        EXPECT_EQ(engine().trialBalanceReport(c.range), walkingEngine().trialBalanceReport(c.range)) << c.label;

    const ReportData june = engine().trialBalanceReport(range(2025, 6, 1, 2025, 6, 30));
    EXPECT_EQ(june.row("6050"), nullptr) << "the rent's reversal, dated in July, counts on the rent's day";
    EXPECT_EQ(june.row("6010"), nullptr) << "half past midnight on 1 July in Sydney is July";
    ASSERT_NE(june.row("9999"), nullptr);
    EXPECT_EQ(june.row("9999")->label, "9999 Suspense (June)");
    const ReportData july = engine().trialBalanceReport(range(2025, 7, 1, 2025, 7, 1));
    EXPECT_EQ(value(july, "6010", 0), 15);
    EXPECT_EQ(value(july, "9999", 0), 5);
}

}  // namespace
}  // namespace vorstel::testing
