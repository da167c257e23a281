// The groups over fixed calculations with no books: the affordability verdict and the tools'
// argument checks.

#include "evaluation/FinancialRegressionSuite.h"

#include "finance/AffordabilityResult.h"
#include "finance/ToolSchemas.h"

namespace vorstel {

// Calls the evaluator with plain numbers and reads no books, so the outcome depends on these five
// arguments alone.
EvaluationMetricResult FinancialRegressionSuite::evaluateAffordabilityEvaluator() {
    EvaluationTally tally;
    // Buying leaves 1700, and 500 once bills, taxes and the buffer are kept back.
    const AffordabilityResult verdict = evaluateAffordability(800, 2500, 600, 400, 200);
    // The texts are searched, not compared whole: wording may change, but the advice has to carry
    // the worked-out 500 and the badge may not promise 100%.
    tally.check(verdict.isSafe && verdict.badge.find("100%") == std::string::npos &&
                    verdict.advice.find("500") != std::string::npos,
                "PASS: Affordability evaluator uses dynamic safety buffer and grounded remaining buffer without "
                "absolute claims",
                "FAIL: Affordability evaluator badge/advice unexpected: " + verdict.badge);
    // The number passed here matches the checks made above, so adding a check means raising it
    // too.
    return tally.finish("Affordability Evaluation", 1);
}

EvaluationMetricResult FinancialRegressionSuite::evaluateToolSchemaValidation() {
    EvaluationTally tally;

    // Arguments travel as text, so the amount has to be read as a number before its sign can be
    // judged. The merchant is filled in to leave the amount as the reason to refuse.
    const auto negative = ToolSchemas::validate(ToolName::addTransaction, {{"amount", "-50.0"}, {"merchant", "Cafe"}});
    tally.check(!negative.isValid, "PASS: Tool schema correctly rejected negative transaction amount",
                "FAIL: Tool schema accepted negative transaction amount");

    const auto horizon = ToolSchemas::validate(ToolName::getUpcomingBills, {{"days", "9999"}});
    tally.check(!horizon.isValid, "PASS: Tool schema correctly rejected out-of-bounds horizon (>365 days)",
                "FAIL: Tool schema accepted out-of-bounds horizon");

    // Reading the safe-to-spend figure is asked with no arguments at all.
    const auto reading = ToolSchemas::validate(ToolName::getSafeToSpend, {});
    const auto recording =
        ToolSchemas::validate(ToolName::addTransaction, {{"amount", "100"}, {"merchant", "Officeworks"}});
    // Both tools sit in one check, so a classifier that gave every tool the same answer would fail
    // it.
    tally.check(!reading.isMutating && recording.isMutating,
                "PASS: Correctly classified read-only vs mutating tool operations",
                "FAIL: Tool operation mutation classification mismatch");

    return tally.finish("Tool Schema Validation & Bounds", 3);
}

}  // namespace vorstel
