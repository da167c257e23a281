#pragma once
// The agent loop over the in-memory books of StoreFixture: the real language service for stated
// amounts, the tool table (with the test's own run and commit steps), a test environment, a fixed
// random source, an in-memory memory of remembered facts, and ScriptedModel standing in for the on-device model. The clock stands at
// 2026-05-09 06:13:20 UTC; the calendar is UTC.

#include "agent/AgentLoop.h"
#include "agent/StepGrammar.h"
#include "language/LanguageService.h"
#include "llm/FirstJSONObject.h"
#include "memory/UserMemoryStore.h"
#include "store/StoreFixture.h"
#include "support/FakeModelBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

// A stand-in for the model: each step takes the next queued reply (nothing once the script runs
// out), posts its partial replies to the loop, lets `seconds` of virtual time pass and answers
// through the main queue. It records every message list and grammar it was given.
class ScriptedModel {
public:
    using Message = LocalModelBackend::Message;
    struct Step {
        std::optional<std::string> reply;
        std::vector<std::string> partials;
        double seconds = 0;
        // A reply a real model could write under the step's grammar: its call is checked against it.
        bool fitsGrammar = true;
    };

    ScriptedModel(FakeClock& clock, ManualMainQueue& queue) : clock_(clock), queue_(queue) {}

    void reply(std::string text, double seconds = 0) { script.push_back({std::move(text), {}, seconds}); }
    void nothing() { script.push_back({}); }
    // A reply the grammar would not allow (a damaged runtime or model): not checked against it.
    void offGrammar(std::string text) { script.push_back({std::move(text), {}, 0, false}); }

    AgentLoop::ModelFunction function() {
        return [this](std::vector<Message> messages, std::string grammar) {
            return step(this, std::move(messages), std::move(grammar));
        };
    }

    std::deque<Step> script;
    std::vector<std::vector<Message>> requests;
    std::vector<std::string> grammars;
    AgentLoop* loop = nullptr;

private:
    static Task<std::optional<std::string>> step(ScriptedModel* model, std::vector<Message> messages,
                                                 std::string grammar) {
        model->requests.push_back(std::move(messages));
        model->grammars.push_back(std::move(grammar));
        Step next;
        if (!model->script.empty()) {
            next = model->script.front();
            model->script.pop_front();
        }
        if (next.reply && next.fitsGrammar) expectFits(*next.reply, model->grammars.back());
        auto deliver = [model, next](Resume<std::optional<std::string>> resume) {
            for (const auto& partial : next.partials)
                model->queue_.post([model, partial] {
                    if (model->loop) model->loop->partial(partial);
                });
            model->clock_.advance(next.seconds);
            model->queue_.post([resume, reply = next.reply] { resume(reply); });
        };
        auto reply = co_await awaitResume<std::optional<std::string>>(model->queue_, deliver, std::nullopt);
        co_return reply;
    }

    // The call names a tool the grammar offers, with argument names of that tool's rules (its
    // "<tool>-first-i" rules, one per parameter in the tool's order), each once and in that order.
    static void expectFits(const std::string& reply, const std::string& grammar) {
        const auto call = StepGrammar::parse(reply);
        ASSERT_TRUE(call) << "a script standing for a real model writes a call: " << reply;
        EXPECT_EQ(firstJSONObject(reply), reply) << "the grammar allows nothing around the call";
        const std::string head = R"("\")" + call->tool + R"(\",")";
        ASSERT_NE(grammar.find(head), std::string::npos) << call->tool << " is not offered: " << reply;
        std::vector<std::string> order;
        for (std::size_t i = 0;; ++i) {
            const std::string rule = "\n" + call->tool + "-first-" + std::to_string(i) + R"( ::= "\")";
            const auto at = grammar.find(rule);
            if (at == std::string::npos) break;
            const auto name = at + rule.size();
            order.push_back(grammar.substr(name, grammar.find('\\', name) - name));
        }
        std::size_t last = 0;
        std::string lastKey;
        for (const auto& [key, value] : call->arguments) {
            const auto index = std::find(order.begin(), order.end(), key);
            EXPECT_NE(index, order.end()) << call->tool << " has no argument " << key;
        }
        for (const std::string& key : order) {
            const auto at = reply.find("\"" + key + "\":");
            if (at == std::string::npos) continue;
            EXPECT_GE(at, last) << key << " comes before " << lastKey << " in the tool's order: " << reply;
            last = at;
            lastKey = key;
        }
    }

    FakeClock& clock_;
    ManualMainQueue& queue_;
};

// A reply in the compact form the step grammar allows, the arguments in the order given.
inline std::string callText(const std::string& tool,
                            const std::vector<std::pair<std::string, std::string>>& args = {}) {
    nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
    for (const auto& [key, value] : args) arguments[key] = value;
    return R"({"tool":")" + tool + R"(","arguments":)" + arguments.dump() + "}";
}
inline std::string answerText(const std::string& text) { return callText("answer", {{"text", text}}); }

// What a run step gave, as one line: "ask: …", "failed: …", "propose: <summary>" or "text: …".
inline std::string outcome(const AgentToolResult& result) {
    if (const auto* ask = std::get_if<AgentToolResult::Ask>(&result.value)) return "ask: " + ask->question;
    if (const auto* failed = std::get_if<AgentToolResult::Failed>(&result.value)) return "failed: " + failed->reason;
    if (const auto* propose = std::get_if<AgentToolResult::Propose>(&result.value))
        return "propose: " + propose->summary;
    if (const auto* text = std::get_if<AgentToolResult::Text>(&result.value)) return "text: " + text->text;
    return "other";
}

inline std::string outcome(const AgentToolOutcome& committed) {
    return committed ? "done: " + committed.value() : "failed: " + committed.error().message;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline std::string goldenFile(const std::string& name) {
    return readFile(std::string(VORSTEL_TESTS_DIR) + "/agent/golden/" + name);
}

class AgentFixture : public StoreFixture {
protected:
    AgentFixture() : store(makeStore(false)) {
        store->setAgentTools(&tools);
        loop = std::make_unique<AgentLoop>(AgentLoop::Services{
            .clock = *clock,
            .calendar = Calendar::utc(),
            .random = [this] { return nextRandom; },
            .environment = environmentReader(),
            .tools = tools,
            .store = *store,
            .auditLog = database,
            .amounts = *language,
            .memory = &memory,
        });
        model.loop = loop.get();
    }

    AgentTools::Environment environmentReader() {
        return [this](std::string_view name) -> std::optional<std::string> {
            auto found = environment.find(std::string(name));
            if (found == environment.end()) return std::nullopt;
            return found->second;
        };
    }

    // Runs a loop entry to its end, draining the main queue.
    template <class T>
    T finish(Task<T> task) {
        std::optional<T> out;
        spawn(std::move(task), [&out](T value) { out.emplace(std::move(value)); });
        for (int round = 0; !out && round < 1000; ++round) mainQueue.runPending();
        EXPECT_TRUE(out.has_value()) << "the loop never finished";
        return out ? std::move(*out) : T{};
    }
    AgentLoop::Outcome respond(const std::string& message, std::vector<std::string> recent = {}) {
        return finish(loop->respond(message, std::move(recent), model.function()));
    }
    std::optional<AgentLoop::Outcome> decide(const LedgerMutationProposal& proposal, bool confirmed) {
        return finish(loop->afterDecision(proposal, confirmed, model.function()));
    }

    static std::string replyOf(const AgentLoop::Outcome& outcome) {
        if (const auto* reply = std::get_if<AgentLoop::Reply>(&outcome)) return reply->text;
        ADD_FAILURE() << "the outcome is not a reply (index " << outcome.index() << ")";
        return {};
    }
    static LedgerMutationProposal cardOf(const AgentLoop::Outcome& outcome) {
        if (const auto* card = std::get_if<AgentLoop::Card>(&outcome)) return card->proposal;
        ADD_FAILURE() << "the outcome is not a card (index " << outcome.index() << ")";
        return {};
    }

    // Runs one tool's run step as the loop would, for a request of these messages.
    AgentToolResult run(const std::string& tool, const AgentToolArguments& arguments,
                        const std::vector<std::string>& said = {"hi"}) {
        const AgentTool* found = tools.named(tool);
        EXPECT_TRUE(found && found->run) << tool;
        if (!found || !found->run) return AgentToolResult::failed("no tool");
        return found->run(arguments, AgentToolContext::make(*store, said, clock->now(), *language));
    }
    static std::string textOf(const AgentToolResult& result) {
        if (const auto* text = std::get_if<AgentToolResult::Text>(&result.value)) return text->text;
        ADD_FAILURE() << "not a text result (index " << result.value.index() << ")";
        return {};
    }
    static std::string failureOf(const AgentToolResult& result) {
        if (const auto* failed = std::get_if<AgentToolResult::Failed>(&result.value)) return failed->reason;
        ADD_FAILURE() << "not a failure (index " << result.value.index() << ")";
        return {};
    }
    static std::string questionOf(const AgentToolResult& result) {
        if (const auto* ask = std::get_if<AgentToolResult::Ask>(&result.value)) return ask->question;
        ADD_FAILURE() << "not a question (index " << result.value.index() << ")";
        return {};
    }

    static AgentToolResult::Propose proposalOf(const AgentToolResult& result) {
        if (const auto* propose = std::get_if<AgentToolResult::Propose>(&result.value)) return *propose;
        ADD_FAILURE() << "not a proposal (index " << result.value.index() << ")";
        return {};
    }

    // A run step that answers with a fixed text and counts its runs.
    void textTool(const std::string& name, std::string text) {
        ASSERT_TRUE(tools.attachRun(name, [this, name, text](const AgentToolArguments& args, const AgentToolContext&) {
            runs.push_back({name, args});
            return AgentToolResult::text(text);
        }));
    }
    void resultTool(const std::string& name, AgentToolResult result) {
        ASSERT_TRUE(
            tools.attachRun(name, [this, name, result](const AgentToolArguments& args, const AgentToolContext&) {
                runs.push_back({name, args});
                return result;
            }));
    }
    static AgentToolResult proposeResult(std::string summary, std::string counterparty, double amount,
                                         AgentToolArguments arguments) {
        return {AgentToolResult::Propose{std::move(summary), std::move(counterparty), amount, std::move(arguments)}};
    }

    // A card the store holds as proposed, as the loop records it.
    LedgerMutationProposal recordedCard(const std::string& tool, AgentToolArguments arguments) {
        LedgerMutationProposal card;
        card.id = Uuid::random();
        card.mutation = ProposedMutation(AgentActionMutation{tool, std::move(arguments), false});
        card.createdAt = clock->now();
        EXPECT_TRUE(database->recordProposalAudit(card).ok());
        return card;
    }
    // The stored bill with that id.
    const Bill& storedBill(const Uuid& id) const {
        for (const auto& bill : store->bills())
            if (bill.id == id) return bill;
        ADD_FAILURE() << "no bill " << id.text();
        static const Bill none;
        return none;
    }
    // The text's lines, split at every line feed.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == '\n') out.emplace_back();
            else out.back() += c;
        }
        return out;
    }

    std::optional<std::string> auditStatus(const Uuid& id) {
        auto row = database->fetchProposalAudit(id);
        if (!row || !row->has_value()) return std::nullopt;
        return (*row)->status;
    }

    struct Run {
        std::string tool;
        AgentToolArguments arguments;
    };

    std::unique_ptr<AccountingStore> store;
    ManualMainQueue languageQueue;
    FakeModelBackend languageModel{languageQueue};
    std::unique_ptr<LanguageService> language =
        std::make_unique<LanguageService>(LanguageService::Services{settings, languageQueue, languageModel});
    std::map<std::string, std::string> environment;
    unsigned nextRandom = 0;
    UserMemoryStore memory{UserMemoryStore::Services{.clock = *clock, .folder = std::nullopt}};
    AgentTools tools{environmentReader()};
    ScriptedModel model{*clock, mainQueue};
    std::unique_ptr<AgentLoop> loop;
    std::vector<Run> runs;
};

}  // namespace vorstel::testing
