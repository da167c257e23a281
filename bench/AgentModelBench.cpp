// A three-step agent request on the real runtime over the tiny model file (random weights; each
// step's grammar forces its reply): a bills list, an invoices list, then the answer. The counters
// are what the runtime's trace reports for each step: the prompt's tokens and how many of them
// were reused from the previous step's cache, so a step that rereads its whole conversation shows.
//
// The tiny vocabulary has one token per byte, so the system prompt stands in by its first 4 KB
// (the whole 9 KB prompt, some 2,300 tokens for the real model, does not fit the tiny context).
#include "agent/AgentLoop.h"
#include "agent/AgentModel.h"
#include "agent/StepGrammar.h"
#include "language/LanguageService.h"
#include "ledger/AccountingDatabase.h"
#include "llm/LlamaCppLibrary.h"
#include "llm/QwenLocalLLM.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "support/TempFolder.h"
#include "support/TinyModelFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace vorstel {
namespace {

// A grammar whose only sentence is `text`, so even random weights must produce it. Quotes and
// backslashes are escaped because the text sits inside a quoted literal: {"tool":"answer"} becomes
// root ::= "{\"tool\":\"answer\"}". Line breaks are not escaped, and the texts used here have
// none.
std::string exactly(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "root ::= \"" + escaped + "\"";
}

// The -1 defaults do not reach the counters, since a trace is kept only when both numbers were
// read.
struct Trace {
    int prompt = -1;
    int reused = -1;
};

// Holds everything one agent request needs, so that run() can be repeated on a loaded model.
// Members are built in the order they are declared at the end of the class, whatever the
// initializer list says: the clock, settings and queues come before the store that uses them, and
// the temporary folder before the path inside it.
class Request {
public:
    Request()
        : database_(AccountingDatabase::makeInMemory(clock_).value()),
          store_(AccountingStore::Services{.database = database_,
                                           .settings = settings_,
                                           .clock = *clock_,
                                           .calendar = Calendar::utc(),
                                           .mainQueue = queue_,
                                           .saveQueue = saveQueue_},
                 false) {
        std::filesystem::create_directories(models_);
        if (!testing::writeTinyModel(models_ / "Qwen3.5-4B-Q4_K_M.gguf"))
            throw std::runtime_error("the benchmark model was not written");
        MachineFacts machine;
        // Fixed at 8 GiB (8 × 1,073,741,824 bytes), so the memory of the computer running the
        // benchmark plays no part.
        machine.physicalMemory = [] { return std::uint64_t{8'589'934'592}; };
        machine.environment = [](std::string_view name) -> std::optional<std::string> {
            // The trace has to be on, because the sink set below gets its figures from the trace's
            // lines. Every other variable reads as unset.
            if (name == "VORSTEL_TRACE_QWEN") return std::string("1");
            return std::nullopt;
        };
        QwenLocalLLM::QwenFiles files;
        files.smaller.expectedBytes = 0;
        files.smaller.sha256.clear();
        qwen_ =
            std::make_unique<QwenLocalLLM>(QwenLocalLLM::Services{queue_, *clock_, models_, machine, llama_, files});
        // Both lists answer with fixed text, so no step spends time reading the books. The answer
        // forced in run() quotes this $120.00; change the two together, as an answer's figures are
        // checked against the tools' results.
        tools_.attachRun("listBills", [](const AgentToolArguments&, const AgentToolContext&) {
            return AgentToolResult::text("Acme Plumbing: $120.00 owed, due Fri, 15 May 2026");
        });
        tools_.attachRun("listInvoices", [](const AgentToolArguments&, const AgentToolContext&) {
            return AgentToolResult::text("INV-0042 Bright Co: $300.00 owed, due Mon, 18 May 2026");
        });
        loop_ = std::make_unique<AgentLoop>(AgentLoop::Services{.clock = *clock_,
                                                                .calendar = Calendar::utc(),
                                                                .random = [] { return 0u; },
                                                                .environment = {},
                                                                .tools = tools_,
                                                                .store = store_,
                                                                .auditLog = database_,
                                                                .amounts = language_});
        // The callback reaches the loop through `this`, so loop_ must exist before a step runs.
        step_ = AgentModel::make(*qwen_, queue_, [this](const std::string& text) { loop_->partial(text); });
        log::setSink([this](log::Level, const std::string& line) {
            Trace trace;
            // A line such as "[qwen] prompt 900 tokens (850 reused)" fills both numbers and sscanf
            // returns 2; other log lines give less and are dropped. If the wording of the trace
            // changes, this pattern must follow, or no counters appear.
            if (std::sscanf(line.c_str(), "[qwen] prompt %d tokens (%d reused)", &trace.prompt, &trace.reused) == 2) {
                std::lock_guard hold(mutex_);
                traces_.push_back(trace);
            }
        });
    }
    ~Request() {
        // The sink captures `this` and writes to mutex_ and traces_, which are declared last and
        // so destroyed first. It has to be gone before the members are.
        log::setSink({});
        qwen_->shutdown();
    }

    // One whole request; the traces of its three steps.
    std::vector<Trace> run() {
        {
            std::lock_guard hold(mutex_);
            traces_.clear();
        }
        loop_->reset();
        const std::vector<std::string> forced = {
            exactly(R"({"tool":"listBills","arguments":{}})"), exactly(R"({"tool":"listInvoices","arguments":{}})"),
            exactly(R"({"tool":"answer","arguments":{"text":"You owe Acme Plumbing $120.00."}})")};
        std::size_t index = 0;
        // Cuts at the last line break at or before position 4,000, so the head ends with a whole
        // line and is at most 4,000 bytes long.
        const std::string head = loop_->systemPrompt().substr(0, loop_->systemPrompt().rfind('\n', 4'000));
        // Stands between the loop and the model: it swaps the system prompt for the head and
        // ignores the grammar the loop passes. The head is the same in every step, so the start of
        // the conversation can be reused from the cache.
        AgentLoop::ModelFunction forcing = [&](std::vector<LocalModelBackend::Message> messages, std::string) {
            messages.front().text = head;
            // Calls 0, 1 and 2 take the three replies in order; a later call would get the answer
            // again, not run past the end.
            return step_(std::move(messages), forced[std::min(index++, forced.size() - 1)]);
        };
        std::optional<AgentLoop::Outcome> outcome;
        spawn(loop_->respond("what bills and invoices are open?", {}, forcing),
              [&outcome](AgentLoop::Outcome value) { outcome.emplace(std::move(value)); });
        while (!outcome) {
            queue_.runPending();
            // The outcome is tested again because runPending() may just have delivered it; waiting
            // then could last the full 60 seconds for a post that never comes.
            if (!outcome && !queue_.waitForPosts(std::chrono::seconds(60)))
                throw std::runtime_error("the model never answered");
        }
        // The copy to return is made before the lock is released, so the sink cannot add to the
        // list meanwhile.
        std::lock_guard hold(mutex_);
        return traces_;
    }

private:
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(Date::fromReferenceSeconds(800'000'000));
    InMemorySettings settings_;
    ManualMainQueue queue_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    AccountingStore store_;
    UnavailableModelBackend noModel_;
    LanguageService language_{LanguageService::Services{settings_, queue_, noModel_}};
    testing::TempFolder temp_{"vorstel-agent-bench"};
    std::filesystem::path models_ = temp_.path() / "VorstelModels";
    std::shared_ptr<LlamaCppLibrary> llama_ = std::make_shared<LlamaCppLibrary>(LlamaCppLibrary::Options{.threads = 1});
    std::unique_ptr<QwenLocalLLM> qwen_;
    AgentTools tools_{[](std::string_view) { return std::optional<std::string>(); }};
    std::unique_ptr<AgentLoop> loop_;
    AgentLoop::ModelFunction step_;
    std::mutex mutex_;
    std::vector<Trace> traces_;
};

void BM_AgentThreeStepRequest(benchmark::State& state) {
    Request request;
    request.run();  // loaded, and the head's checkpoint made
    std::vector<Trace> traces;
    // Each pass overwrites the last, so the counters describe the final request only, while the
    // time covers all five.
    for (auto _ : state) traces = request.run();
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const std::string step = "step" + std::to_string(i + 1);
        state.counters[step + "_prompt_tokens"] = traces[i].prompt;
        state.counters[step + "_reused_tokens"] = traces[i].reused;
    }
}
// Wall time is used because this thread mostly waits for posts while the model works, and its own
// processor time would leave that out. A fixed count of five also spares the trial runs that would
// otherwise build the model file again.
BENCHMARK(BM_AgentThreeStepRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace vorstel
