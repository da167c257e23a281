/*
 * Turns two settings files into one snapshot, reopening both on each read so that later changes on
 * disk are picked up.
 */
#include "WidgetSnapshotSource.h"

#include "platform/Settings.h"
#include "store/WidgetDataManager.h"

#include <utility>

namespace vorstel {

WidgetSnapshotSource::WidgetSnapshotSource(std::filesystem::path groupFile, std::filesystem::path ownFile)
    : groupFile_(std::move(groupFile)), ownFile_(std::move(ownFile)) {}

WidgetSnapshotSource WidgetSnapshotSource::forFolders(const std::filesystem::path& appConfig,
                                                      const std::filesystem::path& ownFolder) {
    // WidgetProgram builds its own settings path from the same folder and file name, so the saved
    // choices and this second snapshot source share one file.
    return WidgetSnapshotSource(FileSettings::applicationGroupFile(appConfig),
                                ownFolder / FileSettings::kStandardFileName);
}

WidgetSnapshot WidgetSnapshotSource::read(Date now) const {
    const auto group = FileSettings::openReadOnly(groupFile_);
    const auto own = FileSettings::openReadOnly(ownFile_);
    return WidgetDataManager::readSnapshot(group.get(), *own, now);
}

}  // namespace vorstel
