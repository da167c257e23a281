#pragma once
// VorstelEvaluationReport: the result of one full run of the regression suite.
//
// JSON: every key is required on decoding; unknown keys are ignored. `timestamp` takes the date
// form of the coding options (seconds since the reference date by default).

#include "finance/EvaluationMetricResult.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"

#include <string_view>
#include <vector>

namespace vorstel {

struct VorstelEvaluationReport {
    static constexpr std::string_view codingName = "VorstelEvaluationReport";

    Date timestamp;              // when the last group finished
    bool overallPassed = false;  // every assertion that was made held
    int totalAssertions = 0;
    int passedAssertions = 0;
    std::vector<EvaluationMetricResult> metrics;  // one per group, in run order

    // Totals and verdict summed from `metrics`.
    static VorstelEvaluationReport summing(std::vector<EvaluationMetricResult> metrics, Date timestamp);

    template <class Fields>
    void coding(Fields& f) {
        f.required("timestamp", timestamp);
        f.required("overallPassed", overallPassed);
        f.required("totalAssertions", totalAssertions);
        f.required("passedAssertions", passedAssertions);
        f.required("metrics", metrics);
    }

    bool operator==(const VorstelEvaluationReport&) const = default;
};

}  // namespace vorstel
