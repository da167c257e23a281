#pragma once
// SemanticRequestType and SemanticIntent: the kind of a question and what the person wants, as the
// reading of a question names them. The conversation context saves the previous question's kind
// and intent, so both are stored as their raw texts; reading is exact (case-sensitive, untrimmed)
// and any other text names no value. The raw texts and the declaration order never change.
//
// Thread-safety: plain values.

#include "kit/EnumRaw.h"

#include <array>

namespace vorstel {

enum class SemanticRequestType {
    naturalConversation,
    businessQuery,
    comparison,
    explanation,
    attentionOrSuggestion,
    prepareAction,
    clarificationNeeded,
    outsideScope,
};

template <>
struct EnumRaw<SemanticRequestType> {
    static constexpr std::array<EnumCase<SemanticRequestType>, 8> cases{{
        {SemanticRequestType::naturalConversation, "natural_conversation"},
        {SemanticRequestType::businessQuery, "business_data_question"},
        {SemanticRequestType::comparison, "comparison"},
        {SemanticRequestType::explanation, "explanation"},
        {SemanticRequestType::attentionOrSuggestion, "attention_suggestion"},
        {SemanticRequestType::prepareAction, "prepare_action"},
        {SemanticRequestType::clarificationNeeded, "clarification_needed"},
        {SemanticRequestType::outsideScope, "outside_scope"},
    }};
};

// generalChat, prepareTransaction and prepareRecurring are never produced by the rule-based
// reading; they are valid all the same, for example in a saved context.
enum class SemanticIntent {
    casualGreeting,
    checkIn,
    appreciation,
    capability,
    generalChat,
    upcomingObligations,
    attentionOrSuggestions,
    moneyOwed,
    spendingBreakdown,
    monthlySummary,
    categorySpend,
    merchantHistory,
    customerHistory,
    safeToSpend,
    cashTightDiagnostics,
    taxSummary,
    followUpComparison,
    explanationQuery,
    prepareInvoice,
    prepareTransaction,
    prepareRecurring,
    clarification,
    outsideScope,
};

template <>
struct EnumRaw<SemanticIntent> {
    static constexpr std::array<EnumCase<SemanticIntent>, 23> cases{{
        {SemanticIntent::casualGreeting, "casual_greeting"},
        {SemanticIntent::checkIn, "check_in"},
        {SemanticIntent::appreciation, "appreciation"},
        {SemanticIntent::capability, "capability"},
        {SemanticIntent::generalChat, "general_chat"},
        {SemanticIntent::upcomingObligations, "upcoming_obligations"},
        {SemanticIntent::attentionOrSuggestions, "attention_suggestions"},
        {SemanticIntent::moneyOwed, "money_owed"},
        {SemanticIntent::spendingBreakdown, "spending_breakdown"},
        {SemanticIntent::monthlySummary, "monthly_summary"},
        {SemanticIntent::categorySpend, "category_spend"},
        {SemanticIntent::merchantHistory, "merchant_history"},
        {SemanticIntent::customerHistory, "customer_history"},
        {SemanticIntent::safeToSpend, "safe_to_spend"},
        {SemanticIntent::cashTightDiagnostics, "cash_tight_diagnostics"},
        {SemanticIntent::taxSummary, "tax_summary"},
        {SemanticIntent::followUpComparison, "follow_up_comparison"},
        {SemanticIntent::explanationQuery, "explanation_query"},
        {SemanticIntent::prepareInvoice, "prepare_invoice"},
        {SemanticIntent::prepareTransaction, "prepare_transaction"},
        {SemanticIntent::prepareRecurring, "prepare_recurring"},
        {SemanticIntent::clarification, "clarification"},
        {SemanticIntent::outsideScope, "outside_scope"},
    }};
};

}  // namespace vorstel
