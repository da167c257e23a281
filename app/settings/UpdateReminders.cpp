/*
 * Holds the process's checker and turns what a checker reports into a launcher badge and a desktop
 * notification. The checker calls in as to its delegate, the notification service answers through
 * bus signals, and a click leads back to the checker's `checkNow`. `notification_` is the id now
 * showing, while `lastId_` outlives it so that the next post can replace it.
 */
#include "settings/UpdateReminders.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vorstel {

namespace {

NoFeedUpdateChecker& updaterWithoutFeed() {
    static NoFeedUpdateChecker checker;
    return checker;
}

UpdateChecker* updaterInPlace = nullptr;

}  // namespace

// Falls back to a static built on first use, so there is a checker before any is set; one that is
// set is not owned and must live until it is replaced.
UpdateChecker& Updater::checker() { return updaterInPlace ? *updaterInPlace : updaterWithoutFeed(); }

void Updater::setChecker(UpdateChecker* checker) { updaterInPlace = checker; }

UpdateReminders::UpdateReminders(UpdateChecker& checker, QDBusConnection bus, QObject* parent)
    : QObject(parent), checker_(checker), bus_(std::move(bus)) {
    checker_.setDelegate(this);
    bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

UpdateReminders::~UpdateReminders() {
    // Another delegate may have taken over since, and it must stay in place.
    if (checker_.delegate() == this) checker_.setDelegate(nullptr);
}

void UpdateReminders::willHandleUpdate(bool checkerShows, const UpdateChecker::FoundUpdate& update,
                                       bool userInitiated) {
    if (userInitiated) return;
    setBadge(true);
    // The badge is already set by now, so it shows even when the checker presents the update
    // itself.
    if (checkerShows) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // `lastId_` is 0 for the first post, which asks for a new notification. "default" is the
    // action a click on the body invokes, and -1 leaves the expiry to the service.
    notify << QStringLiteral("Vorstel") << lastId_ << QStringLiteral("vorstel")
           << QStringLiteral("Vorstel ") + QString::fromStdString(update.displayVersion) +
                  QStringLiteral(" is available")
           << QStringLiteral("Click to see what's new and install.")
           << QStringList{QStringLiteral("default"), QStringLiteral("Install")} << QVariantMap{} << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        // No service, or it refused: the badge stays alone.
        if (reply.isError()) return;
        // With a reply of 7 both become 7; closing zeroes `notification_` only, and the next post
        // still names 7.
        notification_ = lastId_ = reply.value();
    });
}

void UpdateReminders::actionInvoked(uint id, const QString& action) {
    Q_UNUSED(action);
    // These signals can concern other applications' notifications, so only the id showing counts.
    if (id == 0 || id != notification_) return;
    checker_.checkNow();
}

void UpdateReminders::notificationClosed(uint id, uint reason) {
    Q_UNUSED(reason);
    if (id == notification_) notification_ = 0;
}

void UpdateReminders::setBadge(bool shown) {
    badged_ = shown;
    QDBusMessage update = QDBusMessage::createSignal(kLauncherPath, kLauncherInterface, QStringLiteral("Update"));
    update << QString::fromLatin1(kDesktopEntry)
           << QVariantMap{{QStringLiteral("count"), qint64(shown ? 1 : 0)}, {QStringLiteral("count-visible"), shown}};
    bus_.send(update);
}

void UpdateReminders::clear() {
    setBadge(false);
    if (notification_ != 0) {
        bus_.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"))
                       << notification_);
        // Zeroed without waiting for NotificationClosed, whose id then matches nothing.
        notification_ = 0;
    }
}

}  // namespace vorstel

#include "moc_UpdateReminders.cpp"
