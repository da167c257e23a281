#pragma once
// LocalModelBackend: one on-device language model as the assistant sees it: can it run here, one
// reply to a system and a user prompt, a generation over a whole conversation (optionally held to
// a grammar, with the text so far after every token), and the model's life: warm-up, unload and
// shutdown.
//
// - isAvailable() is cheap enough for the main thread at any moment: it checks that the model file
//   is in place (and that the machine can hold it); it never loads a model. The answer can change
//   at any time, for example when the file is deleted.
// - respond() and generate() never fail outward: a back end that cannot answer logs one line
//   starting with its own name in square brackets and gives nothing. They do their heavy work off
//   the main thread and continue on the main queue. They watch `stop` and end early, with
//   nothing, once stop is requested (the deadline race and a caller that gives up ask for that).
// - warmUp(), unload() and shutdown() return at once; the work happens on the back end's own
//   thread. shutdown() is the last call: the window makes it on its way out, and afterwards every
//   call gives nothing.
//
// Thread-safety: every member is called on the main thread. onPartial runs on the back end's own
// thread.

#include "platform/Task.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorstel {

class LocalModelBackend {
public:
    // One chat message. The callers use the roles "system", "user" and "assistant".
    struct Message {
        std::string role;
        std::string text;
        bool operator==(const Message&) const = default;
    };
    // Receives the whole reply written so far, after every token.
    using PartialText = std::function<void(const std::string& textSoFar)>;

    virtual ~LocalModelBackend() = default;

    virtual bool isAvailable() const = 0;

    // The parameters are taken by value: the reply runs on after the caller's own variables are gone.
    virtual Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                                     std::stop_token stop) = 0;

    // One reply to the conversation. A temperature of 0 or less is greedy; `maxTokens` (0 or more)
    // is the reply's budget; a grammar (the library's grammar text with a rule named "root") makes
    // decoding greedy and holds every token to it. Nothing when the back end is unavailable, the
    // prompt does not fit, stop was requested, the library failed or the reply is empty.
    virtual Task<std::optional<std::string>> generate(std::vector<Message> messages, float temperature, int maxTokens,
                                                      std::optional<std::string> grammar, PartialText onPartial,
                                                      std::stop_token stop) = 0;

    // Loads the model and reads `head` (a system prompt) ahead of the first question.
    virtual void warmUp(std::optional<std::string> head) = 0;
    // Frees the loaded model; the next use loads it again.
    virtual void unload() = 0;
    // Stops what is running, frees the model and waits for that.
    virtual void shutdown() = 0;
};

// A model this build cannot run: never available, never answers.
class UnavailableModelBackend final : public LocalModelBackend {
public:
    bool isAvailable() const override { return false; }
    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop) override;
    Task<std::optional<std::string>> generate(std::vector<Message> messages, float temperature, int maxTokens,
                                              std::optional<std::string> grammar, PartialText onPartial,
                                              std::stop_token stop) override;
    void warmUp(std::optional<std::string>) override {}
    void unload() override {}
    void shutdown() override {}
};

}  // namespace vorstel
