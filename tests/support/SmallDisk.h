#pragma once
// A folder on a disk of its own for a test: a tiny in-memory file system mounted there, filled to
// the brim or read-only, so writes into it fail as they do on a full disk or a read-only one. It
// needs the right to mount (the test runs as root); mounted() says whether it got it. Unmounted
// when it goes.

#include <sys/mount.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace vorstel::testing {

class SmallDisk {
public:
    enum class Kind { full, readOnly };

    SmallDisk(std::filesystem::path folder, Kind kind) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16k,mode=0755") == 0;
        if (!mounted_) return;
        ready_ = true;
        if (kind == Kind::full) {
            // Filled until the disk says it is full: what was written stays, the next write fails.
            std::FILE* filler = std::fopen((folder_ / "filler").c_str(), "wb");
            const std::string block(512, 'x');
            while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
                   std::fflush(filler) == 0) {}
            if (filler) std::fclose(filler);
        } else {
            ready_ = ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return ready_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool ready_ = false;
};

}  // namespace vorstel::testing
