#pragma once
// GemmaModelState: where one model file stands, as the settings screens show it.
//
//   notDownloaded          no file, nothing running
//   downloading(progress)  a transfer is running; progress from 0 to 1
//   verifying              the whole file arrived and its SHA-256 is being checked
//   ready(path)            the file is installed at `path`
//   failed(message)        the last download failed; `message` is a sentence for the person
//
// Compared by kind and payload. Thread-safety: a plain value.

#include <string>

namespace vorstel {

struct GemmaModelState {
    enum class Kind { notDownloaded, downloading, verifying, ready, failed };

    Kind kind = Kind::notDownloaded;
    double progress = 0;  // downloading only
    std::string path;     // ready only
    std::string message;  // failed only

    static GemmaModelState notDownloaded() { return {}; }
    static GemmaModelState downloading(double progress) { return {Kind::downloading, progress, {}, {}}; }
    static GemmaModelState verifying() { return {Kind::verifying, 0, {}, {}}; }
    static GemmaModelState ready(std::string path) { return {Kind::ready, 0, std::move(path), {}}; }
    static GemmaModelState failed(std::string message) { return {Kind::failed, 0, {}, std::move(message)}; }

    bool isReady() const { return kind == Kind::ready; }
    bool operator==(const GemmaModelState&) const = default;
};

}  // namespace vorstel
