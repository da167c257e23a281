#pragma once
// ScratchFolder: a private folder (mode 0700) under the system's temporary folder for files that
// live only while one job runs, such as the page copies of a bill batch. It is removed, with
// everything in it, when the ScratchFolder is destroyed.
//
// Thread-safety: one owner at a time; it may be handed from a worker to the main thread.

#include <filesystem>
#include <memory>
#include <string_view>

namespace vorstel {

class ScratchFolder {
public:
    // A new empty folder "vorstel-<purpose>-XXXXXX"; nothing (logged) when it cannot be made.
    static std::unique_ptr<ScratchFolder> make(std::string_view purpose);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace vorstel
