// The groups that go through the assistant's language handling: the question router choosing its
// calculations, what-if questions leaving the books alone, an ambiguous correction asked back, a
// learnt category coming first, turn readings across a conversation, and paraphrases.

#include "evaluation/FinancialRegressionSuite.h"

#include "ask/ConversationIntentResolver.h"
#include "figures/BookFigures.h"
#include "figures/MonthFigures.h"
#include "figures/PeriodFigures.h"
#include "finance/AmountClaim.h"
#include "finance/PendingToolCall.h"
#include "kit/EnumRaw.h"
#include "kit/MoneyText.h"
#include "language/LearningMemoryEngine.h"
#include "language/QuestionClassifiers.h"
#include "language/QuestionRouter.h"
#include "model/Invoice.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

// Matches a whole tool name, wherever it stands among the calls made. Other tools may have run as
// well.
bool calls(const AgentExecutionResult& result, std::string_view tool) {
    return std::find(result.toolCallsMade.begin(), result.toolCallsMade.end(), tool) != result.toolCallsMade.end();
}

// A plain, case-sensitive search, so markdown asterisks, currency signs and spacing in the
// expected words have to match the answer exactly.
bool says(const AgentExecutionResult& result, std::string_view words) {
    return result.text.find(words) != std::string::npos;
}

// Adds an entry with no tax amount set. A sale or purchase that needs one is built by hand, as
// evaluateQuestionRoutes() does.
void addEntry(AccountingStore& store, std::string title, double amount, TransactionType type, std::string category,
              Date date) {
    static_cast<void>(TransactionOperations(store).addTransaction(
        Transaction(Uuid::random(), std::move(title), amount, type, std::move(category), date)));
}

// Supplies the names for failure messages. The switch has no default, so compilers that warn about
// unhandled enumerators can point out a kind added later.
std::string_view intentName(TurnIntent::Kind kind) {
    switch (kind) {
        case TurnIntent::Kind::updateScenario: return "updateScenario";
        case TurnIntent::Kind::ambiguous: return "ambiguous";
        case TurnIntent::Kind::challengeFigure: return "challengeFigure";
        case TurnIntent::Kind::answerClarification: return "answerClarification";
        case TurnIntent::Kind::explainLastResult: return "explainLastResult";
        case TurnIntent::Kind::cancelScenario: return "cancelScenario";
        case TurnIntent::Kind::newRequest: return "newRequest";
    }
    // Reached only by a value outside the listed kinds; without it the function would end with no
    // return value.
    return "unknown";
}

// The case name, with its payload in parentheses where it carries one.
std::string intentText(const TurnIntent& intent) {
    std::string text(intentName(intent.kind));
    // Amount and question are tested separately, so an intent carrying both gets two pairs of
    // parentheses, the amount first.
    if (intent.amount) text += "(" + evaluationNumber(*intent.amount) + ")";
    if (!intent.question.empty()) text += "(" + intent.question + ")";
    return text;
}

}  // namespace

// The const covers the suite and not the books: the store goes in as a mutable reference, so a
// question can change it. Groups that care compare the store before and after.
AgentExecutionResult FinancialRegressionSuite::ask(std::string_view question, AccountingStore& store) const {
    return services_.router.processUserQuery(question, store, std::nullopt);
}

// Checks which calculation each question reaches. The figures behind the answers are left to
// evaluateQuestionRoutes().
EvaluationMetricResult FinancialRegressionSuite::evaluateSemanticToolSelection() {
    const Date now = services_.clock.now();
    auto store = makeStore();
    EvaluationTally tally;

    addEntry(*store, "Client A", 2000, TransactionType::income, "Sales", now);
    addEntry(*store, "Cloud Hosting", 150, TransactionType::expense, "Software", now);
    // The invoice's second date is 432'000 seconds, five days, before now, and its status is still
    // sent. It is the one invoice this group adds, so its client is the name to look for in the
    // answer about money owed.
    static_cast<void>(InvoiceOperations(*store).addInvoice(
        Invoice(Uuid::random(), "1001", "Acme Corp", std::nullopt, "Consulting", {}, 1200, true, std::nullopt, now,
                now.addingSeconds(-432'000), InvoiceStatus::sent, std::nullopt, 0, {}, std::nullopt)));

    tally.check(calls(ask("How much can I safely spend?", *store), "getSafeToSpend"),
                "PASS: Safe to spend query selected getSafeToSpend", "FAIL: getSafeToSpend was not called");
    tally.check(
        calls(ask("Mate, I made money this month but feel broke. What happened?", *store), "diagnoseCashTightness"),
        "PASS: Feel broke query selected diagnoseCashTightness multi-tool pipeline",
        "FAIL: diagnoseCashTightness was not called");
    const AgentExecutionResult owed = ask("Which clients still owe me money?", *store);
    // The tool call alone is not enough: the client's name has to appear too, which shows that the
    // answer used the books.
    tally.check(calls(owed, "getMoneyOwed") && says(owed, "Acme Corp"),
                "PASS: Who owes me money selected getMoneyOwed and grounded in Acme Corp",
                "FAIL: getMoneyOwed failed or was ungrounded");

    return tally.finish("Semantic Tool Selection & Grounding", 3);
}

// One set of books serves all the questions, so every expected figure below depends on these four
// entries. Cash is 1100 - 44 - 30 + 10 = 1036; changing an amount means working the figures out
// again.
EvaluationMetricResult FinancialRegressionSuite::evaluateQuestionRoutes() {
    const Date now = services_.clock.now();
    auto store = makeStore();
    EvaluationTally tally;

    // A month of trading with tax on it, and a merchant paid once and refunded once.
    // Dated now, so the entries lie in the current quarter whatever day the suite runs on.
    Transaction sale(Uuid::random(), "Design job", 1100, TransactionType::income, "Sales", now);
    // The tax is part of the 1100, so the sale before tax is 1000. The stationery's 44 likewise
    // includes its 4.
    sale.taxAmount = 100;
    static_cast<void>(TransactionOperations(*store).addTransaction(sale));
    Transaction stationery(Uuid::random(), "Stationery", 44, TransactionType::expense, "Office & Supplies", now);
    stationery.taxAmount = 4;
    static_cast<void>(TransactionOperations(*store).addTransaction(stationery));
    // Three and four days back can fall in the month or quarter before. That does no harm: neither
    // entry carries tax, so the GST figure stays at 96, and the month comparison takes its
    // expected figures from the same books.
    addEntry(*store, "Uber trip", 30, TransactionType::expense, "Travel", now.addingSeconds(-3 * 86'400));
    addEntry(*store, "Uber refund", 10, TransactionType::income, "Refund: Travel", now.addingSeconds(-4 * 86'400));

    // Three wordings of one question, each with its own check, so this loop makes up three of the
    // seven passed to finish().
    for (const char* question :
         {"How long will my cash last?", "What's my runway?", "How many months can I keep going?"})
        tally.check(calls(ask(question, *store), "getRunway"),
                    std::string("PASS: '") + question + "' reached getRunway",
                    std::string("FAIL: '") + question + "' did not reach getRunway");
    // GST of 100 collected less 4 paid: 96 to pay, with its calculation, not the income-tax reserve.
    const AgentExecutionResult quarter = ask("How much tax do I owe this qtr?", *store);
    tally.check(says(quarter, "$96.00 to pay") && says(quarter, "$100.00 collected \u2212 $4.00 paid = $96.00") &&
                    !says(quarter, "Tax Reserve"),
                "PASS: Tax owed this quarter answered with the quarter's GST and its calculation",
                "FAIL: Tax owed this quarter was not the quarter's GST");
    // Safe to spend holds back that GST and reserves income tax on the profit without it: of the
    // 1036 in cash, 20 % of 1010 (the 1000 of sales before GST, and the 10 back on travel) and the
    // 96 of GST owed leave 738.
    const AgentExecutionResult safe = ask("How much is safe to spend?", *store);
    tally.check(says(safe, "**Safe to Spend**: **$738**") && says(safe, "Estimated Tax Reserve (20% = $202)") &&
                    says(safe, "GST Owed ($96)"),
                "PASS: Safe to spend holds back the GST owed and reserves tax on profit before GST",
                "FAIL: Safe to spend counted the GST as the business's money");
    // Every entry listed counts: 30 paid less 10 back.
    const AgentExecutionResult merchant = ask("How much have I spent with Uber?", *store);
    // The refund is income by type and has Uber in its title too. Leaving it out would give $30.00
    // across 1 transaction.
    tally.check(says(merchant, "**Total Spent**: $20.00 across 2 transactions"),
                "PASS: Merchant total counts every transaction it lists",
                "FAIL: Merchant total left out a listed transaction");
    // The month comparison says what the month's own answer says, for this month and the last
    // (the refund lowers the spending).
    const AgentExecutionResult compared = ask("Compare this month vs last month", *store);
    // The expected texts are worked out from the books when the check runs, not written as fixed
    // numbers, because the travel entries may lie in either month. The 1 passed to monthExpenses()
    // means one month back.
    const MonthFigures months(*store);
    tally.check(
        says(compared, "**This Month Expenses**: " +
                           moneytext::whole(PeriodFigures(*store).expensesFor(AccountingTimeScope::month), "$")) &&
            says(compared, "**Last Month Expenses**: " + moneytext::whole(months.monthExpenses(1), "$")),
        "PASS: The month comparison gives the month answer's expenses for both months",
        "FAIL: The month comparison and the month answer disagree");
    return tally.finish("Question Routes & Their Figures", 7);
}

// Measures the books on both sides of a what-if question. Had the laptop been recorded, the count
// would rise by one and cash would drop by 1500.
EvaluationMetricResult FinancialRegressionSuite::evaluateSimulationZeroMutation() {
    auto store = makeStore();
    EvaluationTally tally;

    addEntry(*store, "Initial Income", 3000, TransactionType::income, "Sales", services_.clock.now());
    const std::size_t countBefore = store->transactions().size();
    const double cashBefore = BookFigures(*store).currentBusinessCashPosition().cash;
    const AgentExecutionResult result = ask("What if I buy a $1,500 laptop tomorrow?", *store);
    const std::size_t countAfter = store->transactions().size();
    // The figures are built anew from the store after the question, so this reads the books as
    // they stand then and not an earlier result.
    const double cashAfter = BookFigures(*store).currentBusinessCashPosition().cash;

    // Count and cash cover for each other: an edited amount leaves the count alone, and an entry
    // that does not touch cash still changes the count. The simulated flag is needed as well, or
    // an answer that ignored the question would pass.
    tally.check(result.isSimulated && countBefore == countAfter && std::fabs(cashBefore - cashAfter) < 0.01,
                "PASS: Hypothetical query executed without mutating persistent ledger state",
                "FAIL: Persistent state was mutated during simulation");
    return tally.finish("Hypothetical Simulation Invariant", 1);
}

// The two entries share amount, type, category and date and differ in title alone, so nothing in
// "that $500" can settle which one is meant.
EvaluationMetricResult FinancialRegressionSuite::evaluateAmbiguityHandling() {
    const Date now = services_.clock.now();
    auto store = makeStore();
    EvaluationTally tally;

    addEntry(*store, "Store A", 500, TransactionType::expense, "Other", now);
    addEntry(*store, "Store B", 500, TransactionType::expense, "Other", now);
    const AgentExecutionResult result = ask("Move that $500 to equipment", *store);

    // The operation kind must be a clarification, and the text must either say that several
    // entries match or name the first of them. A bare request to rephrase does not pass.
    tally.check(result.operationKind == AgentOperationKind::clarificationNeeded &&
                    (says(result, "Multiple matching") || says(result, "Store A")),
                "PASS: Ambiguous $500 move correctly triggered clarification request",
                "FAIL: Ambiguity was not detected or clarified");
    return tally.finish("Ambiguity Resolution", 1);
}

// Needs no store. The correction is taught first and the suggestion asked for afterwards, from the
// same learning memory.
EvaluationMetricResult FinancialRegressionSuite::evaluateBusinessMemoryRetention() {
    EvaluationTally tally;
    // The learning memory is the sandbox's, over its in-memory settings; what it learns here stays
    // there after the run.
    services_.learning.learnCorrection("Officeworks", "Supplies", true);
    services_.learning.recordCategoryUsage("Supplies", TransactionType::expense);
    // The transaction list is empty, so past entries cannot supply the category; it has to come
    // from what was learnt just above.
    const std::string suggested =
        services_.learning.suggestCategory("Officeworks", TransactionType::expense, std::vector<Transaction>{})
            .category;

    tally.check(suggested == "Supplies", "PASS: Business memory accurately prioritized user correction for Officeworks",
                "FAIL: Business memory returned " + suggested);
    return tally.finish("Business Memory Retention", 1);
}

// Calls the resolver and the question classifiers directly, without the router or a store. The
// first three checks form a chain: the subject found feeds the rewrite, and the rewritten text
// feeds the scenario reading.
EvaluationMetricResult FinancialRegressionSuite::evaluateMultiTurnContextResolution() {
    using Resolver = ConversationIntentResolver;
    EvaluationTally tally;

    const std::optional<std::string> subject = Resolver::subject("Look can I purchase car");
    // Comparing an empty optional with "car" is simply false, so a missing subject fails the check
    // and shows as nil in the message.
    tally.check(subject == "car", "PASS: Subject extracted from 'can I purchase car'",
                "FAIL: Subject extracted from 'can I purchase car' — got " + subject.value_or("nil"));

    const std::string resolved = Resolver::resolveReferences("Then can I purchase or not", subject);
    // The subject is read again from the rewritten text. The search for "car" alone would also
    // accept a longer word such as "card".
    tally.check(resolved.find("car") != std::string::npos && Resolver::subject(resolved) == "car",
                "PASS: 'Then can I purchase or not' regains its subject",
                "FAIL: 'Then can I purchase or not' regains its subject — got " + resolved);

    tally.check(Resolver::isScenarioQuestion(resolved), "PASS: Resolved follow-up is still read as a spending question",
                "FAIL: Resolved follow-up is still read as a spending question — got " + resolved);

    // A subject is offered although the question does not need one. The text must come back
    // unchanged to the letter.
    const std::string own = Resolver::resolveReferences("Who owes me money?", std::string("car"));
    tally.check(own == "Who owes me money?", "PASS: A question naming its own subject is not rewritten",
                "FAIL: A question naming its own subject is not rewritten — got " + own);

    // Stands for a simulation that still waits for its hypotheticalExpense argument. Both the
    // garbled reply and the repair question below are read against it.
    const PendingToolCall open(StructuredToolCall(ToolName::simulateScenario, {}), PendingQuestion::argument,
                               "hypotheticalExpense", std::nullopt);
    const TurnIntent intent = Resolver::resolve("How much do I ha venom", open, std::nullopt, false);
    // The reply holds no amount to fill the waiting argument, so it has to count as a new request
    // and not as an answer.
    tally.check(intent.kind == TurnIntent::Kind::newRequest,
                "PASS: A garbled reply does not falsely answer the open question",
                "FAIL: A garbled reply does not falsely answer the open question — got " + intentText(intent));

    const std::string repair = QuestionClassifiers::repairQuestion(open, std::string("car"));
    tally.check(repair.find("car") != std::string::npos, "PASS: The open question is re-asked with its subject",
                "FAIL: The open question is re-asked with its subject — got " + repair);

    const Date now = services_.clock.now();
    // The claims share status and time, so what tells them apart is value, role and source. The 60
    // and the 5000 have the same role, so keeping claims by role alone would let the assistant's
    // own 5000 through; the source has to decide between them.
    const std::vector<AmountClaim> claims{
        AmountClaim(Uuid::random(), 60, AmountRole::availableFunds, ClaimSource::toolResult, ClaimStatus::accepted,
                    std::nullopt, now),
        AmountClaim(Uuid::random(), 8000, AmountRole::purchasePrice, ClaimSource::userStatement, ClaimStatus::accepted,
                    std::nullopt, now),
        AmountClaim(Uuid::random(), 5000, AmountRole::availableFunds, ClaimSource::assistantClaim,
                    ClaimStatus::accepted, std::nullopt, now)};
    const std::vector<AmountClaim> surviving = Resolver::claimsSurvivingTopicChange(claims);
    std::string values;
    // The joined list serves the failure message alone, with a comma before each value but the
    // first.
    for (const AmountClaim& claim : surviving) values += (values.empty() ? "" : ", ") + evaluationNumber(claim.value);
    // The size is tested first, because front() on an empty vector is undefined. Exact comparison
    // is fine here: 60 has an exact double value and no arithmetic is done on it.
    tally.check(surviving.size() == 1 && surviving.front().value == 60,
                "PASS: A computed balance survives a change of subject",
                "FAIL: A computed balance survives a change of subject — got [" + values + "]");

    return tally.finish("Multi-Turn Context & Reference Resolution", 7);
}

// Asks in everyday wording that avoids the names of the features, and checks that the same tools
// are still reached.
EvaluationMetricResult FinancialRegressionSuite::evaluateNonKeywordSemanticUnderstanding() {
    auto store = makeStore();
    EvaluationTally tally;
    addEntry(*store, "Printer Shop", 420, TransactionType::expense, "Supplies", services_.clock.now());

    const AgentExecutionResult broke = ask("Business has been busy but somehow I'm still broke", *store);
    // Either sign is enough: the diagnosis tool ran, or the answer talks about safe to spend.
    tally.check(calls(broke, "diagnoseCashTightness") || says(broke, "Safe to Spend"),
                "PASS: 'Business has been busy but somehow I'm still broke' correctly triggered cash tightness "
                "diagnostics",
                "FAIL: Cash tightness not triggered for natural paraphrase");

    const AgentExecutionResult search =
        ask("Did we already put through that printer-shop purchase from earlier in the week?", *store);
    // The question writes the shop in lower case with a hyphen, while the entry's title is
    // "Printer Shop". The answer must show the title as it was entered.
    tally.check(calls(search, "findTransactions") && says(search, "Printer Shop"),
                "PASS: 'Did we already put through...' correctly found 'Printer Shop' transaction",
                "FAIL: Transaction search not triggered: " + search.text);

    // The price has no currency sign and the sentence has no "what if", so the hypothetical has to
    // be understood from the phrasing. That the books stay untouched is checked in
    // evaluateSimulationZeroMutation().
    const AgentExecutionResult laptop =
        ask("Am I stretching things too far if I grab a new laptop this afternoon for 1200?", *store);
    tally.check(laptop.isSimulated && calls(laptop, "simulateScenario"),
                "PASS: 'Am I stretching things too far...' correctly triggered hypothetical simulation",
                "FAIL: Simulation not triggered: " + laptop.text);

    return tally.finish("Non-Keyword Semantic Intent Understanding", 3);
}

}  // namespace vorstel
