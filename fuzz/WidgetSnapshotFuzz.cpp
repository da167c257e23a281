// Fuzz target for the widget snapshot kept in settings: the widget program reads it from the
// application group's settings, then from its own, and falls back to the default; both values
// come from outside (another process, another version). The input is the two values, group
// first, separated as FuzzSupport.h says (an empty part leaves the key absent).
//
// Reading must never crash and must take the first readable source; what it returns must write
// and read back equal, and a snapshot saved over unreadable data must be the one read next.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "kit/JsonCoding.h"
#include "store/WidgetDataManager.h"

namespace {

using namespace vorstel;

std::optional<WidgetSnapshot> readable(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto decoded = json::decodeText<WidgetSnapshot>(text);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

}  // namespace

VORSTEL_FUZZ_TARGET(WidgetSnapshotFuzz) {
    fuzzing::silenceLog();
    static DesktopWidgetReloader reloader;
    static const FakeClock clock(Date::fromReferenceSeconds(790'000'000));

    const auto values = fuzzing::parts(fuzzing::inputText(data, size), 2);
    InMemorySettings group;
    InMemorySettings own;
    Settings* stores[] = {&group, &own};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!values[i].empty())
            VORSTEL_FUZZ_CHECK(stores[i]->setData(WidgetDataManager::snapshotKey,
                                                  std::vector<std::uint8_t>(values[i].begin(), values[i].end())));
    }

    const WidgetSnapshot read = WidgetDataManager::readSnapshot(&group, own, clock.now());
    const auto fromGroup = readable(values[0]);
    const auto fromOwn = readable(values[1]);
    VORSTEL_FUZZ_CHECK(read == (fromGroup ? *fromGroup
                                : fromOwn ? *fromOwn
                                          : WidgetSnapshot::defaultSnapshot(clock.now())));

    const auto written = json::encode(read);
    VORSTEL_FUZZ_CHECK(written.ok());
    VORSTEL_FUZZ_CHECK(readable(written->dump()) == read);

    // A save replaces whatever both places held.
    WidgetDataManager manager(&group, own, std::nullopt, reloader, clock);
    WidgetSnapshot next = read;
    next.upcomingBillsCount = read.upcomingBillsCount == 7 ? 8 : 7;
    manager.saveSnapshot(next);
    VORSTEL_FUZZ_CHECK(manager.loadSnapshot() == next);
    VORSTEL_FUZZ_CHECK(WidgetDataManager::readSnapshot(nullptr, own, clock.now()) == next);
    return 0;
}
