#pragma once
// CompanionFace: paints the companion character from the shapes companion/CompanionDrawing computes
// for its state and the time. Its canvas is 68 × 92 drawing units with the head's centre at
// (34, 38), so the thinking dots above and the walker's limbs below fit; `unit` scales it (0.62 in
// the sidebar, 1 in the drawer). Only time-driven drawings (thinking dots, limbs, a deleting
// glance) redraw continuously, and only while visible; `paused` holds the time still.
//
// Main thread only.

#include "companion/CompanionDrawing.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QElapsedTimer>
#include <QQuickPaintedItem>
#include <QString>
#include <QTimer>

namespace vorstel {

class CompanionFace : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY faceChanged)
    Q_PROPERTY(bool blink MEMBER blink_ WRITE setBlink NOTIFY faceChanged)
    Q_PROPERTY(bool yawn MEMBER yawn_ WRITE setYawn NOTIFY faceChanged)
    Q_PROPERTY(bool asleep MEMBER asleep_ WRITE setAsleep NOTIFY faceChanged)
    Q_PROPERTY(qreal lookX MEMBER lookX_ WRITE setLookX NOTIFY faceChanged)
    Q_PROPERTY(qreal lookY MEMBER lookY_ WRITE setLookY NOTIFY faceChanged)
    Q_PROPERTY(bool floating MEMBER floating_ WRITE setFloating NOTIFY faceChanged)
    Q_PROPERTY(bool walking MEMBER walking_ WRITE setWalking NOTIFY faceChanged)
    Q_PROPERTY(qreal facing MEMBER facing_ WRITE setFacing NOTIFY faceChanged)
    Q_PROPERTY(qreal speed MEMBER speed_ WRITE setSpeed NOTIFY faceChanged)
    Q_PROPERTY(QString standing READ standing WRITE setStanding NOTIFY faceChanged)
    // The colour setting's name; the theme lends colours to names outside the palette.
    Q_PROPERTY(QString colour MEMBER colour_ WRITE setColour NOTIFY faceChanged)
    Q_PROPERTY(QColor ink MEMBER ink_ WRITE setInk NOTIFY faceChanged)
    Q_PROPERTY(QColor surface MEMBER surface_ WRITE setSurface NOTIFY faceChanged)
    Q_PROPERTY(QColor secondary MEMBER secondary_ WRITE setSecondary NOTIFY faceChanged)
    Q_PROPERTY(qreal unit READ unit WRITE setUnit NOTIFY unitChanged)
    // Seconds the drawing starts from; with `paused` the drawing stays at that moment.
    Q_PROPERTY(qreal time MEMBER time_ WRITE setTime NOTIFY faceChanged)
    Q_PROPERTY(bool paused MEMBER paused_ WRITE setPaused NOTIFY faceChanged)
    // Whether the face redraws with time now (for tests: an idle face does not).
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    static constexpr qreal kCanvasWidth = 68;
    static constexpr qreal kCanvasHeight = 92;
    static constexpr qreal kHeadX = 34;
    static constexpr qreal kHeadY = 38;

    explicit CompanionFace(QQuickItem* parent = nullptr);

    QString mood() const;
    void setMood(const QString& mood);
    void setBlink(bool v);
    void setYawn(bool v);
    void setAsleep(bool v);
    void setLookX(qreal v);
    void setLookY(qreal v);
    void setFloating(bool v);
    void setWalking(bool v);
    void setFacing(qreal v);
    void setSpeed(qreal v);
    QString standing() const;
    void setStanding(const QString& pose);
    void setColour(const QString& v);
    void setInk(const QColor& v);
    void setSurface(const QColor& v);
    void setSecondary(const QColor& v);
    qreal unit() const { return unit_; }
    void setUnit(qreal unit);
    void setTime(qreal v);
    void setPaused(bool v);
    bool animating() const { return frameTimer_.isActive(); }

    // The drawing's state as the painter reads it.
    companion::FaceState faceState() const;
    // The colour a shape is painted in.
    QColor colourOf(companion::Paint paint) const;

    void paint(QPainter* painter) override;

signals:
    void faceChanged();
    void unitChanged();
    void animatingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    double currentTime() const;
    void redraw();
    void updateAnimation();

    companion::Mood mood_ = companion::Mood::idle;
    bool blink_ = false;
    bool yawn_ = false;
    bool asleep_ = false;
    qreal lookX_ = 0;
    qreal lookY_ = 0;
    bool floating_ = false;
    bool walking_ = false;
    qreal facing_ = 1;
    qreal speed_ = 0;
    companion::Pose pose_ = companion::Pose::walk;
    QString colour_ = QStringLiteral("orange");
    QColor ink_{26, 26, 31};
    QColor surface_{Qt::white};
    QColor secondary_{Qt::gray};
    qreal unit_ = 1;
    qreal time_ = 0;
    bool paused_ = false;
    QElapsedTimer elapsed_;
    QTimer frameTimer_;
};

}  // namespace vorstel
