/*
 * Makes a uniquely named folder for one job and ties its life to the returned object, whose
 * destructor deletes the whole tree.
 */
#include "capture/ScratchFolder.h"

#include "kit/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace vorstel {

std::unique_ptr<ScratchFolder> ScratchFolder::make(std::string_view purpose) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        log::error("[ScratchFolder]", "no temporary folder: {}", error.message());
        return nullptr;
    }
    // mkdtemp replaces the six X's in this buffer, so afterwards it holds the real path.
    std::string pattern = (base / ("vorstel-" + std::string(purpose) + "-XXXXXX")).string();
    // mkdtemp makes the folder readable, writable and searchable by its owner only.
    if (::mkdtemp(pattern.data()) == nullptr) {
        log::error("[ScratchFolder]", "cannot make a temporary folder: {}", std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(pattern));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace vorstel
