#pragma once
// AgentRequestPoll: the shell's booking of the bill and payment requests outside agents leave as
// files (AgentRequestBooking). While it runs it makes a pass at once and then one every two
// seconds; a pass books only while the access setting `vorstel_mcp_access` holds exactly "auto"
// and the books are not read-only after a failed integrity check, both read afresh each pass, so
// a change of either takes effect at the next one. A pass books the oldest 20 bill requests, then
// the oldest 20 payment requests, so a payment finds a bill booked in the same pass. Otherwise a
// pass reads nothing but the setting and the flag. The shell runs it only while it is on screen.
//
// Thread-safety: GUI thread only; the passes run on the main queue it was given.

#include "agent/AgentRequestBooking.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

#include <chrono>
#include <filesystem>
#include <string_view>

namespace vorstel {

class AccountingStore;

class AgentRequestPoll {
public:
    // The access level the AI agents panel stores: "off", "figures" or "auto".
    static constexpr std::string_view kAccessKey = "vorstel_mcp_access";
    static constexpr std::string_view kAutomatic = "auto";
    static constexpr std::chrono::milliseconds kInterval{2000};

    AgentRequestPoll(AccountingStore& store, Settings& settings, MainQueue& queue,
                     const std::filesystem::path& applicationSupport);
    ~AgentRequestPoll();
    AgentRequestPoll(const AgentRequestPoll&) = delete;
    AgentRequestPoll& operator=(const AgentRequestPoll&) = delete;

    // Starts the passes (the first on the queue's next turn); a running poll is left as it is.
    void start();
    // No pass runs after this until start() again.
    void stop();
    bool running() const { return running_; }

    // One pass now; false when the setting or the books' state kept it from booking.
    bool pass();

private:
    void schedule(std::chrono::milliseconds delay);

    AccountingStore& store_;
    Settings& settings_;
    MainQueue& queue_;
    AgentRequestBooking booking_;
    TimerHandle next_;
    bool running_ = false;
};

}  // namespace vorstel
