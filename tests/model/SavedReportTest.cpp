/*
 * Checks how a SavedReport is read from JSON and written back, and that two new reports get
 * different ids. The reading cases start from a small valid document with just the required keys
 * and alter it as needed, while the writing case goes the other way and ends by decoding its own
 * output. Period and compare are stored as display texts, so the tests tie each text to its
 * enumerator. A result is asserted to be ok before its value is read.
 */
#include "model/SavedReport.h"

#include "kit/JsonCoding.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

const char* kReportId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

// Returns a new document on each call, so a test can change keys without affecting another. It
// must stay free of optional keys, because the first test relies on their being absent.
Json minimalReport() {
    return Json{{"id", kReportId},
                {"name", "Monthly P&L"},
                {"kind", "profitAndLoss"},
                {"period", "This month"},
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
    // An optional in a condition tells whether it holds a value, not what the value is, so a text
    // or date that was present but blank or zero would still fail this check.
    EXPECT_FALSE(report->customStart || report->customEnd || report->account || report->group || report->ledgerAccount);
}

TEST(SavedReport, EveryRawValueReadsToItsCase) {
    const std::vector<std::pair<std::string, ReportPeriod>> periods = {
        {"This month", ReportPeriod::thisMonth},
        {"Last month", ReportPeriod::lastMonth},
        {"This quarter", ReportPeriod::thisQuarter},
        {"Financial year", ReportPeriod::financialYear},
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
    Json full = minimalReport();
    full.update(Json{{"customStart", 7.5e8},
                     {"customEnd", 7.6e8},
                     {"account", "Cheque account"},
                     {"group", "Expenses"},
                     {"ledgerAccount", "6100"}});
    // The wrong values are near misses as well as wrong types: "this month" differs from the
    // accepted "This month" only in case, "thisMonth" is the enumerator's name instead of its
    // stored text, and "report-1" is a string but no UUID.
    testing::expectRecordCoding<SavedReport>(
        full, {.required = {"id", "name", "kind", "period", "compare"},
               .optional = {"customStart", "customEnd", "account", "group", "ledgerAccount"},
               .wrong = {{"period", "this month"},
                         {"period", "thisMonth"},
                         {"compare", "none"},
                         {"name", 7},
                         {"id", "report-1"},
                         {"account", 1},
                         {"customStart", "yesterday"}}});
}

TEST(SavedReport, NullOptionalKeysReadAsAbsent) {
    Json input = minimalReport();
    for (const char* key : {"customStart", "customEnd", "account", "group", "ledgerAccount"}) input[key] = nullptr;
    auto report = json::decode<SavedReport>(input);
    ASSERT_TRUE(report.ok()) << report.error().description();
    EXPECT_FALSE(report->customStart || report->customEnd || report->account || report->group || report->ledgerAccount);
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
    // Comparing vectors checks order as well as content, so the keys must come out in this
    // sequence, and none of the five unset optionals may appear, not even as null.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "kind", "period", "compare"}));
    EXPECT_EQ((*bare)["period"], "Custom");
    EXPECT_EQ((*bare)["compare"], "Previous period");

    // The same object is filled in and written again, so its id carries over and the round trip
    // runs with all ten fields set.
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
