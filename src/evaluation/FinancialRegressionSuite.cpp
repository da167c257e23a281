#include "evaluation/FinancialRegressionSuite.h"

#include "store/AccountingStore.h"

#include <vector>

namespace vorstel {

namespace {

// The groups that need the assistant's language handling, with their run positions (0-based, in
// the full run of thirteen) and the reason a run gives for each.
struct MissingGroup {
    std::size_t position;
    std::string_view name;
    int assertions;  // what the group would assert once built
};
constexpr MissingGroup kMissingGroups[] = {
    {3, "Semantic Tool Selection & Grounding", 3},
    {4, "Hypothetical Simulation Invariant", 1},
    {5, "Ambiguity Resolution", 1},
    {6, "Business Memory Retention", 1},
    {9, "Multi-Turn Context & Reference Resolution", 7},
    {10, "Non-Keyword Semantic Intent Understanding", 3},
};

EvaluationMetricResult notBuilt(const MissingGroup& group) {
    EvaluationMetricResult metric;
    metric.name = std::string(group.name);
    metric.details.push_back(std::string(FinancialRegressionSuite::kNotBuiltPrefix) + std::string(group.name) +
                             " needs the assistant's question router, which this build does not have; its " +
                             std::to_string(group.assertions) + " assertion" +
                             (group.assertions == 1 ? " was" : "s were") + " not made");
    return metric;
}

}  // namespace

Result<FinancialRegressionSuite, std::string> FinancialRegressionSuite::make(Services services) {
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
    metrics.push_back(evaluateAffordabilityEvaluator());
    metrics.push_back(evaluateToolSchemaValidation());
    metrics.push_back(evaluateCloudAuthSecurity());
    metrics.push_back(evaluatePriceStrikethroughAndDailyLife());
    int notMade = 0;
    for (const auto& missing : kMissingGroups) {
        metrics.insert(metrics.begin() + static_cast<std::ptrdiff_t>(missing.position), notBuilt(missing));
        notMade += missing.assertions;
    }
    return EvaluationReport::summing(std::move(metrics), services_.clock.now(), notMade);
}

}  // namespace vorstel
