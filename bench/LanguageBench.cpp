// The language service's text readers on one chat message of 1,000 characters: they run on the
// main thread for every message a person sends and every answer a model writes, so each must stay
// well under a millisecond.
#include "language/LanguageService.h"
#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace vorstel {
namespace {

constexpr std::size_t kMessageLength = 1'000;

// Sentences shaped like what people tell the assistant: amounts with and without signs, dates,
// counts, percentages, years and the odd emoji.
constexpr std::string_view kTypedSentences[] = {
    "On 5 march I paid $1,250.40 to the landlord and 86 for the power bill. ",
    "I sent 3 invoices at 200 each, one is 14 days late. ",
    "I have 2.5k saved for a van that costs about 18k in 2026. ",
    "Sales were up 12% on last month, roughly 4,300 dollars over 21 days. ",
    "Lunch with 2 clients came to 64.50 \xF0\x9F\x8D\x95 and parking was rs 500. ",
    "Can I afford a 900 laptop by june 30 if the tax bill of 2,140 is due first? ",
};

constexpr std::string_view kSpokenSentences[] = {
    "spent forty five at the shop and then twenty dollars on parking ",
    "paid $45.90 for lunch with two clients on the fifth ",
    "the quote came to about twenty five grand for the van ",
    "invoice for one thousand two hundred and fifty dollars and fifty cents ",
};

constexpr std::string_view kAnswerSentences[] = {
    "Your cash on hand is $12,480.35 after the 3 bills due this week. ",
    "You set aside $2,140.00 for tax, which is 18.5% of profit. ",
    "Safe to spend over the next 30 days is $4,210.90. ",
    "The largest expense was rent at $1,250.40, up 4.2% on last month. ",
};

template <std::size_t N>
std::string messageOf(const std::string_view (&sentences)[N]) {
    std::string message;
    for (std::size_t i = 0; message.size() < kMessageLength; ++i) message += sentences[i % N];
    message.resize(kMessageLength);
    return message;
}

// Every word a figure: the most a message of this length can hold.
std::string denseFigures() {
    std::string message;
    for (int i = 0; message.size() < kMessageLength; ++i) message += std::to_string(40 + i * 7) + " ";
    message.resize(kMessageLength);
    return message;
}

class BenchService {
public:
    LanguageService& get() { return service_; }

private:
    InMemorySettings settings_;
    ManualMainQueue queue_;
    UnavailableModelBackend model_;
    LanguageService service_{{settings_, queue_, model_}};
};

void BM_StatedAmounts(benchmark::State& state) {
    BenchService service;
    const std::string message = messageOf(kTypedSentences);
    for (auto _ : state) benchmark::DoNotOptimize(service.get().statedAmounts(message));
    state.counters["amounts"] = static_cast<double>(service.get().statedAmounts(message).size());
}
BENCHMARK(BM_StatedAmounts)->Unit(benchmark::kMicrosecond);

void BM_StatedAmountsEveryWordAFigure(benchmark::State& state) {
    BenchService service;
    const std::string message = denseFigures();
    for (auto _ : state) benchmark::DoNotOptimize(service.get().statedAmounts(message));
}
BENCHMARK(BM_StatedAmountsEveryWordAFigure)->Unit(benchmark::kMicrosecond);

void BM_ExtractAmountFromTypedText(benchmark::State& state) {
    const std::string message = messageOf(kTypedSentences);
    for (auto _ : state) benchmark::DoNotOptimize(LanguageService::extractAmountFromSpokenText(message));
}
BENCHMARK(BM_ExtractAmountFromTypedText)->Unit(benchmark::kMicrosecond);

void BM_ExtractAmountFromSpokenWords(benchmark::State& state) {
    // No digits at all: every step down to the amount in words runs.
    std::string message = messageOf(kSpokenSentences);
    for (char& c : message)
        if (c == '$' || (c >= '0' && c <= '9') || c == '.') c = ' ';
    for (auto _ : state) benchmark::DoNotOptimize(LanguageService::extractAmountFromSpokenText(message));
}
BENCHMARK(BM_ExtractAmountFromSpokenWords)->Unit(benchmark::kMicrosecond);

void BM_PreservesFigures(benchmark::State& state) {
    const std::string source = messageOf(kAnswerSentences);
    const std::string answer = messageOf(kAnswerSentences);
    for (auto _ : state) benchmark::DoNotOptimize(LanguageService::preservesFigures(answer, source));
}
BENCHMARK(BM_PreservesFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorstel
