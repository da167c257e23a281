/*
 * Takes a typed question through an ordered chain of tests and lets the first one that holds
 * choose the handler which answers it from the store. Keyword tests run on a lower-cased, cleaned
 * copy, while amounts and entries are read from the trimmed original. Only when no rule matches is
 * the sentence interpreted for its meaning, and after that the reply is a request to clarify.
 * Since many questions satisfy several tests, the order of the chain is part of its behaviour.
 * Recording money yields a proposal that awaits confirmation, and a "what if" yields a simulation.
 */
#include "language/QuestionRouter.h"

#include "figures/BookFigures.h"
#include "finance/ToolAnswerText.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/QuestionClassifiers.h"
#include "language/RouterAnswerText.h"
#include "language/SemanticQueryCleaning.h"

#include <cmath>
#include <utility>

namespace vorstel {

QuestionRouter::QuestionRouter(Dependencies dependencies) : deps_(std::move(dependencies)) {}

// A new tools object is built for each question, bound to the store passed in, so the router
// itself isn't tied to one set of books. Clock, calendar, locale and audit log come from the
// router's own dependencies.
FinancialTools QuestionRouter::makeTools(AccountingStore& store) const {
    return FinancialTools(store, FinancialTools::Environment{
                                     .clock = deps_.clock,
                                     .calendar = deps_.calendar,
                                     .localeId = deps_.localeId,
                                     .auditLog = deps_.auditLog,
                                 });
}

// Each rule returns at once, so moving one changes the answers to all questions that also satisfy
// its neighbours. Before adding a phrase to a test, check which later rules it would now take
// questions from.
AgentExecutionResult QuestionRouter::processUserQuery(std::string_view query, AccountingStore& store,
                                                      const std::optional<ConversationContext>& context) const {
    const std::string trimmed = text::trimmed(query);
    // Blank input is answered before anything is parsed. The store is consulted only for the
    // wording, as a personal account isn't asked about a business.
    if (trimmed.empty()) {
        const bool personal = BookFigures(store).isPersonalMode();
        return routeranswer::make(personal ? "Hey! What would you like to check or record?"
                                           : "Hey! What would you like to check or record in your business?",
                                  AgentOperationKind::conversational, 1.0);
    }

    FinancialTools tools = makeTools(store);
    // Lower-casing comes first because the keyword tests are case-sensitive. `trimmed` is kept
    // beside it for the steps that need the sentence as typed.
    const std::string normalized = normalizeSemanticQuery(text::lowercased(trimmed));

    // A "why" is a follow-up only if the context remembers something it can refer to: a result,
    // request type, metric, category or merchant. With none of these it goes on through the
    // ordinary rules.
    if (context && isFollowUpWhy(normalized) &&
        (context->lastResultID || context->lastRequestType || context->lastMetric || context->lastCategory ||
         context->lastMerchant))
        return handleFollowUpWhy(tools, store);
    // Comes before the keyword rules so that a hypothetical which also says "safely spend" is
    // simulated, not answered with today's figure.
    if (deps_.turnTests.isScenarioQuestion(normalized)) return scenarioAnswer(trimmed, normalized, tools, store);
    if (QuestionClassifiers::isCashTightnessQuery(normalized)) return handleCashTightnessDiagnostics(tools, store);
    if (QuestionClassifiers::isSafeToSpendQuery(normalized)) return handleSafeToSpendQuery(store);
    // Has to stay ahead of the cash rule: "how long will my cash last" also contains "my cash" and
    // would otherwise be answered with the balance.
    if (QuestionClassifiers::isRunwayQuery(normalized)) return handleRunway(tools, store);
    if (QuestionClassifiers::isCurrentCashQuery(normalized)) return handleCurrentCash(tools, store);
    // Skipped for personal accounts. It must come before the tax reserve rule, because "how much
    // tax do i owe this qtr" also contains "how much tax" and would be answered with the reserve.
    if (!BookFigures(store).isPersonalMode() && QuestionClassifiers::isSalesTaxPositionQuery(trimmed, normalized))
        return handleSalesTaxPosition(normalized, store);
    if (QuestionClassifiers::isMoneyOwedQuery(normalized)) return handleMoneyOwed(tools, store);
    if (QuestionClassifiers::isTransactionSearchQuery(normalized))
        return handleTransactionSearch(normalized, tools, store);
    // Gets both texts: the cleaned one to recognise an entry, the typed one to read its amount.
    // The handler is given the typed text as well, so the proposal carries the user's own words.
    if (QuestionClassifiers::isMutatingTransactionQuery(trimmed, normalized))
        return handleMutatingTransaction(trimmed, tools, store);
    if (QuestionClassifiers::isTransactionCorrectionQuery(normalized))
        return handleTransactionCorrection(trimmed, normalized, tools, store);
    if (QuestionClassifiers::isSpendingComparisonQuery(normalized)) return handleSpendingComparison(tools, store);
    if (QuestionClassifiers::isUpcomingBillsQuery(normalized)) return handleUpcomingBills(tools, store);
    // Ahead of the period figures, so "how much tax on my profit" is answered as a tax question
    // although it also contains "profit".
    if (QuestionClassifiers::isTaxReserveQuery(normalized)) return handleTaxReserve(tools, store);
    if (QuestionClassifiers::isPeriodFiguresQuery(normalized)) return handlePeriodFigures(normalized, store);
    // Merchant and category detection run only after the phrase rules above have all declined. A
    // question that names both a merchant and a category is answered for the merchant.
    if (auto merchant = deps_.interpreter.detectMerchantInQuery(normalized))
        return handleMerchantHistoryQuery(*merchant, store);
    if (auto category = deps_.interpreter.detectCategoryInQuery(normalized))
        return handleCategorySpendQuery(*category, store);
    if (text::containsAny(normalized, {"subscription", "recurring", "fixed cost"}))
        return handleSubscriptionsQuery(tools, store);
    if (text::containsAny(normalized, {"stock", "reorder", "inventory", "running low"})) return handleStockQuery(store);
    if (text::containsAny(normalized, {"books good", "close month", "month review", "books look"}))
        return handleBooksHealthCheck(store);
    if (QuestionClassifiers::isMetaOrModelQuery(normalized)) return metaOrModelAnswer();
    if (QuestionClassifiers::isExpenseAdviceQuery(normalized)) return handleExpenseAdviceQuery();
    // "how much can i spend today" doesn't get this far, as the safe to spend rule has already
    // taken it; "what can i spend today" can, through "spend today".
    if (text::containsAny(normalized, {"pocket money", "daily allowance", "spend today", "safe today"}))
        return pocketMoneyAnswer(store);
    if (deps_.turnTests.isSmallTalk(trimmed)) return smallTalkAnswer(trimmed, context);
    // What the keyword rules above do not catch may still be read for its meaning (the reading's
    // word lists, and the sentence model's intent vectors once installed); a meaning with a
    // calculation of its own is answered by it, never guessed. A tax question left here is the
    // assistant's to answer in the books' own terms (a personal account keeps no tax position).
    switch (deps_.interpreter.interpretSemanticMeaning(trimmed, context).intent) {
        case SemanticIntent::spendingBreakdown: return handleSpendingBreakdown(store);
        case SemanticIntent::moneyOwed: return handleMoneyOwed(tools, store);
        case SemanticIntent::upcomingObligations: return handleUpcomingBills(tools, store);
        case SemanticIntent::safeToSpend: return handleSafeToSpendQuery(store);
        default: break;
    }
    // Looked at last, so a message that any rule above recognises is answered as a new question
    // even while a calculation is waiting. Only a reply that nothing understood leads to the
    // pending question being asked again.
    if (context && context->pendingTool)
        return routeranswer::make(QuestionClassifiers::repairQuestion(*context->pendingTool, context->topic),
                                  AgentOperationKind::clarificationNeeded, 0.3);
    return routeranswer::make(
        store.activeTransactions().empty()
            ? "I couldn't work that out — there are no transactions recorded yet."
            : "I couldn't work that out from your records. Try asking about spending, bills, invoices, "
              "or cash flow.",
        AgentOperationKind::clarificationNeeded, 0.3);
}

// Answers a "what if" with the safe to spend figure before and after the change. The store is
// taken as const and the result is marked as simulated, so it can be told apart from a real entry.
AgentExecutionResult QuestionRouter::scenarioAnswer(std::string_view trimmed, std::string_view normalized,
                                                    const FinancialTools& tools, const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    const bool moneyIn = text::containsAny(normalized, {"invoice gets paid", "client pays", "receive", "get paid"});
    const auto amount = LanguageService::extractSpokenAmount(trimmed);
    // Written as !(x > 0) so that zero, negative amounts and NaN are all refused, along with a
    // missing amount.
    if (!amount || !(*amount > 0))
        return routeranswer::make("How much would you spend?", AgentOperationKind::clarificationNeeded, 0.3);

    // Exactly one of the first two arguments is set, money out first and money in second. "what if
    // i spend 200" passes 200 and nothing; "what if a client pays 500" passes nothing and 500.
    const SimulationResult simulation =
        tools.simulateScenario(moneyIn ? std::nullopt : amount, moneyIn ? amount : std::nullopt, std::string(trimmed),
                               std::nullopt, std::nullopt);
    AgentExecutionResult result = routeranswer::make(
        "✦ **Scenario Simulation** (In-Memory Projection):\n\n" + simulation.explanation +
            "\n\n• **Current Safe to Spend**: " + moneytext::whole(simulation.originalSafeToSpend, sign) +
            "\n• **Projected Safe to Spend**: " + moneytext::whole(simulation.simulatedSafeToSpend, sign),
        AgentOperationKind::hypothetical, 0.98);
    result.toolCallsMade = {"simulateScenario"};
    result.isSimulated = true;
    result.lines = simulation.lines;
    return result;
}

// Turns a typed entry into a proposal and a summary of it, which the user still has to confirm.
AgentExecutionResult QuestionRouter::handleMutatingTransaction(std::string_view query, FinancialTools& tools,
                                                               const AccountingStore& store) const {
    const std::string sign = store.moneySign();
    const std::string lower = text::lowercased(query);
    // An opening that says money went out wins over a word such as "received" later on, and "made"
    // counts only as a word ("homemade jam" is bought).
    const bool opensAsMoneyOut = lower.starts_with("spent ") || lower.starts_with("paid ") || lower.starts_with("-");
    // Expense is the fallback: "dropped 20 on fuel" has no sign of income. "+50" and "received
    // 200" are income, while "paid 40 for cables received today" stays an expense because of how
    // it opens.
    const bool isIncome =
        !opensAsMoneyOut && (lower.find("receive") != std::string::npos ||
                             QuestionClassifiers::containsWord(lower, "made") || query.starts_with("+"));
    const TransactionType type = isIncome ? TransactionType::income : TransactionType::expense;

    const auto parsed = deps_.entries.parseVoiceEntry(query, type, store.activeTransactions());
    // Checked again although the classifier already found an amount: the entry parser does its own
    // reading and may return none, or one that isn't above zero.
    if (!parsed || !parsed->amount || !(*parsed->amount > 0)) {
        return routeranswer::make("I couldn't reliably extract the amount and merchant from '" + std::string(query) +
                                      "'. Could you clarify the amount and where you spent it?",
                                  AgentOperationKind::clarificationNeeded, 0.5);
    }
    const double amount = *parsed->amount;
    // Gaps in the sentence are filled according to direction: "received 200" with no payer or
    // category becomes "Client" and "Sales", "spent 20" becomes "Expense" and "Other". A missing
    // date becomes the current moment of the injected clock.
    const std::string payee = parsed->merchant.value_or(isIncome ? "Client" : "Expense");
    const std::string category = parsed->category.value_or(isIncome ? "Sales" : "Other");
    const Date date = parsed->date.value_or(deps_.clock.now());
    // The condition tests whether the parser gave an answer, not what it was, so an explicit "not
    // deductible" is kept. Without an answer, expenses count as deductible and income doesn't.
    const std::optional<bool> deductible =
        parsed->isTaxDeductible ? parsed->isTaxDeductible : std::optional<bool>(!isIncome);

    LedgerMutationProposal proposal = tools.proposeAddTransaction(
        payee, amount, type, category, date, deductible, std::string("Recorded via conversational request"),
        std::nullopt, ProposalOrigin::conversationalAI, std::string(query));

    const double delta = proposal.safeToSpendDelta;
    // Reads the accounts from the proposal, so the user confirms what will be booked, not just
    // what was typed. An entry the parser was unsure of gets 0.8 instead of 0.98.
    AgentExecutionResult result = routeranswer::make(
        "✦ **Proposed " + std::string(isIncome ? "Income" : "Expense") + "** (Awaiting Confirmation):\n\n" +
            "• **Amount**: " + moneytext::cents(amount, sign) + "\n• **Merchant/Payer**: " + payee +
            "\n• **Category**: " + category + "\n• **Accounts**: " + proposal.sourceAccount + " → " +
            proposal.destinationAccount + "\n• **Runway Impact**: " + moneytext::signedCents(delta, sign) +
            " Safe to Spend\n• **Date**: " + formatDate(date) + "\n\n*Click below to review and confirm this entry.*",
        AgentOperationKind::mutatingProposal, parsed->isConfidenceLow ? 0.8 : 0.98);
    result.toolCallsMade = {"proposeAddTransaction"};
    result.actionLabel = "Review & Confirm " + moneytext::cents(amount, sign);
    result.actionTarget = "proposal:" + proposal.id.text();
    // Must stay after the last use of `proposal`: the summary and the action target above read its
    // accounts and id, which can't be relied on once it has been moved from.
    result.proposal = std::move(proposal);
    return result;
}

AgentExecutionResult QuestionRouter::metaOrModelAnswer() const {
    // The setting is asked each time, so the statement that nothing leaves the device is made only
    // while sendsBooksToCloud() answers no. The two texts contradict each other, and that one call
    // decides between them.
    const std::string privacy =
        deps_.sendsBooksToCloud()
            ? "• **Privacy**: Calculations run on this device; cloud sync also sends an encrypted copy of your books "
              "to your sync account."
            : "• **True Local Privacy**: 100% offline. None of your business transactions or financial numbers "
              "ever leave this device.";
    AgentExecutionResult result = routeranswer::make(
        "✦ **Engine**: " + std::string(rawValue(deps_.language.activeModelTier())) +
            "\n\n• **Safety Invariant**: All financial calculations (Safe-to-Spend, Tax Reserve, P&L) are "
            "strictly calculated by code, never invented by AI.\n" +
            privacy,
        AgentOperationKind::conversational, 0.99);
    result.actionLabel = "View Activity";
    result.actionTarget = "activity";
    return result;
}

AgentExecutionResult QuestionRouter::pocketMoneyAnswer(const AccountingStore& store) {
    const std::string sign = store.moneySign();
    const BookFigures figures(store);
    // Formatted once and used in both the heading and the closing line, so the two can't show
    // different amounts.
    const std::string daily = moneytext::cents(figures.dailyPocketMoney(), sign);
    AgentExecutionResult result = routeranswer::make(
        "✦ **Today's Pocket Money: " + daily +
            "**\n\n• **Monthly Safe-to-Spend**: " + moneytext::cents(figures.safeToSpend(), sign) +
            "\n• **Daily Allowance**: Evenly divided across remaining days in the month to protect rent and upcoming "
            "bills.\n• You can safely spend up to **" +
            daily + "** today without financial guilt.",
        AgentOperationKind::readOnly, 0.99);
    result.actionLabel = "View Home";
    result.actionTarget = "home";
    return result;
}

AgentExecutionResult QuestionRouter::smallTalkAnswer(std::string_view trimmed,
                                                     const std::optional<ConversationContext>& context) const {
    // The sentence is interpreted here for its reply, its confidence and its intent. If the
    // reading has no reply of its own, the general greeting is used with the reading's confidence.
    const SemanticInterpretation reading = deps_.interpreter.interpretSemanticMeaning(trimmed, context);
    AgentExecutionResult result =
        routeranswer::make(reading.conversationalResponse.value_or("Hey! What do you want to check in your business?"),
                           AgentOperationKind::conversational, reading.confidence);
    // An invoice to prepare is reviewed on the invoices screen.
    if (reading.intent == SemanticIntent::prepareInvoice)
        return routeranswer::withButton(std::move(result), "View Invoices", "invoices");
    return result;
}

std::string QuestionRouter::formatDate(Date date) const {
    // The namespace has to be written out: inside the class, plain formatDate finds this member,
    // which hides the free function with four parameters. The calendar's time zone decides the day
    // shown, so 23:30 UTC reads as the next day in a zone ten hours ahead.
    return vorstel::formatDate(date, FormatStyle::mediumStyle, deps_.localeId, deps_.calendar.timeZoneId());
}

}  // namespace vorstel
