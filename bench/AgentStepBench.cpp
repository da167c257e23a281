// One agent step's own work, without the model or a tool: the shortlist for the request's words,
// the step grammar for the offered tools, reading the model's reply, and the answer check against
// six results of 2 KB each (the known figures are found afresh, as after every new result). This
// runs on the main thread between model steps, so it must stay well under 10 ms.
#include "agent/AgentTools.h"
#include "agent/AnswerCheck.h"
#include "agent/StepGrammar.h"
#include "language/LanguageService.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace vorstel {
namespace {

// A tool result of about 2 KB shaped like a list of bills: names, amounts and dates.
std::string resultText(int seed) {
    std::string text;
    for (int line = 0; text.size() < 2'000; ++line)
        text += "Supplier " + std::to_string(seed * 100 + line) + ": $" + std::to_string(120 + line * 37) + "." +
                std::to_string(10 + line % 90) + " owed, due Fri, 15 May 2026\n";
    return text;
}

void BM_AgentStepWork(benchmark::State& state) {
    InMemorySettings settings;
    ManualMainQueue queue;
    UnavailableModelBackend qwen;
    LanguageService language{LanguageService::Services{settings, queue, qwen}};
    AgentTools tools{[](std::string_view) { return std::optional<std::string>(); }};
    const std::string request = "pay the plumber's bill and show me what else I owe this month";
    std::vector<std::string> results;
    for (int i = 0; i < 6; ++i) results.push_back(resultText(i));
    const std::string reply =
        R"({"tool":"answer","arguments":{"text":"You owe Supplier 3 $231.13 and Supplier 104 $157.11."}})";

    for (auto _ : state) {
        const auto offered = tools.shortlist(request);
        const std::string grammar = StepGrammar::grammar(offered);
        const auto call = StepGrammar::parse(reply);
        AgentSession session({}, {request});
        session.results = results;
        const auto correction = AnswerCheck::rejection(call->arguments.at("text"), session, language);
        benchmark::DoNotOptimize(grammar.size());
        benchmark::DoNotOptimize(correction);
    }
}
BENCHMARK(BM_AgentStepWork)->Unit(benchmark::kMillisecond);

// The parts apart: the shortlist and grammar, and the figures of the six results alone.
void BM_AgentShortlistAndGrammar(benchmark::State& state) {
    AgentTools tools{[](std::string_view) { return std::optional<std::string>(); }};
    for (auto _ : state)
        benchmark::DoNotOptimize(StepGrammar::grammar(tools.shortlist("pay the plumber's bill and show me")).size());
}
BENCHMARK(BM_AgentShortlistAndGrammar)->Unit(benchmark::kMicrosecond);

void BM_AgentKnownFigures(benchmark::State& state) {
    InMemorySettings settings;
    ManualMainQueue queue;
    UnavailableModelBackend qwen;
    LanguageService language{LanguageService::Services{settings, queue, qwen}};
    std::string all;
    for (int i = 0; i < 6; ++i) all += resultText(i);
    for (auto _ : state) benchmark::DoNotOptimize(language.statedAmounts(all).size());
}
BENCHMARK(BM_AgentKnownFigures)->Unit(benchmark::kMillisecond);

void BM_AgentSystemPrompt(benchmark::State& state) {
    AgentTools tools{[](std::string_view) { return std::optional<std::string>(); }};
    for (auto _ : state) benchmark::DoNotOptimize(StepGrammar::systemPrompt(tools.all()).size());
}
BENCHMARK(BM_AgentSystemPrompt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorstel
