#pragma once
// AgentTool: one tool of the assistant's agent, what its run step gets and what it hands back.
//
// A run step never changes the books and never throws: it answers with a text, a question, a
// failure, a proposal for the person to confirm, or an affordability question for the ask engine.
// A tool that changes the books has a separate commit step, which runs only once the person has
// confirmed the card that shows its proposal; it gets the proposal's arguments plus
// "_proposalId" (the proposal's id, upper-case UUID text), which steps that record money use to
// make a repeated commit harmless, and reports a refused change as an AgentToolFailure with one
// plain sentence.
//
// Thread-safety: run and commit steps are main-thread functions (the store lives there).

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "ledger/LedgerMutationProposal.h"
#include "store/StoreServices.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorstel {

class AccountingStore;
class StatedAmountReader;

// What kind of effect a tool has; the loop words its activity line by it, and a proposal of a
// destructive tool becomes a card marked destructive.
enum class AgentToolKind { read, navigate, write, destructive };

template <>
struct EnumRaw<AgentToolKind> {
    static constexpr std::array<EnumCase<AgentToolKind>, 4> cases{{
        {AgentToolKind::read, "read"},
        {AgentToolKind::navigate, "navigate"},
        {AgentToolKind::write, "write"},
        {AgentToolKind::destructive, "destructive"},
    }};
};

// One argument a tool accepts, as the model is shown it.
struct AgentToolParam {
    std::string name;
    bool required = true;
    bool operator==(const AgentToolParam&) const = default;
};

using AgentToolArguments = std::map<std::string, std::string>;

// What a run step gets besides its arguments; the loop makes one for every tool run.
struct AgentToolContext {
    AccountingStore& store;
    // Every money figure the person's messages of the request state, united.
    std::set<double> statedAmounts;
    // The person's messages of the request joined with "\n", lower-cased.
    std::string userText;
    Date now;

    static AgentToolContext make(AccountingStore& store, const std::vector<std::string>& userTexts, Date now,
                                 const StatedAmountReader& amounts);

    // The stated-amount rule: the number the text reads as (AgentTools::number), only when it is
    // above 0 and differs by less than half a cent from an amount the person typed; the number
    // read, not the typed amount. Nothing otherwise, also for an absent text.
    std::optional<double> stated(std::optional<std::string_view> text) const;
    // The name rule, for every name a card shows: the books' own spelling when the text is one of
    // `onFile`, compared lower-cased with only letters and digits (of any script) kept; else the
    // trimmed text when the person's messages hold it, compared the same way over whole words
    // ("Bright Co" in "invoice brightco for 500"). Nothing otherwise, also for an absent or blank
    // text: a name the person never gave and the books do not hold.
    std::optional<std::string> knownName(std::optional<std::string_view> text,
                                         const std::vector<std::string>& onFile) const;
    // The date rule, for every date a card shows: the day the text names (AgentTools::date) when
    // the person's messages name or imply that day: a date the date reader finds anywhere in them
    // ("today", "yesterday", "last Friday", "5 March", "in 3 days"), an ISO day ("2025-03-14") or a
    // month name (its 1st, as AgentTools::date reads one). Nothing otherwise, also for an absent
    // or unreadable text: a day the person never gave.
    std::optional<Date> saidDate(std::optional<std::string_view> text) const;
};

// What a run step hands back.
struct AgentToolResult {
    struct Text {
        std::string text;
    };
    struct Ask {
        std::string question;
    };
    struct Failed {
        std::string reason;
    };
    // A change for the person to confirm: the card's sentence, its counterparty and amount, and
    // the arguments the commit step will receive.
    struct Propose {
        std::string summary;
        std::string counterparty;
        double amount = 0;
        AgentToolArguments arguments;
    };
    // A ready-made proposal (recorded in the audit log by its maker) with its sentence.
    struct Proposal {
        LedgerMutationProposal proposal;
        std::string text;
    };
    // An affordability question the ask engine answers outside the model.
    struct Affordability {
        std::string description;
        std::optional<double> price;
    };

    std::variant<Text, Ask, Failed, Propose, Proposal, Affordability> value;

    static AgentToolResult text(std::string t) { return {Text{std::move(t)}}; }
    static AgentToolResult ask(std::string q) { return {Ask{std::move(q)}}; }
    static AgentToolResult failed(std::string f) { return {Failed{std::move(f)}}; }
};

struct AgentTool {
    using Run = std::function<AgentToolResult(const AgentToolArguments&, const AgentToolContext&)>;
    using Commit = std::function<AgentToolOutcome(const AgentToolArguments&, AccountingStore&)>;

    std::string name;     // unique across the table; what the model writes in its call
    std::string summary;  // the one line the model sees after the name
    std::vector<AgentToolParam> params;
    AgentToolKind kind = AgentToolKind::read;
    // Attached by the tool groups; a tool without a run step cannot be called yet (the loop ends
    // the run as for a tool not offered).
    Run run;
    Commit commit;  // only tools that change the books have one
};

}  // namespace vorstel
