#pragma once
// SemanticInterpreter: reads one question by rule, without a language model, into a
// SemanticInterpretation: the kind of request, one of the intents, the category, merchant, contact,
// amount and period it names, a complete reply where no figures are needed, and a confidence.
// The question router reads small talk from it and uses the same detectors directly.
//
// interpretSemanticMeaning: unless a rule says otherwise the result needs data, has confidence
// 0.95, no targets and no reply. The question is trimmed; blank gives the greeting. Otherwise it is
// lower-cased and cleaned (SemanticQueryCleaning.h) and the first rule that applies decides:
//    2 a bare "why" follow-up          explanation / explanationQuery, the context's last
//                                      category, merchant and period
//    3 "last month", "before that"...  comparison / followUpComparison, the context's category and
//                                      merchant, period "last_month"
//    4 "which one", "show me those"... explanation / explanationQuery, the context's category and
//                                      merchant
//    5 "am i big", "getting big"...    clarificationNeeded / clarification, with a question back
//    6 stocks, crypto, hiring,
//      weather...                      outsideScope, with the fixed reply
//    7 a merchant                      merchantHistory: comparison with a word of change or cost,
//                                      else businessQuery
//    8 a category                      categorySpend: comparison for "last_month" with a word of
//                                      comparison, else businessQuery for "this_month"
//    9 the intent vectors              their intent, with their score as confidence (small talk
//                                      with its reply; monthlySummary goes on to the rules below)
//   10-13 check-in, greeting, thanks, what can you do: small talk with its reply
//   14 business health, 15 an invoice to make, 16 money owed, 17 bills coming, 18 suggestions,
//   19 top spending, 20 affordability, 21 tax, 22 customer income, 23 monthly overview;
//   24 anything else: businessQuery / cashTightDiagnostics.
// Patterns are searched anywhere in the cleaned question; phrase lists are plain substring tests.
//
// An invoice request (rule 15) only offers to prepare the invoice: "I can prepare that invoice for
// <contact>. Let's review the details.", with the first amount above 0 in the question as the
// target amount. Nothing is prepared by the reading itself, so the reply never says it was.
//
// Detectors, on a cleaned, lower-cased question:
//   - merchant: the first of 14 well-known merchants the question contains, capitalised
//     ("github" gives "Github"); else the merchant memory's best match at 0.75; else none.
//   - category: the first active expense category (most used first) whose lower-cased name the
//     question holds as whole words, as stored; "Expenses", which stands in while no category is
//     used, is not a category. Else the built-in category of the merchant cluster the question
//     falls in: "Software" for the AI, cloud and software clusters, "Travel", "Meals",
//     "Supplies"; else none.
//   - contact: the first of "acme" and five common names (the first names "john", "sarah",
//     "david" and the surnames "smith", "jones") the question contains, capitalised; else none.
//
// Never fails: blank, emoji-only, huge or malformed text (bytes that are not UTF-8 read as U+FFFD)
// and any context give a defined result.
//
// Thread-safety: main thread, where the memories it reads live. It keeps no state of its own.

#include "language/LearningMemoryEngine.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "memory/ConversationContext.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/SemanticInterpretation.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class SemanticInterpreter {
public:
    static constexpr double ruleConfidence = 0.95;
    static constexpr double merchantMatchThreshold = 0.75;

    struct Dependencies {
        const LearningMemoryEngine& memory;
        const NeuralVectorMemoryEngine& merchants;
        const OnDeviceSemanticVectorEngine& vectors;
    };

    explicit SemanticInterpreter(Dependencies dependencies);

    SemanticInterpretation interpretSemanticMeaning(std::string_view query,
                                                    const std::optional<ConversationContext>& context) const;

    std::optional<std::string> detectMerchantInQuery(std::string_view question) const;
    std::optional<std::string> detectCategoryInQuery(std::string_view question) const;
    static std::optional<std::string> detectContactInQuery(std::string_view question);

    // The category a merchant cluster's spending is booked under; nothing for an unknown cluster.
    static std::optional<std::string> categoryOfCluster(std::string_view clusterName);

private:
    const LearningMemoryEngine& memory_;
    const NeuralVectorMemoryEngine& merchants_;
    const OnDeviceSemanticVectorEngine& vectors_;
};

}  // namespace vorstel
