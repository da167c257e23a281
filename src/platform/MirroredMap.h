#pragma once
// MirroredMap<V>: a map the main thread reads and changes, with a second copy (the mirror) that a
// background writer keeps in step from the recorded changes. The writer encodes the mirror, so it
// never reads the main thread's map, and the main thread never copies the map to hand it over:
// each change costs one map operation and one recorded change, however large the map.
//
//   set / erase      change the map and record the change (main thread)
//   handOver()       the changes recorded since the last hand-over, as a step that applies them to
//                    the mirror (run it on the writer's thread, in hand-over order)
//   mirror()         the writer's copy (writer's thread)
//   reset(map)       replaces the map and forgets recorded changes; the next hand-over's step makes
//                    the mirror that map first, so a reset travels to the writer in hand-over order
//                    like any change (the main thread never touches the mirror, even while a step
//                    runs)
//   resync()         reset(get()): for a source that keeps its map after the writer dropped the
//                    steps that carried its latest changes (SettingsWriteBehind::discardPending)
//
// The map must outlive every step it handed over.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

template <class V>
class MirroredMap {
public:
    using Map = std::map<std::string, V>;

    const Map& get() const { return value_; }
    const Map& operator*() const { return value_; }
    const Map* operator->() const { return &value_; }

    void set(const std::string& key, V value) {
        value_[key] = value;
        changes_.push_back(Change{key, std::move(value)});
    }
    void erase(const std::string& key) {
        if (value_.erase(key) > 0) changes_.push_back(Change{key, std::nullopt});
    }

    std::function<void()> handOver() {
        return [this, base = std::exchange(base_, std::nullopt), changes = std::exchange(changes_, {})]() mutable {
            if (base) mirror_ = std::move(*base);
            for (auto& change : changes) {
                if (change.value) mirror_[change.key] = std::move(*change.value);
                else mirror_.erase(change.key);
            }
        };
    }
    const Map& mirror() const { return mirror_; }

    void reset(Map value) {
        value_ = std::move(value);
        resync();
    }
    void resync() {
        base_ = value_;
        changes_.clear();
    }

private:
    struct Change {
        std::string key;
        std::optional<V> value;
    };

    Map value_;
    std::optional<Map> base_;  // what the mirror becomes before the recorded changes, after a reset
    std::vector<Change> changes_;
    Map mirror_;
};

}  // namespace vorstel
