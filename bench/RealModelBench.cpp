// The small real chat model the model tests use (scripts/fetch-test-models.sh: SmolLM2 135M
// Instruct, converted to Q8_0) on the real runtime with 2 threads, as CI runs it:
//   - loading the file (and freeing it);
//   - reading the agent's whole system prompt into a cleared context (prompt tokens per second);
//   - writing 64 tokens greedily after a short prompt (generated tokens per second);
//   - one whole agent turn: the loop over in-memory books asks the model for steps under the step
//     grammar until it answers or gives up (the system prompt's checkpoint made by a first turn).
// Run it pinned to two cores (taskset -c 0,1). The model is looked for where the tests look
// ($VORSTEL_TEST_MODELS, else the fetch script's cache); without it every benchmark says so.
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Measures a small chat model at two levels: straight through LlamaCppLibrary, and through the
// agent loop that drives QwenLocalLLM. Each benchmark first asks modelFile for the path and
// returns at once when there is none. The prompt and generation benchmarks share Loaded, which
// holds one model and one context; Turn instead wires the store, tools, queue and loop together
// and pumps the queue by hand until an outcome arrives. Apart from the load benchmark, the model
// is loaded before the timed loop begins.
constexpr const char* kModelFile = "smollm2-135m-instruct-q8_0.gguf";
constexpr int kThreads = 2;

// An empty VORSTEL_TEST_MODELS counts as unset. XDG_CACHE_HOME is used only when it is an absolute
// path; a relative one is passed over for HOME, and with no HOME either the result is
// /.cache/vorstel/test-models.
std::filesystem::path modelFolder() {
    if (const char* set = std::getenv("VORSTEL_TEST_MODELS"); set != nullptr && *set != '\0') return set;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return std::filesystem::path(cache) / "vorstel/test-models";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/") / ".cache/vorstel/test-models";
}

// On a missing file this has already marked the state as skipped, so the caller only has to return
// before its timing loop.
std::optional<std::filesystem::path> modelFile(benchmark::State& state) {
    const std::filesystem::path file = modelFolder() / kModelFile;
    if (std::filesystem::is_regular_file(file)) return file;
    state.SkipWithError((file.string() + " is missing: run scripts/fetch-test-models.sh").c_str());
    return std::nullopt;
}

// The lookup given to AgentTools finds nothing for any name, and Turn builds its tools_ with the
// same kind of lookup.
std::string agentSystemPrompt() {
    AgentTools tools([](std::string_view) { return std::optional<std::string>(); });
    return StepGrammar::systemPrompt(tools.all());
}

// Owns the raw model and context pointers and frees them in its destructor, so it must stay where
// it was built: a copy would free both a second time.
struct Loaded {
    std::shared_ptr<LlamaCppLibrary> llama =
        std::make_shared<LlamaCppLibrary>(LlamaCppLibrary::Options{.threads = kThreads});
    llama_model* model = nullptr;
    llama_context* context = nullptr;
    const llama_vocab* vocab = nullptr;

    explicit Loaded(const std::filesystem::path& file) {
        llama->initialiseBackend();
        model = llama->loadModel(file.string());
        if (model == nullptr) throw std::runtime_error("the model did not load");
        // The sizes are QwenRuntime's own, and read() cuts its pieces by the same kBatchSize, so
        // no piece is larger than the context was made for.
        context = llama->newContext(model, QwenRuntime::kContextSize, QwenRuntime::kBatchSize);
        vocab = llama->vocabulary(model);
    }
    ~Loaded() {
        // The context works on the model's data, so it has to go first.
        llama->freeContext(context);
        llama->freeModel(model);
    }

    std::vector<LlamaToken> tokens(const std::string& text) {
        // Room for one token per byte and 16 more: a text of 100 bytes gets 116 slots. The vector
        // is then cut to the count returned, and a negative count gives an empty vector.
        std::vector<LlamaToken> out(text.size() + 16);
        const int count = llama->tokenize(vocab, text, out.data(), static_cast<int>(out.size()));
        out.resize(static_cast<std::size_t>(std::max(count, 0)));
        return out;
    }
    // Feeds the prompt in order, in pieces of at most kBatchSize. If that were 512, a prompt of
    // 1,100 tokens would go as 512, 512 and 76. An empty prompt decodes nothing.
    void read(std::vector<LlamaToken>& prompt) {
        for (std::size_t at = 0; at < prompt.size(); at += QwenRuntime::kBatchSize) {
            const int count = static_cast<int>(std::min<std::size_t>(QwenRuntime::kBatchSize, prompt.size() - at));
            if (llama->decode(context, prompt.data() + at, count) != 0) throw std::runtime_error("decode failed");
        }
    }
};

void BM_RealModelLoad(benchmark::State& state) {
    const auto file = modelFile(state);
    if (!file) return;
    auto llama = std::make_shared<LlamaCppLibrary>(LlamaCppLibrary::Options{.threads = kThreads});
    // Done once before the loop, so an iteration times only loading and freeing the model.
    llama->initialiseBackend();
    for (auto _ : state) {
        llama_model* model = llama->loadModel(file->string());
        if (model == nullptr) state.SkipWithError("the model did not load");
        llama->freeModel(model);
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(*file)) / 1e6;
}
// Real time is reported because the model's work is spread over threads, which the main thread's
// CPU time would not fully show.
BENCHMARK(BM_RealModelLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RealModelPrompt(benchmark::State& state) {
    const auto file = modelFile(state);
    if (!file) return;
    Loaded loaded(*file);
    std::vector<LlamaToken> prompt =
        loaded.tokens("<|im_start|>system\n" + agentSystemPrompt() + "<|im_end|>\n<|im_start|>user\nhi<|im_end|>\n");
    for (auto _ : state) {
        // Without this every pass would be appended to the one before, filling the context and
        // changing the work measured.
        loaded.llama->clearMemory(loaded.context);
        loaded.read(prompt);
    }
    state.counters["prompt_tokens"] = double(prompt.size());
    // A rate counter is divided by the elapsed time, so it needs the tokens of all iterations: 900
    // tokens read 3 times in 6 seconds give 2,700 / 6 = 450 per second.
    state.counters["prompt_tokens_per_s"] =
        benchmark::Counter(double(prompt.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealModelPrompt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RealModelGenerate(benchmark::State& state) {
    const auto file = modelFile(state);
    if (!file) return;
    Loaded loaded(*file);
    constexpr int kTokens = 64;
    llama_sampler* greedy = loaded.llama->samplerChain();
    // The chain takes ownership of the sampler added to it, so freeing the chain at the end frees
    // both.
    loaded.llama->addToChain(greedy, loaded.llama->greedy());
    for (auto _ : state) {
        loaded.llama->clearMemory(loaded.context);
        std::vector<LlamaToken> prompt = loaded.tokens(
            "<|im_start|>user\nTell me about keeping books for a small business.<|im_end|>\n"
            "<|im_start|>assistant\n");
        // Reading the prompt is kept off the clock, since the counter is about written tokens
        // only.
        state.PauseTiming();
        loaded.read(prompt);
        state.ResumeTiming();
        // Each sample reads the scores left by the last decode: the first pass uses those of the
        // prompt's end, and decoding the chosen token prepares the next. Nothing stops at an
        // end-of-text token, so every iteration writes exactly kTokens, as the rate below assumes.
        for (int i = 0; i < kTokens; ++i) {
            LlamaToken token = loaded.llama->sample(greedy, loaded.context);
            if (loaded.llama->decode(loaded.context, &token, 1) != 0) state.SkipWithError("decode failed");
        }
    }
    loaded.llama->freeSampler(greedy);
    state.counters["generated_tokens_per_s"] =
        benchmark::Counter(double(kTokens) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealModelGenerate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One agent turn over in-memory books, the step function the application's (AgentModel).
class Turn {
public:
    explicit Turn(const std::filesystem::path& file)
        : database_(AccountingDatabase::makeInMemory(clock_).value()),
          store_(AccountingStore::Services{.database = database_,
                                           .settings = settings_,
                                           .clock = *clock_,
                                           .calendar = Calendar::utc(),
                                           .mainQueue = queue_,
                                           .saveQueue = saveQueue_},
                 false) {
        MachineFacts machine;
        // A fixed 8 GiB (8 × 1024³ bytes), so that the memory of the machine running the benchmark
        // plays no part.
        machine.physicalMemory = [] { return std::uint64_t{8'589'934'592}; };
        machine.environment = [](std::string_view) { return std::optional<std::string>(); };
        QwenLocalLLM::QwenFiles files;
        // The descriptor carries only the file name; the folder goes in separately as
        // file.parent_path() below.
        files.smaller = GemmaModelDescriptor{"Test chat model", file.filename().string(), "", "", 0};
        qwen_ = std::make_unique<QwenLocalLLM>(
            QwenLocalLLM::Services{queue_, *clock_, file.parent_path(), machine, llama_, files});
        // Both tools answer with fixed text and ignore their arguments, so their results are the
        // same in every turn.
        tools_.attachRun("getSafeToSpend", [](const AgentToolArguments&, const AgentToolContext&) {
            return AgentToolResult::text("Safe to spend: $2,800.00 over the next 30 days");
        });
        tools_.attachRun("getCurrentCash", [](const AgentToolArguments&, const AgentToolContext&) {
            return AgentToolResult::text("Cash on hand: $3,800.00");
        });
        loop_ = std::make_unique<AgentLoop>(AgentLoop::Services{.clock = *clock_,
                                                                .calendar = Calendar::utc(),
                                                                .random = [] { return 0u; },
                                                                .environment = {},
                                                                .tools = tools_,
                                                                .store = store_,
                                                                .auditLog = database_,
                                                                .amounts = language_});
        // The callback looks up loop_ when it is called, so loop_ must outlive any partial text
        // still arriving.
        step_ = AgentModel::make(*qwen_, queue_, [this](const std::string& text) { loop_->partial(text); });
    }
    // Members are destroyed in reverse order, which would take loop_ before qwen_; shutting the
    // model down here happens while everything its callback uses still exists.
    ~Turn() { qwen_->shutdown(); }

    void run() {
        // Only the loop starts afresh; qwen_ and step_ are kept, so later turns reuse the loaded
        // model.
        loop_->reset();
        std::optional<AgentLoop::Outcome> outcome;
        spawn(loop_->respond("how much could I safely spend this month without trouble?", {}, step_),
              [&outcome](AgentLoop::Outcome value) { outcome.emplace(std::move(value)); });
        // Posted work runs only when this thread calls runPending. The outcome is checked again
        // before waiting, because that call may just have set it and no further post need come.
        // The 120 seconds limit each wait, not the whole turn.
        while (!outcome) {
            queue_.runPending();
            if (!outcome && !queue_.waitForPosts(std::chrono::seconds(120)))
                throw std::runtime_error("the model never answered");
        }
    }

private:
    // Declared before database_ and store_, whose initialisers use it; the settings and both
    // queues precede store_ for the same reason. The start date is fixed, so it does not vary with
    // the day of the run.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(Date::fromReferenceSeconds(800'000'000));
    InMemorySettings settings_;
    ManualMainQueue queue_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    AccountingStore store_;
    UnavailableModelBackend noModel_;
    LanguageService language_{LanguageService::Services{settings_, queue_, noModel_}};
    std::shared_ptr<LlamaCppLibrary> llama_ =
        std::make_shared<LlamaCppLibrary>(LlamaCppLibrary::Options{.threads = kThreads});
    std::unique_ptr<QwenLocalLLM> qwen_;
    AgentTools tools_{[](std::string_view) { return std::optional<std::string>(); }};
    std::unique_ptr<AgentLoop> loop_;
    AgentLoop::ModelFunction step_;
};

void BM_RealModelAgentTurn(benchmark::State& state) {
    const auto file = modelFile(state);
    if (!file) return;
    Turn turn(*file);
    turn.run();  // loaded, and the system prompt's checkpoint made
    // One iteration is a whole turn, however many steps the model takes, so the time moves with
    // the number of steps as well as with the model's speed.
    for (auto _ : state) turn.run();
}
BENCHMARK(BM_RealModelAgentTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vorstel
