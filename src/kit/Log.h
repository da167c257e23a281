#pragma once
// Console log. Every line starts with its area in square brackets: "[AccountingStore] save failed".
// Trace lines are written only when the environment variable VORSTEL_TRACE_<AREA> is set to
// something other than "0" (for example VORSTEL_TRACE_AGENT=1). Never pass a secret to the log.
//
// Thread-safe: lines from several threads are written whole, never interleaved.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace vorstel::log {

enum class Level { info, warning, error, trace };

// Writes one line "[area] message". Lines go to standard error unless a sink is installed.
void write(Level level, std::string_view area, std::string_view message);

// True when VORSTEL_TRACE_<traceName> is set and not "0"; read once per name.
bool traceEnabled(std::string_view traceName);

template <class... Args>
void info(std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    write(Level::info, area, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void warning(std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    write(Level::warning, area, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void error(std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    write(Level::error, area, fmt::format(format, std::forward<Args>(args)...));
}
// trace("AGENT", "[AgentLoop]", ...) writes only when VORSTEL_TRACE_AGENT is on.
template <class... Args>
void trace(std::string_view traceName, std::string_view area, fmt::format_string<Args...> format, Args&&... args) {
    if (traceEnabled(traceName)) write(Level::trace, area, fmt::format(format, std::forward<Args>(args)...));
}

// Tests capture the log through a sink; passing an empty function restores standard error.
using Sink = std::function<void(Level, const std::string& line)>;
void setSink(Sink sink);

}  // namespace vorstel::log
