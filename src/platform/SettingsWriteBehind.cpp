#include "platform/SettingsWriteBehind.h"

#include "kit/Log.h"

#include <chrono>
#include <utility>

namespace vorstel {

SettingsWriteBehind::SettingsWriteBehind(Settings& settings, MainQueue& mainQueue, std::string label)
    : settings_(settings), mainQueue_(mainQueue), worker_(std::move(label)) {}

SettingsWriteBehind::~SettingsWriteBehind() {
    // The writer goes with the program: waiting for the last write is right here, and only here.
    flush();
    captureTurn_.cancel();
}

SettingsWriteBehind::SourceId SettingsWriteBehind::addSource(Capture capture, Encode encode) {
    const SourceId source = nextSource_++;
    sources_.emplace(source, std::move(capture));
    std::lock_guard lock(mutex_);
    encoders_.emplace(source, std::move(encode));
    return source;
}

void SettingsWriteBehind::removeSource(SourceId source) {
    auto found = sources_.find(source);
    if (found == sources_.end()) return;
    if (changed_[source]) submit({{source, found->second()}});
    changed_.erase(source);
    sources_.erase(found);
    // A source goes only with the program (its owner's destructor): waiting here is on the way out.
    worker_.waitUntilIdle();
    std::lock_guard lock(mutex_);
    encoders_.erase(source);
}

void SettingsWriteBehind::markChanged(SourceId source) {
    if (!sources_.count(source)) return;
    changed_[source] = true;
    if (capturePosted_) return;
    capturePosted_ = true;
    captureTurn_ = mainQueue_.postAfter(std::chrono::milliseconds(0), [this] {
        capturePosted_ = false;
        captureChanged();
    });
}

void SettingsWriteBehind::flush() {
    // For the ways out of the program only: the window's handlers use flushThen.
    captureChanged();
    worker_.waitUntilIdle();
}

void SettingsWriteBehind::flushThen(std::function<void()> done) {
    captureChanged();
    // Behind the write just handed over (or the one already queued, which takes these steps too).
    worker_.async([] {}, mainQueue_, std::move(done));
}

void SettingsWriteBehind::discardPending(SourceId source) {
    if (!sources_.count(source)) return;
    changed_[source] = false;
    bool inFlight = false;
    {
        std::lock_guard lock(mutex_);
        captured_.erase(source);
        inFlight = inFlight_.count(source) > 0;
    }
    // The older state lands after the source loads its new one: the new one goes again behind it.
    if (inFlight) markChanged(source);
}

void SettingsWriteBehind::replaceStored(SourceId source, Changes changes) {
    if (!sources_.count(source)) return;
    changed_[source] = false;
    {
        std::lock_guard lock(mutex_);
        // Steps not yet run carry the old state: they go.
        captured_.erase(source);
        // While the worker writes (or is about to), storing here would wait for its write of the
        // settings, and a write under way may still store the old state: the changes go behind it.
        if (writeQueued_ || !inFlight_.empty()) {
            captured_[source].push_back(Captured{{}, std::move(changes)});
            if (!writeQueued_) {
                writeQueued_ = true;
                worker_.async([this] { write(); });
            }
            return;
        }
    }
    const std::size_t count = changes.size();
    if (!settings_.apply(std::move(changes)))
        log::error("[SettingsWriteBehind]", "could not store {} changed values", count);
}

std::size_t SettingsWriteBehind::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void SettingsWriteBehind::captureChanged() {
    std::vector<std::pair<SourceId, Step>> steps;
    for (auto& [source, changed] : changed_) {
        if (!changed) continue;
        changed = false;
        if (auto found = sources_.find(source); found != sources_.end()) steps.emplace_back(source, found->second());
    }
    submit(std::move(steps));
}

// Hands the steps over together, so that the sources changed in one turn go in one write.
void SettingsWriteBehind::submit(std::vector<std::pair<SourceId, Step>> steps) {
    if (steps.empty()) return;
    std::lock_guard lock(mutex_);
    for (auto& [source, step] : steps) captured_[source].push_back(Captured{std::move(step), std::nullopt});
    if (writeQueued_) return;
    writeQueued_ = true;
    worker_.async([this] { write(); });
}

void SettingsWriteBehind::write() {
    std::map<SourceId, std::vector<Captured>> captured;
    std::vector<Encode*> encoders;
    {
        std::lock_guard lock(mutex_);
        captured.swap(captured_);
        writeQueued_ = false;
        // Encoders stay put until their source is removed, which waits for this write.
        for (const auto& [source, steps] : captured) {
            encoders.push_back(&encoders_.at(source));
            inFlight_.insert(source);
        }
    }
    Changes batch;
    std::size_t next = 0;
    for (auto& [source, steps] : captured) {
        // A source is encoded when a step came after its last replacement.
        bool encode = false;
        for (auto& entry : steps) {
            if (entry.step) entry.step();
            if (entry.replacement) {
                for (auto& change : *entry.replacement) batch.push_back(std::move(change));
                encode = false;
            } else {
                encode = true;
            }
        }
        Encode& encoder = *encoders[next++];
        if (encode)
            for (auto& change : encoder()) batch.push_back(std::move(change));
    }
    const std::size_t count = batch.size();
    const bool stored = batch.empty() || settings_.apply(std::move(batch));
    if (!stored) log::error("[SettingsWriteBehind]", "could not store {} changed values", count);
    std::lock_guard lock(mutex_);
    inFlight_.clear();
    if (count > 0) ++writes_;
}

}  // namespace vorstel
