#pragma once
// ToolExecutor: turns one StructuredToolCall into one ToolExecutionResult. For every call,
// in this order: the arguments are checked (ToolSchemas::validate) and an invalid call is
// refused; the arguments the calculation needs are read, with fixed defaults; when the books hold
// nothing to report, a plain sentence answers; otherwise the calculation runs and its record is
// worded (ToolAnswerText.h).
//
// Kinds of result:
//   refusal      success false, "Tool validation failed: " + the message, `error` the message,
//                nothing read from the books, nothing proposed or audited;
//   empty        success true, isEmptyResult, the tool's sentence, no data;
//   answer       success true, text and data; isSimulated for what-ifs; a calculation snapshot for
//                recurring costs, what-ifs and runway;
//   proposal     success true, requiresConfirmation, the proposal (recorded in the audit log as
//                proposed by the tools; nothing is written to the books);
//   not found    success false, "Transaction not found for reclassification.",
//                `error` "Transaction not found".
// Argument text is read as whole or decimal numbers exactly as the schemas read it; a missing or
// unreadable argument takes its default, and the executor refuses nothing by itself. Safe to spend
// and upcoming bills run over the horizon validation judged ("horizonDays", else "days"), held
// to 1…365 days. A proposed entry takes its validated type, amount and "date" (that day in the
// book's calendar; today without one), and the books' rules decide whether it is tax-deductible.
//
// Revenue and expenses answer for the period they are labelled with: "thisMonth" (the default),
// "lastMonth" (the calendar month before this one) or "thisYear"; the schemas refuse any other.
//
// Thread-safety: main thread only, like the store. Stateless between calls: make one per use over
// the tools and the store they were made over, and drop it. All references must outlive it.

#include "finance/FinancialTools.h"
#include "finance/StructuredToolCall.h"
#include "finance/ToolExecutionResult.h"
#include "finance/ToolName.h"
#include "kit/Calendar.h"
#include "platform/Clock.h"
#include "store/AccountingStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class ToolExecutor {
public:
    // The clock and calendar are the ones the store and the tools were made with.
    struct Environment {
        const Clock& clock;
        Calendar calendar;
    };

    static constexpr std::string_view kRefusalPrefix = "Tool validation failed: ";
    static constexpr std::string_view kInvalidParameters = "Invalid parameters";
    static constexpr std::string_view kNotFoundText = "Transaction not found for reclassification.";
    static constexpr std::string_view kNotFoundError = "Transaction not found";
    static constexpr int kDefaultHorizonDays = 30;
    static constexpr int kDefaultExpenseLimit = 5;

    ToolExecutor(FinancialTools& tools, const AccountingStore& store, Environment environment);
    ToolExecutor(const ToolExecutor&) = delete;
    ToolExecutor& operator=(const ToolExecutor&) = delete;

    // Never throws; every failure is one of the result kinds above.
    ToolExecutionResult execute(const StructuredToolCall& toolCall);
    // One result per call, in order; a refused call does not stop the later ones.
    std::vector<ToolExecutionResult> executeBatch(const std::vector<StructuredToolCall>& toolCalls);

private:
    // Each answers one tool once its arguments are valid.
    ToolExecutionResult safeToSpend(const ToolArguments& arguments) const;
    ToolExecutionResult currentCash() const;
    ToolExecutionResult taxReserve() const;
    ToolExecutionResult upcomingBills(const ToolArguments& arguments) const;
    ToolExecutionResult moneyOwed() const;
    ToolExecutionResult periodFigure(ToolName tool, const ToolArguments& arguments) const;
    ToolExecutionResult spendingComparison() const;
    ToolExecutionResult largestExpenseChanges() const;
    ToolExecutionResult largestExpenses(const ToolArguments& arguments) const;
    ToolExecutionResult recurringSubscriptions() const;
    ToolExecutionResult transactionSearch(const ToolArguments& arguments) const;
    ToolExecutionResult addTransaction(const ToolArguments& arguments);
    ToolExecutionResult correctCategory(const ToolArguments& arguments);
    ToolExecutionResult simulation(const ToolArguments& arguments) const;
    ToolExecutionResult cashDiagnosis() const;
    ToolExecutionResult runway() const;

    bool hasActiveTransactions() const { return !store_.activeTransactions().empty(); }
    ResultSnapshot snapshot(ToolName tool, std::optional<std::string> subject, std::string headline,
                            std::vector<CalculationLine> lines) const;

    FinancialTools& tools_;
    const AccountingStore& store_;
    Environment env_;
};

}  // namespace vorstel
