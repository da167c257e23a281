/*
 * Turns widget snapshots into JSON text and back. All saving goes through saveSnapshot:
 * updateSnapshot and saveDefaultSnapshot only build a snapshot stamped from the manager's clock
 * and pass it on. All loading goes through the static readSnapshot, which is handed its sources
 * and the time and so needs no manager.
 */
#include "store/WidgetDataManager.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "platform/AtomicFile.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace vorstel {
namespace {

constexpr std::string_view kWidgetDataManagerArea = "[WidgetDataManager]";

std::optional<std::string> encoded(const WidgetSnapshot& snapshot) {
    auto json = json::encode(snapshot);
    if (!json) {
        log::warning(kWidgetDataManagerArea, "Could not encode the widget snapshot: {}", json.error().description());
        return std::nullopt;
    }
    return json->dump();
}

// A missing key and text that does not decode both come back as nothing, without a log line, so
// the caller simply moves on to its next source.
std::optional<WidgetSnapshot> decoded(const Settings& settings) {
    const auto data = settings.dataValue(WidgetDataManager::snapshotKey);
    if (!data) return std::nullopt;
    // The view borrows the bytes held by `data`, which must stay alive until decoding is done.
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    auto snapshot = json::decodeText<WidgetSnapshot>(text);
    if (!snapshot) return std::nullopt;
    return std::move(snapshot).value();
}

void store(Settings& settings, const WidgetSnapshot& snapshot, std::string_view where) {
    const auto text = encoded(snapshot);
    // The failure was already logged in encoded(); whatever the settings held before stays.
    if (!text) return;
    if (!settings.setData(WidgetDataManager::snapshotKey, std::vector<std::uint8_t>(text->begin(), text->end())))
        log::warning(kWidgetDataManagerArea, "Could not store the widget snapshot in the {} settings", where);
}

}  // namespace

// Only the folder path is owned. The settings, the reloader and the clock are kept by pointer or
// reference and must outlive the manager.
WidgetDataManager::WidgetDataManager(Settings* groupSettings, Settings& standardSettings,
                                     std::optional<std::filesystem::path> groupFolder, WidgetReloader& reloader,
                                     const Clock& clock)
    : groupSettings_(groupSettings),
      standardSettings_(standardSettings),
      groupFolder_(std::move(groupFolder)),
      reloader_(reloader),
      clock_(clock) {}

void WidgetDataManager::saveSnapshot(const WidgetSnapshot& snapshot) {
    if (groupSettings_) store(*groupSettings_, snapshot, "application group");
    store(standardSettings_, snapshot, "application");

    if (groupFolder_) {
        if (const auto text = encoded(snapshot)) {
            std::error_code ignored;
            // The error is dropped because a folder that could not be made shows up as a failed
            // write just below, which is logged.
            std::filesystem::create_directories(*groupFolder_, ignored);
            const auto file = *groupFolder_ / snapshotFileName;
            // Money figures: readable by the person alone, like the books and settings files.
            if (auto written = writeFileAtomically(file, *text, 0600); !written)
                log::warning(kWidgetDataManagerArea, "Could not write {}: {}", file.string(), written.error().message);
        }
    }
    // Comes after the writes, so a widget that reads at once finds the new snapshot.
    reloader_.reloadAllTimelines();
}

// The first readable source wins outright: lastUpdated is not compared, so a group snapshot is
// returned even when the reader's own one is newer. `now` only dates the default.
WidgetSnapshot WidgetDataManager::readSnapshot(const Settings* groupSettings, const Settings& ownSettings, Date now) {
    if (groupSettings)
        if (auto snapshot = decoded(*groupSettings)) return *snapshot;
    if (auto snapshot = decoded(ownSettings)) return *snapshot;
    return WidgetSnapshot::defaultSnapshot(now);
}

WidgetSnapshot WidgetDataManager::loadSnapshot() const {
    return readSnapshot(groupSettings_, standardSettings_, clock_.now());
}

void WidgetDataManager::updateSnapshot(double safeToSpend, double dailyPocketMoney, double thisMonthIncome,
                                       double thisMonthExpenses, std::int64_t upcomingBillsCount,
                                       double upcomingBillsTotal, bool isPersonalMode, std::string currencySymbol) {
    // Filled by position, so the order must follow the member order of WidgetSnapshot; two swapped
    // doubles would still compile.
    saveSnapshot(WidgetSnapshot{safeToSpend, dailyPocketMoney, thisMonthIncome, thisMonthExpenses, upcomingBillsCount,
                                upcomingBillsTotal, isPersonalMode, std::move(currencySymbol), clock_.now()});
}

void WidgetDataManager::saveDefaultSnapshot() { saveSnapshot(WidgetSnapshot::defaultSnapshot(clock_.now())); }

}  // namespace vorstel
