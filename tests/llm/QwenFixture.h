#pragma once
// The Qwen back end over the real llama.cpp library and a tiny model file (support/TinyModelFile.h)
// in a models folder of its own: the manual main queue, a fake clock, 8 GiB of memory (so the 4B
// file is the one looked for, checked against the tiny file's own size and digest), VORSTEL_TRACE_QWEN set, the log captured. Between the back end and
// the library sits ScriptedLlama, which counts loads and frees, records the sampler chains, counts
// full-vocabulary grammar passes and fails a decode when told. The library runs on one thread, so
// timings do not depend on how busy the machine is.

#if VORSTEL_HAVE_LLAMA

#include "llm/LlamaCppLibrary.h"
#include "llm/QwenLocalLLM.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/MainQueue.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TinyModelFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorstel::testing {

class ScriptedLlama final : public LlamaCppLibrary {
public:
    ScriptedLlama() : LlamaCppLibrary(Options{.threads = 1}) {}

    std::atomic<int> modelsLoaded{0};
    std::atomic<int> modelsFreed{0};
    std::atomic<int> decodes{0};
    std::atomic<int> fullPasses{0};
    // The n-th decode from now (1 is the next) fails with kFailedDecode; 0 fails none.
    std::atomic<int> failDecodeNumber{0};
    static constexpr int kFailedDecode = -3;

    // The samplers of every chain made, in order ("greedy", "top-k 40", ...), and the seeds.
    std::vector<std::vector<std::string>> chains() const {
        std::lock_guard hold(mutex_);
        return chains_;
    }
    std::vector<std::uint32_t> seeds() const {
        std::lock_guard hold(mutex_);
        return seeds_;
    }

    llama_model* loadModel(const std::string& path) override {
        llama_model* model = LlamaCppLibrary::loadModel(path);
        if (model) ++modelsLoaded;
        return model;
    }
    void freeModel(llama_model* model) override {
        ++modelsFreed;
        LlamaCppLibrary::freeModel(model);
    }
    int decode(llama_context* context, LlamaToken* tokens, int count) override {
        ++decodes;
        const int failing = failDecodeNumber.load();
        if (failing > 0) {
            failDecodeNumber = failing - 1;
            if (failing == 1) return kFailedDecode;
        }
        return LlamaCppLibrary::decode(context, tokens, count);
    }
    void apply(llama_sampler* sampler, LlamaCandidate* candidates, std::size_t count) override {
        if (count > 1) ++fullPasses;
        LlamaCppLibrary::apply(sampler, candidates, count);
    }
    llama_sampler* samplerChain() override {
        note({});
        return LlamaCppLibrary::samplerChain();
    }
    llama_sampler* topK(int k) override { return noted("top-k " + std::to_string(k), LlamaCppLibrary::topK(k)); }
    llama_sampler* topP(float p, std::size_t minKeep) override {
        char text[48];
        std::snprintf(text, sizeof text, "top-p %.2f keeping %zu", static_cast<double>(p), minKeep);
        return noted(text, LlamaCppLibrary::topP(p, minKeep));
    }
    llama_sampler* temperature(float value) override {
        char text[32];
        std::snprintf(text, sizeof text, "temperature %.2f", static_cast<double>(value));
        return noted(text, LlamaCppLibrary::temperature(value));
    }
    llama_sampler* distribution(std::uint32_t seed) override {
        {
            std::lock_guard hold(mutex_);
            seeds_.push_back(seed);
        }
        return noted("distribution", LlamaCppLibrary::distribution(seed));
    }
    llama_sampler* greedy() override { return noted("greedy", LlamaCppLibrary::greedy()); }

private:
    void note(std::optional<std::string> sampler) {
        std::lock_guard hold(mutex_);
        if (!sampler) {
            chains_.emplace_back();
        } else if (!chains_.empty()) {
            chains_.back().push_back(*sampler);
        }
    }
    llama_sampler* noted(std::string name, llama_sampler* sampler) {
        note(std::move(name));
        return sampler;
    }

    mutable std::mutex mutex_;
    std::vector<std::vector<std::string>> chains_;
    std::vector<std::uint32_t> seeds_;
};

// One "[qwen] prompt ..." line read back.
struct QwenTrace {
    int promptTokens = -1;
    int reused = -1;
    int written = -1;
};

class QwenFixture : public ::testing::Test {
protected:
    using Message = QwenLocalLLM::Message;
    using Reply = std::optional<std::string>;

    static constexpr std::uint64_t kEightGiB = 8'589'934'592;
    // The tokens of a message's block beyond its text: <|im_start|>, the role and a line break,
    // <|im_end|> and a line break ("system" makes 10, "user" 8).
    static constexpr int kSystemBlockTokens = 10;
    // The tokens of a prompt of one user message beyond its text.
    static constexpr int kUserPromptTokens = 25;

    QwenFixture() {
        std::filesystem::create_directories(models);
        EXPECT_TRUE(writeTinyModel(modelFile));
        // The tiny file stands in for the 4B file: its size and digest are what the check expects.
        std::ifstream in(modelFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tinyFile.expectedBytes = static_cast<std::int64_t>(bytes.size());
        tinyFile.sha256 = crypto::hexText(crypto::sha256(crypto::bytesOf(bytes)));
        make();
    }

    // (Re)makes the back end over the same folder, library and environment.
    void make() {
        MachineFacts machine;
        machine.physicalMemory = [this] { return memory; };
        machine.environment = [this](std::string_view name) -> std::optional<std::string> {
            auto found = environment.find(std::string(name));
            if (found == environment.end()) return std::nullopt;
            return found->second;
        };
        QwenLocalLLM::QwenFiles files;
        files.smaller = tinyFile;
        if (!pinned) {
            files.smaller.expectedBytes = 0;
            files.smaller.sha256.clear();
        }
        qwen.reset();
        qwen = std::make_unique<QwenLocalLLM>(QwenLocalLLM::Services{queue, clock, models, machine, llama, files});
    }

    // Runs one generation to its end, driving the main queue while the runtime works.
    Reply generate(std::vector<Message> messages, int maxTokens, std::optional<std::string> grammar,
                   float temperature = 0, LocalModelBackend::PartialText onPartial = {}, std::stop_token stop = {}) {
        bool finished = false;
        Reply reply;
        spawn(qwen->generate(std::move(messages), temperature, maxTokens, std::move(grammar), std::move(onPartial),
                             std::move(stop)),
              [&](Reply text) {
                  finished = true;
                  reply = std::move(text);
              });
        waitFor(finished);
        return reply;
    }

    void waitFor(const bool& finished) {
        while (!finished) {
            if (!queue.waitForPosts(std::chrono::seconds(30))) {
                ADD_FAILURE() << "the back end never answered";
                return;
            }
            queue.runPending();
        }
    }

    // Moves the fake clock and the main queue's virtual time on together, then lets the runtime's
    // queue run what the timers gave it.
    void advance(double seconds) {
        clock.advance(seconds);
        queue.advance(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
        qwen->waitUntilIdle();
    }

    std::vector<QwenTrace> traces() const {
        std::vector<QwenTrace> found;
        for (const std::string& line : log.lines()) {
            QwenTrace trace;
            if (std::sscanf(line.c_str(),
                            "[qwen] prompt %d tokens (%d reused) read %*fs, first token +%*fs, wrote %d tokens",
                            &trace.promptTokens, &trace.reused, &trace.written) == 3) {
                found.push_back(trace);
            }
        }
        return found;
    }
    QwenTrace lastTrace() const {
        const std::vector<QwenTrace> all = traces();
        return all.empty() ? QwenTrace{} : all.back();
    }
    std::vector<std::string> errorLines() const {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            if (line.starts_with("[QwenLocalLLM]")) found.push_back(line);
        }
        return found;
    }

    // A text of `count` bytes (and so tokens) that no test's grammar or marker contains.
    static std::string filler(int count, char letter = 'x') {
        return std::string(static_cast<std::size_t>(count), letter);
    }
    // A grammar that allows exactly this text.
    static std::string exactly(const std::string& text) {
        std::string escaped;
        for (char c : text) {
            if (c == '"' || c == '\\') escaped += '\\';
            if (c == '\n' || c == '\t') {
                escaped += c == '\n' ? "\\n" : "\\t";
                continue;
            }
            escaped += c;
        }
        return "root ::= \"" + escaped + "\"";
    }

    TempFolder temp{"vorstel-qwen"};
    std::filesystem::path models = temp.path() / "VorstelModels";
    std::filesystem::path modelFile = models / "Qwen3.5-4B-Q4_K_M.gguf";
    // The 4B descriptor with the tiny file's size and digest; unpinned, nothing is checked.
    GemmaModelDescriptor tinyFile = GemmaModelDescriptor::qwen35_4B;
    bool pinned = true;
    ManualMainQueue queue;
    FakeClock clock;
    std::uint64_t memory = kEightGiB;
    std::map<std::string, std::string> environment{{"VORSTEL_TRACE_QWEN", ""}};
    std::shared_ptr<ScriptedLlama> llama = std::make_shared<ScriptedLlama>();
    LogCapture log;
    std::unique_ptr<QwenLocalLLM> qwen;
};

}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
