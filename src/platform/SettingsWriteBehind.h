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
//                          the ways out of the program, which must not leave before); a
//                          settings file written behind its setters is then flushed in turn
//                          (Settings::flush)
//   handOver()             hands over what has changed without waiting for it to be stored
//   flushThen(done)        hands over what has changed; `done` runs on the main queue once it
//                          is all stored (the window's handlers use this, never flush)
//   discardPending(source) drops the source's steps not yet run, so that it may load its state
//                          afresh (resetting its copies, MirroredMap::reset); when a write of its
//                          older state is in flight, the state it loads is stored again behind
//                          that write, so the older one cannot stand. Returns at once.
//   replaceStored(source, changes)
//                          for a source that forgot its state (a reset): drops its steps not yet
//                          run and stores `changes` (its keys removed) in place of its encoding:
//                          at once while the worker is idle, else as the worker's next write, so
//                          that no older write lands after them and the main thread never waits
//                          for the worker's write. Returns at once; later changes are encoded as
//                          usual.
//   removeSource(source)   writes the source's last change, then forgets the source (waits for
//                          the worker: the source is going away, on the ways out of the program)
//
// Every way out must flush: the destructor does, for the sources still registered. Only flush,
// removeSource and the destructor wait for the worker, and only the ways out of the program (and
// tests) call them; the window's handlers use the rest.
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
#include <optional>
#include <set>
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
    void replaceStored(SourceId source, Changes changes);

    // How many batches the worker has stored so far (for tests and benchmarks).
    std::size_t writeCount() const;

private:
    // One hand-over of a source: the step for the writer's copy, or (from replaceStored) the
    // changes stored in place of the source's encoding.
    struct Captured {
        Step step;
        std::optional<Changes> replacement;
    };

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
    std::map<SourceId, std::vector<Captured>> captured_;  // the hand-overs of each source not yet run
    std::set<SourceId> inFlight_;                         // the sources of the write under way
    bool writeQueued_ = false;
    std::size_t writes_ = 0;

    SerialQueue worker_;  // last: it starts after, and stops before, everything it uses
};

}  // namespace vorstel
