#pragma once
// UpdateReminders: the gentle reminder of an update that a scheduled check found, through the
// desktop's notification service (org.freedesktop.Notifications on the session bus) and the
// launcher's badge where the desktop honours one.
//
// - A check the person started needs no reminder: nothing happens.
// - Otherwise the launcher shows the badge "1" (also when the checker shows the update itself);
//   when it does not, a notification "Vorstel <version> is available" / "Click to see what's new
//   and install." is posted. Every notification replaces the one posted before (one id), so there
//   is never a second.
// - A click on the notification starts the person's own check (Updater).
// - The person looking at the checker's window, or the end of the checker's cycle, clears the badge
//   and closes the notification.
// A bus without the service leaves the badge only; nothing is reported.
//
// Thread-safety: GUI thread only.

#include "settings/UpdateChecker.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace vorstel {

class UpdateReminders final : public QObject, public UpdateChecker::Delegate {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    // The launcher's badge: a signal any launcher may listen for, naming the desktop entry.
    static constexpr const char* kLauncherInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* kLauncherPath = "/com/vorstel/launcher";
    static constexpr const char* kDesktopEntry = "application://vorstel.desktop";

    // Becomes the checker's delegate for as long as it lives.
    UpdateReminders(UpdateChecker& checker, QDBusConnection bus, QObject* parent = nullptr);
    ~UpdateReminders() override;

    bool shouldShowScheduledUpdate(bool immediateFocus) override { return immediateFocus; }
    void willHandleUpdate(bool checkerShows, const UpdateChecker::FoundUpdate& update, bool userInitiated) override;
    void gaveAttention() override { clear(); }
    void cycleEnds() override { clear(); }

    bool badged() const { return badged_; }
    // The id of the notification showing; 0 when none.
    uint notificationId() const { return notification_; }

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    void setBadge(bool shown);
    void clear();

    UpdateChecker& checker_;
    QDBusConnection bus_;
    bool badged_ = false;
    uint notification_ = 0;
    // The last id the service gave, which the next notification replaces.
    uint lastId_ = 0;
};

}  // namespace vorstel
