#pragma once
// HoldOrTapModel: the rules of a wide entry button that tells a tap from a press held for 0.35 s.
// A release before then is a tap, however far the pointer moved; a press still down when the
// timer fires (checked again on the next turn of the event loop, so a release just before it wins)
// becomes a hold: holdStarted once, then on every move holdCancelChanged(moved more than 60 across
// plus down from where it went down; exactly 60 is not), and holdFinished on release, with no tap.
// While disabled a press does nothing and a release calls nothing. The button records nothing
// itself: its owner says whether it listens, whether the hold is cancelled, the sound level and
// the words heard so far, and the look follows them.
//
// Thread-safety: GUI thread only.

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class HoldOrTapModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "income" (the dark button) or "expense" (the light one).
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY lookChanged)
    Q_PROPERTY(bool listening READ listening WRITE setListening NOTIFY lookChanged)
    Q_PROPERTY(bool cancelled READ cancelled WRITE setCancelled NOTIFY lookChanged)
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY lookChanged)
    Q_PROPERTY(double audioPower READ audioPower WRITE setAudioPower NOTIFY lookChanged)
    Q_PROPERTY(QString liveTranscript READ liveTranscript WRITE setLiveTranscript NOTIFY lookChanged)
    Q_PROPERTY(bool pressing READ pressing NOTIFY pressingChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY lookChanged)
    Q_PROPERTY(QColor border READ border NOTIFY lookChanged)
    Q_PROPERTY(QColor content READ content NOTIFY lookChanged)
    Q_PROPERTY(QString listeningText READ listeningText NOTIFY lookChanged)
    Q_PROPERTY(QString orbState READ orbState NOTIFY lookChanged)
    Q_PROPERTY(double orbSpeed READ orbSpeed NOTIFY lookChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY lookChanged)

public:
    static constexpr int kHoldMilliseconds = 350;
    static constexpr double kCancelDistance = 60;

    explicit HoldOrTapModel(QObject* parent = nullptr);

    QString type() const { return income_ ? QStringLiteral("income") : QStringLiteral("expense"); }
    void setType(const QString& type);
    bool listening() const { return listening_; }
    void setListening(bool on);
    bool cancelled() const { return cancelled_; }
    void setCancelled(bool on);
    bool disabled() const { return disabled_; }
    void setDisabled(bool on);
    double audioPower() const { return audioPower_; }
    void setAudioPower(double power);
    QString liveTranscript() const { return liveTranscript_; }
    void setLiveTranscript(const QString& text);

    bool pressing() const { return pressing_; }
    bool holding() const { return holding_; }
    QColor fill() const;
    QColor border() const;
    QColor content() const;
    QString listeningText() const;
    QString orbState() const { return cancelled_ ? QStringLiteral("breathing") : QStringLiteral("listening"); }
    double orbSpeed() const;
    double opacity() const { return disabled_ ? 0.4 : 1.0; }

    // The pointer (or the Space key) goes down at `at`, moves, and comes up.
    Q_INVOKABLE void press(QPointF at = {});
    Q_INVOKABLE void move(QPointF to);
    Q_INVOKABLE void release();

signals:
    void lookChanged();
    void pressingChanged();
    void tapped();
    void holdStarted();
    void holdCancelChanged(bool cancelled);
    void holdFinished();

private:
    void timerFired();

    QTimer pressTimer_;
    QPointF downAt_;
    bool income_ = false;
    bool listening_ = false;
    bool cancelled_ = false;
    bool disabled_ = false;
    double audioPower_ = 0;
    QString liveTranscript_;
    bool pressing_ = false;
    bool holding_ = false;
};

}  // namespace vorstel
