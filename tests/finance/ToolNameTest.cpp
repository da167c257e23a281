/*
 * Checks how tool names, structured tool calls and pending tool calls are written as JSON and read
 * back. The tests build from the inside out: the raw text of a tool, then a call that pairs a tool
 * with text arguments, then a pending call that wraps such a call with a question kind, an awaited
 * argument and an optional amount. They either encode a value, look at its keys and decode it
 * again, or feed literal JSON to the decoder and check whether it succeeds. No state is shared
 * between tests, so they can run in any order.
 */
#include "finance/PendingToolCall.h"
#include "finance/StructuredToolCall.h"
#include "finance/ToolName.h"
#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel {
namespace {

// The raw texts are a stored format (saved conversations), so the full list is pinned here.
TEST(ToolName, SeventeenToolsInDeclarationOrder) {
    // Position matters as well as spelling, because the loop below compares by index. A tool
    // inserted in the middle of the enum shifts the later entries and must be inserted here at the
    // same place.
    const std::vector<std::string> expected = {
        "getSafeToSpend",
        "getCurrentCash",
        "getTaxReserve",
        "getUpcomingBills",
        "getMoneyOwed",
        "getRevenue",
        "getExpenses",
        "compareSpending",
        "getLargestExpenseChanges",
        "getLargestExpenses",
        "getRecurringSubscriptions",
        "findTransactions",
        "addTransaction",
        "correctTransactionCategory",
        "simulateScenario",
        "diagnoseCashTightness",
        "getRunway",
    };
    const auto tools = toolname::allCases();
    // This has to be an ASSERT: the loop runs to tools.size() but also indexes expected, so a
    // longer tool list would read past its end.
    ASSERT_EQ(tools.size(), expected.size());
    for (std::size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(toolname::rawValue(tools[i]), expected[i]) << "position " << i;
        // Checking the reverse lookup too proves that no two tools share a raw text, since one of
        // them would then read back as the other.
        EXPECT_EQ(toolname::fromRaw(expected[i]), tools[i]) << expected[i];
    }
}

TEST(ToolName, ReadsOnlyTheExactRawText) {
    EXPECT_EQ(toolname::fromRaw("getRunway"), ToolName::getRunway);
    // Each text is a near miss: another letter case, a space at either end, nothing at all, or
    // only part of the name. Reading therefore neither trims nor folds case.
    for (const char* text : {"getrunway", "getRunway ", " getRunway", "GetRunway", "", "runway"})
        EXPECT_FALSE(toolname::fromRaw(text).has_value()) << '"' << text << '"';
}

TEST(ToolName, OnlyTheTwoBookChangingToolsChangeTheBooks) {
    for (auto tool : toolname::allCases()) {
        // The two tools are spelled out rather than derived, so a further tool that changes the
        // books fails here until it is added on purpose.
        const bool expected = tool == ToolName::addTransaction || tool == ToolName::correctTransactionCategory;
        EXPECT_EQ(toolname::changesBooks(tool), expected) << toolname::rawValue(tool);
    }
}

TEST(ToolName, JsonIsTheRawTextAndOtherTextsFail) {
    auto encoded = json::encode(ToolName::getMoneyOwed);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value(), json::Json("getMoneyOwed"));
    EXPECT_FALSE(json::decode<ToolName>(json::Json("getmoneyowed")).ok());
    // A number must give a failed result and not be taken as a position in the enum.
    EXPECT_FALSE(json::decode<ToolName>(json::Json(3)).ok());
}

TEST(StructuredToolCall, RequiresBothKeysAndStringArguments) {
    struct Case {
        const char* name;
        const char* json;
        bool decodes;
    };
    // This decoder is stricter than ToolSchemas::parseToolCall, which accepts a missing or null
    // "arguments" as empty. Here the key must be present and hold an object, and 30 is refused
    // where "30" is accepted, because values are not converted to text.
    const Case cases[] = {
        {"no arguments key", R"({"tool": "getRunway"})", false},
        {"null arguments", R"({"tool": "getRunway", "arguments": null})", false},
        {"no tool key", R"({"arguments": {}})", false},
        {"unknown tool", R"({"tool": "getrunway", "arguments": {}})", false},
        {"number argument", R"({"tool": "getSafeToSpend", "arguments": {"horizonDays": 30}})", false},
        {"bool argument", R"({"tool": "getSafeToSpend", "arguments": {"flag": true}})", false},
        {"arguments as array", R"({"tool": "getSafeToSpend", "arguments": ["30"]})", false},
        {"empty arguments", R"({"tool": "getRunway", "arguments": {}})", true},
        {"text arguments", R"({"tool": "getSafeToSpend", "arguments": {"horizonDays": "30"}})", true},
    };
    for (const auto& c : cases) {
        auto decoded = json::decodeText<StructuredToolCall>(c.json);
        EXPECT_EQ(decoded.ok(), c.decodes) << c.name;
    }
    auto empty = json::decodeText<StructuredToolCall>(R"({"tool": "getRunway", "arguments": {}})");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value().tool, ToolName::getRunway);
    EXPECT_TRUE(empty.value().arguments.empty());
}

TEST(StructuredToolCall, RoundTripsThroughJson) {
    // The spaces around the merchant and its accented letter show that argument text survives
    // unchanged, without trimming or loss of non-ASCII characters.
    const StructuredToolCall call(ToolName::addTransaction,
                                  {{"amount", "12.50"}, {"merchant", " Café "}, {"type", "expense"}});
    auto encoded = json::encode(call);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value()["tool"], "addTransaction");
    EXPECT_EQ(encoded.value()["arguments"]["merchant"], " Café ");
    auto decoded = json::decode<StructuredToolCall>(encoded.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), call);
}

TEST(StructuredToolCall, EqualityIgnoresArgumentOrderButNotLetterCase) {
    // Both the top-level keys and the arguments are swapped between the two texts, so equality
    // must rest on content and not on the order in which keys were read.
    auto first = json::decodeText<StructuredToolCall>(
        R"({"tool": "findTransactions", "arguments": {"query": "Coffee", "limit": "3"}})");
    auto second = json::decodeText<StructuredToolCall>(
        R"({"arguments": {"limit": "3", "query": "Coffee"}, "tool": "findTransactions"})");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value(), second.value());

    // Only the case of the query value differs from the first call, and that is enough to make
    // them unequal.
    const StructuredToolCall lower(ToolName::findTransactions, {{"query", "coffee"}, {"limit", "3"}});
    EXPECT_NE(first.value(), lower);
    const StructuredToolCall otherTool(ToolName::getRunway, first.value().arguments);
    EXPECT_NE(first.value(), otherTool);
    // An extra key counts even when its value is empty, so a key with "" is not the same as a key
    // left out.
    const StructuredToolCall extraArgument(ToolName::findTransactions,
                                           {{"query", "Coffee"}, {"limit", "3"}, {"x", ""}});
    EXPECT_NE(first.value(), extraArgument);
}

TEST(PendingToolCall, AbsentClaimedFundsIsLeftOutAndReadsBackEqual) {
    const PendingToolCall pending(StructuredToolCall(ToolName::simulateScenario, {{"description", "bike"}}),
                                  PendingQuestion::argument, "hypotheticalExpense", std::nullopt);
    auto encoded = json::encode(pending);
    ASSERT_TRUE(encoded.ok());
    // An absent amount leaves the key out altogether instead of writing null. The decoder has to
    // accept the missing key for the round trip below to hold.
    EXPECT_FALSE(encoded.value().contains("claimedFunds"));
    EXPECT_EQ(encoded.value()["kind"], "argument");
    EXPECT_EQ(encoded.value()["awaiting"], "hypotheticalExpense");
    auto decoded = json::decode<PendingToolCall>(encoded.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), pending);
}

TEST(PendingToolCall, ClaimedFundsOfZeroDiffersFromNone) {
    // Both pending calls share this call, so the amount is the only thing that can make them
    // differ.
    const StructuredToolCall call(ToolName::simulateScenario, {});
    const PendingToolCall none(call, PendingQuestion::outsideSavings, "availableFunds", std::nullopt);
    const PendingToolCall zero(call, PendingQuestion::outsideSavings, "availableFunds", 0.0);
    // Zero is a real answer and nullopt means that none was given. Code that tests the amount for
    // being nonzero, rather than for being present, would merge the two.
    EXPECT_NE(none, zero);
    auto encoded = json::encode(zero);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value()["claimedFunds"], 0.0);
    auto decoded = json::decode<PendingToolCall>(encoded.value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), zero);
}

TEST(PendingToolCall, DecodingFailsOnMissingKeysOrUnknownKind) {
    struct Case {
        const char* name;
        const char* json;
        bool decodes;
    };
    const char* call = R"({"tool": "addTransaction", "arguments": {"merchant": "Bunnings"}})";
    // Each text below is the complete one with a single part removed or altered, so a failed case
    // points at one rule.
    const std::string good = std::string(R"({"call": )") + call + R"(, "kind": "bufferChoice", "awaiting": "amount"})";
    const std::string withFunds = std::string(R"({"call": )") + call +
                                  R"(, "kind": "amountMeaning", "awaiting": "amount", "claimedFunds": 250.5})";
    const std::string noKind = std::string(R"({"call": )") + call + R"(, "awaiting": "amount"})";
    // Only the capital letter differs from the valid kind "argument", so kinds are matched
    // exactly, as tool names are.
    const std::string badKind = std::string(R"({"call": )") + call + R"(, "kind": "Argument", "awaiting": "amount"})";
    const std::string noAwaiting = std::string(R"({"call": )") + call + R"(, "kind": "argument"})";
    // The strict rule for a structured call carries over: without its "arguments" key the inner
    // call fails, and the whole pending call fails with it.
    const std::string badCall = R"({"call": {"tool": "addTransaction"}, "kind": "argument", "awaiting": "amount"})";
    // The table holds bare pointers into the strings above, which must stay named locals that
    // outlive the loop. A temporary's c_str() would dangle.
    const Case cases[] = {
        {"complete", good.c_str(), true},
        {"with claimed funds", withFunds.c_str(), true},
        {"no kind", noKind.c_str(), false},
        {"kind in other case", badKind.c_str(), false},
        {"no awaiting", noAwaiting.c_str(), false},
        {"call without arguments", badCall.c_str(), false},
        {"no call", R"({"kind": "argument", "awaiting": "amount"})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(json::decodeText<PendingToolCall>(c.json).ok(), c.decodes) << c.name;

    auto decoded = json::decodeText<PendingToolCall>(withFunds);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().kind, PendingQuestion::amountMeaning);
    // The ASSERT guards the dereference below, since reading an empty optional is undefined
    // behaviour.
    ASSERT_TRUE(decoded.value().claimedFunds.has_value());
    EXPECT_DOUBLE_EQ(*decoded.value().claimedFunds, 250.5);
}

}  // namespace
}  // namespace vorstel
