#pragma once
// UpdateChecker: where new versions of Vorstel come from. This build has no feed of its own: the
// system's package manager updates Vorstel, so there is nothing to check and no "Check for
// Updates…" anywhere. A build with a feed supplies a checker that can check now (the person's own
// check, whose result the checker shows itself) and that tells its delegate what its scheduled
// checks find, for the gentle reminders (UpdateReminders).
//
// `Updater` holds the process's one checker, as the application sets it at start (the one without
// a feed unless told otherwise); the settings panel and the reminders' click ask it.
//
// Thread-safety: GUI thread only.

#include <string>

namespace vorstel {

class UpdateChecker {
public:
    struct FoundUpdate {
        std::string displayVersion;
    };

    // What a checker tells about its scheduled checks.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Whether the checker shows an update its scheduled check found itself: only one it would
        // bring to the front anyway (`immediateFocus`); the others are left to the reminder.
        virtual bool shouldShowScheduledUpdate(bool immediateFocus) = 0;
        // An update was found; `checkerShows` says whether the checker shows it itself.
        virtual void willHandleUpdate(bool checkerShows, const FoundUpdate& update, bool userInitiated) = 0;
        // The person looked at the checker's update window.
        virtual void gaveAttention() = 0;
        // The checker's cycle for this update is ending.
        virtual void cycleEnds() = 0;
    };

    virtual ~UpdateChecker() = default;
    virtual bool hasFeed() const = 0;
    // A check the person asked for now.
    virtual void checkNow() = 0;
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    Delegate* delegate() const { return delegate_; }

private:
    Delegate* delegate_ = nullptr;
};

// The checker of this build: no feed, nothing to check.
class NoFeedUpdateChecker final : public UpdateChecker {
public:
    bool hasFeed() const override { return false; }
    void checkNow() override {}
};

struct Updater {
    Updater() = delete;
    // The process's checker; never none.
    static UpdateChecker& checker();
    // Tests and feed builds put their own in place; nullptr goes back to the one without a feed.
    static void setChecker(UpdateChecker* checker);
};

}  // namespace vorstel
