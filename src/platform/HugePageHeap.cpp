#include "platform/HugePageHeap.h"

#include <gnu/libc-version.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace vorstel::HugePageHeap {

namespace {

constexpr std::string_view kTunables = "GLIBC_TUNABLES";
constexpr std::string_view kHugePages = "glibc.malloc.hugetlb";
// Set with it, unless named already. The heap takes 64 MB more than asked for from the kernel at a
// time (top_pad), a whole heap for a thread's own: a thread's heap is otherwise made writable a page
// or so at a time, each step a call that holds up every other thread's page faults, and only its
// first part gets huge pages; opening large books allocates on a dozen threads at once. Setting the
// pad stops the allocator from raising the size it maps memory of its own for as it runs, so that
// is set too, to 4 MB: the store's lists are kept in chunks of a few hundred kilobytes, which then
// come from the heap's huge pages instead of each from a mapping faulted in 4 KB pages.
constexpr std::pair<std::string_view, std::string_view> kWithHugePages[] = {
    {"glibc.malloc.top_pad", "67108864"},
    {"glibc.malloc.mmap_threshold", "4194304"},
};
constexpr const char* kKernelMode = "/sys/kernel/mm/transparent_hugepage/enabled";
constexpr const char* kBalloonDevices = "/sys/bus/virtio/drivers/virtio_balloon";
// The virtio balloon's feature bit for reporting free pages to the host.
constexpr std::size_t kFreePageReporting = 5;

std::string wholeFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The allocator reads glibc.malloc.hugetlb from version 2.35 on.
bool readsHugePageSetting(std::string_view version) {
    int major = 0;
    int minor = 0;
    std::size_t at = 0;
    auto number = [&](int& into) {
        const std::size_t start = at;
        while (at < version.size() && version[at] >= '0' && version[at] <= '9' && at - start < 6)
            into = into * 10 + (version[at++] - '0');
        return at > start;
    };
    if (!number(major) || at >= version.size() || version[at++] != '.' || !number(minor)) return false;
    return major > 2 || (major == 2 && minor >= 35);
}

// The program's own file by its path. A process is named after the file it was started from, so
// started again through /proc/self/exe it would be called "exe" in process lists and to pkill. A
// file replaced or removed since (an update) is still reached through /proc/self/exe.
std::string ownFile() {
    constexpr std::string_view kSelf = "/proc/self/exe";
    char path[PATH_MAX];
    const ssize_t length = readlink(kSelf.data(), path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return std::string(kSelf);
    std::string file(path, static_cast<std::size_t>(length));
    if (file.ends_with(" (deleted)") || access(file.c_str(), X_OK) != 0) return std::string(kSelf);
    return file;
}

}  // namespace

std::optional<std::string> tunablesToSet(std::optional<std::string_view> current, std::string_view kernelMode,
                                         std::string_view libraryVersion, bool freeMemoryGoesToHost) {
    if (freeMemoryGoesToHost) return std::nullopt;
    if (kernelMode.find("[madvise]") == std::string_view::npos) return std::nullopt;
    if (!readsHugePageSetting(libraryVersion)) return std::nullopt;
    std::string tunables(current.value_or(""));
    std::vector<std::string_view> named;
    // Names are separated by ':'; a name is only ever followed by '='.
    for (std::size_t at = 0; at <= tunables.size();) {
        const std::size_t end = std::min(tunables.find(':', at), tunables.size());
        const std::string_view item = std::string_view(tunables).substr(at, end - at);
        const std::string_view name = item.substr(0, item.find('='));
        if (name == kHugePages) return std::nullopt;
        named.push_back(name);
        at = end + 1;
    }
    std::string added = std::string(kHugePages) + "=1";
    for (const auto& [name, value] : kWithHugePages)
        if (std::find(named.begin(), named.end(), name) == named.end())
            added += ':' + std::string(name) + '=' + std::string(value);
    if (!tunables.empty()) tunables += ':';
    tunables += added;
    return tunables;
}

bool reportsFreeMemory(std::string_view balloonFeatures) {
    return balloonFeatures.size() > kFreePageReporting && balloonFeatures[kFreePageReporting] == '1';
}

bool freeMemoryGoesToHost() {
    std::error_code error;
    for (std::filesystem::directory_iterator it(kBalloonDevices, error), end; !error && it != end;
         it.increment(error)) {
        if (reportsFreeMemory(wholeFile(it->path() / "features"))) return true;
    }
    return false;
}

void restartIfUseful(char** argv) {
    // A program started with raised rights has the variable taken from it: it would start again forever.
    if (!argv || !argv[0] || getauxval(AT_SECURE) != 0) return;
    const std::string mode = wholeFile(kKernelMode);
    const char* current = std::getenv(kTunables.data());
    const auto tunables = tunablesToSet(current ? std::optional<std::string_view>(current) : std::nullopt, mode,
                                        gnu_get_libc_version(), freeMemoryGoesToHost());
    if (!tunables) return;
    const std::optional<std::string> before = current ? std::optional<std::string>(current) : std::nullopt;
    const std::string file = ownFile();
    if (setenv(kTunables.data(), tunables->c_str(), 1) != 0) return;
    execv(file.c_str(), argv);
    // Still here: the program runs on without the setting, and leaves the environment as it found it.
    if (before) setenv(kTunables.data(), before->c_str(), 1);
    else unsetenv(kTunables.data());
}

}  // namespace vorstel::HugePageHeap
