#pragma once
// AgentTools: the assistant's tool table, all 59 tools in their fixed order and groups, the
// per-request shortlist the model is offered, and the commit entry the store calls for a
// confirmed agent proposal.
//
// The rows (name, summary, parameters, kind) are fixed here; each tool group attaches its run and
// commit steps with attachRun / attachCommit. The application owns one table and registers it
// with the store (AccountingStore::setAgentTools); tests make their own.
//
// Shortlist for a text (the person's messages of the request joined with single spaces):
// with the environment variable VORSTEL_NO_SHORTLIST set (any value, also empty) every tool;
// otherwise five word patterns decide. The request is focused when no manage word matched and a
// bill, ledger or more word did. The list is `reads` always; `bills` on a bill word or when not
// focused; `ledger` on a ledger word or when not focused; `manage` only when not focused; `more`
// on a more word or when not focused; `screens` only on a screen word. Only the screen words end
// at a word boundary: the others match any word that begins with their stems ("payment" is pay,
// "settings" is set, "address" is add).
//
// Thread-safety: main thread only. The environment reader is called on every shortlist.

#include "agent/AgentTool.h"
#include "store/StoreServices.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AgentTools final : public AgentToolCommits {
public:
    enum class Group { reads, bills, ledger, manage, base, importers, screens };
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;
    using CommitListener = std::function<void(const Uuid& proposalId, const AgentToolOutcome& outcome)>;

    static constexpr std::string_view answerName = "answer";
    static constexpr std::string_view kNotAvailable = "That action is not available.";
    static constexpr std::string_view kNoShortlistVariable = "VORSTEL_NO_SHORTLIST";

    // The 59 rows without steps. `environment` reads the process environment (tests give theirs).
    explicit AgentTools(Environment environment);

    // Every tool in table order: reads, bills, ledger, manage, more (base, then importers), screens.
    const std::vector<AgentTool>& all() const { return tools_; }
    // The tools of one group, in table order.
    std::vector<AgentTool> group(Group group) const;
    // The first tool whose name equals `name` exactly (case included); never the answer.
    const AgentTool* named(std::string_view name) const;
    // The tools offered to the model for the request's words.
    std::vector<AgentTool> shortlist(std::string_view text) const;

    // Attaches a step to the tool of that name; false when the table has no such tool.
    bool attachRun(std::string_view name, AgentTool::Run run);
    bool attachCommit(std::string_view name, AgentTool::Commit commit);

    // The tool's commit step's outcome, or the failure "That action is not available." when there
    // is no such tool or it has no commit step (nothing runs then).
    AgentToolOutcome commitTool(std::string_view tool, const AgentToolArguments& arguments, AccountingStore& store);

    // Who hears a confirmed proposal's commit outcome (the agent loop's noteCommit).
    void setCommitListener(CommitListener listener) { listener_ = std::move(listener); }

    // AgentToolCommits, for the store's commit of an agent proposal.
    std::optional<AgentToolOutcome> commit(std::string_view tool, const AgentToolArguments& arguments,
                                           AccountingStore& store) override;
    void recordCommitResult(const Uuid& proposalId, const AgentToolOutcome& outcome) override;

private:
    Environment environment_;
    CommitListener listener_;
    std::vector<AgentTool> tools_;
    std::vector<Group> groups_;  // the group of each tool, by index
    AgentTool* find(std::string_view name);
};

}  // namespace vorstel
