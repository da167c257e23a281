/*
 * Runs calls of named calculations: execute validates the arguments, then picks the method for the
 * tool. A method typically checks whether the books hold anything to report, has FinancialTools or
 * a figures class calculate, lets toolanswer write the text and wraps it with one of the result
 * helpers. The methods rely on validation having run, so it must stay ahead of them. Changes to
 * the books are not made here but end as proposals awaiting confirmation. Some answers also carry
 * a snapshot stamped with the books' revision, by which a later turn can tell whether it is stale.
 */
#include "finance/ToolExecutor.h"

#include "figures/BookFigures.h"
#include "figures/MonthFigures.h"
#include "figures/PeriodFigures.h"
#include "finance/ToolAnswerText.h"
#include "finance/ToolSchemas.h"
#include "kit/Money.h"
#include "kit/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace vorstel {

namespace {

using Schemas = ToolSchemas;

std::string toolText(ToolName tool) { return std::string(toolname::rawValue(tool)); }

// The sentence gives the passed error or else the general one, but the error field is handed on
// unchanged and stays absent when none was given. A reader must therefore test success, not the
// absence of an error.
ToolExecutionResult refusalResult(ToolName tool, const std::optional<std::string>& error) {
    std::string text(ToolExecutor::kRefusalPrefix);
    text += error ? *error : std::string(ToolExecutor::kInvalidParameters);
    return ToolExecutionResult(toolText(tool), false, std::move(text), {}, false, false, std::nullopt, std::nullopt,
                               false, error);
}

// The books hold nothing for the tool to report; the sentence says so.
ToolExecutionResult emptyResult(ToolName tool, std::string sentence) {
    // Success is true although there is no figure, because the call did run. isEmptyResult tells
    // it apart from an answer, and there is no structured data or snapshot to read.
    return ToolExecutionResult(toolText(tool), true, std::move(sentence), {}, false, false, std::nullopt, std::nullopt,
                               true, std::nullopt);
}

// The answer is emptied into the result, so a caller that also needs its text, as for a snapshot's
// headline, must read it before passing the answer with std::move.
ToolExecutionResult answerResult(ToolName tool, ToolAnswer answer,
                                 std::optional<ResultSnapshot> snapshot = std::nullopt, bool isSimulated = false) {
    return ToolExecutionResult(toolText(tool), true, std::move(answer.outputText), std::move(answer.structuredData),
                               isSimulated, false, std::nullopt, std::move(snapshot), false, std::nullopt);
}

// Success here means that a proposal was made, not that the books changed. requiresConfirmation
// and the proposal are set together, and no snapshot is attached.
ToolExecutionResult proposalResult(ToolName tool, ToolAnswer answer, LedgerMutationProposal proposal) {
    return ToolExecutionResult(toolText(tool), true, std::move(answer.outputText), std::move(answer.structuredData),
                               false, true, std::move(proposal), std::nullopt, false, std::nullopt);
}

// Gives a pointer into the map, good only while that entry lives, or null when the key is absent.
// Null keeps an absent argument apart from one given as empty text. The map is searched by
// std::string, so the view is copied into one first.
const std::string* argument(const ToolArguments& arguments, std::string_view key) {
    auto it = arguments.find(std::string(key));
    return it == arguments.end() ? nullptr : &it->second;
}

// The fallback replaces only an absent argument; text that is present but empty is returned as it
// is.
std::string textOr(const ToolArguments& arguments, std::string_view key, std::string_view fallback) {
    const std::string* text = argument(arguments, key);
    return text ? *text : std::string(fallback);
}

// A whole-number argument, or the default. Figures beyond what an int holds are pinned to its
// range: the calculations take ints, and such horizons or limits mean "as far as possible".
int wholeOr(const ToolArguments& arguments, std::string_view key, int fallback) {
    const std::string* text = argument(arguments, key);
    if (!text) return fallback;
    const std::optional<std::int64_t> value = Schemas::wholeNumber(*text);
    if (!value) return fallback;
    // The clamp works on 64 bits before the cast, so 5000000000 becomes the largest int instead of
    // an unrelated number. The template argument is spelled out because the value and the int
    // bounds differ in type, which deduction would reject.
    return static_cast<int>(
        std::clamp<std::int64_t>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The horizon validation accepted, held to its 1…365 days (a call that skipped validation can ask
// for no more), or the default.
int horizonOr(const ToolArguments& arguments, int fallback) {
    const std::optional<std::int64_t> days = Schemas::horizon(arguments);
    if (!days) return fallback;
    return static_cast<int>(std::clamp<std::int64_t>(*days, 1, Schemas::kLongestHorizonDays));
}

std::optional<double> decimalOf(const ToolArguments& arguments, std::string_view key) {
    const std::string* text = argument(arguments, key);
    if (!text) return std::nullopt;
    return Schemas::decimalNumber(*text);
}

}  // namespace

// The tools calculate and propose, while the store is read directly for emptiness checks, the
// money sign and the revision. Both must stand for the same books, or a snapshot's revision would
// not belong to its figures.
ToolExecutor::ToolExecutor(FinancialTools& tools, const AccountingStore& store, Environment environment)
    : tools_(tools), store_(store), env_(std::move(environment)) {}

ToolExecutionResult ToolExecutor::execute(const StructuredToolCall& toolCall) {
    // Validation comes first because the methods below do not repeat its checks: addTransaction,
    // for one, would propose an amount of 0 for a text it cannot read.
    const ToolValidationResult verdict = Schemas::validate(toolCall.tool, toolCall.arguments);
    if (!verdict.isValid) return refusalResult(toolCall.tool, verdict.error);

    const ToolArguments& arguments = toolCall.arguments;
    // The switch has no default, so a compiler can warn when a tool is added without a case. A
    // value that matches none ends at the refusal below, with no specific error.
    switch (toolCall.tool) {
        case ToolName::getSafeToSpend: return safeToSpend(arguments);
        case ToolName::getCurrentCash: return currentCash();
        case ToolName::getTaxReserve: return taxReserve();
        case ToolName::getUpcomingBills: return upcomingBills(arguments);
        case ToolName::getMoneyOwed: return moneyOwed();
        case ToolName::getRevenue:
        case ToolName::getExpenses: return periodFigure(toolCall.tool, arguments);
        case ToolName::compareSpending: return spendingComparison();
        case ToolName::getLargestExpenseChanges: return largestExpenseChanges();
        case ToolName::getLargestExpenses: return largestExpenses(arguments);
        case ToolName::getRecurringSubscriptions: return recurringSubscriptions();
        case ToolName::findTransactions: return transactionSearch(arguments);
        case ToolName::addTransaction: return addTransaction(arguments);
        case ToolName::correctTransactionCategory: return correctCategory(arguments);
        case ToolName::simulateScenario: return simulation(arguments);
        case ToolName::diagnoseCashTightness: return cashDiagnosis();
        case ToolName::getRunway: return runway();
    }
    return refusalResult(toolCall.tool, std::nullopt);
}

// Results stand in the order of the calls, one for each. A refused call yields its refusal and the
// calls after it still run.
std::vector<ToolExecutionResult> ToolExecutor::executeBatch(const std::vector<StructuredToolCall>& toolCalls) {
    std::vector<ToolExecutionResult> results;
    results.reserve(toolCalls.size());
    for (const auto& call : toolCalls) results.push_back(execute(call));
    return results;
}

// Takes the time and the revision at the moment it is called, so call it right after the
// calculation. If the books changed in between, old figures would carry the new revision and
// isStale would not report them. Each snapshot gets a new random identifier, even for the same
// tool and figures.
ResultSnapshot ToolExecutor::snapshot(ToolName tool, std::optional<std::string> subject, std::string headline,
                                      std::vector<CalculationLine> lines) const {
    return ResultSnapshot(Uuid::random(), tool, std::move(subject), std::move(headline), std::move(lines),
                          env_.clock.now(), store_.booksRevision());
}

// ---- Cash, tax and bills ----------------------------------------------------------------------

ToolExecutionResult ToolExecutor::safeToSpend(const ToolArguments& arguments) const {
    const auto tool = ToolName::getSafeToSpend;
    const int horizon = horizonOr(arguments, kDefaultHorizonDays);
    // Empty only when all four sources are missing, so a single recurring bill is enough to get a
    // figure. The opening balance is tested for presence, not size: one recorded as 0 counts as
    // recorded.
    if (!hasActiveTransactions() && store_.financialAccounts().empty() &&
        !store_.currentBusiness().openingBalance.has_value() && store_.recurringItems().empty())
        return emptyResult(tool, "No cash balance, transactions, or bills are recorded yet.");
    const SafeToSpendBreakdown breakdown = tools_.getSafeToSpend(horizon);
    ToolAnswer answer = toolanswer::safeToSpend(breakdown, horizon, store_.moneySign());
    // The headline is a copy of answer.outputText, so this has to come before the return moves the
    // answer away. The temporary BookFigures lives to the end of the statement, long enough for
    // safeToSpendLines to copy the label.
    ResultSnapshot shown =
        snapshot(tool, std::nullopt, answer.outputText,
                 toolanswer::safeToSpendLines(breakdown, BookFigures(store_).cashLabel(), store_.moneySign()));
    return answerResult(tool, std::move(answer), std::move(shown));
}

ToolExecutionResult ToolExecutor::currentCash() const {
    const auto tool = ToolName::getCurrentCash;
    // Recurring bills are not looked at here, unlike in safeToSpend: with nothing but a bill
    // recorded, this reports that no cash is known while safeToSpend still works out a figure.
    if (!hasActiveTransactions() && store_.financialAccounts().empty() &&
        !store_.currentBusiness().openingBalance.has_value())
        return emptyResult(tool, "No cash balance or transactions are recorded yet.");
    const BusinessCashPositionResult cash = tools_.getCurrentCash();
    ToolAnswer answer = toolanswer::currentCash(cash, store_.moneySign());
    ResultSnapshot shown =
        snapshot(tool, std::nullopt, answer.outputText,
                 toolanswer::currentCashLines(cash, BookFigures(store_).cashLabel(), store_.moneySign()));
    return answerResult(tool, std::move(answer), std::move(shown));
}

ToolExecutionResult ToolExecutor::taxReserve() const {
    const auto tool = ToolName::getTaxReserve;
    if (!hasActiveTransactions())
        return emptyResult(tool, "No transactions are recorded yet, so there is no tax position to calculate.");
    const TaxReserveResult reserve = tools_.getTaxReserve();
    ToolAnswer answer = toolanswer::taxReserve(reserve, store_.moneySign());
    ResultSnapshot shown =
        snapshot(tool, std::nullopt, answer.outputText, toolanswer::taxReserveLines(reserve, store_.moneySign()));
    return answerResult(tool, std::move(answer), std::move(shown));
}

ToolExecutionResult ToolExecutor::upcomingBills(const ToolArguments& arguments) const {
    const auto tool = ToolName::getUpcomingBills;
    // The horizon validation judged: "horizonDays", else "days". The walk is bounded by it.
    const int days = horizonOr(arguments, kDefaultHorizonDays);
    // The answer tells how many commitments fall due and what they come to: getUpcomingBills' count
    // and total, without listing each.
    const BookFigures::Commitments due = BookFigures(store_).upcomingCommitments(days, env_.clock.now());
    // The count decides, not the total, so commitments that add up to 0 still get an answer. The
    // two sentences keep having no bills at all apart from having none within the horizon.
    if (due.count == 0) {
        if (store_.recurringItems().empty()) return emptyResult(tool, "No recurring bills are recorded yet.");
        return emptyResult(tool, "No recorded bills are due in the next " + std::to_string(days) + " days.");
    }
    return answerResult(tool, toolanswer::upcomingBills(due.total, due.count, days, store_.moneySign()));
}

ToolExecutionResult ToolExecutor::moneyOwed() const {
    const auto tool = ToolName::getMoneyOwed;
    // The answer names the first few invoices; the counts and sums cover them all.
    const MoneyOwedResult owed = tools_.moneyOwed(toolanswer::kListedInvoices);
    if (owed.openInvoicesCount == 0) {
        if (store_.invoices().empty()) return emptyResult(tool, "No invoices are recorded yet.");
        return emptyResult(tool, "No unpaid invoices are recorded.");
    }
    return answerResult(tool, toolanswer::moneyOwed(owed, store_.moneySign()));
}

// ---- Period figures, comparisons and lists ----------------------------------------------------

ToolExecutionResult ToolExecutor::periodFigure(ToolName tool, const ToolArguments& arguments) const {
    const bool isRevenue = tool == ToolName::getRevenue;
    const std::string period = textOr(arguments, "period", Schemas::kThisMonth);
    if (!hasActiveTransactions())
        return emptyResult(
            tool, isRevenue ? "No income transactions are recorded yet." : "No expense transactions are recorded yet.");
    // Validation admits only the three periods; each label gets its own window's figure, all of
    // them without owner money.
    double figure = 0;
    // Last month needs its own source, because the two scopes used in the other branch stand for
    // this month and this year. The argument 1 selects the month before the present one.
    if (period == Schemas::kLastMonth) {
        const MonthFigures months(store_);
        figure = isRevenue ? months.monthIncome(1) : months.monthExpenses(1);
    } else {
        // A period that is neither last month nor this year gets the month scope. The answer is
        // labelled with the period text itself, so a newly admitted period needs a branch here, or
        // the month's figure would appear under its name.
        const AccountingTimeScope scope =
            period == Schemas::kThisYear ? AccountingTimeScope::year : AccountingTimeScope::month;
        figure = isRevenue ? PeriodFigures(store_).incomeFor(scope) : PeriodFigures(store_).expensesFor(scope);
    }
    return answerResult(tool, isRevenue ? toolanswer::revenue(figure, period, store_.moneySign())
                                        : toolanswer::expenses(figure, period, store_.moneySign()));
}

ToolExecutionResult ToolExecutor::spendingComparison() const {
    const auto tool = ToolName::compareSpending;
    if (!hasActiveTransactions())
        return emptyResult(tool, "No transactions are recorded yet, so there is nothing to compare.");
    const PeriodComparisonResult comparison =
        tools_.compareSpending(AccountingTimeScope::month, AccountingTimeScope::month);
    return answerResult(tool, toolanswer::spendingComparison(comparison, store_.moneySign()));
}

ToolExecutionResult ToolExecutor::largestExpenseChanges() const {
    const auto tool = ToolName::getLargestExpenseChanges;
    const std::vector<ExpenseCategoryDriver> drivers = tools_.getLargestExpenseChanges();
    if (drivers.empty()) {
        if (hasActiveTransactions()) return emptyResult(tool, "No expense changes were found for this period.");
        return emptyResult(tool, "No expense transactions are recorded yet.");
    }
    return answerResult(tool, toolanswer::largestExpenseChanges(drivers, store_.moneySign()));
}

ToolExecutionResult ToolExecutor::largestExpenses(const ToolArguments& arguments) const {
    const auto tool = ToolName::getLargestExpenses;
    // A limit of 0 or below lists nothing, which is the empty answer.
    const int limit = wholeOr(arguments, "limit", kDefaultExpenseLimit);
    const std::vector<Transaction> expenses = tools_.getLargestExpenses(AccountingTimeScope::month, std::max(limit, 0));
    if (expenses.empty()) return emptyResult(tool, "No expense transactions were found for this period.");
    return answerResult(tool, toolanswer::largestExpenses(expenses, store_.moneySign()));
}

ToolExecutionResult ToolExecutor::recurringSubscriptions() const {
    const auto tool = ToolName::getRecurringSubscriptions;
    // There is no empty result for this tool: without recurring costs the answer text says so, and
    // structured data and a snapshot are still made.
    const std::vector<RecurringItem> items = tools_.getRecurringSubscriptions();
    std::vector<CalculationLine> review = tools_.getRecurringCostReview();
    // The answer reads the review, so it is built before the next line moves the review into the
    // snapshot; in the other order the assumptions would be written from a moved-from list.
    ToolAnswer answer = toolanswer::recurringSubscriptions(items, review, store_.moneySign());
    ResultSnapshot shown = snapshot(tool, std::nullopt, answer.outputText, std::move(review));
    return answerResult(tool, std::move(answer), std::move(shown));
}

ToolExecutionResult ToolExecutor::transactionSearch(const ToolArguments& arguments) const {
    const auto tool = ToolName::findTransactions;
    const std::string query = textOr(arguments, "query", "");
    TransactionFilterQuery filter;
    filter.keyword = query;
    // The answer names the newest few matches and counts them all.
    const FinancialTools::TransactionMatches found = tools_.searchTransactions(filter, toolanswer::kListedMatches);
    if (found.count == 0) {
        if (hasActiveTransactions()) return emptyResult(tool, "No transactions matched \"" + query + "\".");
        return emptyResult(tool, "No transactions are recorded yet.");
    }
    return answerResult(tool, toolanswer::transactionSearch(found.newest, found.count, query, store_.moneySign()));
}

// ---- Proposals ----------------------------------------------------------------------------------

ToolExecutionResult ToolExecutor::addTransaction(const ToolArguments& arguments) {
    const auto tool = ToolName::addTransaction;
    // Validation has accepted the type, the amount and any date.
    const TransactionType type = Schemas::transactionType(arguments).value_or(TransactionType::expense);
    const std::string* amountText = argument(arguments, "amount");
    const double amount = amountText ? Schemas::recordableAmount(*amountText).value_or(0) : 0;
    Date date = env_.clock.now();
    // The date stays the present moment unless the text reads as a day and the calendar can turn
    // that day into a date. For a given day the clock's time is not mixed in.
    if (const std::string* dateText = argument(arguments, "date")) {
        if (const auto day = Schemas::calendarDay(*dateText))
            if (const auto start = env_.calendar.date({day->year, day->month, day->day})) date = *start;
    }
    const std::string merchant = textOr(arguments, "merchant", "General");
    // The default category follows the type: income without one goes under Sales, an expense under
    // General. Like the merchant's default, it applies to an absent argument, not to an empty
    // text.
    const std::string category = textOr(arguments, "category", type == TransactionType::income ? "Sales" : "General");
    std::optional<std::string> utterance;
    if (const std::string* said = argument(arguments, "utterance")) utterance = *said;

    // Whether it is tax-deductible follows how the books treat its category, not "every expense".
    LedgerMutationProposal proposal = tools_.proposeAddTransaction(merchant, amount, type, category, date, std::nullopt,
                                                                   std::string("Recorded via tool call"), std::nullopt,
                                                                   ProposalOrigin::toolCall, utterance);
    ToolAnswer answer = toolanswer::addTransactionProposal(proposal, type, amount, merchant, store_.moneySign());
    return proposalResult(tool, std::move(answer), std::move(proposal));
}

ToolExecutionResult ToolExecutor::correctCategory(const ToolArguments& arguments) {
    const auto tool = ToolName::correctTransactionCategory;
    const std::optional<Uuid> id = Uuid::parse(textOr(arguments, "transactionId", ""));
    const std::string newCategory = textOr(arguments, "newCategory", "General");
    // A text that is no identifier names no transaction: not found, like an unknown identifier.
    std::optional<LedgerMutationProposal> proposal;
    if (id) proposal = tools_.proposeCorrectCategory(*id, newCategory, true, ProposalOrigin::toolCall, std::nullopt);
    if (!proposal)
        return ToolExecutionResult(toolText(tool), false, std::string(kNotFoundText), {}, false, false, std::nullopt,
                                   std::nullopt, false, std::string(kNotFoundError));
    // Both values are present here: the proposal can only have been filled when the identifier was
    // parsed, and the return above took the other cases. The answer reads the proposal before the
    // next line moves it out.
    ToolAnswer answer = toolanswer::categoryCorrectionProposal(*proposal, *id, newCategory);
    return proposalResult(tool, std::move(answer), std::move(*proposal));
}

// ---- What-if, diagnosis and runway ----------------------------------------------------------------

ToolExecutionResult ToolExecutor::simulation(const ToolArguments& arguments) const {
    const auto tool = ToolName::simulateScenario;
    // An absent argument stays absent; 0 and negative amounts pass through to the calculation.
    const std::optional<double> expense = decimalOf(arguments, "hypotheticalExpense");
    const std::optional<double> income = decimalOf(arguments, "hypotheticalIncome");
    const std::optional<double> funds = decimalOf(arguments, "availableFunds");
    const std::optional<double> buffer = decimalOf(arguments, "bufferOverride");
    // An absent description is treated in two ways: the calculation gets the name "Purchase
    // Simulation", while the snapshot's subject stays absent, so the default is not stored as if
    // the call had given it.
    const std::string* description = argument(arguments, "description");
    const std::string named = description ? *description : std::string("Purchase Simulation");

    SimulationResult result = tools_.simulateScenario(expense, income, named, funds, buffer);
    std::optional<std::string> subject;
    if (description) subject = *description;
    // The explanation must be copied here, not moved, because toolanswer::simulation reads it once
    // more in the return.
    ResultSnapshot shown = snapshot(tool, std::move(subject), result.explanation, result.lines);
    return answerResult(tool, toolanswer::simulation(result), std::move(shown), /*isSimulated=*/true);
}

ToolExecutionResult ToolExecutor::cashDiagnosis() const {
    const auto tool = ToolName::diagnoseCashTightness;
    const CashTightnessDiagnosisResult diagnosis = tools_.diagnoseCashTightness();
    // The reasons decide, not the cash figure: without a reason the current cash is not reported,
    // although it has been calculated.
    if (diagnosis.primaryReasons.empty()) {
        if (hasActiveTransactions())
            return emptyResult(tool, "Nothing in the recorded data explains unusual cash pressure.");
        return emptyResult(tool, "No transactions are recorded yet, so there is nothing to diagnose.");
    }
    return answerResult(tool, toolanswer::cashDiagnosis(diagnosis));
}

ToolExecutionResult ToolExecutor::runway() const {
    const auto tool = ToolName::getRunway;
    RunwayResult result = tools_.getRunway();
    // This comes before the snapshot because the answer's assumptions are written from
    // result.lines, which the next line moves away. The explanation is only copied there, so the
    // answer and the headline carry the same text.
    ToolAnswer answer = toolanswer::runway(result);
    ResultSnapshot shown = snapshot(tool, std::nullopt, result.explanation, std::move(result.lines));
    return answerResult(tool, std::move(answer), std::move(shown));
}

}  // namespace vorstel
