#pragma once
// Settings in memory whose batches can be held at the door, recording the keys of each batch stored:
// a test holds the door to keep a background write in flight while the main thread goes on.

#include "platform/Settings.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::testing {

class GatedSettings final : public Settings {
public:
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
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
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        waiting_ = false;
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
    bool waiting_ = false;
    std::map<std::string, SettingValue> values_;
    std::vector<std::vector<std::string>> batches_;
};

}  // namespace vorstel::testing
