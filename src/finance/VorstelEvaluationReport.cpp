/*
 * Reduces per-group assertion counts to one report whose verdict follows from the totals.
 */
#include "finance/VorstelEvaluationReport.h"

namespace vorstel {

VorstelEvaluationReport VorstelEvaluationReport::summing(std::vector<EvaluationMetricResult> metrics, Date timestamp) {
    VorstelEvaluationReport report;
    report.timestamp = timestamp;
    for (const auto& metric : metrics) {
        report.totalAssertions += metric.totalTests;
        report.passedAssertions += metric.passedTests;
    }
    // An empty list passes, since 0 == 0.
    report.overallPassed = report.passedAssertions == report.totalAssertions;
    // Moved only after the loop has read it.
    report.metrics = std::move(metrics);
    return report;
}

}  // namespace vorstel
