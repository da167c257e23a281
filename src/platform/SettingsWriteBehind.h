#pragma once
// SettingsWriteBehind: stores large values in the settings off the main thread, once per burst of
// changes. A source (the assistant's learning memory, the merchant memory) says it changed; on the
// main queue's next turn the writer asks every changed source for a capture of its state (cheap:
// shares of immutable values), and its own worker thread turns the captures into settings changes
// and stores them all with one Settings::apply. A thousand changes in one turn are one write, and
// captures that arrive while the worker is busy are merged into its next write.
//
//   source = addSource(capture)   capture() runs on the main thread and returns the encoding step,
//                                 which runs on the worker and gives the settings changes
//   markChanged(source)           after each change; cheap
//   flush()                       captures what has changed and returns once it is all stored
//   discardPending(source)        forgets the source's unwritten changes and waits out a write in
//                                 flight, so that a removal made afterwards is final
//   removeSource(source)          writes the source's pending change, then forgets the source
//
// Every way out must flush: the destructor does, for the sources still registered.
//
// Thread-safety: every member is called on the main thread; the encoding steps run on the worker
// and must only read what the capture gave them.

#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vorstel {

class SettingsWriteBehind {
public:
    using Changes = std::vector<SettingChange>;
    using Encode = std::function<Changes()>;
    using Capture = std::function<Encode()>;
    using SourceId = std::size_t;

    SettingsWriteBehind(Settings& settings, MainQueue& mainQueue, std::string label);
    ~SettingsWriteBehind();
    SettingsWriteBehind(const SettingsWriteBehind&) = delete;
    SettingsWriteBehind& operator=(const SettingsWriteBehind&) = delete;

    Settings& settings() { return settings_; }

    SourceId addSource(Capture capture);
    void removeSource(SourceId source);
    void markChanged(SourceId source);
    void flush();
    void discardPending(SourceId source);

    // How many batches the worker has stored so far (for tests and benchmarks).
    std::size_t writeCount() const;

private:
    // Captures every changed source now and hands the captures to the worker.
    void captureChanged();
    void submit(SourceId source, Encode encode);
    void write();

    Settings& settings_;
    MainQueue& mainQueue_;
    std::map<SourceId, Capture> sources_;
    std::map<SourceId, bool> changed_;
    SourceId nextSource_ = 1;
    TimerHandle captureTurn_;
    bool capturePosted_ = false;

    mutable std::mutex mutex_;          // guards the fields below, shared with the worker
    std::map<SourceId, Encode> captured_;  // the newest capture of each source not yet written
    bool writeQueued_ = false;
    std::size_t writes_ = 0;

    SerialQueue worker_;  // last: it starts after, and stops before, everything it uses
};

}  // namespace vorstel
