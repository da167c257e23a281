/*
 * Holds one shared flag that starts false and may be filled in later by an asynchronous D-Bus
 * reply, which the constructor does not wait for. Both the reply and setOn go through apply, which
 * signals only real changes.
 */
#include "controls/ReduceMotion.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QQmlEngine>

namespace vorstel {

ReduceMotion::ReduceMotion(QObject* parent) : QObject(parent) { askDesktop(); }

ReduceMotion* ReduceMotion::instance() {
    static ReduceMotion* motion = new ReduceMotion(QCoreApplication::instance());
    return motion;
}

ReduceMotion* ReduceMotion::create(QQmlEngine*, QJSEngine*) {
    ReduceMotion* motion = instance();
    // Without this the QML engine may take ownership and delete an object that C++ callers still
    // use.
    QQmlEngine::setObjectOwnership(motion, QQmlEngine::CppOwnership);
    return motion;
}

void ReduceMotion::setOn(bool on) {
    // Marked even when the value stays the same, so a late reply cannot override an explicit
    // false.
    setByApplication_ = true;
    apply(on);
}

void ReduceMotion::apply(bool on) {
    if (on == on_) return;
    on_ = on;
    emit changed();
}

void ReduceMotion::askDesktop() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage read = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "Read");
    read << QString("org.gnome.desktop.interface") << QString("enable-animations");
    // The call gives up after 2000 ms; that arrives as an error and leaves the flag alone.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError() || setByApplication_) return;
        // The portal wraps the value once more in a variant.
        QVariant value = reply.value().variant();
        if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
        // The setting says animations are enabled, so false here turns the switch on.
        if (value.typeId() == QMetaType::Bool) apply(!value.toBool());
    });
}

}  // namespace vorstel

#include "moc_ReduceMotion.cpp"
