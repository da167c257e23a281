// The generation half of QwenRuntime::run: the sampler chain, the grammar, and one token at a time
// until the end token, a dead end, the budget or a stop.

#include "llm/QwenRuntime.h"

#include "kit/IcuText.h"
#include "kit/Log.h"

#include <unicode/unistr.h>

#include <cmath>
#include <random>

namespace vorstel {
namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The reply's bytes as text: ill-formed or unfinished UTF-8 (a character whose bytes come in two
// tokens, while only the first has come) reads as U+FFFD.
std::string replacingInvalidUtf8(const std::string& bytes) { return icutext::toUtf8(icutext::toUnicode(bytes)); }

// A logit the grammar left standing: neither minus infinity nor not-a-number.
bool allowed(float logit) { return !std::isnan(logit) && logit != -INFINITY; }

// Both samplers of one generation, freed however it ends.
struct Samplers {
    LlamaLibrary& library;
    llama_sampler* grammar = nullptr;
    llama_sampler* chain = nullptr;
    ~Samplers() {
        if (chain) library.freeSampler(chain);
        if (grammar) library.freeSampler(grammar);
    }
};

}  // namespace

std::optional<std::string> QwenRuntime::writeReply(const Request& request, const Reading& reading) {
    Samplers samplers{*library_};
    if (request.grammar) {
        samplers.grammar = library_->grammarSampler(vocab_, *request.grammar);
        if (!samplers.grammar) {
            log::error("[QwenLocalLLM]", "grammar did not parse");
            return std::nullopt;
        }
    }
    samplers.chain = library_->samplerChain();
    if (!samplers.chain) return std::nullopt;
    if (request.temperature > 0 && !request.grammar) {
        library_->addToChain(samplers.chain, library_->topK(40));
        library_->addToChain(samplers.chain, library_->topP(0.95f, 1));
        library_->addToChain(samplers.chain, library_->temperature(request.temperature));
        library_->addToChain(samplers.chain, library_->distribution(std::random_device{}()));
    } else {
        // Greedy, and always greedy with a grammar: the requested temperature then has no effect.
        library_->addToChain(samplers.chain, library_->greedy());
    }

    const int vocabularySize = library_->vocabularySize(vocab_);
    std::string bytes;
    int written = 0;
    std::optional<SteadyClock::time_point> firstToken;
    while (written < request.maxTokens) {
        // A stopped generation gives nothing, not the text so far.
        if (stopped(*request.cancel)) return std::nullopt;
        std::optional<LlamaToken> token = next(samplers.chain, samplers.grammar, vocabularySize);
        if (!token) break;
        if (!firstToken) firstToken = SteadyClock::now();
        // The end token is neither shown nor decoded.
        if (library_->isEndOfGeneration(vocab_, *token)) break;
        bytes += piece(*token);
        if (request.onPartial) request.onPartial(replacingInvalidUtf8(bytes));
        if (library_->decode(context_, &*token, 1) != 0) {
            log::error("[QwenLocalLLM]", "writing the reply failed; reloading");
            free();
            return std::nullopt;
        }
        cached_.push_back(*token);
        ++written;
    }

    if (environment_ && environment_("VORSTEL_TRACE_QWEN")) {
        const SteadyClock::time_point now = SteadyClock::now();
        log::write(
            log::Level::trace, "[qwen]",
            fmt::format("prompt {} tokens ({} reused) read {:.1f}s, first token +{:.2f}s, wrote {} tokens {:.1f}s",
                        reading.promptTokens, reading.reused, secondsBetween(reading.start, reading.read),
                        firstToken ? secondsBetween(reading.read, *firstToken) : 0.0, written,
                        secondsBetween(reading.read, now)));
    }
    return replacingInvalidUtf8(bytes);
}

std::optional<LlamaToken> QwenRuntime::next(llama_sampler* chain, llama_sampler* grammar, int vocabularySize) {
    const LlamaToken sampled = library_->sample(chain, context_);
    if (!grammar) return sampled;

    // The model's own choice, tested alone: the common case costs one entry, not the vocabulary.
    LlamaCandidate single{sampled, 1.0f, 0.0f};
    library_->apply(grammar, &single, 1);
    if (allowed(single.logit)) {
        library_->accept(grammar, sampled);
        return sampled;
    }

    const float* logits = library_->lastLogits(context_);
    if (!logits) return std::nullopt;
    candidates_.resize(static_cast<std::size_t>(vocabularySize));
    for (int id = 0; id < vocabularySize; ++id) candidates_[static_cast<std::size_t>(id)] = {id, logits[id], 0.0f};
    library_->apply(grammar, candidates_.data(), candidates_.size());
    const LlamaCandidate* best = nullptr;
    for (const LlamaCandidate& candidate : candidates_) {
        // Strictly greater: on equal logits the earlier id wins.
        if (allowed(candidate.logit) && (!best || candidate.logit > best->logit)) best = &candidate;
    }
    if (!best) return std::nullopt;  // the grammar allows nothing here
    library_->accept(grammar, best->id);
    return best->id;
}

std::string QwenRuntime::piece(LlamaToken token) {
    char buffer[64];
    const int length = library_->tokenToPiece(vocab_, token, buffer, sizeof buffer);
    if (length >= 0) return std::string(buffer, static_cast<std::size_t>(length));
    // A piece longer than the buffer: the library said how much room it needs.
    std::string longer(static_cast<std::size_t>(-length), '\0');
    const int again = library_->tokenToPiece(vocab_, token, longer.data(), -length);
    if (again <= 0) return {};
    longer.resize(static_cast<std::size_t>(again));
    return longer;
}

}  // namespace vorstel
