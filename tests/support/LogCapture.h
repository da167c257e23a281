/*
 * Points the log sink at a mutex-guarded list for the life of one object; readers get copies, so
 * logging can go on while a test looks.
 */
#pragma once
// Captures the log lines written while it lives, instead of printing them.

#include "kit/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace vorstel::testing {

class LogCapture {
public:
    LogCapture() {
        log::setSink([this](log::Level, const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { log::setSink({}); }
    // The sink holds this object's address, so a copy would not receive lines and its destructor
    // would end the capture early.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    bool contains(const std::string& fragment) const {
        for (const auto& line : lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace vorstel::testing
