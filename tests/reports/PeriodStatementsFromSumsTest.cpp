// The profit and loss and the balance sheet read from the accounts' thirty-day sums against the
// same reports worked out posting by posting.
#include "ReportsFixture.h"

namespace vorstel::testing {
namespace {

// Each comparison builds one report twice over the same journal, through engine() and through
// walkingEngine(), and wants the two equal. The second test checks a few figures by hand, since
// two engines that shared a mistake would still agree.
class PeriodStatementsFromSumsTest : public ReportsFixture {
protected:
    // Entries on both sides of every end the cases take, many stretches apart: sales through
    // January, a month end in Sydney (still the day before in UTC), rent reversed in the next
    // month, an id outside the chart named two ways, and amounts whose double sums drift.
    std::vector<JournalEntry> books() const {
        // Held in a variable because it is used twice: the list takes the entry itself, and the
        // reversal of 2 July is made from it.
        const JournalEntry lateJune = entry(at(2025, 6, 30, 23, 30), {debit("6050", 40), credit("1010", 40)}, "Rent");
        // These nine run newest day first, so the reversal stands before the rent it undoes and
        // the entry's day can't be known from what was read earlier.
        std::vector<JournalEntry> entries{
            entry(at(2026, 2, 1), {debit("1010", 7), credit("4010", 7)}),
            entry(at(2025, 10, 3), {debit("5010", 11.11), credit("1010", 11.11)}),
            reversal(lateJune, at(2025, 7, 2)),
            entry(at(2025, 7, 1), {debit("9999", 3, "Suspense (July)"), credit("4010", 3)}),
            entry(at(2025, 7, 1, 0, 30), {debit("6010", 15), credit("1010", 15)}),
            lateJune,
            entry(at(2025, 6, 30), {debit("9999", 2, "Suspense (June)"), credit("4010", 2)}),
            entry(at(2025, 4, 20), {debit("6010", 0.1), debit("1030", 0.01), credit("2010", 0.11)}),
            entry(at(2025, 3, 15), {debit("1010", 100.1), credit("3010", 100.1)}),
        };
        // Ten sales, from 1 to 28 January in steps of three days, appended oldest first. They come
        // to 145.70, but amounts ending in .07 have no exact double, so the order of adding can
        // change the last bits.
        for (int d = 1; d <= 28; d += 3)
            entries.push_back(entry(at(2025, 1, d), {debit("1010", d + 0.07), credit("4010", d + 0.07)}));
        return entries;
    }

    template <class Build>
    void expectTheWalkedReport(const std::vector<JournalEntry>& entries, Build build, const std::string& label) {
        // The journal goes in before either engine is asked for, so both read the same entries.
        setJournal(entries);
        // Whole reports are compared with no tolerance given here, not a chosen row or two.
        EXPECT_EQ(build(engine()), build(walkingEngine())) << label;
    }
};

TEST_F(PeriodStatementsFromSumsTest, GiveTheReportsWorkedOutPostingByPosting) {
    // The range of 10 to 13 January is shorter than a thirty-day stretch, so whole sums can't
    // answer it. It takes in the sales of 10.07 and 13.07 and must leave out those of 7 and 16
    // January.
    const struct {
        const char* label;
        std::vector<ReportRange> ranges;
    } cases[] = {
        {"a Sydney month's last day", {range(2025, 6, 1, 2025, 6, 30)}},
        {"the month after, holding the reversal", {range(2025, 7, 1, 2025, 7, 31)}},
        {"mid-stretch", {range(2025, 1, 10, 2025, 1, 13)}},
        {"a quarter beside the one before", {range(2025, 7, 1, 2025, 9, 30), range(2025, 4, 1, 2025, 6, 30)}},
        {"a financial year", {range(2025, 7, 1, 2026, 6, 30)}},
        {"before every entry", {range(2024, 1, 1, 2024, 12, 31)}},
    };
    for (const auto& c : cases) {
        expectTheWalkedReport(
            books(), [&](const ReportEngine& e) { return e.profitAndLossReport(c.ranges); },
            std::string("profit and loss: ") + c.label);
        expectTheWalkedReport(
            books(), [&](const ReportEngine& e) { return e.profitAndLossReport(c.ranges, "6010"); },
            std::string("profit and loss of one account: ") + c.label);
        expectTheWalkedReport(
            books(), [&](const ReportEngine& e) { return e.balanceSheetReport(c.ranges); },
            std::string("balance sheet: ") + c.label);
    }
    // With no entries there are no sums to read, and the two engines must still agree on what an
    // empty report holds.
    const std::vector<ReportRange> year{range(2025, 1, 1, 2025, 12, 31)};
    expectTheWalkedReport(
        {}, [&](const ReportEngine& e) { return e.profitAndLossReport(year); }, "profit and loss of an empty book");
    expectTheWalkedReport(
        {}, [&](const ReportEngine& e) { return e.balanceSheetReport(year); }, "balance sheet of an empty book");
}

TEST_F(PeriodStatementsFromSumsTest, CountEntriesOnTheirDayInTheBooksZone) {
    setJournal(books());
    const ReportData june = engine().profitAndLossReport({range(2025, 6, 1, 2025, 6, 30)});
    EXPECT_EQ(value(june, "6050"), 0) << "the rent's reversal, dated in July, counts on the rent's day";
    EXPECT_EQ(june.row("6010"), nullptr) << "half past midnight on 1 July in Sydney is July";
    // The sale of 2 on 30 June counts; the sale of 3 on 1 July does not.
    EXPECT_EQ(value(june, "t-rev"), 2);

    const ReportData july = engine().profitAndLossReport({range(2025, 7, 1, 2025, 7, 31)});
    EXPECT_EQ(value(july, "6010"), 15);
    // Revenue of 3 less the 15 on 6010. Counting the rent's reversal in July would add 40 and give
    // 28.
    EXPECT_EQ(value(july, "np"), -12);

    const ReportData sheet = engine().balanceSheetReport({range(2025, 6, 1, 2025, 6, 30)});
    ASSERT_NE(sheet.row("9999"), nullptr);
    // The July entry names the same id differently, and that later name must not reach a sheet
    // drawn up at 30 June.
    EXPECT_EQ(sheet.row("9999")->label, "Suspense (June)");
    EXPECT_EQ(value(sheet, "9999"), 2);
    EXPECT_FALSE(sheet.warning) << "every entry balances";
}

}  // namespace
}  // namespace vorstel::testing
