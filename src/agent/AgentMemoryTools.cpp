/*
 * Gives the model's memory tools their behaviour, over one UserMemoryStore that the attached steps
 * share by reference. A change takes two steps: the run step checks the model's arguments and
 * returns a proposal, and the commit step writes to the store. The proposal's string arguments
 * link the two, so the keys one writes (text, kind, quote, id) must be the ones the other reads.
 */
#include "agent/AgentMemoryTools.h"

#include "agent/AgentPick.h"
#include "kit/Text.h"
#include "memory/UserMemoryStore.h"
#include "store/AccountingStore.h"

#include <algorithm>

namespace vorstel {

namespace {

// commitRemember turns the proposed kind back into a RememberedKind, so each name here has to be
// one enumFromRaw can read; one it can't read would be saved as context.
const std::vector<std::string> kKindNames = {"goal", "preference", "context"};

AgentToolResult getMemory(const UserMemoryStore& memory) {
    const auto& facts = memory.facts();
    if (facts.empty()) return AgentToolResult::text(std::string(AgentMemoryTools::kNothingSaved));
    std::string lines;
    for (const auto& fact : facts) {
        if (!lines.empty()) lines += "\n";
        lines += std::string(title(fact.kind)) + ": " + fact.text;
    }
    return AgentToolResult::text(lines);
}

AgentToolResult remember(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::string text = AgentTools::clean(AgentTools::argument(arguments, "text"));
    if (text.empty()) return AgentToolResult::ask("What should I remember?");
    // Counted in user-perceived characters, so a letter with a separate accent mark is one. A text
    // of exactly 200 passes and one of 201 is refused; the fact is not cut to fit, unlike the
    // quote below.
    if (text::graphemeCount(text) > AgentMemoryTools::kLongestFact)
        return AgentToolResult::failed(std::string(AgentMemoryTools::kTooLong));
    const std::string kind =
        AgentTools::match(AgentTools::clean(AgentTools::argument(arguments, "kind")), kKindNames).value_or("context");
    return {
        AgentToolResult::Propose{"Remember: " + text,
                                 "Memory",
                                 0,
                                 {{"text", text},
                                  {"kind", kind},
                                  {"quote", text::graphemePrefix(context.userText, AgentMemoryTools::kLongestQuote)}}}};
}

AgentToolOutcome commitRemember(UserMemoryStore& memory, const AgentToolArguments& arguments,
                                const AccountingStore& store) {
    const auto kind = enumFromRaw<RememberedKind>(AgentTools::argument(arguments, "kind").value_or(""))
                          .value_or(RememberedKind::context);
    // Stays unset when the arguments carry no quote, so a missing source differs from an empty
    // one.
    std::optional<std::string> quote;
    if (auto given = AgentTools::argument(arguments, "quote")) quote = std::string(*given);
    memory.remember(RememberedFact(Uuid::random(), kind,
                                   std::string(AgentTools::argument(arguments, "text").value_or("")), std::move(quote),
                                   store.clock().now()));
    return std::string("Saved. I'll keep that in mind.");
}

AgentToolResult forget(const UserMemoryStore& memory, const AgentToolArguments& arguments) {
    const auto text = [](const RememberedFact& fact) { return fact.text; };
    auto picked = AgentPick::pick<RememberedFact>(
        memory.facts(), AgentTools::clean(AgentTools::argument(arguments, "match")), "saved note", text, text);
    // Must come before picked.one is read, which holds nothing when the pick stopped.
    if (picked.stopped()) return picked.stop;
    // The id is handed on, not the text or a position, so the commit removes the very note picked
    // here even if the list has changed in between.
    return {AgentToolResult::Propose{"Forget: " + picked.one->text, "Memory", 0, {{"id", picked.one->id.text()}}}};
}

AgentToolOutcome commitForget(UserMemoryStore& memory, const AgentToolArguments& arguments) {
    const auto notFound = [] {
        return AgentToolOutcome(makeFailure(AgentToolFailure{std::string(AgentMemoryTools::kNoteNotFound)}));
    };
    const auto given = AgentTools::argument(arguments, "id");
    const auto id = given ? Uuid::parse(*given) : std::nullopt;
    if (!id) return notFound();
    // Looked up again because the note may have gone since the proposal; without this check the
    // reply would still be "Forgotten.".
    const auto& facts = memory.facts();
    if (std::none_of(facts.begin(), facts.end(), [&](const RememberedFact& fact) { return fact.id == *id; }))
        return notFound();
    memory.forget(*id);
    return std::string("Forgotten.");
}

}  // namespace

void AgentMemoryTools::attach(AgentTools& tools, UserMemoryStore& memory) {
    [[maybe_unused]] bool attached = tools.attachRun(
        "getMemory", [&memory](const AgentToolArguments&, const AgentToolContext&) { return getMemory(memory); });
    // The call stands left of &&, so it runs even when an earlier attach returned false; the other
    // way round, one failure would skip all later ones.
    attached = tools.attachRun("remember", remember) && attached;
    attached = tools.attachCommit("remember", [&memory](const AgentToolArguments& arguments, AccountingStore& store) {
        return commitRemember(memory, arguments, store);
    }) && attached;
    attached = tools.attachRun("forget", [&memory](const AgentToolArguments& arguments, const AgentToolContext&) {
        return forget(memory, arguments);
    }) && attached;
    attached = tools.attachCommit("forget", [&memory](const AgentToolArguments& arguments, AccountingStore&) {
        return commitForget(memory, arguments);
    }) && attached;
}

}  // namespace vorstel
