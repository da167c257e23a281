#pragma once
// AgentModel: the model function the agent loop steps with, over the Qwen back end: the
// conversation rendered in the model's chat format and generated at temperature 0 with at most 300
// tokens under the step grammar, the whole call within a 45-second deadline. Every partial reply
// is posted to the main queue for the loop's streaming (the generation does not wait for it).
// Nothing when the model is unavailable, fails or the deadline passes. A function made with a stop
// token belongs to one caller (one assistant turn): once that stop is requested it starts no
// generation and the one running is stopped at once, as when the deadline passes.
//
// Thread-safety: make and the function it returns are called on the main thread; the back end
// generates on its own queue.

#include "agent/AgentLoop.h"
#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

namespace vorstel {

class AgentModel {
public:
    static constexpr std::chrono::milliseconds kDeadline{45'000};
    static constexpr int kMaxTokens = 300;
    static constexpr float kTemperature = 0;

    // `partial` gets each partial reply on the main thread (the loop's partial()). The back end and
    // the queue must outlive every call of the function.
    static AgentLoop::ModelFunction make(LocalModelBackend& model, MainQueue& mainQueue,
                                         std::function<void(const std::string&)> partial, std::stop_token stop = {});
};

}  // namespace vorstel
