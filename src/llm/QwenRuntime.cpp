/*
 * Runs jobs one after another on a serial queue, and in them loads the model, reads prompts into
 * the context and frees everything again. A generation goes from run to readAndWrite, which loads
 * if needed, splits the prompt into tokens, picks a starting point (the cache, the checkpoint or
 * empty memory), reads the rest through decodeUpTo and hands over to writeReply. The handles, the
 * cache and the checkpoint have no lock, because queue jobs alone touch them. Whatever changes the
 * context's memory must change cached_ with it, or a later prompt would continue from the wrong
 * tokens.
 */
#include "llm/QwenRuntime.h"

#include "kit/Log.h"
#include "llm/ModelFileCheck.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace vorstel {
namespace {

// The runtime whose job this thread is running, if any: shutdown() must not wait for itself.
thread_local const QwenRuntime* runningJobOf = nullptr;

// The size test must come first: std::equal is given no end for tokens and would read past it. An
// empty prefix matches any list.
bool beginsWith(const std::vector<LlamaToken>& tokens, const std::vector<LlamaToken>& prefix) {
    return prefix.size() <= tokens.size() && std::equal(prefix.begin(), prefix.end(), tokens.begin());
}

}  // namespace

QwenRuntime::QwenRuntime(Services services)
    : library_(std::move(services.library)),
      clock_(services.clock),
      mainQueue_(services.mainQueue),
      modelFile_(std::move(services.modelFile)),
      environment_(std::move(services.environment)),
      lastUsed_(clock_.now()) {
    assert(library_ && "the runtime is made only over a linked library");
}

QwenRuntime::~QwenRuntime() { shutdown(); }

void QwenRuntime::submit(std::function<void()> job) {
    queue_.async([this, job = std::move(job)] {
        runningJobOf = this;
        job();
        runningJobOf = nullptr;
    });
}

void QwenRuntime::unload() {
    submit([this] { free(); });
}

void QwenRuntime::shutdown() {
    // The flag goes up before the job is queued, so that a generation in progress stops at its
    // next check instead of holding up the free behind it. A second call is harmless, since free()
    // skips null handles.
    exiting_.set();
    submit([this] { free(); });
    if (runningJobOf == this) return;  // the job in progress is this thread: it ends at its next check
    queue_.waitUntilIdle();
}

void QwenRuntime::waitUntilIdle() { queue_.waitUntilIdle(); }

bool QwenRuntime::loaded() {
    if (model_ && context_) return true;
    // Once per runtime: free() leaves backendReady_ set, so a reload skips this step.
    if (!backendReady_) {
        library_->initialiseBackend();
        backendReady_ = true;
    }
    const ModelFile file = modelFile_();
    if (!passesCheck(file)) {
        // A check cut short by the exit flag also lands here, and that is no failure to report.
        if (!exiting_.isSet()) log::error("[QwenLocalLLM]", "model load failed");
        return false;
    }
    model_ = library_->loadModel(file.path.string());
    if (!model_) {
        log::error("[QwenLocalLLM]", "model load failed");
        return false;
    }
    context_ = library_->newContext(model_, kContextSize, kBatchSize);
    if (!context_) {
        // A model kept without a context would be overwritten, and so leaked, by the next load.
        library_->freeModel(model_);
        model_ = nullptr;
        log::error("[QwenLocalLLM]", "context init failed");
        return false;
    }
    vocab_ = library_->vocabulary(model_);
    cached_.clear();
    return true;
}

bool QwenRuntime::passesCheck(const ModelFile& file) {
    std::error_code sizeError;
    std::error_code timeError;
    // Size and time are taken before the file is read, so a file altered during the check no
    // longer matches its record and is checked again at the next load.
    CheckedFile now{file.path, file.expected, std::filesystem::file_size(file.path, sizeError),
                    std::filesystem::last_write_time(file.path, timeError)};
    const bool known = !sizeError && !timeError;
    if (known && checked_ == now) return true;
    // Forgotten before the new check, so a failure leaves no earlier pass on record.
    checked_.reset();
    const Result<void, ModelFileError> verdict =
        ModelFileCheck::verify(file.path, file.expected, [this] { return exiting_.isSet(); });
    if (!verdict) {
        if (verdict.error().kind != ModelFileError::Kind::stopped) {
            log::warning("[ModelFileCheck]", "{}", verdict.error().description());
        }
        return false;
    }
    if (known) checked_ = std::move(now);
    return true;
}

// The context goes before the model it was made from. checked_ stays, so a reload after an idle
// spell need not verify an unchanged file again.
void QwenRuntime::free() {
    if (context_) library_->freeContext(context_);
    if (model_) library_->freeModel(model_);
    context_ = nullptr;
    model_ = nullptr;
    vocab_ = nullptr;
    cached_.clear();
    checkpoint_.reset();
}

// Each use starts its own timer, and none is cancelled. With uses at 0 s and 300 s, the check at
// 601 s finds 301 quiet seconds and does nothing; the one at 901 s finds 601 and frees. The
// comparison runs as a job because lastUsed_ belongs to the queue.
void QwenRuntime::touch() {
    lastUsed_ = clock_.now();
    std::weak_ptr<int> alive = alive_;
    mainQueue_.postAfter(kIdleCheckDelay, [this, alive] {
        if (!alive.lock()) return;
        submit([this] {
            if (clock_.now().secondsSince(lastUsed_) >= kIdleSeconds) free();
        });
    });
}

std::vector<LlamaToken> QwenRuntime::tokenize(std::string_view text) {
    const int room = static_cast<int>(text.size()) + kTokenizerHeadroom;
    std::vector<LlamaToken> tokens(static_cast<std::size_t>(room));
    const int count = library_->tokenize(vocab_, text, tokens.data(), room);
    if (count <= 0) return {};
    tokens.resize(static_cast<std::size_t>(count));
    return tokens;
}

std::optional<std::string> QwenRuntime::run(const Request& request) {
    // The library reports its own failures as exceptions in a few places (a broken vocabulary, a
    // grammar state it cannot continue); what it held is then not to be trusted.
    try {
        return readAndWrite(request);
    } catch (const std::exception& error) {
        log::error("[QwenLocalLLM]", "the model library failed ({}); reloading", error.what());
    } catch (...) {
        log::error("[QwenLocalLLM]", "the model library failed; reloading");
    }
    free();
    return std::nullopt;
}

std::optional<std::string> QwenRuntime::readAndWrite(const Request& request) {
    const CancelFlag& cancel = *request.cancel;
    // Looked at before loading, so a request stopped while it waited does not load the model.
    if (stopped(cancel)) return std::nullopt;
    if (!loaded()) return std::nullopt;
    Reading reading;
    reading.start = std::chrono::steady_clock::now();

    std::vector<LlamaToken> prompt = tokenize(request.prompt);
    reading.promptTokens = static_cast<int>(prompt.size());
    // The sum must stay under 8192: with a budget of 512, a prompt of 7679 tokens passes and one
    // of 7680 is refused.
    if (prompt.empty() || reading.promptTokens + request.maxTokens >= kContextSize) {
        log::error("[QwenLocalLLM]", "prompt of {} tokens does not fit", prompt.size());
        return std::nullopt;
    }

    // The head is tokenized alone and may split differently where it meets the following text,
    // hence the comparison with the prompt's own tokens.
    const std::vector<LlamaToken> head = tokenize(request.head);
    const bool headUsed =
        head.size() >= kSmallestCheckpointedHead && head.size() < prompt.size() && beginsWith(prompt, head);
    const std::size_t headLength = headUsed ? head.size() : 0;

    // All or nothing: a cache the prompt extends is kept whole, any other is cleared whole.
    if (!cached_.empty() && cached_.size() < prompt.size() && beginsWith(prompt, cached_)) {
        reading.reused = static_cast<int>(cached_.size());
    } else {
        library_->clearMemory(context_);
        cached_.clear();
        if (headUsed && checkpoint_ && checkpoint_->tokens == head &&
            library_->restoreState(context_, checkpoint_->state.data(), checkpoint_->state.size()) >= 1) {
            cached_ = head;
            reading.reused = static_cast<int>(headLength);
        }
    }

    // Reading pauses exactly at the head's end, because the saved state must hold nothing beyond
    // it. For a head of 3000 tokens in a prompt of 3100, the chunks are 2048, 952, then 100 after
    // the save.
    if (headUsed && cached_.size() < headLength) {
        if (!decodeUpTo(prompt, headLength, cancel)) return std::nullopt;
        std::vector<std::uint8_t> state(library_->stateSize(context_), 0);
        if (library_->saveState(context_, state.data(), state.size()) >= 1) {
            checkpoint_ = Checkpoint{head, std::move(state)};
        } else {
            checkpoint_.reset();
        }
    }
    if (!decodeUpTo(prompt, prompt.size(), cancel)) return std::nullopt;
    reading.read = std::chrono::steady_clock::now();
    return writeReply(request, reading);
}

bool QwenRuntime::decodeUpTo(std::vector<LlamaToken>& prompt, std::size_t count, const CancelFlag& cancel) {
    while (cached_.size() < count) {
        // A stop leaves what was read so far in the memory, and `cached` says so.
        if (stopped(cancel)) return false;
        const std::size_t from = cached_.size();
        const std::size_t length = std::min(count - from, static_cast<std::size_t>(kBatchSize));
        const int status = library_->decode(context_, prompt.data() + from, static_cast<int>(length));
        if (status != 0) {
            log::error("[QwenLocalLLM]", "reading the prompt failed ({}); reloading", status);
            free();
            return false;
        }
        // Recorded only after the library accepted the chunk, so a stop before the next one leaves
        // a cache that a later prompt can extend.
        cached_.insert(cached_.end(), prompt.begin() + static_cast<std::ptrdiff_t>(from),
                       prompt.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    return true;
}

}  // namespace vorstel
