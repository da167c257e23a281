/*
 * Runs as a chain of single timers on the main queue: each turn makes a pass and then posts the
 * next, so passes never overlap.
 */
#include "shell/AgentRequestPoll.h"

#include "store/AccountingStore.h"

namespace vorstel {

AgentRequestPoll::AgentRequestPoll(AccountingStore& store, Settings& settings, MainQueue& queue,
                                   const std::filesystem::path& applicationSupport)
    : store_(store), settings_(settings), queue_(queue), booking_(store, applicationSupport) {}

AgentRequestPoll::~AgentRequestPoll() { stop(); }

void AgentRequestPoll::start() {
    if (running_) return;
    running_ = true;
    schedule(std::chrono::milliseconds(0));
}

void AgentRequestPoll::stop() {
    running_ = false;
    // The posted turn holds a bare `this`, so it must not outlive the poll.
    next_.cancel();
}

void AgentRequestPoll::schedule(std::chrono::milliseconds delay) {
    next_ = queue_.postAfter(delay, [this] {
        if (!running_) return;
        pass();
        // Asked again because a pass may have led to stop(); the interval counts from the pass's
        // end.
        if (running_) schedule(kInterval);
    });
}

bool AgentRequestPoll::pass() {
    if (settings_.textValue(kAccessKey) != kAutomatic) return false;
    if (store_.isReadOnlyForIntegrity()) return false;
    booking_.bookPending();
    return true;
}

}  // namespace vorstel
