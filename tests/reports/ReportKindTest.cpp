// The thirteen report kinds: their index groups and options, and the exact-title lookup that saved
// reports, requests and the assistant's tools rely on.
#include "reports/ReportKind.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

// The expected values are spelled out per kind because neither the group nor the comparison option
// follows from the other: gst is comparable while the rest of its group is not, and the two aged
// reports are not comparable although sales and expenses beside them are.
TEST(ReportKindOptions, GroupsAndOptionsOfEveryKind) {
    struct Case {
        ReportKind kind;
        std::string_view group;
        bool comparable;
    };
    const std::vector<Case> cases{
        {ReportKind::profitAndLoss, "Financial statements", true},
        {ReportKind::balanceSheet, "Financial statements", true},
        {ReportKind::cashFlow, "Financial statements", true},
        {ReportKind::cashSummary, "Financial statements", true},
        {ReportKind::trialBalance, "Accounting & tax", false},
        {ReportKind::generalLedger, "Accounting & tax", false},
        {ReportKind::sales, "Sales & spending", true},
        {ReportKind::expenses, "Sales & spending", true},
        {ReportKind::agedReceivables, "Sales & spending", false},
        {ReportKind::agedPayables, "Sales & spending", false},
        {ReportKind::gst, "Accounting & tax", true},
        {ReportKind::bankReconciliation, "Accounting & tax", false},
        {ReportKind::accountTransactions, "Accounting & tax", false},
    };
    // The table must be as long as the enum's list of cases, so a kind added without a row here
    // fails at once. The assertion stops the test before the loop can pass on an incomplete table.
    ASSERT_EQ(cases.size(), allCases<ReportKind>().size());
    for (const Case& c : cases) {
        const std::string_view title = rawValue(c.kind);
        EXPECT_EQ(group(c.kind), c.group) << title;
        EXPECT_EQ(comparable(c.kind), c.comparable) << title;
        // The account filter has no column in the table: the expected value is computed, true for
        // profitAndLoss and false for the other twelve.
        EXPECT_EQ(hasAccountFilter(c.kind), c.kind == ReportKind::profitAndLoss) << title;
        EXPECT_FALSE(blurb(c.kind).empty()) << title;
    }
    // The order counts too: "Accounting & tax" must come last, although the table above meets it
    // before "Sales & spending".
    EXPECT_EQ(groups(),
              (std::array<std::string_view, 3>{"Financial statements", "Sales & spending", "Accounting & tax"}));
    EXPECT_EQ(blurb(ReportKind::balanceSheet), "What you own and owe, as at a date.");
}

// Each near miss differs from a real title in one way: letter case, "and" for the ampersand, or a
// trailing space. The lookup must neither trim nor fold its input, and an empty text finds no
// kind.
TEST(ReportKindOptions, AKindIsFoundOnlyByItsExactTitle) {
    const std::vector<std::pair<std::string, std::optional<ReportKind>>> cases{
        {"Profit & Loss", ReportKind::profitAndLoss},
        {"profit & loss", std::nullopt},
        {"Profit and Loss", std::nullopt},
        {"Profit & Loss ", std::nullopt},
        {"", std::nullopt},
        {"Bank Reconciliation", ReportKind::bankReconciliation},
        {"Account Transactions", ReportKind::accountTransactions},
    };
    for (const auto& [text, kind] : cases) EXPECT_EQ(enumFromRaw<ReportKind>(text), kind) << text;
}

}  // namespace
}  // namespace vorstel::testing
