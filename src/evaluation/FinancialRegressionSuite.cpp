/*
 * Runs the regression groups one after another and hands their results to
 * EvaluationReport::summing for the totals and verdict. The constructor is private, so make's
 * check on the database comes before any group can run. The groups share one set of services, and
 * each store from makeStore is a new object over that same database.
 */
#include "evaluation/FinancialRegressionSuite.h"

#include "store/AccountingStore.h"

#include <vector>

namespace vorstel {

Result<FinancialRegressionSuite, std::string> FinancialRegressionSuite::make(Services services) {
    // The null test comes first so that isInMemory is not called through an empty pointer; a
    // missing database gets the same refusal text as one that is not in memory.
    if (!services.database || !services.database->isInMemory()) {
        return makeFailure(std::string(kNotOnPrivateBooks));
    }
    return FinancialRegressionSuite(std::move(services));
}

bool FinancialRegressionSuite::isCloudSyncEnabled(const Settings& settings) {
    return settings.boolValue(kCloudSyncEnabledKey).value_or(true);
}

std::unique_ptr<AccountingStore> FinancialRegressionSuite::makeStore() const {
    AccountingStore::Services store{.database = services_.database,
                                    .settings = services_.settings,
                                    .clock = services_.clock,
                                    .calendar = services_.calendar,
                                    .mainQueue = services_.mainQueue,
                                    .saveQueue = services_.saveQueue};
    return std::make_unique<AccountingStore>(std::move(store), false);
}

EvaluationReport FinancialRegressionSuite::runFullEvaluation() {
    std::vector<EvaluationMetricResult> metrics;
    metrics.push_back(evaluateRecurringCalculations());
    metrics.push_back(evaluateSafeToSpendInvariants());
    metrics.push_back(evaluateEquitySeparation());
    metrics.push_back(evaluateSemanticToolSelection());
    metrics.push_back(evaluateQuestionRoutes());
    metrics.push_back(evaluateSimulationZeroMutation());
    metrics.push_back(evaluateAmbiguityHandling());
    metrics.push_back(evaluateBusinessMemoryRetention());
    metrics.push_back(evaluateAffordabilityEvaluator());
    metrics.push_back(evaluateToolSchemaValidation());
    metrics.push_back(evaluateMultiTurnContextResolution());
    metrics.push_back(evaluateNonKeywordSemanticUnderstanding());
    metrics.push_back(evaluateCloudAuthSecurity());
    metrics.push_back(evaluatePriceStrikethroughAndDailyLife());
    // Read after the last group, so it is never earlier than a date a group made.
    const Date finished = services_.clock.now();
    // notBuiltAssertions keeps its default of 0 here, so the verdict rests on the summed counts
    // alone: 39 passed of 40 gives false.
    return EvaluationReport::summing(std::move(metrics), finished);
}

}  // namespace vorstel
