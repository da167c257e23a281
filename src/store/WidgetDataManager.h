#pragma once
// WidgetDataManager: hands the widget program its figures. Each write puts the same snapshot (see
// WidgetSnapshot.h for the format) in three places, then asks for the widgets to be redrawn:
//
//   1. the application group's settings, key "vorstel_widget_snapshot_v1", the JSON as data
//      (the widget program reads this first)
//   2. the application's own standard settings, same key and form (the second source of a reader)
//   3. the file "widget_snapshot.json" in the application group's folder, plain JSON, a plain write;
//      nothing reads it, it is there for people and scripts looking at the shared folder
//
// Each place gets its own encoding; a failure at one place is logged and does not stop the next,
// and the reload request is made even when every write failed. Reading tries the group settings,
// then the reader's own settings, then falls back to the default snapshot; unreadable data is left
// in place until the next write replaces it.
//
// The widget program refreshes on its own timer; a WidgetReloader only makes it read sooner.
//
// Thread-safety: main thread. The widget program reads in its own process with no lock between
// the two; a settings file is replaced whole, so it sees the old or the new snapshot.

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/WidgetSnapshot.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vorstel {

class WidgetReloader {
public:
    virtual ~WidgetReloader() = default;
    // Asks every widget of the application to read the snapshot again.
    virtual void reloadAllTimelines() = 0;
};

// This platform's widget program polls the shared snapshot on its own timer, so there is nobody
// to tell.
class DesktopWidgetReloader final : public WidgetReloader {
public:
    void reloadAllTimelines() override {}
};

class WidgetDataManager {
public:
    static constexpr std::string_view appGroupId = "group.com.vorstel.app";
    static constexpr std::string_view snapshotKey = "vorstel_widget_snapshot_v1";
    static constexpr std::string_view snapshotFileName = "widget_snapshot.json";

    // `groupSettings` is nothing when the application group's settings cannot be opened;
    // `groupFolder` is nothing when there is no shared folder (then no file is written).
    WidgetDataManager(Settings* groupSettings, Settings& standardSettings,
                      std::optional<std::filesystem::path> groupFolder, WidgetReloader& reloader, const Clock& clock);

    void saveSnapshot(const WidgetSnapshot& snapshot);
    WidgetSnapshot loadSnapshot() const;
    // Builds a snapshot from the figures with lastUpdated now and saves it.
    void updateSnapshot(double safeToSpend, double dailyPocketMoney, double thisMonthIncome, double thisMonthExpenses,
                        std::int64_t upcomingBillsCount, double upcomingBillsTotal, bool isPersonalMode,
                        std::string currencySymbol);
    // Saves the default snapshot (zeros, dated now), so widgets stop showing books that are gone.
    void saveDefaultSnapshot();

    // The reading rule shared with the widget program: group settings, then the reader's own.
    static WidgetSnapshot readSnapshot(const Settings* groupSettings, const Settings& ownSettings, Date now);

private:
    Settings* groupSettings_;
    Settings& standardSettings_;
    std::optional<std::filesystem::path> groupFolder_;
    WidgetReloader& reloader_;
    const Clock& clock_;
};

}  // namespace vorstel
