// The sentence embedding on the real library and the real model file (all-MiniLM-L6-v2 converted
// to GGUF, all-minilm-l6-v2-f16.gguf, from the test-model folder VORSTEL_TEST_MODELS; skipped without it): one vector of a short
// question, on 1, 2 and 4 threads, and one classification by the intent vectors (one vector plus
// 58 cosines against the phrases' vectors worked out once), in milliseconds per question.
// The machine is shared: give the load beside every figure. Measured at a load of 17 on 15 cores:
// a vector 13 ms on 1 thread, 8.6 ms on 2 and 21 ms on 4 (the threads wait for each other when the
// cores are busy); a classification 13.7 ms on 1 thread, and over a second on 4.

#include "language/LlamaSentenceEmbedding.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "llm/LlamaCppLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace vorstel {
namespace {

std::shared_ptr<const LlamaSentenceEmbedding> miniLM(int threads) {
    static std::map<int, std::shared_ptr<const LlamaSentenceEmbedding>> loaded;
    if (auto found = loaded.find(threads); found != loaded.end()) return found->second;
    const char* folder = std::getenv("VORSTEL_TEST_MODELS");
    if (!folder || !*folder) return nullptr;
    auto embedding =
        LlamaSentenceEmbedding::load(std::make_shared<LlamaCppLibrary>(LlamaLibrary::Options{.threads = threads}),
                                     std::filesystem::path(folder) / "all-minilm-l6-v2-f16.gguf");
    return loaded[threads] = embedding ? embedding.value() : nullptr;
}

void BM_QuestionVector(benchmark::State& state) {
    const auto embedding = miniLM(static_cast<int>(state.range(0)));
    if (!embedding) {
        state.SkipWithError("no all-minilm-l6-v2-f16.gguf in VORSTEL_TEST_MODELS");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(embedding->vector("who still owes me money for last month"));
}
BENCHMARK(BM_QuestionVector)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Classify(benchmark::State& state) {
    const auto embedding = miniLM(static_cast<int>(state.range(0)));
    if (!embedding) {
        state.SkipWithError("no all-minilm-l6-v2-f16.gguf in VORSTEL_TEST_MODELS");
        return;
    }
    const OnDeviceSemanticVectorEngine engine(embedding);
    for (auto _ : state) benchmark::DoNotOptimize(engine.classify("which clients have not paid me yet"));
}
BENCHMARK(BM_Classify)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
