/*
 * Gathers what the person typed into the context that run steps check arguments against.
 */
#include "agent/AgentTool.h"

#include "finance/ToolSchemas.h"
#include "kit/Text.h"

namespace vorstel {

AgentToolContext AgentToolContext::make(AccountingStore& store, const std::vector<std::string>& userTexts, Date now,
                                        const StatedAmountReader& amounts) {
    AgentToolContext context{store, {}, {}, now};
    for (std::size_t i = 0; i < userTexts.size(); ++i) {
        // Amounts are read message by message, before the joining and lower-casing, so no figure
        // spans two messages.
        context.statedAmounts.merge(amounts.statedAmounts(userTexts[i]));
        if (i) context.userText += '\n';
        context.userText += userTexts[i];
    }
    context.userText = text::lowercased(context.userText);
    return context;
}

}  // namespace vorstel
