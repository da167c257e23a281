#pragma once
// QwenLocalLLM: the assistant's main on-device language model, a Qwen 3.5 model in GGUF form run by
// llama.cpp inside the application (QwenRuntime below it does the loading, the prompt cache and the
// unloading). One object, made by the desktop session and kept for the life of the application.
//
// The prompt is ChatML with the model's reasoning block already closed and empty, so the model
// answers at once:
//
//   <|im_start|>system\nA<|im_end|>\n<|im_start|>user\nB<|im_end|>\n<|im_start|>assistant\n<think>\n\n</think>\n\n
//
// A message's block is "<|im_start|>", its role, a line break, the empty reasoning block for the
// role "assistant" only, its text with every "<|im_start|>" and every "<|im_end|>" removed, again
// until none is left (no text can open or close a block of its own), "<|im_end|>" and a line break. A prompt is the blocks
// in order, then "<|im_start|>assistant\n" and the empty reasoning block. Its head is the block of
// its first message (empty without messages); the runtime keeps a checkpoint after a head of at
// least 64 tokens.
//
// The model file comes from the models folder: the 9B file with 16 GiB of memory or more, else the
// 4B file (VORSTEL_QWEN_MODEL=4b forces the 4B file); a machine that would run the 9B file but has
// only the 4B file uses the 4B file. A machine with less than 8 GiB is not supported. The file is
// checked against its descriptor (size and SHA-256, ModelFileCheck) before the library loads it; a
// file that fails is not loaded ("[QwenLocalLLM] model load failed", the reason on its own line).
//
// It never fails outward: every problem is logged once by the runtime and ends in nothing, and the
// caller answers by rule. A reply is the written text after the first "</think>" (if any), trimmed;
// blank text is nothing. A stop requested during a generation gives nothing, not the text so far.
//
// Thread-safety: every member is called on the main thread (the static text functions on any);
// onPartial runs on the runtime's queue and must hand what it shows to the main thread itself.

#include "llm/GemmaModelDescriptor.h"
#include "llm/LlamaLibrary.h"
#include "llm/LocalModelBackend.h"
#include "llm/MachineFacts.h"
#include "llm/QwenRuntime.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class QwenLocalLLM final : public LocalModelBackend {
public:
    static constexpr std::uint64_t kLeastPhysicalMemory = 8'589'934'592;  // 8 GiB
    static constexpr float kRespondTemperature = 0.7f;
    static constexpr int kRespondMaxTokens = 512;

    struct QwenFiles {
        GemmaModelDescriptor larger = GemmaModelDescriptor::qwen35_9B;
        GemmaModelDescriptor smaller = GemmaModelDescriptor::qwen35_4B;
    };

    struct Services {
        MainQueue& mainQueue;
        const Clock& clock;
        // None (books in memory): no model file is ever found.
        std::optional<std::filesystem::path> modelsFolder;
        MachineFacts machine;
        // None: this build has no model runtime, and the back end is never available.
        std::shared_ptr<LlamaLibrary> library;
        // The two Qwen files and what each must be before it is loaded (tests describe their own).
        QwenFiles files{};
    };

    explicit QwenLocalLLM(Services services);
    ~QwenLocalLLM() override;

    static std::string block(const Message& message);
    static std::string chatML(const std::vector<Message>& messages);
    // The text after the first "</think>", or the whole text when it has none.
    static std::string withoutThinking(std::string_view text);

    // The machine has at least 8 GiB of memory.
    bool isSupported() const;
    // Supported, built with the runtime, and the descriptor's file is in the models folder.
    bool isAvailable() const override;
    // The Qwen file this machine uses.
    GemmaModelDescriptor descriptor() const;

    Task<std::optional<std::string>> generate(std::vector<Message> messages, float temperature, int maxTokens,
                                              std::optional<std::string> grammar, PartialText onPartial,
                                              std::stop_token stop) override;
    // generate with the system and user prompts, temperature 0.7, at most 512 tokens, no grammar.
    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop) override;
    // Nothing when unavailable; otherwise loads the model and, given a head, reads it (the prompt
    // of the head and the user text "hi", one token at temperature 0, the text dropped), which
    // leaves the head's checkpoint for the first question.
    void warmUp(std::optional<std::string> head) override;
    void unload() override;
    void shutdown() override;
    // shutdown() has begun: every call gives nothing from now on.
    bool hasShutDown() const;

    // Returns once every job queued so far has run (tests).
    void waitUntilIdle();

private:
    MainQueue& mainQueue_;
    std::optional<std::filesystem::path> modelsFolder_;
    MachineFacts machine_;
    std::shared_ptr<LlamaLibrary> library_;
    QwenFiles files_;
    std::unique_ptr<QwenRuntime> runtime_;  // none without a library
};

}  // namespace vorstel
