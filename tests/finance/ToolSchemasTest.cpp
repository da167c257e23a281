/*
 * Checks the path a model's tool call takes through ToolSchemas, along with the prompt texts that
 * tell the model which tools exist. Text is read as numbers, arguments are validated or lead to a
 * question, figures in a user's message become claims, and amounts that no claim backs are removed
 * from a call. Replies are parsed into calls, and the prompts are compared with files on disk.
 * Most tests are tables of named cases run through one function, so a new rule usually needs only
 * a new row. The steps are tested separately and can differ on the same input: an amount that
 * reads as a number may still be refused by validation.
 */
#include "finance/ToolSchemas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using Schemas = ToolSchemas;

TEST(ToolSchemasReading, WholeNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The whole text must be a number, with one optional sign and nothing else around it. Both
    // ends of the 64-bit range read exactly, while 9223372036854775808, one above the maximum,
    // gives no value instead of being clamped or wrapped.
    const Case cases[] = {
        {"30", 30},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {" 30", std::nullopt},
        {"30 ", std::nullopt},
        {"30.0", std::nullopt},
        {"1,000", std::nullopt},
        {"ten", std::nullopt},
        {"--3", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is no ASCII digit
    };
    for (const auto& c : cases) EXPECT_EQ(Schemas::wholeNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ToolSchemasReading, DecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Reading is wider than what validation lets through: "0x10" reads as 16 and "1e3" as 1000
    // here, yet both are refused as the amount of addTransaction. Leading whitespace is refused
    // explicitly, although strtod-style functions would skip it.
    const Case cases[] = {
        {"12.50", 12.5},
        {"-200", -200},
        {"+3", 3},
        {".5", 0.5},
        {"1e3", 1000},
        {"0x10", 16},
        {"0", 0},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"\t12", std::nullopt},
        {"12 ", std::nullopt},
        {"1,200", std::nullopt},
        {"$12", std::nullopt},
        {"12,5", std::nullopt},
        {"abc", std::nullopt},
        {"1e999", std::nullopt},   // overflows
        {"1e-999", std::nullopt},  // underflows to zero
    };
    for (const auto& c : cases) EXPECT_EQ(Schemas::decimalNumber(c.text), c.value) << '"' << c.text << '"';

    // Infinity and NaN read successfully, so callers that need a finite amount must check for that
    // themselves. NaN cannot stand in the table because it never compares equal, not even to
    // itself.
    auto infinity = Schemas::decimalNumber("infinity");
    ASSERT_TRUE(infinity.has_value());
    EXPECT_TRUE(std::isinf(*infinity));
    auto nan = Schemas::decimalNumber("nan");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    // A tiny value that is not zero still reads.
    EXPECT_TRUE(Schemas::decimalNumber("1e-310").has_value());
}

// The expected validity is not stored separately but follows from whether an error is present, so
// a row cannot contradict itself.
struct ValidationCase {
    const char* name;
    ToolName tool;
    ToolArguments arguments;
    std::optional<std::string> error;  // absent: valid
};

TEST(ToolSchemasValidate, RefusalsAndAcceptances) {
    // A horizon must lie from 1 to 365. "horizonDays" is used if it reads as a whole number,
    // otherwise "days" is tried: "10" with days "400" passes, but "ten" with days "400" falls back
    // to 400 and is refused. If neither can be read, the horizon counts as not given, which is
    // valid, so " 400" passes although 400 would not.
    const std::string horizon(Schemas::kHorizonOutOfRange);
    // This message covers a missing amount as well as a bad one. Only plain decimal notation is
    // accepted, so hexadecimal, exponents, separators, "nan" and "inf" are refused. The amount
    // must also come to at least one cent once rounded: 0.004 is 0.4 of a cent and is refused,
    // while ".5" passes.
    const std::string amount(Schemas::kInvalidAmount);
    // The merchant is checked after the amount, so a call lacking both reports the amount. A
    // merchant made up only of whitespace, including a newline, counts as missing.
    const std::string merchant(Schemas::kMissingMerchant);
    // Unlike the merchant, a category of spaces passes; only an absent or empty one is refused.
    const std::string category(Schemas::kMissingCategory);
    // Used when a scenario has no readable expense or income. "five hundred" does not read as a
    // number and so counts as not given, whereas "0" does read and is accepted.
    const std::string simulation(Schemas::kMissingSimulationAmount);
    // The period is optional, but once present it must match a known text exactly. An empty text
    // is therefore refused, although leaving the key out is fine.
    const std::string period(Schemas::kUnknownPeriod);
    // The limit is inclusive: 10000000 passes and 10000000.01, one cent more, is refused with this
    // message instead of the general amount one.
    const std::string tooLarge(Schemas::kAmountTooLarge);
    // The type is optional and matched without regard to case, so "INCOME" passes. An empty type
    // is refused and not treated as absent.
    const std::string type(Schemas::kUnknownType);
    // A date must exist in the calendar, not merely have the right shape: 2024-02-29 passes, while
    // 2025-02-29 fails because 2025 is no leap year. Years before 1900 and a trailing time are
    // refused too.
    const std::string date(Schemas::kInvalidDate);
    // Used when a scenario amount does read as a number but is negative, infinite or far too
    // large. Optional amounts such as availableFunds and bufferOverride are held to it even when
    // the expense itself is fine.
    const std::string scenario(Schemas::kInvalidScenarioAmount);
    // The case uses getRunway with a "note" argument, so the length limit applies even to a tool
    // and a key that have no rule of their own in this table.
    const std::string tooLong(Schemas::kArgumentTooLong);
    using T = ToolName;
    // The last row marks the boundary of these rules: getLargestExpenses passes with a negative
    // limit and a horizon of 0, so a horizon is checked only for tools that use it.
    const std::vector<ValidationCase> cases = {
        {"no horizon", T::getSafeToSpend, {}, std::nullopt},
        {"horizon 365", T::getSafeToSpend, {{"horizonDays", "365"}}, std::nullopt},
        {"horizon 1", T::getSafeToSpend, {{"horizonDays", "1"}}, std::nullopt},
        {"horizon 366", T::getSafeToSpend, {{"horizonDays", "366"}}, horizon},
        {"horizon 0", T::getSafeToSpend, {{"horizonDays", "0"}}, horizon},
        {"horizon -5", T::getSafeToSpend, {{"horizonDays", "-5"}}, horizon},
        {"days alone out of range", T::getSafeToSpend, {{"days", "400"}}, horizon},
        {"horizonDays wins over days", T::getUpcomingBills, {{"horizonDays", "10"}, {"days", "400"}}, std::nullopt},
        {"words fall back to days", T::getUpcomingBills, {{"horizonDays", "ten"}, {"days", "400"}}, horizon},
        {"decimal horizon is none", T::getUpcomingBills, {{"horizonDays", "30.5"}}, std::nullopt},
        {"leading space is none", T::getUpcomingBills, {{"horizonDays", " 400"}}, std::nullopt},
        {"too many digits is none", T::getUpcomingBills, {{"horizonDays", "99999999999999999999"}}, std::nullopt},
        {"add: good", T::addTransaction, {{"amount", "12.50"}, {"merchant", "Bunnings"}}, std::nullopt},
        {"add: separator", T::addTransaction, {{"amount", "1,200"}, {"merchant", "Bunnings"}}, amount},
        {"add: zero", T::addTransaction, {{"amount", "0"}, {"merchant", "Bunnings"}}, amount},
        {"add: negative", T::addTransaction, {{"amount", "-4"}, {"merchant", "Bunnings"}}, amount},
        {"add: not a number", T::addTransaction, {{"amount", "nan"}, {"merchant", "Bunnings"}}, amount},
        {"add: infinite", T::addTransaction, {{"amount", "inf"}, {"merchant", "Bunnings"}}, amount},
        {"add: no amount", T::addTransaction, {{"merchant", "Bunnings"}}, amount},
        {"add: blank merchant", T::addTransaction, {{"amount", "12.50"}, {"merchant", "  \n"}}, merchant},
        {"add: no merchant", T::addTransaction, {{"amount", "12.50"}}, merchant},
        {"add: amount message wins", T::addTransaction, {{"amount", "0"}}, amount},
        {"add: hexadecimal", T::addTransaction, {{"amount", "0x10"}, {"merchant", "Bunnings"}}, amount},
        {"add: exponent", T::addTransaction, {{"amount", "1e3"}, {"merchant", "Bunnings"}}, amount},
        {"add: 1e308", T::addTransaction, {{"amount", "1e308"}, {"merchant", "Bunnings"}}, amount},
        {"add: under half a cent", T::addTransaction, {{"amount", "0.004"}, {"merchant", "Bunnings"}}, amount},
        {"add: two points", T::addTransaction, {{"amount", "1.2.3"}, {"merchant", "Bunnings"}}, amount},
        {"add: ten million", T::addTransaction, {{"amount", "10000000"}, {"merchant", "Bunnings"}}, std::nullopt},
        {"add: above ten million", T::addTransaction, {{"amount", "10000000.01"}, {"merchant", "Bunnings"}}, tooLarge},
        {"add: a point first", T::addTransaction, {{"amount", ".5"}, {"merchant", "Bunnings"}}, std::nullopt},
        {"add: income", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"type", "INCOME"}}, std::nullopt},
        {"add: out", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"type", "out"}}, std::nullopt},
        {"add: revenue is no type", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"type", "revenue"}}, type},
        {"add: empty type", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"type", ""}}, type},
        {"add: a date", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"date", "2026-05-01"}}, std::nullopt},
        {"add: leap day",
         T::addTransaction,
         {{"amount", "5"}, {"merchant", "A"}, {"date", "2024-02-29"}},
         std::nullopt},
        {"add: no leap day", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"date", "2025-02-29"}}, date},
        {"add: before 1900", T::addTransaction, {{"amount", "5"}, {"merchant", "A"}, {"date", "1899-12-31"}}, date},
        {"add: a time too",
         T::addTransaction,
         {{"amount", "5"}, {"merchant", "A"}, {"date", "2026-05-01T10:00"}},
         date},
        {"any: a 100,000-character argument", T::getRunway, {{"note", std::string(100'000, 'x')}}, tooLong},
        {"category: present", T::correctTransactionCategory, {{"newCategory", "Travel"}}, std::nullopt},
        {"category: spaces pass", T::correctTransactionCategory, {{"newCategory", "   "}}, std::nullopt},
        {"category: empty", T::correctTransactionCategory, {{"newCategory", ""}}, category},
        {"category: missing", T::correctTransactionCategory, {{"transactionId", "x"}}, category},
        {"what-if: negative income", T::simulateScenario, {{"hypotheticalIncome", "-200"}}, scenario},
        {"what-if: infinite funds",
         T::simulateScenario,
         {{"hypotheticalExpense", "5"}, {"availableFunds", "inf"}},
         scenario},
        {"what-if: 1e308", T::simulateScenario, {{"hypotheticalExpense", "1e308"}}, scenario},
        {"what-if: negative buffer",
         T::simulateScenario,
         {{"hypotheticalExpense", "5"}, {"bufferOverride", "-1"}},
         scenario},
        {"what-if: zero expense", T::simulateScenario, {{"hypotheticalExpense", "0"}}, std::nullopt},
        {"what-if: none", T::simulateScenario, {{"description", "a bike"}}, simulation},
        {"what-if: words", T::simulateScenario, {{"hypotheticalExpense", "five hundred"}}, simulation},
        {"revenue: no period", T::getRevenue, {}, std::nullopt},
        {"revenue: last month", T::getRevenue, {{"period", "lastMonth"}}, std::nullopt},
        {"expenses: this year", T::getExpenses, {{"period", "thisYear"}}, std::nullopt},
        {"expenses: this month", T::getExpenses, {{"period", "thisMonth"}}, std::nullopt},
        {"revenue: unknown period", T::getRevenue, {{"period", "lastWeek"}}, period},
        {"expenses: other case", T::getExpenses, {{"period", "ThisMonth"}}, period},
        {"expenses: empty period", T::getExpenses, {{"period", ""}}, period},
        {"other tools never refuse", T::getLargestExpenses, {{"limit", "-3"}, {"horizonDays", "0"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const ToolValidationResult verdict = Schemas::validate(c.tool, c.arguments);
        // Both fields are checked so that they cannot drift apart: a valid verdict carries no
        // error, and a refused one carries the exact message.
        EXPECT_EQ(verdict.isValid, !c.error.has_value()) << c.name;
        EXPECT_EQ(verdict.error, c.error) << c.name;
    }
}

TEST(ToolSchemasValidate, MutatingAndConfirmationFlags) {
    // isMutating follows from the tool alone and stays true for refused and valid arguments alike.
    // requiresConfirmation depends on the verdict as well, and is set for a refused addTransaction
    // but not for a refused category correction.
    const auto addRefused = Schemas::validate(ToolName::addTransaction, {});
    EXPECT_TRUE(addRefused.isMutating);
    EXPECT_TRUE(addRefused.requiresConfirmation);
    const auto addValid = Schemas::validate(ToolName::addTransaction, {{"amount", "5"}, {"merchant", "Shell"}});
    EXPECT_TRUE(addValid.isMutating);
    EXPECT_FALSE(addValid.requiresConfirmation);
    const auto correctRefused = Schemas::validate(ToolName::correctTransactionCategory, {});
    EXPECT_TRUE(correctRefused.isMutating);
    EXPECT_FALSE(correctRefused.requiresConfirmation);
    // The loop ties validation to toolname::changesBooks: a tool that does not change the books
    // must never be reported as mutating. The two that do are covered above.
    for (auto tool : toolname::allCases()) {
        if (toolname::changesBooks(tool)) continue;
        EXPECT_FALSE(Schemas::validate(tool, {}).isMutating) << toolname::rawValue(tool);
    }
}

TEST(ToolSchemasClarification, AsksOnlyForAMissingPositiveAmount) {
    using C = Schemas::Clarification;
    // The first field names the argument the answer will fill, and the second is the question put
    // to the user.
    const C amount{"amount", "How much was it?"};
    const C expense{"hypotheticalExpense", "How much would you spend?"};
    struct Case {
        const char* name;
        ToolName tool;
        ToolArguments arguments;
        std::optional<C> expected;
    };
    // A question is asked when no positive amount can be read, which differs from validation in
    // two ways. An expense of "0" is valid there but asked about here, and "nan" counts as given
    // here but is refused there. For a scenario either amount is enough: expense "0" with income
    // "50" asks nothing, and when both are lacking the question is about the expense.
    const std::vector<Case> cases = {
        {"add: no amount", ToolName::addTransaction, {}, amount},
        {"add: zero", ToolName::addTransaction, {{"amount", "0"}}, amount},
        {"add: words", ToolName::addTransaction, {{"amount", "lots"}}, amount},
        {"add: positive", ToolName::addTransaction, {{"amount", "9"}}, std::nullopt},
        {"add: nan counts as given", ToolName::addTransaction, {{"amount", "nan"}}, std::nullopt},
        {"what-if: zero and words",
         ToolName::simulateScenario,
         {{"hypotheticalExpense", "0"}, {"hypotheticalIncome", "abc"}},
         expense},
        {"what-if: income given",
         ToolName::simulateScenario,
         {{"hypotheticalExpense", "0"}, {"hypotheticalIncome", "50"}},
         std::nullopt},
        {"what-if: nothing", ToolName::simulateScenario, {}, expense},
        {"other tool", ToolName::getSafeToSpend, {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Schemas::clarification(c.tool, c.arguments), c.expected) << c.name;
}

// Stands in for the real reader and ignores the message, so these tests cover what claims() does
// with a reading and not how figures are found in text.
class ScriptedAmounts final : public StatedAmountReader {
public:
    std::set<double> figures;
    // Empty by default, which stands for a message whose meaning is unclear.
    std::optional<AmountRole> role;
    std::set<double> statedAmounts(std::string_view) const override { return figures; }
    std::optional<AmountRole> classifyStatedAmount(std::string_view) const override { return role; }
};

TEST(ToolSchemasClaims, OneStatedFigureBecomesOneAcceptedClaim) {
    ScriptedAmounts reader;
    // The clock is fixed at a known moment so that the claim's statedAt can be compared exactly.
    FakeClock clock(Date{800000000});
    reader.figures = {1200};
    reader.role = AmountRole::availableFunds;
    const std::string message = "I have $1,200 in the bank";
    auto claims = Schemas::claims(message, AmountRole::purchasePrice, reader, clock);
    // The ASSERT stops the test before claims[0] is read from an empty list.
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_DOUBLE_EQ(claims[0].value, 1200);
    EXPECT_EQ(claims[0].role, AmountRole::availableFunds);  // the message's own reading wins
    EXPECT_EQ(claims[0].source, ClaimSource::userStatement);
    EXPECT_EQ(claims[0].status, ClaimStatus::accepted);
    EXPECT_EQ(claims[0].quote, message);
    EXPECT_EQ(claims[0].statedAt, clock.now());
    EXPECT_FALSE(claims[0].id.isNil());
}

TEST(ToolSchemasClaims, UnclearOrSeveralFiguresMakeNoClaim) {
    ScriptedAmounts reader;
    FakeClock clock;
    // No role is set, so the default passed to claims() decides. With purchasePrice as the
    // default, 40 becomes one claim; with no default its role is unknown and no claim is made.
    reader.figures = {40};
    auto withDefault = Schemas::claims("what about 40", AmountRole::purchasePrice, reader, clock);
    ASSERT_EQ(withDefault.size(), 1u);
    EXPECT_EQ(withDefault[0].role, AmountRole::purchasePrice);
    EXPECT_TRUE(Schemas::claims("what about 40", std::nullopt, reader, clock).empty());

    // The role is now clear, so the second figure alone is what prevents a claim: nothing says
    // whether 40 or 60 is meant.
    reader.figures = {40, 60};
    reader.role = AmountRole::purchasePrice;
    EXPECT_TRUE(Schemas::claims("40 or 60", std::nullopt, reader, clock).empty());
    // A default role does not create a claim by itself; without a figure the result stays empty.
    reader.figures.clear();
    EXPECT_TRUE(Schemas::claims("nothing here", AmountRole::income, reader, clock).empty());
}

// Builds a claim that is usable by default, being an accepted user statement, so that each case
// states only what makes its claim different.
AmountClaim claim(double value, AmountRole role, ClaimSource source = ClaimSource::userStatement,
                  ClaimStatus status = ClaimStatus::accepted) {
    return AmountClaim(Uuid::random(), value, role, source, status, std::nullopt, Date{});
}

TEST(ToolSchemasGrounding, KeepsOnlyAmountsAUsableClaimBacks) {
    // The amount lies between whole cents to test the tolerance. Claims of 50 and 49.99 are each
    // about 0.005 away and back it, while 50.02 is about 0.025 away and does not.
    const StructuredToolCall call(ToolName::addTransaction, {{"amount", "49.995"}, {"merchant", "Bunnings"}});
    struct Case {
        const char* name;
        std::vector<AmountClaim> claims;
        bool keepsAmount;
    };
    // A matching value is not enough: the claim must also have the role the argument stands for,
    // must not be disputed, and must not come from the assistant itself, or the model could back
    // its own figures. One fitting claim among several is sufficient.
    const std::vector<Case> cases = {
        {"accepted user claim of 50", {claim(50, AmountRole::purchasePrice)}, true},
        {"claim of 50.02", {claim(50.02, AmountRole::purchasePrice)}, false},
        {"other role", {claim(50, AmountRole::availableFunds)}, false},
        {"disputed", {claim(50, AmountRole::purchasePrice, ClaimSource::userStatement, ClaimStatus::disputed)}, false},
        {"assistant's own", {claim(50, AmountRole::purchasePrice, ClaimSource::assistantClaim)}, false},
        {"ledger record", {claim(50, AmountRole::purchasePrice, ClaimSource::ledgerRecord)}, true},
        {"no claims", {}, false},
        {"second claim backs it",
         {claim(10, AmountRole::purchasePrice), claim(49.99, AmountRole::purchasePrice)},
         true},
    };
    for (const auto& c : cases) {
        // The same call is used for each case, so grounding must return a new call and leave its
        // input as it was.
        const StructuredToolCall grounded = Schemas::groundedArguments(call, c.claims);
        EXPECT_EQ(grounded.tool, call.tool) << c.name;
        EXPECT_EQ(grounded.arguments.count("amount"), c.keepsAmount ? 1u : 0u) << c.name;
        // The merchant is not an amount, so it stays whatever the claims say.
        EXPECT_EQ(grounded.arguments.at("merchant"), "Bunnings") << c.name;
        // at() throws when the key is missing, so the text is read only where it should remain. It
        // must still be "49.995" and not the claim's 50: a claim confirms the argument without
        // rewriting it.
        if (c.keepsAmount) {
            EXPECT_EQ(grounded.arguments.at("amount"), "49.995") << c.name;
        }
    }
}

TEST(ToolSchemasGrounding, EachAmountArgumentNeedsAClaimOfItsRole) {
    const StructuredToolCall call(ToolName::simulateScenario, {{"hypotheticalExpense", "800"},
                                                               {"hypotheticalIncome", "100"},
                                                               {"availableFunds", "lots"},
                                                               {"bufferOverride", "500"},
                                                               {"description", "a laptop"}});
    // 800 and 500 match claims of the purchase and buffer roles and stay. The income of 100 has a
    // claim of the same value, but as a purchase price, so it is dropped. availableFunds is
    // dropped as well, because "lots" is not a number and nothing can back it.
    const std::vector<AmountClaim> claims = {claim(800, AmountRole::purchasePrice), claim(500, AmountRole::buffer),
                                             claim(100, AmountRole::purchasePrice)};
    const StructuredToolCall grounded = Schemas::groundedArguments(call, claims);
    const ToolArguments expected = {{"hypotheticalExpense", "800"},
                                    {"bufferOverride", "500"},
                                    {"description", "a laptop"}};
    EXPECT_EQ(grounded.arguments, expected);
}

TEST(ToolSchemasParse, ReadsTheObjectInsideProse) {
    // The reply wraps the object in a sentence, a code fence and a closing full stop, all of which
    // must be skipped.
    auto call = Schemas::parseToolCall(
        "Sure, here it is:\n```json\n{\"tool\": \"getSafeToSpend\", \"arguments\": {\"horizonDays\": \"14\"}}\n```.");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->tool, ToolName::getSafeToSpend);
    EXPECT_EQ(call->arguments, (ToolArguments{{"horizonDays", "14"}}));

    // More lenient than decoding a StructuredToolCall: a missing or null "arguments" becomes an
    // empty map, and unknown keys such as "why" are ignored.
    for (const char* reply : {R"({"tool": "getRunway"})", R"({"tool": "getRunway", "arguments": null, "why": 3})"}) {
        auto bare = Schemas::parseToolCall(reply);
        ASSERT_TRUE(bare.has_value()) << reply;
        EXPECT_EQ(bare->tool, ToolName::getRunway);
        EXPECT_TRUE(bare->arguments.empty());
    }
}

TEST(ToolSchemasParse, GivesNothingForMalformedReplies) {
    // The leniency ends at the argument values, which must be strings: 30 and null are not
    // converted. Two objects in one reply give nothing, rather than the first one being picked.
    // "{}" is the answer the reply format asks for when no tool fits, so an empty result is also a
    // normal outcome and not just a sign of a broken reply.
    const char* replies[] = {
        "{}",
        "}{",
        "no json at all",
        "{\"tool\": \"getSafeToSpend\", \"arguments\": {\"horizonDays\": 30}}",
        "{\"tool\": \"getSafeToSpend\", \"arguments\": {\"x\": null}}",
        "{\"tool\": \"getSafeToSpend\", \"arguments\": [\"30\"]}",
        "{\"tool\": \"getsafetospend\"}",
        "{\"tool\": 3}",
        "{\"arguments\": {}}",
        "{\"tool\": \"getRunway\"} {\"tool\": \"getCurrentCash\"}",
        "{\"tool\": \"getRunway\"",
    };
    for (const char* reply : replies) EXPECT_FALSE(Schemas::parseToolCall(reply).has_value()) << reply;
}

TEST(ToolSchemasPrompts, CompactTextNamesEveryToolAndLongTextAllButRunway) {
    const std::string compact = Schemas::compactToolSchemaPrompt();
    const std::string full = Schemas::generateToolSchemaPrompt();
    for (auto tool : toolname::allCases()) {
        // The opening parenthesis makes the search match a tool's signature and not a mere mention
        // of its name in a sentence.
        const std::string call = std::string(toolname::rawValue(tool)) + "(";
        EXPECT_NE(compact.find(call), std::string::npos) << call;
        if (tool == ToolName::getRunway) {
            EXPECT_EQ(full.find(call), std::string::npos);
        } else {
            EXPECT_NE(full.find("- " + call), std::string::npos) << call;
        }
    }
    EXPECT_EQ(compact.substr(0, compact.find('\n')),
              "Pick the one Vorstel tool that answers the question. Never calculate numbers yourself.");
    // Thirteen line breaks and no final one make fourteen lines. A tool added to the text changes
    // the count, so these numbers must be updated along with the golden files.
    EXPECT_EQ(std::count(compact.begin(), compact.end(), '\n'), 13);
    EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 24);
    EXPECT_NE(compact.back(), '\n');
    EXPECT_NE(full.find("\n\nAVAILABLE TOOLS:\n"), std::string::npos);
}

// The texts a model reads are compared byte for byte with the files under tests/finance/golden:
// a stray space or a changed quote changes what the model is told.
TEST(ToolSchemasPrompts, FixedTextsMatchTheirGoldenFilesByteForByte) {
    // Each name ends with a line break, the last one included, so the golden file must end with
    // one too. The order of allCases() is part of the comparison.
    std::string names;
    for (auto tool : toolname::allCases()) names += std::string(toolname::rawValue(tool)) + "\n";
    const std::pair<const char*, std::string> cases[] = {
        {"compact-tool-schema-prompt.txt", Schemas::compactToolSchemaPrompt()},
        {"tool-schema-prompt.txt", Schemas::generateToolSchemaPrompt()},
        {"tool-call-reply-format.txt", Schemas::toolCallReplyFormat},
        {"tool-names.txt", names},
    };
    for (const auto& [file, text] : cases) {
        // Binary mode keeps the bytes as they are; in text mode Windows would turn CR LF into LF
        // and hide a difference.
        std::ifstream in(std::string(VORSTEL_TESTS_DIR) + "/finance/golden/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, golden) << file;
    }
}

TEST(ToolSchemasPrompts, ReplyFormatStartsWithAnEmptyLine) {
    // The leading line break matters if this text is appended to a prompt: the compact one ends
    // without a line break, so the first instruction would otherwise run on from its last line.
    EXPECT_EQ(Schemas::toolCallReplyFormat,
              "\nReply with ONE line of JSON and nothing else:\n"
              "{\"tool\": \"<exact tool name>\", \"arguments\": {\"key\": \"value\"}}\n"
              "Every argument value must be a string. Use {} for arguments when the tool takes none.\n"
              "If no tool fits the question, reply exactly: {}");
}

}  // namespace
}  // namespace vorstel
