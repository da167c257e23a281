// One assistant turn in the rule tier over the synthetic books (100,000 transactions, 200
// recurring items): the reading, the turn's own steps, the router and the grounded writer, as the
// chat would run it on the main thread while the person waits. Target: under 150 ms of main-thread
// time per turn, and one conversations-file write per turn however many commits it makes
// ("writes" per turn; the write itself happens off the main thread, outside the timing).
#include "ask/AskVorstelEngine.h"
#include "books/AssistantBooks.h"
#include "memory/ConversationStore.h"
#include "platform/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace vorstel {
namespace {

// The agent loop is not part of the rule tier.
class NoAgent final : public TurnAgent {
public:
    bool isAwaitingReply() const override { return false; }
    void setHooks(AgentLoop::Hook, AgentLoop::Hook) override {}
    Task<AgentLoop::Outcome> respond(std::string, std::vector<std::string>, std::stop_token) override {
        co_return AgentLoop::None{};
    }
    Task<std::optional<AgentLoop::Outcome>> afterDecision(LedgerMutationProposal, bool, std::stop_token) override {
        co_return std::nullopt;
    }
};

constexpr std::array<std::string_view, 3> kQuestions = {"how much can I safely spend", "Can I buy a laptop for 2000?",
                                                        "why?"};

struct Harness : bench::AssistantBooks {
    std::filesystem::path folder = scratchFolder();
    ManualMainQueue conversationQueue;
    std::atomic<int> writes = 0;
    AtomicFileWriter writer{[this](AtomicWriteStep step, const std::filesystem::path&) {
        if (step == AtomicWriteStep::createTemp) ++writes;
        return StepFault::none;
    }};
    ConversationStore conversations{ConversationStore::Services{.clock = *books.parts.clock,
                                                                .mainQueue = conversationQueue,
                                                                .folder = folder,
                                                                .resetAgentLoop = {},
                                                                .writer = &writer}};
    NoAgent agent;

    ~Harness() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::filesystem::path scratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorstel-bench-ask-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }

    AskVorstelMessage turn(std::string_view question) {
        AskVorstelEngine engine(AskVorstelEngine::Services{.store = *books.store,
                                                           .conversations = conversations,
                                                           .language = language,
                                                           .router = assistant.router(),
                                                           .agent = agent,
                                                           .mainQueue = memory.queue,
                                                           .auditLog = books.parts.database});
        std::optional<AskVorstelMessage> reply;
        spawn(engine.evaluateSemanticGroundedQuery(std::string(question)),
              [&reply](AskVorstelMessage message) { reply = std::move(message); });
        memory.queue.runPending();
        if (!reply) throw std::runtime_error("the turn did not end");
        return std::move(*reply);
    }
};

void BM_RuleTierTurn(benchmark::State& state) {
    static Harness harness;
    const std::string_view question = kQuestions[static_cast<std::size_t>(state.range(0))];
    int turns = 0;
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int before = harness.writes;
        state.ResumeTiming();
        const AskVorstelMessage reply = harness.turn(question);
        benchmark::DoNotOptimize(reply.text.size());
        state.PauseTiming();
        harness.conversationQueue.runPending();
        harness.conversations.saveNow();
        writes += harness.writes - before;
        ++turns;
        state.ResumeTiming();
    }
    state.SetLabel(std::string(question));
    state.counters["writes"] = turns ? static_cast<double>(writes) / turns : 0;
    state.counters["transactions"] = static_cast<double>(harness.books.store->transactions().size());
}
BENCHMARK(BM_RuleTierTurn)->DenseRange(0, kQuestions.size() - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
