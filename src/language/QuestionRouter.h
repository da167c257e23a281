#pragma once
// QuestionRouter: answers one assistant question about the open books without a language model.
// The application owns one (made with the language service's readers, the clock, calendar and
// locale the store was made with); the ask engine sends it the turns it neither answers itself nor
// hands to the on-device model.
//
// processUserQuery trims the question (blank: the greeting), makes one FinancialTools for it,
// lower-cases and cleans it (SemanticQueryCleaning.h) and tries the routes in a fixed order; the
// first that holds writes the answer:
//    1 a bare "why?" after an answer the context names    the safe-to-spend breakdown and its why
//    2 what-if (the ask engine's scenario test)     the scenario answer: simulateScenario, "%.0f"
//                                                    figures; no amount: "How much would you spend?"
//    3 cash tightness ("broke", "tight", ...)        the diagnosis, this month's figures, one action
//    4 safe to spend                                 the safe-to-spend breakdown
//   4r runway ("how long will my cash last")       months until the cash runs down, from the runway
//   4a the cash now ("my cash", "bank balance")    the cash figure and where it comes from
//   4b the quarter's sales tax (business books)    GST/VAT collected against paid, to pay or refund
//                                                    (QuestionRouterSalesTax.cpp)
//    5 money owed (never a question about tax)       open invoices, four listed, the overdue note
//    6 transaction search                            up to three entries found by a word of the question
//    7 a typed entry (QuestionClassifiers)           handleMutatingTransaction: a proposal
//    8 a category correction                         a correction proposal, or the candidates asked back
//    9 spending comparison                           this month against the last, three drivers
//   10 upcoming bills                                the next 30 days' bill occurrences, five listed
//   11 the tax reserve                               the estimated reserve and its base
//  11p profit or revenue ("profit this month")     the window's money in and out, as the Overview
//                                                    counts them; never a question about last month
//   12 a merchant the interpreter recognises         what was spent there, four entries listed
//   13 a category the interpreter recognises         the category's expenses, three listed
//   14 "subscription", "recurring", "fixed cost"     the recurring costs and their month's total
//   15 "stock", "reorder", "inventory", "running low"   stock at or below its reorder point
//   16 "books good", "close month", ...              the store's attention list, three listed
//   17 the assistant itself                          the engine answer
//   18 expense advice                                fixed advice on deductible expenses
//   19 pocket money, daily allowance, spend/safe today   today's pocket money
//   20 small talk (the ask engine's test, on the trimmed question)   the interpreter's reply
//   21 a calculation waiting for a figure            the repair question
//   22 anything else                                 "I couldn't work that out ..."
// The router never changes the books: a typed entry becomes a proposal recorded in the audit log as
// proposed, which the store carries out only when the person confirms its card.
//
// Money is "$" and the amount written "%.0f" or "%.2f", whatever the book's currency; dates are the
// locale's medium style, in the calendar's time zone. No state is kept between questions.
//
// Thread-safety: main thread only, like the store it reads.

#include "finance/FinancialTools.h"
#include "kit/Calendar.h"
#include "language/AgentExecutionResult.h"
#include "language/EntryParser.h"
#include "language/LanguageService.h"
#include "language/SemanticInterpreter.h"
#include "ledger/AccountingDatabase.h"
#include "memory/ConversationContext.h"
#include "platform/Clock.h"
#include "store/AccountingStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class QuestionRouter {
public:
    // Readings of a chat turn that belong to the ask engine (a layer above this one), handed in by
    // whoever makes the router: both must be set.
    struct TurnTests {
        std::function<bool(std::string_view)> isScenarioQuestion;
        std::function<bool(std::string_view)> isSmallTalk;
    };

    struct Dependencies {
        const LanguageService& language;
        const EntryParser& entries;
        const SemanticInterpreter& interpreter;
        const Clock& clock;
        Calendar calendar;
        std::string localeId;
        std::shared_ptr<AccountingDatabase> auditLog;  // the proposal audit log (null: the shared one)
        TurnTests turnTests;
        // Whether cloud sync is on and signed in, so a copy of the books leaves this computer.
        std::function<bool()> sendsBooksToCloud;
    };

    explicit QuestionRouter(Dependencies dependencies);
    QuestionRouter(const QuestionRouter&) = delete;
    QuestionRouter& operator=(const QuestionRouter&) = delete;

    // Never fails: every question gets an answer.
    AgentExecutionResult processUserQuery(std::string_view query, AccountingStore& store,
                                          const std::optional<ConversationContext>& context) const;

    // A sentence recording money in or out ("spent 40 on fuel", "+120 consulting") as a proposal
    // made by the tools' proposeAddTransaction. Money out when the sentence opens "spent ", "paid "
    // or "-"; otherwise money in when it holds "receive", the word "made" or opens "+"; otherwise
    // money out. No amount above 0: a clarification quoting the sentence.
    AgentExecutionResult handleMutatingTransaction(std::string_view query, FinancialTools& tools,
                                                   const AccountingStore& store) const;

    // The tools the router makes for one question over `store`.
    FinancialTools makeTools(AccountingStore& store) const;

private:
    AgentExecutionResult scenarioAnswer(std::string_view trimmed, std::string_view normalized,
                                        const FinancialTools& tools, const AccountingStore& store) const;
    // Money free to use (QuestionRouterCash.cpp): the safe-to-spend breakdown, the cash now, why cash is short,
    // the tax to set aside and the follow-up "why?". Each says so in one sentence when the books
    // hold nothing to answer from (the follow-up always writes its figures).
    static AgentExecutionResult handleSafeToSpendQuery(const AccountingStore& store);
    static AgentExecutionResult handleCurrentCash(const FinancialTools& tools, const AccountingStore& store);
    // How long the cash lasts at the recent monthly rate (FinancialTools::getRunway).
    static AgentExecutionResult handleRunway(const FinancialTools& tools, const AccountingStore& store);
    static AgentExecutionResult handleCashTightnessDiagnostics(const FinancialTools& tools,
                                                               const AccountingStore& store);
    static AgentExecutionResult handleTaxReserve(const FinancialTools& tools, const AccountingStore& store);
    // This month's (or the named window's) profit or revenue, in the Overview's figures
    // (QuestionRouterPeriods.cpp).
    AgentExecutionResult handlePeriodFigures(std::string_view normalized, const AccountingStore& store) const;
    AgentExecutionResult handleFollowUpWhy(const FinancialTools& tools, const AccountingStore& store) const;
    // The sales tax of this quarter, or of the last when the question says so: the quarter's GST
    // summary (ReportEngine::gstSummary, what a return is made from) as a figure to pay or a
    // refund due, its calculation lines and the records carrying tax as evidence.
    AgentExecutionResult handleSalesTaxPosition(std::string_view normalized, const AccountingStore& store) const;
    // What is owed (QuestionRouterOwed.cpp): customers' open invoices and the bills of the next 30 days.
    AgentExecutionResult handleMoneyOwed(const FinancialTools& tools, const AccountingStore& store) const;
    AgentExecutionResult handleUpcomingBills(const FinancialTools& tools, const AccountingStore& store) const;
    // Finding entries (QuestionRouterSearch.cpp). The search tries each word of the question longer
    // than two characters that is no filler ("did", "already", "the", ...) and stops at the first
    // that finds anything; failing all, it lists the entries whose whole title the question holds.
    // The merchant history counts every entry it finds in "Total Spent", money back taken off.
    AgentExecutionResult handleTransactionSearch(std::string_view normalized, const FinancialTools& tools,
                                                 const AccountingStore& store) const;
    AgentExecutionResult handleMerchantHistoryQuery(const std::string& merchant, const AccountingStore& store) const;
    // Moving an entry to another category (QuestionRouterCorrection.cpp): the entries of the amount
    // the sentence names (within a cent), or without an amount those whose title it names; one
    // becomes a proposal, several are asked back, none points to Activity.
    AgentExecutionResult handleTransactionCorrection(std::string_view query, std::string_view normalized,
                                                     FinancialTools& tools, const AccountingStore& store) const;
    // Where the money goes (QuestionRouterSpending.cpp). The subscriptions' "/mo" total adds money
    // out only, each item turned into a month by how often it falls due in a year.
    static AgentExecutionResult handleSpendingComparison(const FinancialTools& tools, const AccountingStore& store);
    // This month's spending by category, largest first (PeriodFigures::thisMonthSpendByCategory).
    static AgentExecutionResult handleSpendingBreakdown(const AccountingStore& store);
    AgentExecutionResult handleCategorySpendQuery(const std::string& category, const AccountingStore& store) const;
    static AgentExecutionResult handleSubscriptionsQuery(const FinancialTools& tools, const AccountingStore& store);
    // The books themselves (QuestionRouterBooks.cpp): stock running low, the attention list, advice.
    static AgentExecutionResult handleStockQuery(const AccountingStore& store);
    static AgentExecutionResult handleBooksHealthCheck(const AccountingStore& store);
    static AgentExecutionResult handleExpenseAdviceQuery();
    AgentExecutionResult metaOrModelAnswer() const;
    static AgentExecutionResult pocketMoneyAnswer(const AccountingStore& store);
    AgentExecutionResult smallTalkAnswer(std::string_view trimmed,
                                         const std::optional<ConversationContext>& context) const;
    std::string formatDate(Date date) const;

    Dependencies deps_;
};

}  // namespace vorstel
