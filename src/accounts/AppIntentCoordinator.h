#pragma once
// AppIntentCoordinator: the mailbox through which code that owns no screen asks the window to show
// something. It holds three independent requests, at most one of each kind, until the code that
// carries a request out clears it:
//
//   activeDestination  an entry screen (money in, money out, receipt scan), from intents, shortcuts
//                      and vorstel:// links; the root view consumes it while someone is signed in
//   requestedPage      a desktop page by its title, from the assistant's tools; the shell clears it
//   requestedReport    a report for the reports page, from the assistant's report tool
//
// A new request replaces a pending one of the same kind; nothing expires and nothing is persisted.
// Observers hear which request changed; a new observer hears all three at once, so a request made
// before anyone watched is not missed.
//
// Thread-safety: everything runs on the main thread except navigate(), which may be called from any
// thread: off the main thread it posts the change to the main queue and returns without waiting.
// The coordinator takes the thread that constructs it as the main thread.

#include "kit/EnumRaw.h"
#include "model/SavedReport.h"
#include "platform/MainQueue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vorstel {

class AppIntentCoordinator {
public:
    enum class Destination { moneyIn, moneyOut, scan };
    enum class Request { activeDestination, requestedPage, requestedReport };

    using Observer = std::function<void(Request changed)>;
    using SubscriptionToken = std::uint64_t;

    explicit AppIntentCoordinator(MainQueue& mainQueue);
    ~AppIntentCoordinator();
    AppIntentCoordinator(const AppIntentCoordinator&) = delete;
    AppIntentCoordinator& operator=(const AppIntentCoordinator&) = delete;

    // Makes `destination` the pending entry-screen request.
    void navigate(Destination destination);

    // Turns a vorstel:// link into an entry-screen request. True when it made one; false (and
    // nothing changes) for a link without a scheme, of another scheme, without a name, or naming
    // nothing in the link table. Only the scheme and the host (or, without a host, the path) count.
    bool handleURL(std::string_view url);

    // The pending entry-screen request, which is cleared in the same step.
    std::optional<Destination> consumeDestination();

    const std::optional<Destination>& activeDestination() const { return activeDestination_; }
    const std::optional<std::string>& requestedPage() const { return requestedPage_; }
    const std::optional<SavedReport>& requestedReport() const { return requestedReport_; }

    // The requester sets these; the consumer sets nothing after acting on them.
    void setRequestedPage(std::optional<std::string> title);
    void setRequestedReport(std::optional<SavedReport> report);

    // The observer is called at once for each of the three requests, then after every change.
    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

    // The destination a link name stands for ("money-in", "add-expense", "receipt", ...), matched
    // whole; the name is expected without slashes and in lower case.
    static std::optional<Destination> destinationForLinkName(std::string_view name);

private:
    void setActiveDestination(std::optional<Destination> destination);
    void publish(Request changed);

    MainQueue& mainQueue_;
    const std::thread::id mainThread_;
    // Lets tasks posted by navigate() from other threads notice that the coordinator is gone.
    std::shared_ptr<AppIntentCoordinator*> self_;

    std::optional<Destination> activeDestination_;
    std::optional<std::string> requestedPage_;
    std::optional<SavedReport> requestedReport_;

    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
};

template <>
struct EnumRaw<AppIntentCoordinator::Destination> {
    static constexpr std::array<EnumCase<AppIntentCoordinator::Destination>, 3> cases{{
        {AppIntentCoordinator::Destination::moneyIn, "money-in"},
        {AppIntentCoordinator::Destination::moneyOut, "money-out"},
        {AppIntentCoordinator::Destination::scan, "scan"},
    }};
};

}  // namespace vorstel
