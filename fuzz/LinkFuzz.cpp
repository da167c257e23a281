// Fuzz target for vorstel:// links: a link reaches the application from the widget program, a
// desktop shortcut or any other program, and is read by the navigation coordinator. No link may
// crash it; a link is turned into a request exactly when the coordinator says so, and the scheme
// and name are read regardless of letter case.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "accounts/AppIntentCoordinator.h"
#include "accounts/LinkAddress.h"
#include "kit/Text.h"

VORSTEL_FUZZ_TARGET(LinkFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    static ManualMainQueue queue;
    static AppIntentCoordinator coordinator(queue);
    const std::string_view text = fuzzing::inputText(data, size);

    const auto link = LinkAddress::parse(text);
    if (link) {
        VORSTEL_FUZZ_CHECK(!link->scheme.empty() && text.starts_with(link->scheme) && text[link->scheme.size()] == ':');
        if (link->host) VORSTEL_FUZZ_CHECK(text.substr(link->scheme.size() + 1).starts_with("//"));
    }

    VORSTEL_FUZZ_CHECK(!coordinator.consumeDestination());
    const bool handled = coordinator.handleURL(text);
    const auto destination = coordinator.consumeDestination();
    VORSTEL_FUZZ_CHECK(handled == destination.has_value());
    if (handled) VORSTEL_FUZZ_CHECK(link && text::lowercased(link->scheme) == "vorstel");

    // The same link with its scheme in capitals asks for the same thing.
    if (link) {
        std::string upper(text);
        for (std::size_t i = 0; i < link->scheme.size(); ++i)
            if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
        VORSTEL_FUZZ_CHECK(coordinator.handleURL(upper) == handled);
        VORSTEL_FUZZ_CHECK(coordinator.consumeDestination() == destination);
    }
    return 0;
}
