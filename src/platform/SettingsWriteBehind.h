#pragma once
// SettingsWriteBehind: stores large values in the settings off the main thread, once per burst of
// changes. A source (the assistant's learning memory, the merchant memory) keeps a copy of its
// state for the writer (MirroredMap) and says when it changed; on the main queue's next turn the
// writer asks every changed source to hand over its changes (cheap: the recorded changes, not the
// state), and its own worker thread applies them to the source's copy, encodes that copy into
// settings changes and stores every source's changes with one Settings::apply. A thousand changes
// in one turn are one write, and hand-overs that arrive while the worker is busy go into its next
// write together (each applied in order, each source encoded once).
//
//   source = addSource(capture, encode)
//                          capture() runs on the main thread and returns the step that brings the
//                          writer's copy up to date; encode() runs on the worker after the steps
//                          and gives the source's settings changes
//   markChanged(source)    after each change; cheap
//   flush()                hands over what has changed and returns once it is all stored (for
//                          the ways out of the program, which must not leave before)
//   handOver()             hands over what has changed without waiting for it to be stored
//   flushThen(done)        hands over what has changed; `done` runs on the main queue once it
//                          is all stored (the window's handlers use this, never flush)
//   discardPending(source) drops the source's steps not yet run and waits out a write in flight,
//                          so that a removal made afterwards is final and the source may reset its
//                          copy (the worker is idle when it returns)
//   removeSource(source)   writes the source's last change, then forgets the source
//
// Every way out must flush: the destructor does, for the sources still registered.
//
// Thread-safety: every member is called on the main thread; the steps and encoders run on the
// worker and must only touch the writer's copies.

#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class SettingsWriteBehind {
public:
    using Changes = std::vector<SettingChange>;
    using Step = std::function<void()>;
    using Capture = std::function<Step()>;
    using Encode = std::function<Changes()>;
    using SourceId = std::size_t;

    SettingsWriteBehind(Settings& settings, MainQueue& mainQueue, std::string label);
    ~SettingsWriteBehind();
    SettingsWriteBehind(const SettingsWriteBehind&) = delete;
    SettingsWriteBehind& operator=(const SettingsWriteBehind&) = delete;

    Settings& settings() { return settings_; }

    SourceId addSource(Capture capture, Encode encode);
    void removeSource(SourceId source);
    void markChanged(SourceId source);
    void flush();
    void handOver() { captureChanged(); }
    void flushThen(std::function<void()> done);
    void discardPending(SourceId source);

    // How many batches the worker has stored so far (for tests and benchmarks).
    std::size_t writeCount() const;

private:
    // Captures every changed source now and hands the captures to the worker.
    void captureChanged();
    void submit(std::vector<std::pair<SourceId, Step>> steps);
    void write();

    Settings& settings_;
    MainQueue& mainQueue_;
    std::map<SourceId, Capture> sources_;
    std::map<SourceId, bool> changed_;
    SourceId nextSource_ = 1;
    TimerHandle captureTurn_;
    bool capturePosted_ = false;

    mutable std::mutex mutex_;  // guards the fields below, shared with the worker
    std::map<SourceId, Encode> encoders_;
    std::map<SourceId, std::vector<Step>> captured_;  // the steps of each source not yet run
    bool writeQueued_ = false;
    std::size_t writes_ = 0;

    SerialQueue worker_;  // last: it starts after, and stops before, everything it uses
};

}  // namespace vorstel
