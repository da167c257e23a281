/*
 * Checks when a saved tool result counts as out of date, and that it survives a trip through JSON.
 * Staleness is judged by comparing a stored count with the current one. Decoding accepts a null
 * subject but not missing lines.
 */
#include "finance/ResultSnapshot.h"
#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

TEST(ResultSnapshot, StaleWheneverTheCountMoved) {
    const ResultSnapshot snapshot(Uuid::random(), ToolName::getRunway, std::nullopt, "headline", {}, Date{}, 12);
    EXPECT_FALSE(snapshot.isStale(12));
    EXPECT_TRUE(snapshot.isStale(13));
    // A lower count is stale as well, so the test is for a difference and not for growth.
    EXPECT_TRUE(snapshot.isStale(11));
}

TEST(ResultSnapshot, JsonKeepsTheToolTextAndNeedsTheLines) {
    const ResultSnapshot snapshot(
        Uuid::random(), ToolName::simulateScenario, std::string("a bike"), "Spending $500 ...",
        {CalculationLine("Recorded cash", "$1000", FigureSource::recorded)}, Date{800000000}, 4);
    auto encoded = json::encode(snapshot);
    ASSERT_TRUE(encoded.ok());
    // The tool is written as its name, so renaming it would change what stored snapshots have to
    // match.
    EXPECT_EQ(encoded.value()["tool"], "simulateScenario");
    auto decoded = json::decode<ResultSnapshot>(encoded.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), snapshot);

    json::Json withoutSubject = encoded.value();
    withoutSubject["subject"] = nullptr;
    auto noSubject = json::decode<ResultSnapshot>(withoutSubject);
    ASSERT_TRUE(noSubject.ok());
    EXPECT_FALSE(noSubject.value().subject.has_value());

    // The key is removed altogether: decoding has to fail here and not fill in an empty list.
    json::Json withoutLines = encoded.value();
    withoutLines.erase("lines");
    EXPECT_FALSE(json::decode<ResultSnapshot>(withoutLines).ok());
}

}  // namespace
}  // namespace vorstel
