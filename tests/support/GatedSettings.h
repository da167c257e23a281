#pragma once
// Settings in memory whose batches can be held at the door, recording the keys of each batch stored:
// a test holds the door to keep a background write in flight while the main thread goes on. Only
// batches of other threads than the one that holds the door wait at it.

#include "platform/Settings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorstel::testing {

class GatedSettings final : public Settings {
public:
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
        holder_ = std::this_thread::get_id();
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // Waits until a batch is waiting at the door.
    void waitForWaiting() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_; });
    }
    std::vector<std::vector<std::string>> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }

protected:
    std::optional<SettingValue> loadValue(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto found = values_.find(std::string(key));
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    std::vector<std::string> loadKeys() const override {
        std::lock_guard lock(mutex_);
        std::vector<std::string> keys;
        for (const auto& [key, value] : values_) keys.push_back(key);
        return keys;
    }
    StoreOutcome storeValue(std::string_view key, std::optional<SettingValue> value) override {
        std::lock_guard lock(mutex_);
        if (value) values_[std::string(key)] = *value;
        else values_.erase(std::string(key));
        return StoreOutcome::changed;
    }
    std::optional<std::vector<std::string>> storeValues(std::vector<SettingChange> changes) override {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() != holder_) {
            waiting_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_; });
            waiting_ = false;
        }
        std::vector<std::string> keys;
        for (auto& change : changes) {
            keys.push_back(change.key);
            if (change.value) values_[change.key] = *change.value;
            else values_.erase(change.key);
        }
        batches_.push_back(keys);
        return keys;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    std::thread::id holder_;
    bool waiting_ = false;
    std::map<std::string, SettingValue> values_;
    std::vector<std::vector<std::string>> batches_;
};

// Opens a held door after a while from a thread of its own, so a call that waited for the held
// write would return only after it: `released()` tells which came first. Joined when it goes.
class LateRelease {
public:
    explicit LateRelease(GatedSettings& settings, std::chrono::milliseconds after = std::chrono::milliseconds(300))
        : opener_([this, &settings, after] {
              std::this_thread::sleep_for(after);
              released_ = true;
              settings.release();
          }) {}
    ~LateRelease() { opener_.join(); }
    LateRelease(const LateRelease&) = delete;
    LateRelease& operator=(const LateRelease&) = delete;
    bool released() const { return released_; }

private:
    std::atomic<bool> released_ = false;
    std::thread opener_;
};

}  // namespace vorstel::testing
