#pragma once
// EvaluationMetricResult: what one group of the regression suite found, one line per assertion,
// and EvaluationTally, which a group uses to collect those lines as it makes its assertions.
//
// JSON: every key is required on decoding (none has a default); unknown keys are ignored.

#include "kit/JsonCoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct EvaluationMetricResult {
    static constexpr std::string_view codingName = "EvaluationMetricResult";

    std::string name;
    int totalTests = 0;
    int passedTests = 0;
    int failedTests = 0;
    double passRate = 0;  // a fraction 0...1; 0 for a group that made no assertions
    std::vector<std::string> details;

    template <class Fields>
    void coding(Fields& f) {
        f.required("name", name);
        f.required("totalTests", totalTests);
        f.required("passedTests", passedTests);
        f.required("failedTests", failedTests);
        f.required("passRate", passRate);
        f.required("details", details);
    }

    bool operator==(const EvaluationMetricResult&) const = default;
};

// The assertions of one group, in the order they are made.
class EvaluationTally {
public:
    // Appends the pass line when `holds`, the fail line otherwise.
    void check(bool holds, std::string passLine, std::string failLine);

    // The group's result. `totalTests` is the group's fixed count of assertions; the lines made
    // are reported whatever their number.
    EvaluationMetricResult finish(std::string name, int totalTests) const;

private:
    int passed_ = 0;
    std::vector<std::string> lines_;
};

// A number as the suite's lines write it: the shortest decimal text that reads back as the same
// double, with ".0" for a whole number (4000 is "4000.0").
std::string evaluationNumber(double value);

}  // namespace vorstel
