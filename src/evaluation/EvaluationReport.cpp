/*
 * Folds the groups' results into one report, taking each group's own counts as given and not
 * recounting its detail lines.
 */
#include "evaluation/EvaluationReport.h"

namespace vorstel {

EvaluationReport EvaluationReport::summing(std::vector<EvaluationMetricResult> metrics, Date timestamp,
                                           int notBuiltAssertions) {
    EvaluationReport report;
    report.timestamp = timestamp;
    report.notBuiltAssertions = notBuiltAssertions;
    for (const auto& metric : metrics) {
        report.totalAssertions += metric.totalTests;
        report.passedAssertions += metric.passedTests;
    }
    // An empty list compares 0 with 0, so it passes when notBuiltAssertions is 0.
    report.overallPassed = report.passedAssertions == report.totalAssertions && notBuiltAssertions == 0;
    report.metrics = std::move(metrics);
    return report;
}

}  // namespace vorstel
