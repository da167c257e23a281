/*
 * Builds each line first, then under one mutex passes it to the installed sink or, without one, to
 * standard error; trace switches are cached under a separate lock.
 */
#include "kit/Log.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace vorstel::log {
namespace {

std::mutex& logMutex() {
    // Made on first use, so logging during static initialisation finds it ready.
    static std::mutex m;
    return m;
}

Sink& currentSink() {
    static Sink sink;
    return sink;
}

}  // namespace

void write(Level level, std::string_view area, std::string_view message) {
    std::string line;
    line.reserve(area.size() + message.size() + 3);
    // An area already bracketed, such as "[AgentLoop]", is kept as given.
    if (!area.empty() && area.front() != '[') {
        line += '[';
        line += area;
        line += ']';
    } else {
        line += area;
    }
    line += ' ';
    line += message;

    std::lock_guard lock(logMutex());
    // The sink runs under the lock, so it must not log or call setSink: the mutex is not
    // recursive.
    if (auto& sink = currentSink()) {
        sink(level, line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool traceEnabled(std::string_view traceName) {
    static std::mutex cacheMutex;
    static std::map<std::string, bool, std::less<>> cache;
    std::lock_guard lock(cacheMutex);
    if (auto found = cache.find(traceName); found != cache.end()) return found->second;
    std::string variable = "VORSTEL_TRACE_" + std::string(traceName);
    const char* value = std::getenv(variable.c_str());
    // Set but empty counts as off, like "0".
    bool on = value != nullptr && *value != '\0' && std::string_view(value) != "0";
    cache.emplace(std::string(traceName), on);
    return on;
}

void setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    currentSink() = std::move(sink);
}

}  // namespace vorstel::log
