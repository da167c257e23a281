/*
 * Runs one model generation for each step of the agent loop and streams its partial text to the
 * main thread. make binds the back end, queue, sink and stop token into a function; each call of
 * it starts the coroutine step, which yields a reply or nothing.
 */
#include "agent/AgentModel.h"

#include "llm/ModelDeadline.h"

#include <memory>
#include <optional>
#include <utility>

namespace vorstel {

namespace {

using PartialSink = std::shared_ptr<const std::function<void(const std::string&)>>;

Task<std::optional<std::string>> step(LocalModelBackend& model, MainQueue& mainQueue, PartialSink partial,
                                      std::vector<LocalModelBackend::Message> messages, std::string grammar,
                                      std::stop_token callerStop) {
    if (callerStop.stop_requested() || !model.isAvailable()) co_return std::nullopt;
    // Moves the messages and grammar out of the coroutine's own parameters, so it is good for one
    // call per step.
    auto generate = [&model, &mainQueue, partial, &messages, &grammar](std::stop_token stop) {
        LocalModelBackend::PartialText onPartial = [&mainQueue, partial](const std::string& text) {
            // The text is copied into the posted task, which may run after this callback has
            // returned. Sharing the sink keeps it alive until the last such task is gone.
            mainQueue.post([partial, text] {
                if (*partial) (*partial)(text);
            });
        };
        return model.generate(std::move(messages), AgentModel::kTemperature, AgentModel::kMaxTokens,
                              std::optional<std::string>(std::move(grammar)), std::move(onPartial), stop);
    };
    std::optional<std::string> reply =
        co_await withModelDeadline(mainQueue, AgentModel::kDeadline, generate, callerStop);
    co_return reply;
}

}  // namespace

AgentLoop::ModelFunction AgentModel::make(LocalModelBackend& model, MainQueue& mainQueue,
                                          std::function<void(const std::string&)> partial, std::stop_token stop) {
    auto sink = std::make_shared<const std::function<void(const std::string&)>>(std::move(partial));
    return [&model, &mainQueue, sink, stop](std::vector<LocalModelBackend::Message> messages, std::string grammar) {
        return step(model, mainQueue, sink, std::move(messages), std::move(grammar), stop);
    };
}

}  // namespace vorstel
