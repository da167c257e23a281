/*
 * Paints an animated orb by asking the pipeline for a frame at the current pace and drawing it in
 * greys chosen for the theme. Changes of speed, pause, size, visibility, window and the
 * reduce-motion switch lead to updateRunning, which decides whether the ticker runs. A tick only
 * requests a repaint: the pose is worked out from the clock at paint time, so missed ticks skip
 * poses without slowing the motion.
 */
#include "controls/ThinkingOrbCanvas.h"

#include "controls/OrbClock.h"
#include "controls/ReduceMotion.h"

#include <QAbstractAnimation>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QQuickWindow>
#include <cmath>

namespace vorstel {
namespace {

// An endless animation whose every tick asks the orb for a repaint: it rides the window's animation
// driver, so the orb redraws once per frame of the window.
class OrbTicker : public QAbstractAnimation {
public:
    explicit OrbTicker(QQuickItem* item) : item_(item) {}
    // A duration of -1 is undefined to Qt, so the animation runs until it is stopped.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { item_->update(); }

private:
    // Not owned: the canvas owns this ticker and passes itself in.
    QQuickItem* item_;
};

}  // namespace

ThinkingOrbCanvas::ThinkingOrbCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent), ticker_(std::make_unique<OrbTicker>(this)) {
    setAntialiasing(true);
    setOpaquePainting(false);
    // The desktop's colours are dark when its window colour is.
    systemDark_ = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    // The switch also feeds into pace(), so a repaint is asked for even if the ticker's state
    // stays the same.
    connect(ReduceMotion::instance(), &ReduceMotion::changed, this, [this] {
        updateRunning();
        update();
    });
}

// Stopped while the item is still whole, because a tick calls update() on it.
ThinkingOrbCanvas::~ThinkingOrbCanvas() { ticker_->stop(); }

void ThinkingOrbCanvas::setOrbState(const QString& state) {
    if (state == orbState_) return;
    orbState_ = state;
    // Unknown text falls back to Working here, while orbState_ keeps the text as given.
    state_ = orb::orbStateFromRawValue(state.toStdString()).value_or(orb::OrbState::Working);
    emit orbStateChanged();
    update();
}

void ThinkingOrbCanvas::setSpeed(double speed) {
    if (speed == speed_) return;
    speed_ = speed;
    emit speedChanged();
    updateRunning();
    update();
}

void ThinkingOrbCanvas::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    emit pausedChanged();
    updateRunning();
}

void ThinkingOrbCanvas::setTheme(const QString& theme) {
    if (theme == theme_) return;
    theme_ = theme;
    emit themeChanged();
    update();
}

void ThinkingOrbCanvas::setSystemDark(bool dark) {
    if (dark == systemDark_) return;
    systemDark_ = dark;
    emit themeChanged();
    update();
}

QString ThinkingOrbCanvas::label() const { return QString::fromStdString(std::string(orb::orbStateLabel(state_))); }

bool ThinkingOrbCanvas::isInline() const { return orb::orbIsInline(side()); }

double ThinkingOrbCanvas::side() const { return std::min(width(), height()); }

double ThinkingOrbCanvas::pace() const {
    const double now = OrbClock::now();
    // Before the first appearance startTime_ is -1, and the raw clock reading is used instead.
    const double seconds = startTime_ < 0 ? now : now - startTime_;
    const orb::OrbPreset preset = orb::resolvePreset(orb::orbStateMode(state_), isInline());
    return orb::orbElapsedPace(preset, seconds, speed_, ReduceMotion::instance()->on());
}

orb::OrbFrame ThinkingOrbCanvas::currentFrame() const { return orb::orbComputeFrame(state_, side(), pace()); }

QImage ThinkingOrbCanvas::render() const {
    // Rounded up so a fractional edge fits (20.4 becomes 21), and at least 1 because a QImage
    // without pixels is null and cannot be painted on.
    QImage image(std::max(1, static_cast<int>(std::ceil(width()))), std::max(1, static_cast<int>(std::ceil(height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void ThinkingOrbCanvas::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    draw(*painter);
}

void ThinkingOrbCanvas::draw(QPainter& painter) const {
    const double s = side();
    // Written as a negation so that a NaN side is turned away along with zero and negative ones.
    if (!(s > 0)) return;
    const orb::OrbFrame frame = currentFrame();
    const bool dark =
        orb::orbIsDark(orb::orbThemeFromName(theme_.toStdString()).value_or(orb::OrbTheme::Auto), systemDark_);
    // One level fills red, green and blue, which gives a grey. Opacity is clamped because QColor
    // rejects an alpha outside 0 to 1.
    const auto ink = [dark](double white, double opacity) {
        const double level = orb::orbInkLevel(white, dark);
        return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level),
                                static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    };
    painter.save();
    // Centres the square: a 100 by 60 item has side 60, so the drawing moves 20 right and 0 down.
    painter.translate((width() - s) / 2, (height() - s) / 2);
    for (const orb::OrbLine& line : frame.lines) {
        QPen pen(ink(line.white, line.a));
        pen.setWidthF(line.w);
        painter.setPen(pen);
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
    // Otherwise the dots would be outlined with the last line's pen.
    painter.setPen(Qt::NoPen);
    for (const orb::OrbDot& dot : frame.dots) {
        painter.setBrush(ink(dot.white, dot.a));
        painter.drawEllipse(QPointF(dot.x, dot.y), dot.r, dot.r);
    }
    painter.restore();
}

void ThinkingOrbCanvas::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // updateRunning refuses to run before completion, so the window and the properties set while
    // loading are taken up here.
    watchWindow(window());
    updateRunning();
}

void ThinkingOrbCanvas::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // The change data is a union, and its window member is meaningful only for a scene change.
    if (change == ItemSceneChange) watchWindow(value.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) updateRunning();
}

void ThinkingOrbCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    // Computed from the old rectangle because isInline() reads the item's current size.
    const bool wasInline = orb::orbIsInline(std::min(oldGeometry.width(), oldGeometry.height()));
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (wasInline != isInline()) emit isInlineChanged();
    updateRunning();
}

void ThinkingOrbCanvas::watchWindow(QQuickWindow* window) {
    if (window_ == window) return;
    // Drops the old window's connections, so a window the orb has left no longer triggers its
    // checks.
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (window_) connect(window_, &QWindow::visibilityChanged, this, &ThinkingOrbCanvas::updateRunning);
}

void ThinkingOrbCanvas::updateRunning() {
    // An item can count as visible while its window is hidden or minimized, so the window is
    // checked separately.
    const bool shown = isComponentComplete() && isVisible() && window_ && window_->isVisible() &&
                       window_->visibility() != QWindow::Minimized;
    // The clock starts when the orb first appears.
    if (shown && startTime_ < 0) startTime_ = OrbClock::now();
    const bool run =
        shown && !paused_ && !ReduceMotion::instance()->on() && side() > 0 && speed_ != 0 && std::isfinite(speed_);
    // Callers may ask as often as they like: the ticker and the signal react only when the answer
    // flips.
    if (run == running_) return;
    running_ = run;
    if (run) ticker_->start();
    else ticker_->stop();
    emit runningChanged();
}

}  // namespace vorstel

#include "moc_ThinkingOrbCanvas.cpp"
