#pragma once
// FinancialRegressionSuite: the built-in self-evaluation. Each group builds a small fixture of its
// own, drives one area of the system and records every assertion as one "PASS: " or "FAIL: "
// line; a full run returns one report with every group's result and the totals.
//
// Nothing in the application calls it. It runs only over services that are not the person's: an
// in-memory books database (make() refuses any other), and settings, secrets and an account
// service that the caller made in memory (FinancialRegressionSuiteSandbox makes a full set). Group
// stores are given no account, cloud, learning or widget services, so nothing a group changes
// can reach the cloud or the person's files. Every date the groups read comes from the injected
// clock and calendar, so a run gives the same figures on every day it is run at the same `now`.
//
// The groups that go through the assistant's language handling ask the question router the caller
// made, and teach the learning memory the caller made; both are the sandbox's, over its in-memory
// settings, never the person's.
//
// Thread-safety: main thread only; a run is synchronous and never fails.

#include "evaluation/EvaluationMetricResult.h"
#include "evaluation/EvaluationReport.h"
#include "kit/Calendar.h"
#include "kit/Result.h"
#include "ledger/AccountingDatabase.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"

#include <memory>
#include <string>
#include <string_view>

namespace vorstel {

class AccountingStore;
class AuthService;
class LearningMemoryEngine;
class QuestionRouter;
struct AgentExecutionResult;

class FinancialRegressionSuite {
public:
    struct Services {
        std::shared_ptr<AccountingDatabase> database;  // must be in memory
        Settings& settings;                            // the standard settings of the sandbox
        const Clock& clock;
        Calendar calendar;
        MainQueue& mainQueue;
        SerialQueue& saveQueue;
        AuthService& accounts;           // over the sandbox's settings and secret store
        const QuestionRouter& router;    // over the sandbox's language service, writing to `database`
        LearningMemoryEngine& learning;  // over the sandbox's settings
    };

    static constexpr std::string_view kNotOnPrivateBooks =
        "The evaluation runs only over in-memory books, never over a books file.";
    // The setting the cloud sync service reads; absent means on.
    static constexpr std::string_view kCloudSyncEnabledKey = "vorstel_cloud_sync_enabled";

    // Refuses a database that is not in memory.
    static Result<FinancialRegressionSuite, std::string> make(Services services);

    // Every group in run order, then the totals; `timestamp` is read after the last group.
    EvaluationReport runFullEvaluation();

    // The cloud sync service's reading of its switch: on unless false is stored.
    static bool isCloudSyncEnabled(const Settings& settings);

private:
    explicit FinancialRegressionSuite(Services services) : services_(std::move(services)) {}

    // A store over the sandbox with loading off: empty lists, the placeholder business.
    std::unique_ptr<AccountingStore> makeStore() const;

    // FinancialRegressionSuiteBooks.cpp
    EvaluationMetricResult evaluateRecurringCalculations();
    EvaluationMetricResult evaluateSafeToSpendInvariants();
    EvaluationMetricResult evaluateEquitySeparation();
    // FinancialRegressionSuiteTools.cpp
    EvaluationMetricResult evaluateAffordabilityEvaluator();
    EvaluationMetricResult evaluateToolSchemaValidation();
    // FinancialRegressionSuiteAccounts.cpp
    EvaluationMetricResult evaluateCloudAuthSecurity();
    // FinancialRegressionSuiteConversation.cpp
    EvaluationMetricResult evaluateSemanticToolSelection();
    // Runway, the quarter's tax owed and a merchant's total reach their own calculations.
    EvaluationMetricResult evaluateQuestionRoutes();
    EvaluationMetricResult evaluateSimulationZeroMutation();
    EvaluationMetricResult evaluateAmbiguityHandling();
    EvaluationMetricResult evaluateBusinessMemoryRetention();
    EvaluationMetricResult evaluateMultiTurnContextResolution();
    EvaluationMetricResult evaluateNonKeywordSemanticUnderstanding();
    // One question to the router over a group's store, with no conversation.
    AgentExecutionResult ask(std::string_view question, AccountingStore& store) const;
    // FinancialRegressionSuiteDailyLife.cpp
    EvaluationMetricResult evaluatePriceStrikethroughAndDailyLife();

    Services services_;
};

}  // namespace vorstel
