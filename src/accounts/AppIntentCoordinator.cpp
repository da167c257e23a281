/*
 * Turns requests to show a screen, page or report into pending values on the main thread and tells
 * observers which of them changed. A link is parsed, its name is normalised and looked up in a
 * fixed table, and a hit goes on through navigate(), which sets the value directly or posts that
 * step to the main queue. Each setter stores first and publishes afterwards, so an observer that
 * reads the getters sees the new value.
 */
#include "accounts/AppIntentCoordinator.h"

#include "accounts/LinkAddress.h"
#include "kit/Text.h"

#include <utility>
#include <vector>

namespace vorstel {
namespace {

// Compared with the lower-cased scheme of a link, so it has to be lower case itself.
constexpr std::string_view kScheme = "vorstel";

struct LinkName {
    std::string_view name;
    AppIntentCoordinator::Destination destination;
};

// Every name a link may use for an entry screen, including the short and intent-style aliases.
constexpr std::array<LinkName, 8> kLinkNames{{
    {"money-in", AppIntentCoordinator::Destination::moneyIn},
    {"in", AppIntentCoordinator::Destination::moneyIn},
    {"add-income", AppIntentCoordinator::Destination::moneyIn},
    {"money-out", AppIntentCoordinator::Destination::moneyOut},
    {"out", AppIntentCoordinator::Destination::moneyOut},
    {"add-expense", AppIntentCoordinator::Destination::moneyOut},
    {"scan", AppIntentCoordinator::Destination::scan},
    {"receipt", AppIntentCoordinator::Destination::scan},
}};

// Strips slashes at both ends only: "/scan/" gives "scan", while "a/b" keeps its inner slash and
// "//" becomes empty. The result points into the argument's characters, so it must not outlive
// them.
std::string_view trimmedSlashes(std::string_view text) {
    while (text.starts_with('/')) text.remove_prefix(1);
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

}  // namespace

AppIntentCoordinator::AppIntentCoordinator(MainQueue& mainQueue)
    : mainQueue_(mainQueue),
      mainThread_(std::this_thread::get_id()),
      self_(std::make_shared<AppIntentCoordinator*>(this)) {}

AppIntentCoordinator::~AppIntentCoordinator() = default;

void AppIntentCoordinator::navigate(Destination destination) {
    if (std::this_thread::get_id() == mainThread_) {
        setActiveDestination(destination);
        return;
    }
    // The task runs on the main thread, where the coordinator is destroyed, so checking the weak
    // pointer there cannot race with the destructor.
    std::weak_ptr<AppIntentCoordinator*> weak = self_;
    // Holds the weak pointer and not `this`, so a task that runs after the destructor finds
    // nothing to lock and does nothing.
    mainQueue_.post([weak, destination] {
        if (auto self = weak.lock()) (*self)->setActiveDestination(destination);
    });
}

std::optional<AppIntentCoordinator::Destination> AppIntentCoordinator::destinationForLinkName(std::string_view name) {
    for (const auto& entry : kLinkNames)
        if (entry.name == name) return entry.destination;
    return std::nullopt;
}

bool AppIntentCoordinator::handleURL(std::string_view url) {
    const auto link = LinkAddress::parse(url);
    if (!link) return false;
    if (text::lowercased(link->scheme) != kScheme) return false;
    // An empty host counts as none, so "vorstel:///scan/" reads its path.
    const std::string& name = link->host && !link->host->empty() ? *link->host : link->path;
    const std::string normalised = text::lowercased(trimmedSlashes(name));
    const auto destination = destinationForLinkName(normalised);
    if (!destination) return false;
    navigate(*destination);
    return true;
}

std::optional<AppIntentCoordinator::Destination> AppIntentCoordinator::consumeDestination() {
    // Copied before the clearing below empties the member. The clearing publishes even when
    // nothing was pending, so an observer that consumes must first see that a request is there, or
    // its own call would tell it again without end.
    auto pending = activeDestination_;
    setActiveDestination(std::nullopt);
    return pending;
}

void AppIntentCoordinator::setRequestedPage(std::optional<std::string> title) {
    requestedPage_ = std::move(title);
    publish(Request::requestedPage);
}

void AppIntentCoordinator::setRequestedReport(std::optional<SavedReport> report) {
    requestedReport_ = std::move(report);
    publish(Request::requestedReport);
}

void AppIntentCoordinator::setActiveDestination(std::optional<Destination> destination) {
    activeDestination_ = destination;
    publish(Request::activeDestination);
}

AppIntentCoordinator::SubscriptionToken AppIntentCoordinator::subscribe(Observer observer) {
    const auto token = nextToken_++;
    // The map takes a copy, so the three first calls below use the parameter and do not depend on
    // the entry staying in the map.
    observers_.emplace(token, observer);
    observer(Request::activeDestination);
    observer(Request::requestedPage);
    observer(Request::requestedReport);
    return token;
}

void AppIntentCoordinator::unsubscribe(SubscriptionToken token) { observers_.erase(token); }

void AppIntentCoordinator::publish(Request changed) {
    // A copy, so an observer may unsubscribe itself or consume the request while being told.
    std::vector<Observer> current;
    current.reserve(observers_.size());
    // Tokens only grow and the map is sorted by them, so observers are told in the order they
    // subscribed. One that is unsubscribed by another during the round is still told in that
    // round.
    for (const auto& [token, observer] : observers_) current.push_back(observer);
    for (const auto& observer : current) observer(changed);
}

}  // namespace vorstel
