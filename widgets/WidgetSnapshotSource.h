#pragma once
// WidgetSnapshotSource: reads the snapshot the application leaves for the tiles, in this order:
// the application group's settings file, then the program's own settings file, then the empty
// snapshot. Both files are opened read-only on every read (at most 1 MiB each): a file being
// replaced is seen whole, old or new, and a bad one is left exactly as it is. Nothing is logged.

#include "store/WidgetSnapshot.h"

#include <filesystem>

namespace vorstel {

class WidgetSnapshotSource {
public:
    WidgetSnapshotSource(std::filesystem::path groupFile, std::filesystem::path ownFile);

    // The group file in the application's config folder and settings.json in the program's own.
    static WidgetSnapshotSource forFolders(const std::filesystem::path& appConfig,
                                           const std::filesystem::path& ownFolder);

    WidgetSnapshot read(Date now) const;

    const std::filesystem::path& groupFile() const { return groupFile_; }

private:
    std::filesystem::path groupFile_;
    std::filesystem::path ownFile_;
};

}  // namespace vorstel
