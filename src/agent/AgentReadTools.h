#pragma once
// AgentReadTools: the run steps of the sixteen `reads` rows of the tool table, through which the
// model looks at the books.
//
// Fourteen rows wrap the named calculations one to one (the row's name is the calculation's):
// each run makes fresh calculation objects over the store and runs the executor on the model's
// arguments as they stand, undeclared ones included, so the figures, checks, defaults and
// empty-books sentences are the executor's. Its result becomes the tool's: a ready-made proposal
// (addTransaction, recorded in the audit log by the calculations) with its sentence, the output
// text, or a failure with the executor's reason. Before that:
// - addTransaction takes only an amount the person typed (AgentToolContext::stated), passed on as
//   its shortest decimal text ("42.0"); any other amount, or none, asks "How much was it?";
// - getMoneyOwed and getRevenue fail in personal mode with kPersonalFinances and run nothing.
// canAfford hands the trimmed `what` and a typed `price` (else none) back as an affordability
// question. businessSnapshot joins, one per line and whatever each outcome, the texts of current
// cash, this month's revenue and expenses and, unless the books are personal, money owed.
//
// Thread-safety: the run steps are main-thread functions, like the store; they never change the
// books.

#include "agent/AgentTools.h"

#include <memory>
#include <string_view>

namespace vorstel {

class AccountingDatabase;

class AgentReadTools {
public:
    static constexpr std::string_view kHowMuch = "How much was it?";
    // Asked when the model names someone the person never named and the books do not hold.
    static constexpr std::string_view kWhoWith = "Who was it with?";
    static constexpr std::string_view kPersonalFinances =
        "These are personal finances, so there are no customers or invoices.";

    // Attaches the sixteen run steps. `auditLog` is where the calculations record the proposals
    // they make (the books' database).
    static void attach(AgentTools& tools, std::shared_ptr<AccountingDatabase> auditLog);
};

}  // namespace vorstel
