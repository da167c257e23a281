#pragma once
// AgentToolSteps: attaches the run and commit steps of every tool group to one tool table: the
// reads, bills, customers and invoices, manage, stock and bank lines, memory, settings, screens and
// the statement import. The application calls it once for the table it owns; after it every row
// of the table has a run step, and every row that changes the books a commit step (but
// addTransaction, whose card is the proposal its run step makes ready).
//
// Thread-safety: main thread, before the table is used.

#include "agent/AgentScreenTools.h"
#include "agent/AgentTools.h"

#include <memory>

namespace vorstel {

class AccountingDatabase;
class UserMemoryStore;

class AgentToolSteps {
public:
    struct Services {
        std::shared_ptr<AccountingDatabase> auditLog;  // the read tools record their proposals there
        UserMemoryStore& memory;                       // outlives the table
        AgentScreenTools::Navigation navigation;       // the window's page and report requests
    };

    static void attachAll(AgentTools& tools, Services services);
};

}  // namespace vorstel
