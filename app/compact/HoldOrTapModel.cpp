/*
 * Two flags carry a press: pressing_ lasts from press() to release(), holding_ from the timer's
 * deferred check to release(), and the latter decides whether a release ends a hold or is a tap.
 * The look is separate: its setters store a value and emit lookChanged() only on a real change,
 * and the colours and texts are worked out when read.
 */
#include "compact/HoldOrTapModel.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

HoldOrTapModel::HoldOrTapModel(QObject* parent) : QObject(parent) {
    pressTimer_.setSingleShot(true);
    pressTimer_.setInterval(kHoldMilliseconds);
    connect(&pressTimer_, &QTimer::timeout, this, [this] {
        // The hold begins on the next turn: a release already queued still counts as a tap.
        QMetaObject::invokeMethod(this, &HoldOrTapModel::timerFired, Qt::QueuedConnection);
    });
}

void HoldOrTapModel::setType(const QString& type) {
    // Any word but "income" makes the light button, and type() then reads "expense".
    const bool income = type == QLatin1String("income");
    if (income == income_) return;
    income_ = income;
    emit lookChanged();
}

void HoldOrTapModel::setListening(bool on) {
    if (on == listening_) return;
    listening_ = on;
    emit lookChanged();
}

void HoldOrTapModel::setCancelled(bool on) {
    if (on == cancelled_) return;
    cancelled_ = on;
    emit lookChanged();
}

void HoldOrTapModel::setDisabled(bool on) {
    if (on == disabled_) return;
    disabled_ = on;
    emit lookChanged();
}

void HoldOrTapModel::setAudioPower(double power) {
    if (power == audioPower_) return;
    audioPower_ = power;
    emit lookChanged();
}

void HoldOrTapModel::setLiveTranscript(const QString& text) {
    if (text == liveTranscript_) return;
    liveTranscript_ = text;
    emit lookChanged();
}

QColor HoldOrTapModel::fill() const {
    // While listening the type no longer matters: the fill is red for a cancelled hold and black
    // otherwise.
    if (listening_) return cancelled_ ? QColor(0xFF, 0x3B, 0x30) : QColor(Qt::black);
    return income_ ? QColor(Qt::black) : QColor(0xF4, 0xF4, 0xF6);
}

QColor HoldOrTapModel::border() const { return income_ ? QColor(Qt::black) : QColor(0xE5, 0xE5, 0xEA); }

QColor HoldOrTapModel::content() const {
    if (listening_) return QColor(Qt::white);
    return income_ ? QColor(Qt::white) : QColor(Qt::black);
}

QString HoldOrTapModel::listeningText() const {
    // The cancel notice goes before words already heard.
    if (cancelled_) return QStringLiteral("Release to Cancel");
    if (!liveTranscript_.isEmpty()) return liveTranscript_;
    return QStringLiteral("Listening\u2026");
}

// Silence (0) gives 1 and a power of 0.5 gives 2.4; the floor of 0.9 matters only for negative
// power.
double HoldOrTapModel::orbSpeed() const { return std::max(audioPower_ * 2.8 + 1, 0.9); }

void HoldOrTapModel::press(QPointF at) {
    // A second press while one is down is dropped, so the starting point and the timer stay those
    // of the first.
    if (pressing_ || disabled_) return;
    pressing_ = true;
    downAt_ = at;
    pressTimer_.start();
    emit pressingChanged();
}

void HoldOrTapModel::move(QPointF to) {
    if (!holding_) return;
    // 40 across and 25 down make 65 and cancel, though the straight line is only about 47.
    const double distance = std::fabs(to.x() - downAt_.x()) + std::fabs(to.y() - downAt_.y());
    emit holdCancelChanged(distance > kCancelDistance);
}

void HoldOrTapModel::timerFired() {
    if (!pressing_ || holding_) return;
    holding_ = true;
    emit holdStarted();
}

void HoldOrTapModel::release() {
    pressTimer_.stop();
    const bool wasPressing = pressing_;
    pressing_ = false;
    if (wasPressing) emit pressingChanged();
    // Looked at before disabled_, so a hold already begun still finishes when the button was
    // disabled meanwhile.
    if (holding_) {
        holding_ = false;
        emit holdFinished();
        return;
    }
    if (!disabled_ && wasPressing) emit tapped();
}

}  // namespace vorstel

#include "moc_HoldOrTapModel.cpp"
