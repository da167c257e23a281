#pragma once
// What the fuzz targets share: reading one input as several parts, a check that stops the run
// with a message, a quiet log, and a scratch folder for readers of files.
//
// Parts: an input holding several outside texts (the values of several settings, say) separates
// them with the byte 0x1E (ASCII record separator). Missing parts are empty; separators beyond the
// last part stay in it. A seed file therefore reads as its parts joined by that byte.

#include "kit/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace vorstel::fuzzing {

inline constexpr char kPartSeparator = '\x1E';

inline std::string_view inputText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::vector<std::string_view> parts(std::string_view input, std::size_t count) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const auto end = input.find(kPartSeparator);
        if (end == std::string_view::npos) break;
        out.push_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    out.push_back(input);
    out.resize(count);
    return out;
}

// Reads an input a byte at a time, for targets that build their values from it; an input that
// runs out reads as zero bytes.
class ByteSource {
public:
    explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}
    bool empty() const { return bytes_.empty(); }
    std::uint8_t byte() {
        if (bytes_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    // Two bytes, high first: 0 to 65535.
    int figure() { return (byte() << 8) | byte(); }
    std::size_t below(std::size_t limit) { return limit == 0 ? 0 : byte() % limit; }
    std::string text(std::size_t maxLength) {
        const std::size_t length = std::min<std::size_t>(below(maxLength + 1), bytes_.size());
        std::string out(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return out;
    }

private:
    std::string_view bytes_;
};

// A broken promise of the reader under test: says which, and stops so the engine keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
#define VORSTEL_FUZZ_CHECK(condition)                           \
    do {                                                        \
        if (!(condition)) ::vorstel::fuzzing::fail(#condition); \
    } while (false)

// The readers log every refusal; at thousands of inputs a second that is noise. Call once.
inline void silenceLog() {
    static const bool silenced = [] {
        log::setSink([](log::Level, const std::string&) {});
        return true;
    }();
    static_cast<void>(silenced);
}

// A folder of this process's own under /dev/shm (memory) when there is one, else the temp folder;
// emptied by clear() between inputs and removed at a normal exit.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ignored;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vorstel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::filesystem::path path_;
};

}  // namespace vorstel::fuzzing
