/*
 * Checks the evaluation of the books in two layers. The record tests fill tallies by hand, sum
 * them into a report and send it through JSON. The suite tests run the whole evaluation in a
 * sandbox set to a given instant in UTC, compare group order, counts and exact lines, and then
 * look at what the run left in settings, accounts and learning. Where queued work could still
 * change that state, it is finished before reading. The closing tests make sure that neither the
 * suite nor its sandbox starts over books kept on disk.
 */
#include "evaluation/EvaluationMetricResult.h"
#include "evaluation/EvaluationReport.h"
#include "evaluation/FinancialRegressionSuite.h"
#include "evaluation/FinancialRegressionSuiteSandbox.h"
#include "kit/DateCoding.h"
#include "kit/JsonCoding.h"
#include "language/LearningMemoryCoding.h"
#include "store/AccountingStore.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Names in the order the suite reports its groups. The full-run test pairs this list by index with
// the report's metrics and with its own table of counts, so adding, removing or moving a group
// means changing both lists together.
const std::vector<std::string> kRunOrder = {
    "Recurring Date Calculations",
    "Safe to Spend Invariants",
    "Equity vs Operating Isolation",
    "Semantic Tool Selection & Grounding",
    "Question Routes & Their Figures",
    "Hypothetical Simulation Invariant",
    "Ambiguity Resolution",
    "Business Memory Retention",
    "Affordability Evaluation",
    "Tool Schema Validation & Bounds",
    "Multi-Turn Context & Reference Resolution",
    "Non-Keyword Semantic Intent Understanding",
    "Cloud Auth & Security Isolation",
    "Price Strikethrough & Daily Life Invariants",
};

// Without this flag, or the evalHarness one, the sandbox refuses to be made, as the last test
// shows.
LedgerEnvironment harness() {
    LedgerEnvironment environment;
    environment.runningUnderTest = true;
    return environment;
}

// The instant fixes what "today" is for every group, and the UTC calendar keeps day boundaries the
// same on machines in other time zones.
std::unique_ptr<FinancialRegressionSuiteSandbox> sandboxAt(std::string_view iso) {
    auto made = FinancialRegressionSuiteSandbox::make(parseIso8601(iso).value(), Calendar::utc(), harness());
    // Adds the refusal text to the failure; error() is read only when there is one.
    EXPECT_TRUE(made) << (made ? "" : made.error());
    return std::move(made).value();
}

// Returns a reference into the report, so the report has to be a variable that outlives the
// result. Binding to the metrics of a temporary report would leave it dangling.
const EvaluationMetricResult& metricNamed(const EvaluationReport& report, std::string_view name) {
    for (const auto& metric : report.metrics) {
        if (metric.name == name) return metric;
    }
    ADD_FAILURE() << "no metric " << name;
    // Static, so that the reference handed back after a miss stays valid once the function has
    // returned. The miss itself is already recorded as a failure by then.
    static const EvaluationMetricResult none;
    return none;
}

// ---- Records ------------------------------------------------------------------------------------

TEST(EvaluationTally, CountsLinesAndRatesInOrder) {
    // Each check keeps its first text when the condition holds and its second when it does not, in
    // call order. Two of three hold here, which gives one failure and a rate of 2/3.
    EvaluationTally tally;
    tally.check(true, "PASS: a", "FAIL: a");
    tally.check(false, "PASS: b", "FAIL: b 3.0");
    tally.check(true, "PASS: c", "FAIL: c");
    const auto metric = tally.finish("Group", 3);
    EXPECT_EQ(metric.name, "Group");
    EXPECT_EQ(metric.totalTests, 3);
    EXPECT_EQ(metric.passedTests, 2);
    EXPECT_EQ(metric.failedTests, 1);
    EXPECT_DOUBLE_EQ(metric.passRate, 2.0 / 3.0);
    EXPECT_EQ(metric.details, (std::vector<std::string>{"PASS: a", "FAIL: b 3.0", "PASS: c"}));

    // Fails first and passes second, the reverse of a usual run, to show that the rate depends on
    // the count alone.
    EvaluationTally half;
    half.check(false, "PASS: x", "FAIL: x");
    half.check(true, "PASS: y", "FAIL: y");
    EXPECT_DOUBLE_EQ(half.finish("Two", 2).passRate, 0.5);
}

// Dividing zero by zero would give not-a-number, for which JSON has no notation. An empty group
// therefore reports a rate of 0.0 and can still be encoded.
TEST(EvaluationTally, AGroupWithNoAssertionsHasARateThatStillCodes) {
    const auto metric = EvaluationTally().finish("Empty", 0);
    EXPECT_EQ(metric.passRate, 0.0);
    EXPECT_TRUE(json::encode(metric));
}

// Whole values keep ".0" while other values show only the digits they need, so 18.52 gains no
// trailing zeros. Report lines that quote amounts, such as "$500.0" in the recurring group, have
// this form.
TEST(EvaluationNumber, WholeNumbersKeepOneDecimal) {
    const std::pair<double, const char*> cases[] = {{4000, "4000.0"}, {3400, "3400.0"}, {500, "500.0"},
                                                    {0, "0.0"},       {0.1, "0.1"},     {12.5, "12.5"},
                                                    {-3, "-3.0"},     {18.52, "18.52"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(evaluationNumber(value), text) << value;
}

// Totals are added over the metrics: 1 + 2 assertions and 1 + 1 passes. One failure in one group
// is enough to take away the overall pass.
TEST(EvaluationReport, SumsMetricsAndIsHonestAboutFailures) {
    EvaluationTally good;
    good.check(true, "PASS: a", "FAIL: a");
    EvaluationTally bad;
    bad.check(true, "PASS: b", "FAIL: b");
    bad.check(false, "PASS: c", "FAIL: c");
    const auto report = EvaluationReport::summing({good.finish("A", 1), bad.finish("B", 2)}, Date{5});
    EXPECT_EQ(report.totalAssertions, 3);
    EXPECT_EQ(report.passedAssertions, 2);
    EXPECT_FALSE(report.overallPassed);
    EXPECT_EQ(report.timestamp, Date{5});
    EXPECT_TRUE(EvaluationReport::summing({good.finish("A", 1)}, Date{}).overallPassed);
    // Assertions that never ran keep every run from a full pass.
    const auto incomplete = EvaluationReport::summing({good.finish("A", 1)}, Date{}, 16);
    // The 16 missing assertions are counted apart: they block the overall pass but are not added
    // to the total, which stays at 1 of 1.
    EXPECT_FALSE(incomplete.overallPassed);
    EXPECT_EQ(incomplete.notBuiltAssertions, 16);
    EXPECT_EQ(incomplete.passedAssertions, incomplete.totalAssertions);
}

// Compares the whole dumped text, so key order counts as well as values. The half second in the
// timestamp and the "1.0" of the rate show that fractions and number kinds survive the coding.
TEST(EvaluationReport, JsonKeysInFieldOrderAndRoundTrip) {
    EvaluationTally tally;
    tally.check(true, "PASS: a", "FAIL: a");
    const auto report = EvaluationReport::summing({tally.finish("A", 1)}, Date{794394000.5});
    const auto encoded = json::encode(report).value();
    EXPECT_EQ(encoded.dump(),
              R"({"timestamp":794394000.5,"overallPassed":true,"totalAssertions":1,"passedAssertions":1,)"
              R"("notBuiltAssertions":0,)"
              R"("metrics":[{"name":"A","totalTests":1,"passedTests":1,"failedTests":0,"passRate":1.0,)"
              R"("details":["PASS: a"]}]})");
    EXPECT_EQ(json::decode<EvaluationReport>(encoded).value(), report);
}

// Reading is strict about absence and lenient about surplus: a missing key fails the decode, an
// unknown one is passed over. The exception is notBuiltAssertions, which may be absent from a
// report.
TEST(EvaluationReport, EveryKeyIsRequiredAndExtraKeysAreIgnored) {
    const std::string metric =
        R"({"name":"A","totalTests":1,"passedTests":1,"failedTests":0,"passRate":1.0,"details":["PASS: a"]})";
    EXPECT_TRUE(json::decodeText<EvaluationMetricResult>(metric));
    EXPECT_TRUE(json::decodeText<EvaluationMetricResult>(
        R"({"name":"A","totalTests":1,"passedTests":1,"failedTests":0,"passRate":1.0,"details":[],"extra":7})"));
    // Every round parses the full text again, so exactly one key is missing each time and a
    // failure can be put down to it.
    for (const char* key : {"name", "totalTests", "passedTests", "failedTests", "passRate", "details"}) {
        auto object = json::Json::parse(metric);
        object.erase(key);
        EXPECT_FALSE(json::decode<EvaluationMetricResult>(object)) << key;
    }

    // Leaves out notBuiltAssertions on purpose. The decode below has to supply 0, and the key is
    // missing from the loop over required keys for the same reason.
    const std::string report = R"({"timestamp":1.0,"overallPassed":true,"totalAssertions":1,"passedAssertions":1,)"
                               R"("metrics":[)" +
                               metric + "]}";
    EXPECT_EQ(json::decodeText<EvaluationReport>(report).value().notBuiltAssertions, 0)
        << "a report written before the count reads as a complete run";
    for (const char* key : {"timestamp", "overallPassed", "totalAssertions", "passedAssertions", "metrics"}) {
        auto object = json::Json::parse(report);
        object.erase(key);
        EXPECT_FALSE(json::decode<EvaluationReport>(object)) << key;
    }
    // A metric inside a report is read just as strictly.
    auto object = json::Json::parse(report);
    object["metrics"][0].erase("details");
    EXPECT_FALSE(json::decode<EvaluationReport>(object));
}

// ---- Full run -----------------------------------------------------------------------------------

TEST(FinancialRegressionSuite, AFullRunMakesEveryGroupsAssertionsAndAllHold) {
    // One sandbox serves all groups of the run, so this also shows that no group spoils the
    // figures of a later one.
    auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
    const auto report = sandbox->suite().runFullEvaluation();

    // Stops the test on a wrong count, since the loops below index the metrics by the length of
    // kRunOrder.
    ASSERT_EQ(report.metrics.size(), kRunOrder.size());
    for (std::size_t i = 0; i < kRunOrder.size(); ++i) EXPECT_EQ(report.metrics[i].name, kRunOrder[i]) << i;

    // Assertions per group, in the order of kRunOrder. They add up to the 40 checked below, so a
    // group that gains an assertion changes this table and both totals.
    const int totals[] = {3, 3, 2, 3, 7, 1, 1, 1, 1, 3, 7, 3, 2, 3};
    for (std::size_t i = 0; i < kRunOrder.size(); ++i) {
        const auto& metric = report.metrics[i];
        EXPECT_EQ(metric.totalTests, totals[i]) << metric.name;
        EXPECT_EQ(metric.passedTests, totals[i]) << metric.name;
        EXPECT_EQ(metric.passRate, 1.0) << metric.name;
        // Every assertion leaves one line, whether it passes or fails. A shorter list would mean
        // that an assertion was counted without being recorded.
        ASSERT_EQ(metric.details.size(), static_cast<std::size_t>(totals[i])) << metric.name;
        for (const auto& line : metric.details) EXPECT_TRUE(line.starts_with("PASS: ")) << line;
    }
    EXPECT_EQ(report.totalAssertions, 40);
    EXPECT_EQ(report.passedAssertions, 40);
    EXPECT_EQ(report.notBuiltAssertions, 0);
    EXPECT_TRUE(report.overallPassed);
    // The report carries the sandbox's instant and not the machine's time, which makes runs
    // repeatable.
    EXPECT_EQ(report.timestamp, parseIso8601("2026-03-05T09:00:00Z").value());
}

// Compares whole lists, so wording, order and number of lines within a group are all fixed. A
// change to a group's pass text has to be made here as well.
TEST(FinancialRegressionSuite, ConversationGroupLinesAreExact) {
    auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
    const auto report = sandbox->suite().runFullEvaluation();
    using Lines = std::vector<std::string>;
    EXPECT_EQ(metricNamed(report, "Semantic Tool Selection & Grounding").details,
              (Lines{"PASS: Safe to spend query selected getSafeToSpend",
                     "PASS: Feel broke query selected diagnoseCashTightness multi-tool pipeline",
                     "PASS: Who owes me money selected getMoneyOwed and grounded in Acme Corp"}));
    EXPECT_EQ(
        metricNamed(report, "Question Routes & Their Figures").details,
        (Lines{"PASS: 'How long will my cash last?' reached getRunway", "PASS: 'What's my runway?' reached getRunway",
               "PASS: 'How many months can I keep going?' reached getRunway",
               "PASS: Tax owed this quarter answered with the quarter's GST and its calculation",
               "PASS: Safe to spend holds back the GST owed and reserves tax on profit before GST",
               "PASS: Merchant total counts every transaction it lists",
               "PASS: The month comparison gives the month answer's expenses for both months"}));
    EXPECT_EQ(metricNamed(report, "Hypothetical Simulation Invariant").details,
              (Lines{"PASS: Hypothetical query executed without mutating persistent ledger state"}));
    EXPECT_EQ(metricNamed(report, "Ambiguity Resolution").details,
              (Lines{"PASS: Ambiguous $500 move correctly triggered clarification request"}));
    EXPECT_EQ(metricNamed(report, "Business Memory Retention").details,
              (Lines{"PASS: Business memory accurately prioritized user correction for Officeworks"}));
    EXPECT_EQ(metricNamed(report, "Multi-Turn Context & Reference Resolution").details,
              (Lines{"PASS: Subject extracted from 'can I purchase car'",
                     "PASS: 'Then can I purchase or not' regains its subject",
                     "PASS: Resolved follow-up is still read as a spending question",
                     "PASS: A question naming its own subject is not rewritten",
                     "PASS: A garbled reply does not falsely answer the open question",
                     "PASS: The open question is re-asked with its subject",
                     "PASS: A computed balance survives a change of subject"}));
    EXPECT_EQ(metricNamed(report, "Non-Keyword Semantic Intent Understanding").details,
              (Lines{"PASS: 'Business has been busy but somehow I'm still broke' correctly triggered cash tightness "
                     "diagnostics",
                     "PASS: 'Did we already put through...' correctly found 'Printer Shop' transaction",
                     "PASS: 'Am I stretching things too far...' correctly triggered hypothetical simulation"}));
}

// The correction and the category use stay in the sandbox's learning memory and settings after a
// run; the questions leave no transaction behind, only proposals' audit rows.
TEST(FinancialRegressionSuite, ConversationGroupsLeaveTheirLearningInTheSandbox) {
    auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
    // Establishes the starting state. Without this check and the next, the assertions after the
    // run could pass on something that was there from the beginning.
    ASSERT_FALSE(sandbox->settings().contains(memCorrKey));
    ASSERT_EQ(sandbox->learning().getActiveCategories(TransactionType::expense).front(), "Expenses");  // none used
    static_cast<void>(sandbox->suite().runFullEvaluation());
    // The run can leave work in queues; finishing it first makes the reads below see the final
    // state.
    sandbox->finishPendingWork();
    // The transaction list passed in is empty, so the suggestion cannot be drawn from past
    // transactions and has to come from what the run taught the memory.
    EXPECT_EQ(sandbox->learning()
                  .suggestCategory("Officeworks", TransactionType::expense, std::vector<Transaction>{})
                  .category,
              "Supplies");
    const auto active = sandbox->learning().getActiveCategories(TransactionType::expense);
    // Before the run "Expenses" led this list; use of "Supplies" during the run has moved it to
    // the front.
    EXPECT_EQ(active.front(), "Supplies");
    // Written to the sandbox's in-memory settings, where the memory keeps its corrections.
    EXPECT_TRUE(sandbox->settings().contains(memCorrKey));
}

// Covers the groups whose lines quote figures, so a change in a calculation shows up as a changed
// line.
TEST(FinancialRegressionSuite, PassLinesAreExact) {
    auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
    const auto report = sandbox->suite().runFullEvaluation();
    EXPECT_EQ(metricNamed(report, "Recurring Date Calculations").details,
              (std::vector<std::string>{"PASS: Monthly bill has exactly 1 occurrence in March",
                                        "PASS: Weekly bill committed amount $500.0 is accurate for ~4-5 weeks",
                                        "PASS: Month-end day 31 clamps to Feb 28 successfully"}));
    // 4000 less the 400 tax reserve is 3600, so the expected 2900 means that another 700 is held
    // back before money counts as safe to spend.
    EXPECT_EQ(metricNamed(report, "Safe to Spend Invariants").details,
              (std::vector<std::string>{"PASS: Business cash available calculated correctly ($4000)",
                                        "PASS: Tax reserve computed accurately at 10% ($400)",
                                        "PASS: Safe to Spend invariant holds ($2900)"}));
    // The 27 days follow from the sandbox's date: from 5 March to 31 March, with today included,
    // is 31 - 5 + 1. Another start date would change this line.
    EXPECT_EQ(metricNamed(report, "Price Strikethrough & Daily Life Invariants").details,
              (std::vector<std::string>{
                  "PASS: Price edit integrity preserved (previous: $50.00 -> new: $45.00 with audit record)",
                  "PASS: Daily Pocket Money ($0.0) accurately calculated for 27 days remaining",
                  "PASS: Casual bill split correctly divided $120.00 into 4 equal shares of $30.00"}));
    EXPECT_EQ(metricNamed(report, "Cloud Auth & Security Isolation").details,
              (std::vector<std::string>{"PASS: local sign-up mints no self-asserted auth token",
                                        "PASS: CloudSyncService honors opt-out setting"}));
}

// The safe-to-spend fixture's subscription is due ten days after the run's day, so its 30-day
// window holds it once on every day: the 11th of a 31-day month (where a fixed 10th fell out of
// the window), month ends and a leap day included.
TEST(FinancialRegressionSuite, SafeToSpendHoldsOnEveryDay) {
    // The first two instants are one second apart across midnight, so they differ in day but
    // hardly in time. The others reach the ends of a 31-day month, of a common February and of a
    // leap February.
    for (const char* now : {"2026-03-10T23:59:59Z", "2026-03-11T00:00:00Z", "2026-07-11T00:00:00Z",
                            "2026-01-31T23:30:00Z", "2026-02-28T09:00:00Z", "2028-02-29T12:00:00Z"}) {
        // A new sandbox for every date, because a run leaves its sign-up and its learning behind.
        auto sandbox = sandboxAt(now);
        const auto report = sandbox->suite().runFullEvaluation();
        const auto& safe = metricNamed(report, "Safe to Spend Invariants");
        // The invariant is the last line of its group, which is why back() is enough here; a line
        // added after it would break this check.
        EXPECT_EQ(safe.details.back(), "PASS: Safe to Spend invariant holds ($2900)") << now;
        // Compares the two counts with each other instead of with 40, so this test stays valid
        // when groups grow.
        EXPECT_EQ(report.passedAssertions, report.totalAssertions) << now;
    }
}

// Signing up makes the account current and stores the business name, yet no auth token results:
// being authenticated locally and holding a token are separate things here.
TEST(FinancialRegressionSuite, SignUpStaysInTheSandboxAndNothingLeavesTheMachine) {
    auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
    static_cast<void>(sandbox->suite().runFullEvaluation());
    // Has to come before the count of refused requests is read, so that whatever the run had
    // queued has been carried out by then.
    sandbox->finishPendingWork();

    EXPECT_TRUE(sandbox->accounts().isAuthenticated());
    ASSERT_TRUE(sandbox->accounts().currentBusiness());
    EXPECT_EQ(sandbox->accounts().currentBusiness()->name, "Test Bakery");
    EXPECT_EQ(sandbox->settings().textValue(AccountingStore::kBusinessNameKey), "Test Bakery");
    EXPECT_FALSE(sandbox->accounts().getAuthToken());
    EXPECT_EQ(sandbox->refusedRequests(), 0);
}

// Covers all three states of the switch. Never stored is a state of its own: afterwards it must
// still be missing, not written out as its default of true.
TEST(FinancialRegressionSuite, TheSyncSwitchIsLeftAsItWasFound) {
    const std::optional<bool> before[] = {std::nullopt, false, true};
    for (const auto& value : before) {
        auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
        // Tests whether a value is present, not whether it is true, so the false case is stored as
        // well.
        if (value) {
            ASSERT_TRUE(sandbox->settings().setBool(FinancialRegressionSuite::kCloudSyncEnabledKey, *value));
        }
        const auto report = sandbox->suite().runFullEvaluation();
        // Both assertions of the group hold from every starting state, so they do not lean on what
        // happened to be stored.
        EXPECT_EQ(metricNamed(report, "Cloud Auth & Security Isolation").passedTests, 2);
        // Compares optionals, so an unset switch has to come back empty; the next line confirms
        // that its key was not created either.
        EXPECT_EQ(sandbox->settings().boolValue(FinancialRegressionSuite::kCloudSyncEnabledKey), value);
        EXPECT_EQ(sandbox->settings().contains(FinancialRegressionSuite::kCloudSyncEnabledKey), value.has_value());
    }
}

// Only a stored false turns syncing off; a missing key reads as on.
TEST(FinancialRegressionSuite, CloudSyncIsOnUnlessFalseIsStored) {
    InMemorySettings settings;
    EXPECT_TRUE(FinancialRegressionSuite::isCloudSyncEnabled(settings));
    ASSERT_TRUE(settings.setBool(FinancialRegressionSuite::kCloudSyncEnabledKey, false));
    EXPECT_FALSE(FinancialRegressionSuite::isCloudSyncEnabled(settings));
    ASSERT_TRUE(settings.setBool(FinancialRegressionSuite::kCloudSyncEnabledKey, true));
    EXPECT_TRUE(FinancialRegressionSuite::isCloudSyncEnabled(settings));
}

// Everything handed to the suite except the database would be acceptable in a sandbox. The refusal
// can therefore be put down to the books being in a file.
TEST(FinancialRegressionSuite, RefusesToRunOverABooksFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("vorstel-suite-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto clock = std::make_shared<FakeClock>(Date{794394000});
    auto file = AccountingDatabase::openFile(folder / "books.sqlite", clock);
    InMemorySettings settings;
    InMemorySecretStore secrets;
    // Lends its accounts, router and learning to the suite below, so it has to stay alive until
    // the end of the test.
    auto sandbox = sandboxAt("2026-03-05T09:00:00Z");
    ManualMainQueue queue;
    SerialQueue saveQueue{"com.vorstel.ledger-save"};
    auto suite = FinancialRegressionSuite::make(FinancialRegressionSuite::Services{.database = file,
                                                                                   .settings = settings,
                                                                                   .clock = *clock,
                                                                                   .calendar = Calendar::utc(),
                                                                                   .mainQueue = queue,
                                                                                   .saveQueue = saveQueue,
                                                                                   .accounts = sandbox->accounts(),
                                                                                   .router = sandbox->router(),
                                                                                   .learning = sandbox->learning()});
    // Must stop the test if a suite was made after all, because there would be no error to read on
    // the next line.
    ASSERT_FALSE(suite);
    EXPECT_EQ(suite.error(), FinancialRegressionSuite::kNotOnPrivateBooks);
    // Gives up this test's hold on the open database before the folder with its file is deleted.
    file.reset();
    std::filesystem::remove_all(folder);
}

// A default environment sets neither flag and is refused. Either flag is enough by itself: the
// other tests set runningUnderTest, this one evalHarness, and the database made then lives in
// memory.
TEST(FinancialRegressionSuiteSandbox, RefusesAProcessThatKeepsItsBooksOnDisk) {
    auto made = FinancialRegressionSuiteSandbox::make(Date{}, Calendar::utc(), LedgerEnvironment{});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), FinancialRegressionSuiteSandbox::kNotAHarness);

    LedgerEnvironment eval;
    eval.evalHarness = true;
    auto evalMade = FinancialRegressionSuiteSandbox::make(Date{}, Calendar::utc(), eval);
    ASSERT_TRUE(evalMade);
    EXPECT_TRUE(evalMade.value()->database().isInMemory());
}

}  // namespace
}  // namespace vorstel
