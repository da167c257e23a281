/*
 * Draws the character from the list of shapes that companion::faceShapes returns for the present
 * state and time. The setters store a value and go through redraw(), which informs bindings,
 * starts or stops the frame timer and asks for a repaint; setUnit() resizes the item instead. The
 * frame timer only requests repaints. The time comes from time_ plus an elapsed clock, so a late
 * frame does not slow the motion.
 */
#include "companion/CompanionFace.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace vorstel {
namespace {

QColor toQColor(const companion::Rgb& rgb) {
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

companion::Rgb toRgb(const QColor& colour) { return {colour.redF(), colour.greenF(), colour.blueF()}; }

}  // namespace

CompanionFace::CompanionFace(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitWidth(kCanvasWidth);
    setImplicitHeight(kCanvasHeight);
    // About the display's rate; only while the drawing moves with time and the face is visible.
    frameTimer_.setInterval(16);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { update(); });
    elapsed_.start();
}

QString CompanionFace::mood() const { return QString::fromUtf8(companion::moodName(mood_).data()); }

// A name that moodNamed does not know is ignored and the present mood stays.
void CompanionFace::setMood(const QString& mood) {
    const auto named = companion::moodNamed(mood.toStdString());
    if (!named || *named == mood_) return;
    mood_ = *named;
    redraw();
}

// Each generated setter returns early on an equal value, so a binding that assigns the same value
// again causes no signal and no repaint.
#define VORSTEL_FACE_SETTER(name, member, type) \
    void CompanionFace::name(type v) {          \
        if (member == v) return;                \
        member = v;                             \
        redraw();                               \
    }
VORSTEL_FACE_SETTER(setBlink, blink_, bool)
VORSTEL_FACE_SETTER(setYawn, yawn_, bool)
VORSTEL_FACE_SETTER(setAsleep, asleep_, bool)
VORSTEL_FACE_SETTER(setLookX, lookX_, qreal)
VORSTEL_FACE_SETTER(setLookY, lookY_, qreal)
VORSTEL_FACE_SETTER(setFloating, floating_, bool)
VORSTEL_FACE_SETTER(setWalking, walking_, bool)
VORSTEL_FACE_SETTER(setFacing, facing_, qreal)
VORSTEL_FACE_SETTER(setSpeed, speed_, qreal)
VORSTEL_FACE_SETTER(setColour, colour_, const QString&)
VORSTEL_FACE_SETTER(setInk, ink_, const QColor&)
VORSTEL_FACE_SETTER(setSurface, surface_, const QColor&)
VORSTEL_FACE_SETTER(setSecondary, secondary_, const QColor&)
VORSTEL_FACE_SETTER(setPaused, paused_, bool)
#undef VORSTEL_FACE_SETTER

void CompanionFace::setTime(qreal v) {
    if (time_ == v) return;
    time_ = v;
    // Restarting the clock makes v the drawing's time at this moment: after setTime(3), half a
    // second later currentTime() gives 3.5 unless paused.
    elapsed_.restart();
    redraw();
}

QString CompanionFace::standing() const { return QString::fromUtf8(companion::poseName(pose_).data()); }

void CompanionFace::setStanding(const QString& pose) {
    const auto named = companion::poseNamed(pose.toStdString());
    if (!named || *named == pose_) return;
    pose_ = *named;
    redraw();
}

void CompanionFace::setUnit(qreal unit) {
    // Zero or a negative unit would collapse or mirror the canvas, so it is ignored. A unit of 0.5
    // gives an implicit size of 34 × 46.
    if (unit == unit_ || unit <= 0) return;
    unit_ = unit;
    setImplicitWidth(kCanvasWidth * unit);
    setImplicitHeight(kCanvasHeight * unit);
    emit unitChanged();
    update();
}

companion::FaceState CompanionFace::faceState() const {
    companion::FaceState s;
    s.mood = mood_;
    s.blink = blink_;
    s.yawn = yawn_;
    s.asleep = asleep_;
    s.look = {lookX_, lookY_};
    s.floating = floating_;
    s.walking = walking_;
    s.facing = facing_;
    s.speed = speed_;
    s.pose = pose_;
    return s;
}

QColor CompanionFace::colourOf(companion::Paint paint) const {
    // Resolved on every draw, so a new colour setting shows at once.
    const auto colours = companion::faceColours(colour_.toStdString(), {toRgb(ink_), toRgb(surface_)});
    switch (paint) {
        case companion::Paint::shade: return toQColor(colours.shade);
        case companion::Paint::feature: return toQColor(colours.feature);
        case companion::Paint::pink: return QColor::fromRgbF(1.0f, 0.18f, 0.33f);
        case companion::Paint::cyan: return QColor::fromRgbF(0.2f, 0.68f, 0.9f);
        case companion::Paint::black: return Qt::black;
        case companion::Paint::secondary: return secondary_;
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return Qt::black;
}

// The clock counts milliseconds and the drawing seconds: 1500 ms after a start at 2 the result is
// 3.5.
double CompanionFace::currentTime() const { return paused_ ? time_ : time_ + elapsed_.elapsed() / 1000.0; }

void CompanionFace::paint(QPainter* painter) {
    using companion::ShapeKind;
    painter->setRenderHint(QPainter::Antialiasing);
    // Scaling first lets everything after it work in drawing units. The translation then puts the
    // origin at the head's centre, which the shapes' coordinates count from.
    painter->scale(unit_, unit_);
    painter->translate(kHeadX, kHeadY);
    for (const companion::Shape& shape : companion::faceShapes(faceState(), currentTime())) {
        painter->save();
        // Turns the shape about its pivot: the pivot is moved to the origin, the turn is made, and
        // the pivot is moved back. Without the last step the shape would end up displaced by the
        // pivot.
        painter->translate(shape.pivot.x, shape.pivot.y);
        painter->rotate(shape.rotation);
        painter->translate(-shape.pivot.x, -shape.pivot.y);
        painter->setOpacity(shape.opacity);
        // A shape gives its centre, while the box wants its top left corner: centre (10, 0) with
        // size 8 × 4 gives the corner (6, -2).
        const QRectF box(shape.centre.x - shape.width / 2, shape.centre.y - shape.height / 2, shape.width,
                         shape.height);
        const QColor colour = colourOf(shape.paint);
        QPainterPath path;
        switch (shape.kind) {
            case ShapeKind::roundedRect: path.addRoundedRect(box, shape.cornerRadius, shape.cornerRadius); break;
            case ShapeKind::ellipse: path.addEllipse(box); break;
            case ShapeKind::capsule: {
                // Half the shorter side rounds the ends into full half circles: a 20 × 6 box gets
                // a radius of 3.
                const qreal radius = std::min(box.width(), box.height()) / 2;
                path.addRoundedRect(box, radius, radius);
                break;
            }
            case ShapeKind::circleOutline: path.addEllipse(box); break;
            case ShapeKind::path: {
                // The points count from the box's top left corner, not from its centre.
                const auto at = [&](std::size_t i) {
                    return box.topLeft() + QPointF(shape.points[i].x, shape.points[i].y);
                };
                // Needs at least one point. Three points make a quadratic curve with one control
                // point, four a cubic with two; another count adds no segment.
                path.moveTo(at(0));
                if (shape.points.size() == 3) path.quadTo(at(1), at(2));
                else if (shape.points.size() == 4) path.cubicTo(at(1), at(2), at(3));
                break;
            }
            case ShapeKind::text: {
                QFont font = painter->font();
                // Qt wants a pixel size above zero, so a size that rounds to 0 is raised to 1.
                font.setPixelSize(qMax(1, qRound(shape.fontSize)));
                font.setBold(true);
                painter->setFont(font);
                painter->setPen(colour);
                painter->drawText(box, Qt::AlignCenter, QString::fromStdString(shape.text));
                // Text is drawn at once and leaves the path empty, so this case undoes the save
                // itself and skips the stroke and fill below. Without the restore its rotation and
                // opacity would carry over to the next shape.
                painter->restore();
                continue;
            }
        }
        // A stroke width above zero means an outline alone; such a shape is not filled as well.
        if (shape.strokeWidth > 0) {
            QPen pen(colour, shape.strokeWidth);
            pen.setCapStyle(shape.kind == ShapeKind::circleOutline ? Qt::FlatCap : Qt::RoundCap);
            painter->strokePath(path, pen);
        } else {
            painter->fillPath(path, colour);
        }
        painter->restore();
    }
}

void CompanionFace::redraw() {
    emit faceChanged();
    updateAnimation();
    update();
}

void CompanionFace::updateAnimation() {
    // Comparing with the running timer keeps it from being restarted on each setter call and
    // limits animatingChanged() to real changes.
    const bool wanted = !paused_ && isVisible() && companion::movesWithTime(faceState());
    if (wanted == frameTimer_.isActive()) return;
    if (wanted) frameTimer_.start();
    else frameTimer_.stop();
    emit animatingChanged();
}

void CompanionFace::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Visibility and scene can change without any setter being called, so the timer is judged
    // again here; otherwise a hidden face would go on asking for repaints.
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) updateAnimation();
}

}  // namespace vorstel

#include "moc_CompanionFace.cpp"
