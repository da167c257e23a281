/*
 * Turns elapsed time and what a probe reports about the focused field into a position, a pose and
 * a few published values. tick() counts the steps due, asks the probe once for the field's place
 * and its text length, lets target() pick the standing point, and feeds that same answer to step()
 * for each of them. step() alone moves the character, and without a target it only clears
 * atField_. Position has its own signal; walking, lean, facing, speed and pose share walkChanged,
 * sent at most once a step.
 */
#include "companion/WalkerModel.h"

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

constexpr double kStepsPerSecond = 60;
// After a long stall (a suspended machine) the walker does not replay every missed step.
constexpr long long kMostStepsAtOnce = 60;

}  // namespace

WalkerModel::WalkerModel(QObject* parent) : QObject(parent) {
    monotonic_.start();
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WalkerModel::tick);
}

// The probe is not owned and must outlive the model. The timer is set up here too, but it stays
// stopped until setRunning(true), so tick() can be called by hand.
WalkerModel::WalkerModel(FocusProbe* probe, std::function<double()> seconds, QObject* parent) : WalkerModel(parent) {
    probe_ = probe;
    seconds_ = std::move(seconds);
}

WalkerModel::~WalkerModel() = default;

double WalkerModel::now() const { return seconds_ ? seconds_() : monotonic_.elapsed() / 1000.0; }

void WalkerModel::setOverlay(QQuickItem* overlay) {
    if (overlay == overlay_) return;
    overlay_ = overlay;
    emit overlayChanged();
}

void WalkerModel::setRunning(bool running) {
    if (running == timer_.isActive()) return;
    if (running) timer_.start();
    else timer_.stop();
    // The count of steps starts again when it runs again.
    since_.reset();
    emit runningChanged();
}

void WalkerModel::setAtField(bool atField) {
    if (atField == atField_) return;
    atField_ = atField;
    emit atFieldChanged();
}

QString WalkerModel::poseName() const { return QString::fromUtf8(companion::poseName(pose_).data()); }

FocusProbe* WalkerModel::probe() {
    if (probe_) return probe_;
    QQuickWindow* window = overlay_ ? overlay_->window() : nullptr;
    if (!window) return nullptr;
    // The window is compared through a QPointer, which turns null when the window dies, so a new
    // window at the same address still gets a new probe.
    if (!ownProbe_ || ownProbeWindow_ != window) {
        ownProbe_ = std::make_unique<WindowFocusProbe>(window);
        ownProbeWindow_ = window;
    }
    return ownProbe_.get();
}

std::optional<QPointF> WalkerModel::target(const std::optional<FieldSight>& field, QSizeF content) {
    if (!field || !field->inWindow) return std::nullopt;
    const QRectF& r = field->rect;
    // Written as negated comparisons so that a NaN size is refused as well.
    if (!(r.width() > 20) || !(r.height() > 8)) return std::nullopt;
    if (!field->shown.intersects(QRectF(QPointF(0, 0), content))) return std::nullopt;
    // A field at left 100, top 200 and 300 wide gives (100 + 255, 200 - 31) = (355, 169).
    return QPointF(r.left() + 0.85 * r.width(), r.top() - 31);
}

void WalkerModel::tick() {
    const double current = now();
    if (!since_) {
        since_ = current;
        taken_ = 0;
    }
    // One step for every 1/60 s since the first tick (which takes the first).
    const auto due = static_cast<long long>(std::floor((current - *since_) * kStepsPerSecond)) + 1 - taken_;
    // A tick may come too early: 16 ms after the first one, floor(0.96) + 1 - 1 = 0 steps are due.
    // At 55 ms it is floor(3.3) + 1 - 1 = 3.
    if (due <= 0) return;
    // Counts all due steps, including those the cap or a missing window leaves out. They are
    // dropped for good and not made up on later ticks.
    taken_ += due;
    FocusProbe* looking = probe();
    if (!looking || !looking->hasWindow()) return;
    const QSizeF content = overlay_ ? overlay_->size() : QSizeF();
    const auto at = target(looking->sight(overlay_), content);
    const auto field = looking->field();
    const int length = field ? field->length : -1;
    for (long long i = 0; i < std::min(due, kMostStepsAtOnce); ++i) step(at, content.height(), length);
}

void WalkerModel::step(const std::optional<QPointF>& target, qreal contentHeight, int textLength) {
    if (!target) {
        // Hidden where it stands, in the pose it had.
        setAtField(false);
        return;
    }
    if (!atField_) {
        // It enters near the bottom-left corner and walks from there.
        setAtField(true);
        pos_ = QPointF(40, contentHeight - 150);
    }
    // dx and dy are this step's move, not the distance left. The 0.5 limit on dist below therefore
    // means about 4.2 points still to go (0.5 / 0.12).
    const double dx = (target->x() - pos_.x()) * 0.12;
    const double dy = (target->y() - pos_.y()) * 0.12;
    pos_ += QPointF(dx, dy);
    emit posChanged();

    bool changed = false;
    const auto update = [&changed](auto& field, auto value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    const double dist = std::sqrt(dx * dx + dy * dy);
    update(walking_, dist > 0.5);
    // Only a change of length counts as typing; text replaced by as many characters leaves the
    // pose alone.
    if (textLength != lastLen_) {
        lastLen_ = textLength;
        still_ = 0;
    }
    companion::Pose pose = companion::Pose::walk;
    if (dist > 0.5) {
        still_ = 0;
    } else {
        ++still_;
        // still_ counts steps at 60 a second: 90 steps are 1.5 s, 480 are 8 s. The 91st still step
        // is the first to wave, the 481st the first to sit.
        pose = still_ <= 90 ? companion::Pose::stand : still_ <= 480 ? companion::Pose::wave : companion::Pose::sit;
    }
    update(pose_, pose);
    // Rounded to halves so that small differences do not emit: 1.3 becomes round(2.6) / 2 = 1.5.
    update(speed_, std::round(2 * dist) / 2);
    // Only a clear sideways step turns it.
    if (std::abs(dx) > 0.4 && (dx > 0) != (facing_ > 0)) update(facing_, dx > 0 ? 1.0 : -1.0);
    const double lean = std::clamp(2 * dx, -8.0, 8.0);
    // Small changes are held back, so a character that has stopped can keep a lean of up to 0.5.
    if (std::abs(lean - lean_) > 0.5) update(lean_, lean);
    if (changed) emit walkChanged();
}

}  // namespace vorstel

#include "moc_WalkerModel.cpp"
