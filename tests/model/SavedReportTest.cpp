#include "model/SavedReport.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

const char* kReportId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

Json minimalReport() {
    return Json{{"id", kReportId}, {"name", "Monthly P&L"}, {"kind", "profitAndLoss"}, {"period", "This month"},
                {"compare", "Previous year"}};
}

TEST(SavedReport, ReadsRequiredKeysAndLeavesTheRestAbsent) {
    auto report = json::decode<SavedReport>(minimalReport());
    ASSERT_TRUE(report.ok()) << report.error().description();
    EXPECT_EQ(report->id.text(), kReportId);
    EXPECT_EQ(report->name, "Monthly P&L");
    EXPECT_EQ(report->kind, "profitAndLoss");
    EXPECT_EQ(report->period, ReportPeriod::thisMonth);
    EXPECT_EQ(report->compare, ReportCompare::previousYear);
    EXPECT_FALSE(report->customStart || report->customEnd || report->account || report->group ||
                 report->ledgerAccount);
}

TEST(SavedReport, EveryRawValueReadsToItsCase) {
    const std::vector<std::pair<std::string, ReportPeriod>> periods = {
        {"This month", ReportPeriod::thisMonth},         {"Last month", ReportPeriod::lastMonth},
        {"This quarter", ReportPeriod::thisQuarter},     {"Financial year", ReportPeriod::financialYear},
        {"Custom", ReportPeriod::custom},
    };
    for (const auto& [raw, period] : periods) {
        Json input = minimalReport();
        input["period"] = raw;
        auto report = json::decode<SavedReport>(input);
        ASSERT_TRUE(report.ok()) << raw;
        EXPECT_EQ(report->period, period) << raw;
    }
    const std::vector<std::pair<std::string, ReportCompare>> compares = {
        {"None", ReportCompare::none},
        {"Previous period", ReportCompare::previousPeriod},
        {"Previous year", ReportCompare::previousYear},
    };
    for (const auto& [raw, compare] : compares) {
        Json input = minimalReport();
        input["compare"] = raw;
        auto report = json::decode<SavedReport>(input);
        ASSERT_TRUE(report.ok()) << raw;
        EXPECT_EQ(report->compare, compare) << raw;
    }
}

TEST(SavedReport, RefusesMissingNullMistypedOrUnknownValues) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* failingPath;
    };
    const std::vector<Case> cases = {
        {"no id", [](Json& j) { j.erase("id"); }, "SavedReport.id"},
        {"no name", [](Json& j) { j.erase("name"); }, "SavedReport.name"},
        {"no kind", [](Json& j) { j.erase("kind"); }, "SavedReport.kind"},
        {"no period", [](Json& j) { j.erase("period"); }, "SavedReport.period"},
        {"no compare", [](Json& j) { j.erase("compare"); }, "SavedReport.compare"},
        {"null compare", [](Json& j) { j["compare"] = nullptr; }, "SavedReport.compare"},
        {"period in other case", [](Json& j) { j["period"] = "this month"; }, "SavedReport.period"},
        {"period as case name", [](Json& j) { j["period"] = "thisMonth"; }, "SavedReport.period"},
        {"compare as case name", [](Json& j) { j["compare"] = "none"; }, "SavedReport.compare"},
        {"name as number", [](Json& j) { j["name"] = 7; }, "SavedReport.name"},
        {"id not a uuid", [](Json& j) { j["id"] = "report-1"; }, "SavedReport.id"},
        {"account as number", [](Json& j) { j["account"] = 1; }, "SavedReport.account"},
        {"custom start as text", [](Json& j) { j["customStart"] = "yesterday"; }, "SavedReport.customStart"},
    };
    for (const auto& c : cases) {
        Json input = minimalReport();
        c.change(input);
        auto report = json::decode<SavedReport>(input);
        ASSERT_FALSE(report.ok()) << c.name;
        EXPECT_EQ(report.error().path, c.failingPath) << c.name;
    }
}

TEST(SavedReport, NullOptionalKeysReadAsAbsent) {
    Json input = minimalReport();
    for (const char* key : {"customStart", "customEnd", "account", "group", "ledgerAccount"}) input[key] = nullptr;
    auto report = json::decode<SavedReport>(input);
    ASSERT_TRUE(report.ok()) << report.error().description();
    EXPECT_FALSE(report->customStart || report->customEnd || report->account || report->group ||
                 report->ledgerAccount);
}

TEST(SavedReport, WritingLeavesAbsentOptionalsOutAndRoundTrips) {
    SavedReport report;
    report.name = "Quarter by account";
    report.kind = "generalLedger";
    report.period = ReportPeriod::custom;
    report.compare = ReportCompare::previousPeriod;

    auto bare = json::encode(report);
    ASSERT_TRUE(bare.ok());
    std::vector<std::string> keys;
    for (auto it = bare->begin(); it != bare->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "kind", "period", "compare"}));
    EXPECT_EQ((*bare)["period"], "Custom");
    EXPECT_EQ((*bare)["compare"], "Previous period");

    report.customStart = Date::fromReferenceSeconds(7.5e8);
    report.customEnd = Date::fromReferenceSeconds(7.6e8);
    report.account = "Cheque account";
    report.group = "Expenses";
    report.ledgerAccount = "6100";
    auto full = json::encode(report);
    ASSERT_TRUE(full.ok());
    auto back = json::decode<SavedReport>(*full);
    ASSERT_TRUE(back.ok()) << back.error().description();
    EXPECT_EQ(*back, report);
}

TEST(SavedReport, NewDefinitionsGetTheirOwnIdentity) {
    SavedReport first;
    SavedReport second;
    EXPECT_FALSE(first.id.isNil());
    EXPECT_NE(first.id, second.id);
}

}  // namespace
}  // namespace vorstel
