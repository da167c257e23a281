#pragma once
// EvaluationReport: the result of one full run of the regression suite.
//
// JSON: every key is required on decoding except "notBuiltAssertions" (0 when missing); unknown
// keys are ignored. `timestamp` takes the date form of the coding options (seconds since the
// reference date by default).

#include "evaluation/EvaluationMetricResult.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"

#include <string_view>
#include <vector>

namespace vorstel {

struct EvaluationReport {
    static constexpr std::string_view codingName = "VorstelEvaluationReport";

    Date timestamp;              // when the last group finished
    bool overallPassed = false;  // every assertion of the suite was made, and held
    int totalAssertions = 0;     // the assertions that were made
    int passedAssertions = 0;
    int notBuiltAssertions = 0;                   // the assertions of groups this build does not have
    std::vector<EvaluationMetricResult> metrics;  // one per group, in run order

    // Totals and verdict summed from `metrics`. A run with assertions not built is never a full
    // pass, whatever the ones that ran found.
    static EvaluationReport summing(std::vector<EvaluationMetricResult> metrics, Date timestamp,
                                    int notBuiltAssertions = 0);

    template <class Fields>
    void coding(Fields& f) {
        f.required("timestamp", timestamp);
        f.required("overallPassed", overallPassed);
        f.required("totalAssertions", totalAssertions);
        f.required("passedAssertions", passedAssertions);
        // Reports written before the count existed read as complete runs.
        f.fallback("notBuiltAssertions", notBuiltAssertions, 0);
        f.required("metrics", metrics);
    }

    bool operator==(const EvaluationReport&) const = default;
};

}  // namespace vorstel
