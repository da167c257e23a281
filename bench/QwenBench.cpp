// The Qwen runtime on the real library, over model files this benchmark writes (random weights):
//
// - Decoding per token: plain greedy against grammar-constrained decoding, where the model's own
//   choice fits the grammar (one candidate tested per token) and where it never does (a pass over
//   the whole vocabulary per token), on the tiny test model (261 tokens) and on one with about
//   150,000 tokens of vocabulary, as large as the real model's. Counters: tokens written per run,
//   full-vocabulary passes per token, microseconds per token (the prompt is a few tokens, read once
//   per run).
// - The prompt cache: an agent step whose prompt continues the previous prompt and reply, against
//   the same prompt read cold; a new conversation restoring a 600-token head's checkpoint, against
//   reading the head.
//
// The library runs on one thread, so the ratios do not depend on how busy the machine is.

#include "llm/LlamaCppLibrary.h"
#include "llm/QwenLocalLLM.h"
#include "llm/QwenRuntime.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "support/TinyModelFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

class CountingLlama final : public LlamaCppLibrary {
public:
    CountingLlama() : LlamaCppLibrary(Options{.threads = 1}) {}
    std::atomic<long> fullPasses{0};
    std::atomic<long> singleTokenDecodes{0};

    void apply(llama_sampler* sampler, LlamaCandidate* candidates, std::size_t count) override {
        if (count > 1) ++fullPasses;
        LlamaCppLibrary::apply(sampler, candidates, count);
    }
    int decode(llama_context* context, LlamaToken* tokens, int count) override {
        if (count == 1) ++singleTokenDecodes;
        return LlamaCppLibrary::decode(context, tokens, count);
    }
};

// The model files, written once per process into a folder of their own.
const fs::path& modelFile(const testing::TinyModelOptions& options) {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("vorstel-qwen-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("vorstel-qwen-bench-" + std::to_string(::getpid())), ignored);
        });
        return made;
    }();
    static std::map<std::string, fs::path> files;
    const std::string key = std::to_string(options.vocabularySize) + "-" + std::to_string(options.embedding) + "-" +
                            std::to_string(options.layers) + "-" + std::to_string(options.feedForward);
    auto found = files.find(key);
    if (found != files.end()) return found->second;
    fs::path file = folder / ("model-" + key + ".gguf");
    if (!testing::writeTinyModel(file, options)) throw std::runtime_error("the benchmark model was not written");
    return files.emplace(key, file).first->second;
}

testing::TinyModelOptions withVocabulary(int vocabularySize) {
    testing::TinyModelOptions options;
    options.vocabularySize = vocabularySize;
    return options;
}

// The cache benchmarks' models: the tiny one (argument 0), where reading a token costs next to
// nothing, and a wider one (argument 1) whose reading cost is closer in kind to a real model's, so
// the fixed cost of restoring a checkpoint shows against what it saves.
testing::TinyModelOptions cacheModel(std::int64_t argument) {
    testing::TinyModelOptions options;
    if (argument == 1) {
        options.embedding = 512;
        options.heads = 8;
        options.layers = 4;
        options.feedForward = 1536;
    }
    return options;
}

// One runtime over one model file, driven from the benchmark's thread.
class Harness {
public:
    explicit Harness(const testing::TinyModelOptions& options)
        : file_(modelFile(options)),
          runtime_(QwenRuntime::Services{llama,
                                         clock_,
                                         queue_,
                                         [this] {
                                             return QwenRuntime::ModelFile{file_, GemmaModelDescriptor()};
                                         },
                                         {}}) {}

    std::optional<std::string> run(const std::string& prompt, const std::string& head, int maxTokens,
                                   std::optional<std::string> grammar) {
        std::promise<std::optional<std::string>> written;
        QwenRuntime::Request request;
        request.prompt = prompt;
        request.head = head;
        request.maxTokens = maxTokens;
        request.grammar = std::move(grammar);
        runtime_.submit([&] { written.set_value(runtime_.run(request)); });
        return written.get_future().get();
    }

    std::shared_ptr<CountingLlama> llama = std::make_shared<CountingLlama>();

private:
    fs::path file_;
    ManualMainQueue queue_;
    FakeClock clock_;
    QwenRuntime runtime_;
};

std::string userPrompt(const std::string& text) { return QwenLocalLLM::chatML({{"user", text}}); }

// --- Decoding per token

enum class Decoding { plainGreedy, grammarTheModelFollows, grammarTheModelNeverFollows };

void decodePerToken(benchmark::State& state, Decoding decoding) {
    const int vocabularySize = static_cast<int>(state.range(0));
    constexpr int kTokens = 128;
    Harness harness(withVocabulary(vocabularySize));
    std::optional<std::string> grammar;
    if (decoding == Decoding::grammarTheModelFollows) grammar = "root ::= [^\\x00-\\x1F]*";
    if (decoding == Decoding::grammarTheModelNeverFollows) grammar = "root ::= \"" + std::string(kTokens, 'x') + "\"";
    const std::string prompt = userPrompt("hi");
    harness.run(prompt, "", 1, std::nullopt);  // loaded and warm

    long tokens = 0;
    long passes = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const long decodesBefore = harness.llama->singleTokenDecodes;
        const long passesBefore = harness.llama->fullPasses;
        benchmark::DoNotOptimize(harness.run(prompt, "", kTokens, grammar));
        tokens += harness.llama->singleTokenDecodes - decodesBefore;
        passes += harness.llama->fullPasses - passesBefore;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perRun = static_cast<double>(state.iterations());
    state.counters["tokens"] = static_cast<double>(tokens) / perRun;
    state.counters["full_passes_per_token"] = tokens ? static_cast<double>(passes) / static_cast<double>(tokens) : 0;
    state.counters["us_per_token"] = tokens ? seconds * 1e6 / static_cast<double>(tokens) : 0;
}

void BM_DecodePlainGreedy(benchmark::State& state) { decodePerToken(state, Decoding::plainGreedy); }
void BM_DecodeGrammarTheModelFollows(benchmark::State& state) {
    decodePerToken(state, Decoding::grammarTheModelFollows);
}
void BM_DecodeGrammarTheModelNeverFollows(benchmark::State& state) {
    decodePerToken(state, Decoding::grammarTheModelNeverFollows);
}
BENCHMARK(BM_DecodePlainGreedy)->Arg(0)->Arg(150'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeGrammarTheModelFollows)->Arg(0)->Arg(150'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeGrammarTheModelNeverFollows)->Arg(0)->Arg(150'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The prompt cache

// A 600-token head (the agent's system prompt) and a conversation of about 400 tokens.
const std::string kHead(590, 's');
const std::vector<QwenLocalLLM::Message> kConversation{
    {"system", kHead}, {"user", std::string(200, 'q')}, {"assistant", std::string(150, 'a')}, {"user", "next"}};

void agentStep(benchmark::State& state, bool continued) {
    Harness harness(cacheModel(state.range(0)));
    const std::string head = QwenLocalLLM::block(kConversation.front());
    const std::string previous = QwenLocalLLM::chatML(kConversation);
    const std::string reply(20, 'r');
    // The next step's prompt: the previous prompt, the model's reply and a tool's result.
    std::vector<QwenLocalLLM::Message> next = kConversation;
    next.push_back({"assistant", reply});
    next.push_back({"tool", std::string(100, 't')});
    const std::string stepPrompt = QwenLocalLLM::chatML(next);
    const std::string exactReply = "root ::= \"" + reply + "\"";
    for (auto _ : state) {
        state.PauseTiming();
        if (continued) {
            harness.run(previous, head, 32, exactReply);  // the cache holds the previous prompt and reply
        } else {
            harness.run(userPrompt("something else"), "", 1, std::nullopt);  // nothing to reuse
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(harness.run(stepPrompt, continued ? head : "", 4, std::string("root ::= \"ok\"")));
    }
}

void BM_AgentStepContinued(benchmark::State& state) { agentStep(state, true); }
void BM_AgentStepReadCold(benchmark::State& state) { agentStep(state, false); }
BENCHMARK(BM_AgentStepContinued)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AgentStepReadCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void newConversation(benchmark::State& state, bool fromCheckpoint) {
    Harness harness(cacheModel(state.range(0)));
    const QwenLocalLLM::Message system{"system", kHead};
    const std::string head = QwenLocalLLM::block(system);
    harness.run(QwenLocalLLM::chatML({system, {"user", "first"}}), head, 1, std::nullopt);  // the checkpoint
    long question = 0;
    for (auto _ : state) {
        // Every question differs, so the cache never covers it.
        const std::string prompt = QwenLocalLLM::chatML({system, {"user", "question " + std::to_string(++question)}});
        benchmark::DoNotOptimize(harness.run(prompt, fromCheckpoint ? head : "", 4, std::string("root ::= \"ok\"")));
    }
}

void BM_NewConversationRestoringTheHead(benchmark::State& state) { newConversation(state, true); }
void BM_NewConversationReadingTheHead(benchmark::State& state) { newConversation(state, false); }
BENCHMARK(BM_NewConversationRestoringTheHead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewConversationReadingTheHead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorstel
