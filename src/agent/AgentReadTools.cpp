/*
 * Connects the model's read tools to the financial calculations. Each wrapped tool checks or
 * rewrites the model's arguments where needed, runs its calculation through Calculations and has
 * resultOf turn the outcome into a tool result. The snapshot uses the same runner but joins the
 * output texts itself, and canAfford runs no calculation at all. The steps take the store from the
 * context of each call and share only the audit log.
 */
#include "agent/AgentReadTools.h"

#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"

#include <array>
#include <cassert>

namespace vorstel {

namespace {

// The calculations the model may call by name, in table order.
constexpr std::array<ToolName, 14> kWrapped = {ToolName::getCurrentCash,        ToolName::getSafeToSpend,
                                               ToolName::getTaxReserve,         ToolName::getUpcomingBills,
                                               ToolName::getMoneyOwed,          ToolName::getRevenue,
                                               ToolName::getExpenses,           ToolName::compareSpending,
                                               ToolName::getLargestExpenses,    ToolName::getRecurringSubscriptions,
                                               ToolName::findTransactions,      ToolName::getRunway,
                                               ToolName::diagnoseCashTightness, ToolName::addTransaction};

bool isPersonal(const AccountingStore& store) { return store.currentBusiness().usageMode == AppUsageMode::personal; }

// Runs one calculation over fresh calculation objects, as the executor words it.
class Calculations {
public:
    Calculations(AccountingStore& store, std::shared_ptr<AccountingDatabase> auditLog)
        : tools_(store, FinancialTools::Environment{.clock = store.clock(),
                                                    .calendar = store.calendar(),
                                                    .localeId = store.localeId(),
                                                    .auditLog = std::move(auditLog)}),
          executor_(tools_, store, ToolExecutor::Environment{.clock = store.clock(), .calendar = store.calendar()}) {}

    ToolExecutionResult run(ToolName tool, AgentToolArguments arguments) {
        return executor_.execute(StructuredToolCall(tool, std::move(arguments)));
    }

private:
    // executor_ is built from tools_, and members are initialised in the order they are declared,
    // so tools_ has to stay first.
    FinancialTools tools_;
    ToolExecutor executor_;
};

// The proposal is tested before success, so a result that awaits confirmation is never shown as
// plain text. One that asks for confirmation but carries no proposal falls through to the success
// test, and a failure with no error text uses the output text instead.
AgentToolResult resultOf(ToolExecutionResult result) {
    if (result.requiresConfirmation && result.proposal)
        return {AgentToolResult::Proposal{std::move(*result.proposal), std::move(result.outputText)}};
    if (result.success) return AgentToolResult::text(std::move(result.outputText));
    return AgentToolResult::failed(result.error ? std::move(*result.error) : std::move(result.outputText));
}

// Captures the tool and a shared handle to the audit log by value, so the returned step stays
// usable after attach has returned.
AgentTool::Run wrapper(ToolName tool, std::shared_ptr<AccountingDatabase> auditLog) {
    return [tool, auditLog](const AgentToolArguments& given, const AgentToolContext& context) {
        AgentToolArguments arguments = given;
        if (tool == ToolName::addTransaction) {
            // The model's figure counts only if context.stated accepts it. The accepted number
            // then replaces the argument's text, so the calculation gets one uniform spelling of
            // it.
            const auto amount = context.stated(AgentTools::argument(arguments, "amount"));
            if (!amount) return AgentToolResult::ask(std::string(AgentReadTools::kHowMuch));
            arguments["amount"] = numbertext::shortest(*amount);
            // Who it was with and what it was for, only as the person said them or the books
            // hold them; a category never given is left to the calculation's own rule.
            // A blank one is the calculation's own refusal.
            if (const auto given = AgentTools::argument(arguments, "merchant"); given && !text::isBlank(*given)) {
                // The name that knownName returns replaces the model's wording. A missing or blank
                // merchant skips this block and reaches the calculation unchanged.
                const auto merchant = context.knownName(given, AgentTools::namesOnFile(context.store));
                if (!merchant) return AgentToolResult::ask(std::string(AgentReadTools::kWhoWith));
                arguments["merchant"] = *merchant;
            }
            // An empty result removes the key altogether, so the calculation sees no category
            // given instead of an empty one.
            if (const std::string category = AgentTools::knownCategory(arguments, context); category.empty())
                arguments.erase("category");
            else arguments["category"] = category;
        }
        // Checked before anything runs, so in personal mode these two tools create no calculation
        // objects and the model gets a plain reason.
        if ((tool == ToolName::getMoneyOwed || tool == ToolName::getRevenue) && isPersonal(context.store))
            return AgentToolResult::failed(std::string(AgentReadTools::kPersonalFinances));
        return resultOf(Calculations(context.store, auditLog).run(tool, std::move(arguments)));
    };
}

// Neither a blank "what" nor a price the person didn't state stops this step; both go back in the
// result as they are.
AgentToolResult canAfford(const AgentToolArguments& arguments, const AgentToolContext& context) {
    return {AgentToolResult::Affordability{AgentTools::clean(AgentTools::argument(arguments, "what")),
                                           context.stated(AgentTools::argument(arguments, "price"))}};
}

// One Calculations object serves all the texts. Only outputText is read, so a calculation that
// fails adds whatever it put there, and its error field is not shown. Money owed is left out for
// personal books, in line with the refusal in wrapper.
AgentToolResult snapshot(const AgentToolContext& context, const std::shared_ptr<AccountingDatabase>& auditLog) {
    Calculations calculations(context.store, auditLog);
    std::string joined = calculations.run(ToolName::getCurrentCash, {}).outputText;
    joined += '\n' + calculations.run(ToolName::getRevenue, {{"period", "thisMonth"}}).outputText;
    joined += '\n' + calculations.run(ToolName::getExpenses, {{"period", "thisMonth"}}).outputText;
    if (!isPersonal(context.store)) joined += '\n' + calculations.run(ToolName::getMoneyOwed, {}).outputText;
    return AgentToolResult::text(std::move(joined));
}

}  // namespace

void AgentReadTools::attach(AgentTools& tools, std::shared_ptr<AccountingDatabase> auditLog) {
    [[maybe_unused]] bool attached = tools.attachRun("canAfford", canAfford);
    attached = tools.attachRun("businessSnapshot", [auditLog](const AgentToolArguments&,
                                                              const AgentToolContext& context) {
        return snapshot(context, auditLog);
    }) && attached;
    // Rows are found by the calculation's raw name, so the tool table must use exactly that
    // spelling. A new entry in kWrapped needs such a row, or the assert below fires in debug
    // builds.
    for (ToolName tool : kWrapped)
        attached = tools.attachRun(toolname::rawValue(tool), wrapper(tool, auditLog)) && attached;
    // With NDEBUG the assert vanishes and nothing reads attached, hence the maybe_unused above.
    assert(attached && "every read row is in the table");
}

}  // namespace vorstel
