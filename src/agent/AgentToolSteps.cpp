/*
 * Passes one tool table through seven tool groups in turn, so that each attaches its steps to it.
 */
#include "agent/AgentToolSteps.h"

#include "agent/AgentLedgerTools.h"
#include "agent/AgentManageTools.h"
#include "agent/AgentMemoryTools.h"
#include "agent/AgentReadTools.h"
#include "agent/AgentSettingTools.h"
#include "agent/AgentStockTools.h"

namespace vorstel {

// `services` is taken by value, so the audit log and navigation can be moved out; neither may be
// used here after its move.
void AgentToolSteps::attachAll(AgentTools& tools, Services services) {
    AgentReadTools::attach(tools, std::move(services.auditLog));
    AgentLedgerTools::attach(tools);
    AgentManageTools::attach(tools);
    AgentStockTools::attach(tools);
    AgentMemoryTools::attach(tools, services.memory);
    AgentSettingTools::attach(tools);
    AgentScreenTools::attach(tools, std::move(services.navigation));
}

}  // namespace vorstel
