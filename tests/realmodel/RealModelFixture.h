#pragma once
// The chat's real path on a real language model: SessionChatAssistant (as the desktop session
// makes it) over the financial tools' fixture books, with the real QwenLocalLLM and the real
// runtime on 2 threads. The model is the small chat model scripts/fetch-test-models.sh converts
// (SmolLM2 135M Instruct, Q8_0), described to QwenLocalLLM as its 4B file with the converted file's
// real size and SHA-256, so the file check runs for real.
//
// The model is looked for in $VORSTEL_TEST_MODELS, else the fetch script's default cache. Where
// VORSTEL_TEST_MODELS is set (scripts/test.sh sets it) a missing model fails the test; where it is
// unset the test is skipped with a sentence saying how to fetch the model.
//
// Between the chat and the model sits RecordingBackend, which keeps every generation's messages,
// grammar and reply; CountingLlama counts the runtime's loads and frees. The clock is the fixture's
// fake one and the main queue a manual one, so idle times and deadlines pass only when a test says.

#if VORSTEL_HAVE_LLAMA

#include "accounts/AppIntentCoordinator.h"
#include "agent/StepGrammar.h"
#include "language/RouterFixture.h"
#include "llm/LlamaCppLibrary.h"
#include "llm/QwenLocalLLM.h"
#include "memory/ConversationStore.h"
#include "memory/UserMemoryStore.h"
#include "shell/ChatAssistant.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

inline constexpr const char* kRealChatModelFile = "smollm2-135m-instruct-q8_0.gguf";

// Where the real models are, and whether a missing one is a failure.
struct RealModelFolder {
    std::filesystem::path folder;
    bool required = false;

    static RealModelFolder find() {
        if (const char* set = std::getenv("VORSTEL_TEST_MODELS"); set != nullptr && *set != '\0') {
            return {set, true};
        }
        const char* cache = std::getenv("XDG_CACHE_HOME");
        if (cache != nullptr && cache[0] == '/') return {std::filesystem::path(cache) / "vorstel/test-models", false};
        const char* home = std::getenv("HOME");
        return {std::filesystem::path(home != nullptr ? home : "/") / ".cache/vorstel/test-models", false};
    }

    // The descriptor of a converted file: its size and SHA-256 from the "<name>.sha256" beside it.
    std::optional<GemmaModelDescriptor> descriptor(const std::string& fileName) const {
        std::ifstream digest(folder / (std::filesystem::path(fileName).stem().string() + ".sha256"));
        GemmaModelDescriptor described{"Test chat model", fileName, "", "", 0};
        if (!std::filesystem::is_regular_file(folder / fileName) ||
            !(digest >> described.sha256 >> described.expectedBytes)) {
            return std::nullopt;
        }
        return described;
    }
};

class CountingLlama final : public LlamaCppLibrary {
public:
    CountingLlama() : LlamaCppLibrary(Options{.threads = 2}) {}

    std::atomic<int> modelsLoaded{0};
    std::atomic<int> modelsFreed{0};

    llama_model* loadModel(const std::string& path) override {
        llama_model* model = LlamaCppLibrary::loadModel(path);
        if (model != nullptr) ++modelsLoaded;
        return model;
    }
    void freeModel(llama_model* model) override {
        ++modelsFreed;
        LlamaCppLibrary::freeModel(model);
    }
};

// Passes every call to the real back end and keeps what each generation was given and gave.
class RecordingBackend final : public LocalModelBackend {
public:
    struct Generation {
        std::vector<Message> messages;
        std::optional<std::string> grammar;
        std::optional<std::string> reply;
    };

    explicit RecordingBackend(LocalModelBackend& inner) : inner_(inner) {}

    std::vector<Generation> generations;

    bool isAvailable() const override { return inner_.isAvailable(); }
    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop) override {
        generations.push_back({{{"system", systemPrompt}, {"user", userPrompt}}, std::nullopt, std::nullopt});
        const std::size_t index = generations.size() - 1;
        auto responding = inner_.respond(std::move(systemPrompt), std::move(userPrompt), std::move(stop));
        std::optional<std::string> reply = co_await std::move(responding);
        generations[index].reply = reply;
        co_return reply;
    }
    Task<std::optional<std::string>> generate(std::vector<Message> messages, float temperature, int maxTokens,
                                              std::optional<std::string> grammar, PartialText onPartial,
                                              std::stop_token stop) override {
        generations.push_back({messages, grammar, std::nullopt});
        const std::size_t index = generations.size() - 1;
        auto generating = inner_.generate(std::move(messages), temperature, maxTokens, std::move(grammar),
                                          std::move(onPartial), std::move(stop));
        std::optional<std::string> reply = co_await std::move(generating);
        generations[index].reply = reply;
        co_return reply;
    }
    void warmUp(std::optional<std::string> head) override { inner_.warmUp(std::move(head)); }
    void unload() override { inner_.unload(); }
    void shutdown() override { inner_.shutdown(); }

private:
    LocalModelBackend& inner_;
};

class RealModelFixture : public RouterFixture {
protected:
    void SetUp() override {
        const RealModelFolder found = RealModelFolder::find();
        const std::optional<GemmaModelDescriptor> described = found.descriptor(kRealChatModelFile);
        if (!described) {
            const std::string why = std::string(kRealChatModelFile) + " is not in " + found.folder.string() +
                                    ": run scripts/fetch-test-models.sh (after a build) to fetch and convert it";
            if (found.required) FAIL() << why;
            GTEST_SKIP() << why;
        }
        MachineFacts machine;
        machine.physicalMemory = [] { return std::uint64_t{8'589'934'592}; };
        machine.environment = [](std::string_view name) -> std::optional<std::string> {
            if (name == "VORSTEL_TRACE_QWEN") return std::string("1");
            return std::nullopt;
        };
        QwenLocalLLM::QwenFiles files;
        files.smaller = *described;
        qwen = std::make_unique<QwenLocalLLM>(
            QwenLocalLLM::Services{language.queue, *clock, found.folder, machine, llama, files});
        recording = std::make_unique<RecordingBackend>(*qwen);
        service =
            std::make_unique<LanguageService>(LanguageService::Services{language.settings, language.queue, *recording});
        ASSERT_EQ(service->activeModelTier(), ActiveModelTier::qwen) << "the model file is found and chosen";
        chat = std::make_unique<SessionChatAssistant>(SessionChatAssistant::Services{.store = *store,
                                                                                     .conversations = conversations,
                                                                                     .memory = userMemory,
                                                                                     .language = *service,
                                                                                     .qwen = *recording,
                                                                                     .router = router(),
                                                                                     .coordinator = coordinator,
                                                                                     .mainQueue = language.queue,
                                                                                     .clock = *clock,
                                                                                     .calendar = Calendar::utc(),
                                                                                     .auditLog = database});
    }
    void TearDown() override {
        // What the model wrote, to read a failure by.
        if (HasFailure() && recording) {
            for (const auto& generation : recording->generations) {
                std::printf("[model] %s\n", generation.reply.value_or("(nothing)").c_str());
            }
        }
        chat.reset();
        if (qwen) qwen->shutdown();
    }

    // One chat turn to its end while the runtime works on its own thread; `meanwhile` runs on the
    // main thread once the model has begun its first generation.
    AskVorstelMessage ask(const std::string& question, const std::function<void()>& meanwhile = {}) {
        std::optional<AskVorstelMessage> out;
        const std::size_t before = recording->generations.size();
        bool interrupted = false;
        spawn(chat->ask(question, [](const ChatAssistant::Stage&) {}, {}),
              [&out](AskVorstelMessage reply) { out.emplace(std::move(reply)); });
        settleUntil([&] {
            if (meanwhile && !interrupted && recording->generations.size() > before) {
                interrupted = true;
                meanwhile();
            }
            return out.has_value();
        });
        return out.value_or(AskVorstelMessage::answer("(the turn never ended)"));
    }

    std::optional<AskVorstelMessage> decide(const LedgerMutationProposal& proposal, bool confirmed) {
        std::optional<std::optional<AskVorstelMessage>> out;
        spawn(chat->afterDecision(proposal, confirmed),
              [&out](std::optional<AskVorstelMessage> reply) { out.emplace(std::move(reply)); });
        settleUntil([&] { return out.has_value(); });
        return out.value_or(std::nullopt);
    }

    // Runs both main queues until `done`, waiting for the runtime's posts in between; fails the test
    // after a minute without one.
    void settleUntil(const std::function<bool()>& done) {
        while (true) {
            language.queue.runPending();
            mainQueue.runPending();
            if (done()) return;
            if (!language.queue.waitForPosts(std::chrono::seconds(60))) {
                ADD_FAILURE() << "the model never answered";
                return;
            }
        }
    }

    // The tool calls the model wrote since generation `from`, each read back as a step.
    std::vector<ToolCall> callsSince(std::size_t from) const {
        std::vector<ToolCall> calls;
        for (std::size_t i = from; i < recording->generations.size(); ++i) {
            const auto& generation = recording->generations[i];
            if (!generation.grammar || !generation.reply) continue;
            if (std::optional<ToolCall> call = StepGrammar::parse(*generation.reply)) calls.push_back(*call);
        }
        return calls;
    }

    LogCapture log;
    std::shared_ptr<CountingLlama> llama = std::make_shared<CountingLlama>();
    std::unique_ptr<QwenLocalLLM> qwen;
    std::unique_ptr<RecordingBackend> recording;
    ManualMainQueue conversationQueue;
    ConversationStore conversations{ConversationStore::Services{
        .clock = *clock, .mainQueue = conversationQueue, .folder = std::nullopt, .resetAgentLoop = [] {}}};
    UserMemoryStore userMemory{UserMemoryStore::Services{.clock = *clock, .folder = std::nullopt, .writer = nullptr}};
    AppIntentCoordinator coordinator{language.queue};
    std::unique_ptr<SessionChatAssistant> chat;
};

}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
