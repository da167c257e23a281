// The whole tool table as the application wires it: every row can run, and every row that changes
// the books can be committed.
#include "agent/AgentFixture.h"
#include "agent/AgentToolSteps.h"

namespace vorstel::testing {
namespace {

class AgentToolStepsTest : public AgentFixture {
protected:
    AgentToolStepsTest() {
        AgentToolSteps::attachAll(
            tools, {.auditLog = database,
                    .memory = memory,
                    .navigation = {.requestPage = [](std::string) {}, .requestReport = [](SavedReport) {}}});
    }
};

TEST_F(AgentToolStepsTest, EveryRowHasARunStepAndEveryChangeACommitStep) {
    ASSERT_EQ(tools.all().size(), 59u);
    for (const auto& tool : tools.all()) {
        EXPECT_TRUE(tool.run) << tool.name;
        const bool changes = tool.kind == AgentToolKind::write || tool.kind == AgentToolKind::destructive;
        EXPECT_EQ(static_cast<bool>(tool.commit), changes && tool.name != "addTransaction") << tool.name;
    }
}

}  // namespace
}  // namespace vorstel::testing
