#pragma once
// QuestionRouter: answers one assistant question about the open books without a language model.
// The application owns one (made with the language service's readers, the clock, calendar and
// locale the store was made with); the ask engine sends it the turns it neither answers itself nor
// hands to the on-device model.
//
// processUserQuery trims the question (blank: the greeting), makes one FinancialTools for it,
// lower-cases and cleans it (SemanticQueryCleaning.h) and tries the routes in a fixed order; the
// first that holds writes the answer:
//    1 what-if (the ask engine's scenario test)     the scenario answer: simulateScenario, "%.0f"
//                                                    figures; no amount: "How much would you spend?"
//    2 cash tightness ("broke", "tight", ...)        the diagnosis, this month's figures, one action
//    3 safe to spend                                 the safe-to-spend breakdown
//    4 a typed entry (QuestionClassifiers)           handleMutatingTransaction: a proposal
//    5 the tax reserve                               the estimated reserve and its base
//    6 the assistant itself                          the engine answer
//    7 pocket money, daily allowance, spend/safe today   today's pocket money
//    8 small talk (the ask engine's test, on the trimmed question)   the interpreter's reply
//    9 a calculation waiting for a figure            the repair question
//   10 anything else                                 "I couldn't work that out ..."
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
                                        const FinancialTools& tools) const;
    // Money free to use (QuestionRouterCash.cpp): the safe-to-spend breakdown, why cash is short,
    // and the tax to set aside. Each says so in one sentence when the books hold nothing to answer from.
    static AgentExecutionResult handleSafeToSpendQuery(const AccountingStore& store);
    static AgentExecutionResult handleCashTightnessDiagnostics(const FinancialTools& tools,
                                                               const AccountingStore& store);
    static AgentExecutionResult handleTaxReserve(const FinancialTools& tools, const AccountingStore& store);
    AgentExecutionResult metaOrModelAnswer() const;
    static AgentExecutionResult pocketMoneyAnswer(const AccountingStore& store);
    AgentExecutionResult smallTalkAnswer(std::string_view trimmed,
                                         const std::optional<ConversationContext>& context) const;
    std::string formatDate(Date date) const;

    Dependencies deps_;
};

}  // namespace vorstel
