#pragma once
// QwenRuntime: the lower half of the Qwen back end, over the llama.cpp library.
//
// - One model and one context, loaded on first use and kept until 600 quiet seconds have passed,
//   unload() or shutdown() asks, or a library call fails (then the next use loads again).
// - One serial queue, "com.vorstel.qwen": every load, prompt, reply, idle check and unload runs
//   there, one job at a time, so the library is never entered from two threads.
// - A prompt cache: `cached` is exactly the tokens held in the context's memory. A prompt that
//   begins with all of them (and is longer) is read only from where they end, so the agent loop's
//   next step, which repeats the previous prompt and reply, reads only what is new. Any other
//   prompt clears the memory whole.
// - A checkpoint: the memory's state right after a prompt's head (its first message, normally the
//   system prompt) when the head has at least 64 tokens, so a new conversation with the same head
//   restores it instead of reading the head again. Kept in memory only.
//
// A prompt plus its reply budget must stay below the 8192-token context; prompts are read in
// chunks of 2048 tokens. A generation's stop flag and the runtime's own exit flag are looked at
// between prompt chunks and between reply tokens.
//
// Log lines ("[QwenLocalLLM] ..."): "model load failed", "context init failed", "prompt of N
// tokens does not fit", "reading the prompt failed (R); reloading", "grammar did not parse",
// "writing the reply failed; reloading". With VORSTEL_TRACE_QWEN set (to anything) every generation
// writes "[qwen] prompt N tokens (M reused) read Ts, first token +Ts, wrote N tokens Ts".
//
// Thread-safety: submit, unload, shutdown, isExiting and waitUntilIdle are called on the main
// thread (shutdown also from a job, where it does not wait). loaded, run, touch and free are
// called only from jobs on the queue. The idle check's timer runs on the main queue.

#include "llm/CancelFlag.h"
#include "llm/GemmaModelDescriptor.h"
#include "llm/LlamaLibrary.h"
#include "llm/LocalModelBackend.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class QwenRuntime {
public:
    static constexpr int kContextSize = 8192;
    static constexpr int kBatchSize = 2048;
    static constexpr std::size_t kSmallestCheckpointedHead = 64;
    static constexpr double kIdleSeconds = 600;
    static constexpr std::chrono::milliseconds kIdleCheckDelay{601'000};
    static constexpr int kTokenizerHeadroom = 16;
    static constexpr const char* kQueueLabel = "com.vorstel.qwen";

    // The file to load, and the descriptor it is checked against before the library sees it
    // (ModelFileCheck: its size and SHA-256, as far as the descriptor gives them).
    struct ModelFile {
        std::filesystem::path path;
        GemmaModelDescriptor expected;
    };

    struct Services {
        std::shared_ptr<LlamaLibrary> library;  // never null
        const Clock& clock;
        MainQueue& mainQueue;
        // Where the model file is and what it must be; asked at every load.
        std::function<ModelFile()> modelFile;
        AppPaths::Environment environment;
    };

    // One generation.
    struct Request {
        std::string prompt;
        std::string head;  // empty: no head
        float temperature = 0;
        int maxTokens = 0;
        std::optional<std::string> grammar;
        std::shared_ptr<CancelFlag> cancel = std::make_shared<CancelFlag>();
        LocalModelBackend::PartialText onPartial;
    };

    explicit QwenRuntime(Services services);
    // Shuts down (see shutdown) and joins the queue's thread.
    ~QwenRuntime();
    QwenRuntime(const QwenRuntime&) = delete;
    QwenRuntime& operator=(const QwenRuntime&) = delete;

    // --- Main thread

    // Puts a job on the queue.
    void submit(std::function<void()> job);
    // Frees the model on the queue; returns at once.
    void unload();
    // Sets the exit flag (a job in progress stops at its next check, jobs still queued do nothing),
    // frees the model on the queue and waits for both. From a job on the queue it does not wait.
    void shutdown();
    bool isExiting() const { return exiting_.isSet(); }
    // Returns once every job submitted so far has run.
    void waitUntilIdle();

    // --- Jobs on the queue

    // The model and context, loading them when needed; false when loading failed. A file is loaded
    // only once it passed its check; a file that passed is checked again only when its size or
    // modification time changes.
    bool loaded();
    // Reads the prompt (reusing the cache or the checkpoint) and writes the reply: the reply's
    // text, invalid UTF-8 replaced, before any cleaning; nothing when stopped, when the prompt does
    // not fit, when the grammar does not parse or when the library failed.
    std::optional<std::string> run(const Request& request);
    // Records a use and schedules the idle check 601 seconds from now.
    void touch();
    // Releases the model and context, the cache and the checkpoint.
    void free();

private:
    struct Reading {
        int promptTokens = 0;
        int reused = 0;
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point read;
    };

    std::optional<std::string> readAndWrite(const Request& request);
    bool passesCheck(const ModelFile& file);
    std::vector<LlamaToken> tokenize(std::string_view text);
    bool stopped(const CancelFlag& cancel) const { return cancel.isSet() || exiting_.isSet(); }
    bool decodeUpTo(std::vector<LlamaToken>& prompt, std::size_t count, const CancelFlag& cancel);

    // The generation half (QwenRuntimeGeneration.cpp).
    std::optional<std::string> writeReply(const Request& request, const Reading& reading);
    std::optional<LlamaToken> next(llama_sampler* chain, llama_sampler* grammar, int vocabularySize);
    std::string piece(LlamaToken token);

    std::shared_ptr<LlamaLibrary> library_;
    const Clock& clock_;
    MainQueue& mainQueue_;
    std::function<ModelFile()> modelFile_;
    AppPaths::Environment environment_;

    // Touched only by jobs on the queue.
    llama_model* model_ = nullptr;
    llama_context* context_ = nullptr;
    const llama_vocab* vocab_ = nullptr;
    bool backendReady_ = false;
    std::vector<LlamaToken> cached_;
    struct Checkpoint {
        std::vector<LlamaToken> tokens;
        std::vector<std::uint8_t> state;
    };
    std::optional<Checkpoint> checkpoint_;
    // The last file that passed its check, as it was then.
    struct CheckedFile {
        std::filesystem::path path;
        GemmaModelDescriptor expected;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        bool operator==(const CheckedFile&) const = default;
    };
    std::optional<CheckedFile> checked_;
    Date lastUsed_;
    std::vector<LlamaCandidate> candidates_;  // the full-vocabulary pass's room, kept between tokens

    CancelFlag exiting_;
    // Idle-check timers still on the main queue find the runtime gone through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SerialQueue queue_{kQueueLabel};  // last: its thread stops before anything it uses goes
};

}  // namespace vorstel
