/*
 * Checks what a report does with its own rows and ranges: the change columns, titles, export and
 * test for figures, and the identity of a drill. Most cases build the report by hand with made-up
 * values, so they need no journal. The last one goes through the engine, to show that a drill
 * carrying its own lines is answered from them and not from the ledger.
 */
#include "ReportsFixture.h"

#include "kit/NumberText.h"

namespace vorstel::testing {
namespace {

class ReportDataTest : public ReportsFixture {
protected:
    // Stands in for the caller's money format. The sign follows the dollar sign, which is why a
    // fall reads $-0.20 below.
    static std::string money(double v) { return "$" + numbertext::fixed(v, 2); }
    static ReportRow line(std::vector<double> values) {
        ReportRow row{"r", ReportRowKind::line, "Sales", {}};
        for (double v : values) row.cells.push_back({v});
        return row;
    }
};

TEST_F(ReportDataTest, ChangeColumnsAgainstTheSecondRange) {
    struct Case {
        double current;
        double earlier;
        std::string change;
        std::string percent;
    };
    // The change is divided by the size of the earlier figure without its sign. From -100 to 50
    // the change is 150, and 150 / 100 gives 150.0%; dividing by -100 would show a rise as a fall.
    // An earlier figure of 0 leaves the percentage blank.
    const std::vector<Case> cases{
        {120, 100, "$20.00", "20.0%"},
        {50, -100, "$150.00", "150.0%"},
        {50, 0, "$50.00", ""},
        {0.1, 0.3, "$-0.20", "-66.7%"},
    };
    for (const auto& c : cases) {
        ReportData report{"P",
                          {range(2025, 7, 1, 2025, 7, 31), range(2025, 6, 1, 2025, 6, 30)},
                          {line({c.current, c.earlier})}};
        // The formatter passed in is used for the change as well as the figures; the percentage
        // has its own format.
        EXPECT_EQ(report.exportRows(money)[0].cells,
                  (std::vector<std::string>{"Sales", money(c.current), money(c.earlier), c.change, c.percent}))
            << c.current << " against " << c.earlier;
        EXPECT_EQ(report.columnTitles(calendar, "en_AU"),
                  (std::vector<std::string>{"1 Jul 2025 \u2013 31 Jul 2025", "1 Jun 2025 \u2013 30 Jun 2025", "Change",
                                            "Change %"}));
    }
}

TEST_F(ReportDataTest, ExplicitColumnsAndSingleRangesHaveNoChange) {
    // Two cells over one range: debit and credit, not two periods, so no change may be worked out
    // between them.
    ReportData trial{"Trial Balance", {range(2025, 7, 1, 2025, 7, 31)}, {line({20, 0})}};
    trial.columns = std::vector<std::string>{"Debit", "Credit"};
    trial.asAt = true;
    EXPECT_EQ(trial.columnTitles(calendar, "en_AU"), (std::vector<std::string>{"Debit", "Credit"}));
    EXPECT_EQ(trial.exportRows(money)[0].cells, (std::vector<std::string>{"Sales", "$20.00", "$0.00"}));

    ReportData single{"P", {range(2025, 7, 1, 2025, 7, 31)}, {line({20})}};
    EXPECT_EQ(single.columnTitles(calendar, "en_AU"), (std::vector<std::string>{"1 Jul 2025 \u2013 31 Jul 2025"}));
    EXPECT_EQ(single.exportRows(money)[0].cells, (std::vector<std::string>{"Sales", "$20.00"}));

    // A report as at a day shows just the end of each range in its titles. They don't depend on
    // rows, and there are none here.
    ReportData sheet{"B", {range(2025, 6, 1, 2025, 6, 30), range(2024, 6, 1, 2024, 6, 30)}, {}};
    sheet.asAt = true;
    EXPECT_EQ(sheet.columnTitles(calendar, "en_AU"),
              (std::vector<std::string>{"30 Jun 2025", "30 Jun 2024", "Change", "Change %"}));
    EXPECT_TRUE(ReportData{}.columnTitles(calendar, "en_AU").empty());
}

TEST_F(ReportDataTest, SectionsExportTheirLabelOnly) {
    // The section is given a cell of 5 to show that its figures stay out of the export.
    ReportData report{"P", {range(2025, 7, 1, 2025, 7, 31)}, {{"h", ReportRowKind::section, "Revenue", {{5}}}}};
    EXPECT_EQ(report.exportRows(money), (std::vector<ExportRow>{{ReportRowKind::section, {"Revenue"}}}));
}

TEST_F(ReportDataTest, HasFiguresWhenAnyCellIsNotZero) {
    EXPECT_FALSE(ReportData{}.hasFigures());
    ReportData zeros{"P", {}, {line({0, 0}), line({0})}};
    EXPECT_FALSE(zeros.hasFigures());
    // A single negative cent is enough, so the test is for a difference from zero and not for a
    // positive amount.
    zeros.rows.push_back(line({0, -0.01}));
    EXPECT_TRUE(zeros.hasFigures());
}

TEST_F(ReportDataTest, DrillIdentityIgnoresAccountsAndRange) {
    ReportDrill drill{"Revenue", {{"4010", 1}}, range(2025, 7, 1, 2025, 7, 31), "1 Jul 2025 \u2013 31 Jul 2025"};
    // Title, subtitle, side and cash class, joined by bars. The last two are unset here, which
    // leaves the empty places at the end.
    EXPECT_EQ(drill.id(), "Revenue|1 Jul 2025 \u2013 31 Jul 2025||");
    ReportDrill other = drill;
    // Drills that differ in nothing but accounts and range share an id, so the subtitle has to
    // tell periods apart.
    other.accounts = {{"4020", -1}};
    other.range = range(2024, 1, 1, 2024, 1, 1);
    EXPECT_EQ(other.id(), drill.id());
    drill.side = BalanceDirection::credit;
    drill.cash = CashClass::financing;
    EXPECT_EQ(drill.id(), "Revenue|1 Jul 2025 \u2013 31 Jul 2025|credit|financing");
}

TEST_F(ReportDataTest, FixedLinesResolveWithoutTheLedger) {
    // This posting matches the drill's account and range, so falling back to the ledger would give
    // 10 where 0 is expected.
    setJournal({entry(at(2025, 7, 2), {debit("1010", 10), credit("4010", 10)})});
    ReportDrill drill{"Aged", {{"1010", 1}}, range(2025, 7, 1, 2025, 7, 31), ""};
    // An empty list is not the same as none: it is set, so it is the answer.
    drill.fixedLines = std::vector<LedgerLine>{};
    EXPECT_TRUE(engine().resolve(drill).empty());
    EXPECT_EQ(engine().total(drill), 0);
    drill.fixedLines =
        std::vector<LedgerLine>{{Uuid::random(), at(2025, 7, 1), "a", 1.005}, {Uuid::random(), at(2025, 7, 3), "b", 2}};
    EXPECT_EQ(engine().resolve(drill), *drill.fixedLines);
    // The lines come back as given, 1.005 included, while the total is in whole cents: 1.005 + 2
    // is 3.005, which goes up to 3.01.
    EXPECT_DOUBLE_EQ(engine().total(drill), 3.01);
}

}  // namespace
}  // namespace vorstel::testing
