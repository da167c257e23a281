#pragma once
// LocalModelBackend: one on-device language model as the assistant sees it: can it run here, and
// one reply to a system and a user prompt.
//
// - isAvailable() is cheap enough for the main thread at any moment: it checks that the model file
//   is in place (and that the machine can hold it); it never loads a model. The answer can change
//   at any time, for example when the file is deleted.
// - respond() never fails outward: a back end that cannot answer logs one line starting with its
//   own name in square brackets and gives nothing. It does its heavy work off the main thread and
//   continues on the main queue. It watches `stop` and ends early, with nothing, once stop is
//   requested (the deadline race asks for that).
//
// Thread-safety: both are called on the main thread.

#include "platform/Task.h"

#include <optional>
#include <stop_token>
#include <string>

namespace vorstel {

class LocalModelBackend {
public:
    virtual ~LocalModelBackend() = default;

    virtual bool isAvailable() const = 0;
    // The parameters are taken by value: the reply runs on after the caller's own variables are gone.
    virtual Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                                     std::stop_token stop) = 0;
};

// A model this build cannot run: never available, never answers.
class UnavailableModelBackend final : public LocalModelBackend {
public:
    bool isAvailable() const override { return false; }
    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop) override;
};

}  // namespace vorstel
