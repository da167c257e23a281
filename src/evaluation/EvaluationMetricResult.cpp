#include "evaluation/EvaluationMetricResult.h"

#include "kit/NumberText.h"

namespace vorstel {

void EvaluationTally::check(bool holds, std::string passLine, std::string failLine) {
    if (holds) {
        ++passed_;
        lines_.push_back(std::move(passLine));
    } else {
        lines_.push_back(std::move(failLine));
    }
}

EvaluationMetricResult EvaluationTally::finish(std::string name, int totalTests) const {
    EvaluationMetricResult result;
    result.name = std::move(name);
    result.totalTests = totalTests;
    result.passedTests = passed_;
    result.failedTests = totalTests - passed_;
    // A group with no assertions has no rate; 0 keeps the record codable (JSON has no NaN).
    result.passRate = totalTests > 0 ? static_cast<double>(passed_) / static_cast<double>(totalTests) : 0.0;
    result.details = lines_;
    return result;
}

std::string evaluationNumber(double value) { return numbertext::shortest(value); }

}  // namespace vorstel
