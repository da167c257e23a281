/*
 * Runs the character's behaviour: typing, pointer movement, presses, notices and passing time
 * become a state from which mood, speech and motion are read. A 50 ms tick polls the focused
 * field, the pointer, the hold and the idle time. Short effects, such as the end of a blink, a hop
 * or a notice, are steps queued by schedule() and run by runDueSteps(). Code that alters state_
 * calls changed() afterwards, which signals only when something shown differs. applyOn() starts
 * and stops the loops and both timers from the stored switch and running_, and attach() and
 * detach() tie all this to its sources.
 */
#include "companion/CompanionModel.h"

#include "companion/CompanionFieldChecks.h"
#include "companion/CompanionNotes.h"
#include "figures/PeriodFigures.h"
#include "shell/CompanionBus.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"

#include <QEvent>
#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <map>

namespace vorstel {

// Watches the pointer over the character's window. Outside the window the desktop may say nothing
// of the pointer (a Wayland session never does), and then the last place it was seen stays: no
// movement, which counts toward sleep.
class WindowPointer final : public QObject {
public:
    // The filter lives as long as this object, so resetting the pointer that owns it is enough to
    // stop watching.
    WindowPointer(QQuickWindow* window, CompanionModel& model) : window_(window), model_(model) {
        window_->installEventFilter(this);
    }
    ~WindowPointer() override {
        // The QPointer is null when the window was destroyed first, and then there is nothing to
        // remove.
        if (window_) window_->removeEventFilter(this);
    }
    QQuickWindow* window() const { return window_; }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::HoverMove:
            case QEvent::Enter: {
                // The cast holds because all four listed event types are delivered as single-point
                // events; a type added to the list must be one too.
                const auto* pointerEvent = static_cast<QSinglePointEvent*>(event);
                model_.setPointer(pointerEvent->scenePosition());
                break;
            }
            default: break;
        }
        // False passes the event on to the window, so watching takes nothing away from it.
        return false;
    }

private:
    QPointer<QQuickWindow> window_;
    CompanionModel& model_;
};

namespace {

constexpr double kSleepAfter = 120;  // seconds without a sign of activity
// One value for the whole process, not one per character.
qreal gAnimationScale = 1;

}  // namespace

const QStringList& CompanionModel::colourNames() {
    static const QStringList names = {QStringLiteral("orange"), QStringLiteral("blue"), QStringLiteral("green"),
                                      QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("ink")};
    return names;
}

qreal CompanionModel::animationScale() { return gAnimationScale; }
void CompanionModel::setAnimationScale(qreal scale) { gAnimationScale = scale; }

CompanionModel::CompanionModel(QObject* parent) : QObject(parent) {
    // Only the interval is set here; applyOn() starts the timer.
    tickTimer_.setInterval(50);
    connect(&tickTimer_, &QTimer::timeout, this, &CompanionModel::tick);
    monotonic_.start();
    stepTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, &CompanionModel::runDueSteps);
}

CompanionModel::CompanionModel(const Dependencies& dependencies, QObject* parent) : CompanionModel(parent) {
    attach(dependencies);
}

CompanionModel::~CompanionModel() { detach(); }

void CompanionModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // The old sources are let go before new ones are attached, otherwise their notices would still
    // arrive here.
    detach();
    services_ = services;
    if (services) {
        Dependencies d;
        d.settings = &services->settings();
        d.clock = &services->clock();
        d.calendar = services->calendar();
        d.bridge = &services->bridge();
        d.bus = services->companionBus();
        // A random seed keeps several characters from blinking in step. Whoever fills Dependencies
        // directly can pass a fixed seed and get repeatable waits.
        d.seed = std::random_device{}();
        d.spelling = spellingFor(services->localeId());
        attach(d);
    }
    emit servicesChanged();
}

void CompanionModel::attach(const Dependencies& d) {
    settings_ = d.settings;
    clock_ = d.clock;
    calendar_ = d.calendar;
    bridge_ = d.bridge;
    bus_ = d.bus;
    random_.seed(d.seed);
    seconds_ = d.seconds;
    spelling_ = d.spelling;
    focus_ = d.focus;
    // Must follow the assignment of seconds_, which now() reads. Starting from the present moment
    // gives a newly attached character its full time before sleep.
    lastActive_ = now();
    lastChange_ = lastActive_;
    if (settings_) {
        // Other keys are dropped at once. The queued call has this object as its context, so Qt
        // discards it if the model is gone by the time it would run.
        settingsToken_ = settings_->subscribe([this](const std::string& key) {
            if (key != kOnKey && key != kColourKey && key != kHintsKey && key != kTyposKey) return;
            // Observers may hear a change made off the main thread.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    applyOn();
                    emit settingsChanged();
                },
                Qt::QueuedConnection);
        });
    }
    if (bridge_)
        bridge_->onChange(this, {StoreProperty::invoices}, [this] {
            refreshOverdue();
            changed();
        });
    if (bus_) {
        connect(bus_, &CompanionBus::cheer, this, &CompanionModel::cheer);
        connect(bus_, &CompanionBus::warn, this, &CompanionModel::warn);
        connect(bus_, &CompanionBus::thinking, this, &CompanionModel::thinking);
    }
    // The overdue count and the hour are filled in before changed() announces the first state.
    refreshOverdue();
    refreshHour();
    applyOn();
    emit settingsChanged();
    changed();
}

void CompanionModel::detach() {
    if (settings_) settings_->unsubscribe(settingsToken_);
    settings_ = nullptr;
    if (bridge_) disconnect(bridge_, nullptr, this, nullptr);
    if (bus_) disconnect(bus_, nullptr, this, nullptr);
    // The blink and yawn loops live only in these steps, so clearing them ends both. loopsStarted_
    // has to be cleared too, or startLoops() would refuse to start them after the next attach().
    steps_.clear();
    stepTimer_.stop();
    loopsStarted_ = false;
}

// An injected clock replaces the monotonic one. Due times, idle time, typing pauses and holds all
// use this one source, in seconds.
double CompanionModel::now() const { return seconds_ ? seconds_() : monotonic_.elapsed() / 1000.0; }

// ---- inputs ----

void CompanionModel::setAwake(bool awake) {
    if (awake == state_.awake) return;
    state_.awake = awake;
    // Attention shows: a big hop once the drawer has slid in.
    if (awake) schedule(0.22, [this] { jump(true); });
    emit inputsChanged();
    changed();
}

void CompanionModel::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    emit inputsChanged();
}

void CompanionModel::setFloating(bool floating) {
    if (floating == state_.floating) return;
    state_.floating = floating;
    emit inputsChanged();
    changed();
}

void CompanionModel::setWalking(bool walking) {
    if (walking == walking_) return;
    walking_ = walking;
    emit inputsChanged();
}

void CompanionModel::setLean(qreal lean) {
    if (lean == lean_) return;
    lean_ = lean;
    emit inputsChanged();
}

void CompanionModel::setFacing(qreal facing) {
    if (facing == facing_) return;
    facing_ = facing;
    emit inputsChanged();
}

void CompanionModel::setSpeed(qreal speed) {
    if (speed == speed_) return;
    speed_ = speed;
    emit inputsChanged();
}

QString CompanionModel::standing() const { return QString::fromUtf8(companion::poseName(pose_).data()); }

void CompanionModel::setStanding(const QString& pose) {
    const auto named = companion::poseNamed(pose.toStdString());
    if (!named || *named == pose_) return;
    pose_ = *named;
    emit inputsChanged();
}

void CompanionModel::setFollowing(bool following) {
    if (following == following_) return;
    following_ = following;
    emit followingChanged();
}

QQuickWindow* CompanionModel::window() const { return pointerWatch_ ? pointerWatch_->window() : nullptr; }

void CompanionModel::setWindow(QQuickWindow* window) {
    if (window == this->window()) return;
    // The old watcher goes first, which takes its filter off the previous window.
    pointerWatch_.reset();
    ownFocus_.reset();
    if (window) {
        pointerWatch_ = std::make_unique<WindowPointer>(window, *this);
        ownFocus_ = std::make_unique<WindowFocusProbe>(window);
    } else {
        // With no window and no pointer, the next tick turns the eyes back to the middle.
        pointer_.reset();
    }
    emit inputsChanged();
}

void CompanionModel::setFaceFrame(const QRectF& frame) {
    if (frame == faceFrame_) return;
    faceFrame_ = frame;
    emit inputsChanged();
}

void CompanionModel::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    applyOn();
    emit inputsChanged();
}

void CompanionModel::applyOn() {
    if (!on()) {
        // Switched off: no loop, no pending step, no tick; switched on again it starts afresh.
        steps_.clear();
        editStep_.reset();
        loopsStarted_ = false;
        tickTimer_.stop();
        stepTimer_.stop();
        forgetMoment();
        return;
    }
    // The loops are queued even when running_ is false. Their steps then wait in the list, and
    // those that fell due meanwhile run soon after the timers start.
    startLoops();
    if (running_) {
        // The tick has to start first: armStepTimer() checks that it is active and would otherwise
        // leave the step timer stopped.
        tickTimer_.start();
        armStepTimer();
    } else {
        tickTimer_.stop();
        stepTimer_.stop();
    }
}

void CompanionModel::forgetMoment() {
    // What the cancelled steps would have ended (a notice's line, a reaction, a blink, a yawn, a
    // hop) and the thinking whose end it no longer hears: left in place they would stay for good
    // once the character is switched on again.
    state_.line.reset();
    state_.cheering = false;
    state_.warned = false;
    state_.thinking = false;
    state_.edit.reset();
    state_.held = false;
    blink_ = false;
    yawn_ = false;
    longHeld_ = false;
    pressAt_.reset();
    drag_ = {};
    hop_ = 0;
    squash_ = {1, 1};
    hopMs_ = 0;
    squashMs_ = 0;
    emit motionChanged();
    changed();
}

void CompanionModel::componentComplete() {
    completed_ = true;
    // The sidebar's character greets the person with a small hop when it first shows.
    if (compact_) jump(false);
}

// ---- settings ----

bool CompanionModel::on() const { return !settings_ || settings_->boolValue(kOnKey).value_or(true); }

QString CompanionModel::colour() const {
    if (!settings_) return QStringLiteral("orange");
    return QString::fromStdString(settings_->textValue(kColourKey).value_or("orange"));
}

void CompanionModel::setColour(const QString& name) {
    if (!settings_) return;
    // "Blue" is stored as "blue". settingsChanged() is not emitted here but by the settings
    // observer set up in attach().
    settings_->setText(kColourKey, name.toLower().toStdString());
}

// Without settings, or with the key unset, the answer is yes, as it is for on() and typos().
bool CompanionModel::hints() const { return !settings_ || settings_->boolValue(kHintsKey).value_or(true); }
bool CompanionModel::typos() const { return !settings_ || settings_->boolValue(kTyposKey).value_or(true); }

void CompanionModel::hide() {
    if (settings_) settings_->setBool(kOnKey, false);
}

const companion::SpellChecker* CompanionModel::spellingFor(const std::string& localeId) {
    // Loading a dictionary takes a moment; every character of the process shares one per locale.
    static std::map<std::string, std::unique_ptr<companion::SpellChecker>> checkers;
    // The static map owns the checkers and no entry is removed, so the raw pointer handed out
    // stays valid after this call.
    auto found = checkers.find(localeId);
    if (found == checkers.end()) found = checkers.emplace(localeId, companion::makeHunspellChecker(localeId)).first;
    return found->second.get();
}

QString CompanionModel::typoBefore(int position, const QString& text) const {
    // A caret outside the text gives an empty string, which watchText() reads as no typo.
    if (!typos() || !spelling_ || position < 0 || position > text.size()) return {};
    // Only the word before the caret is looked at: it is handed over from just after the last
    // space, line feed or surrogate before it (each of which ends a word), not with the whole text,
    // which may be megabytes long.
    qsizetype from = position - 1;
    // The walk starts one character before the caret and tests the one before that, so a space
    // just typed does not stop it. For "teh " with the caret at 4, from goes from 3 to 0 and the
    // tail is "teh ", including the space that ended the word.
    while (from > 0) {
        const QChar before = text.at(from - 1);
        if (before == u' ' || before == u'\n' || before.isSurrogate()) break;
        --from;
    }
    // A caret at 0 makes from -1; raised to 0, it gives an empty tail.
    from = std::max<qsizetype>(from, 0);
    const QString tail = text.mid(from, position - from);
    const auto word = companion::misspelledWord(std::size_t(position - from), tail.toStdString(), spelling_);
    return word ? QString::fromStdString(*word) : QString();
}

QString CompanionModel::fieldHint() const { return QString::fromStdString(state_.fieldHint.value_or("")); }
QString CompanionModel::fieldIssue() const { return QString::fromStdString(state_.fieldIssue.value_or("")); }

// ---- what it shows ----

companion::Mood CompanionModel::mood() const { return companion::moodOf(state_); }

QString CompanionModel::moodName() const { return QString::fromUtf8(companion::moodName(mood()).data()); }

QString CompanionModel::speech() const { return QString::fromStdString(companion::speechOf(state_).text); }

bool CompanionModel::spoken() const { return companion::speechOf(state_).spoken; }

void CompanionModel::changed() {
    // Announced only when something shown differs, so a quiet character costs its bindings nothing.
    const Shown shown{mood(),
                      companion::speechOf(state_).text,
                      spoken(),
                      blink_,
                      yawn_,
                      state_.asleep,
                      state_.hovering,
                      state_.held,
                      state_.overdueInvoices};
    if (shown == shown_) return;
    // Stored before the signal, so a listener that leads back into changed() compares with the new
    // state and does not announce it twice.
    shown_ = shown;
    emit stateChanged();
}

void CompanionModel::refreshOverdue() {
    if (!bridge_) return;
    state_.overdueInvoices = static_cast<int>(PeriodFigures(bridge_->store()).overdueInvoices().size());
    // Restarts the minute that tick() waits before counting again, also when a change of the books
    // caused this count.
    overdueCheckedAt_ = now();
}

void CompanionModel::refreshHour() {
    if (!calendar_ || !clock_) return;
    state_.hour = calendar_->components(clock_->now()).hour;
}

// ---- delayed steps ----

int CompanionModel::schedule(double seconds, std::function<void()> step) {
    // While the character is switched off nothing is queued, so a step cannot outlive the clearing
    // in applyOn().
    if (!on()) return 0;
    const int id = nextStep_++;
    steps_.push_back({id, now() + seconds, std::move(step)});
    armStepTimer();
    return id;
}

void CompanionModel::cancel(int step) {
    // An id whose step has already run matches nothing, so a late cancel changes nothing.
    std::erase_if(steps_, [step](const Step& s) { return s.id == step; });
}

void CompanionModel::runDueSteps() {
    // A step may schedule others or cancel one; take the due ones out first, earliest first.
    for (;;) {
        // Read anew on each pass, since a step takes time and may queue another that is due by
        // now.
        const double current = now();
        auto next =
            std::min_element(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) { return a.due < b.due; });
        if (next == steps_.end() || next->due > current) break;
        // Moved out and erased before it runs: the step may add to or remove from steps_, which
        // would invalidate the iterator.
        auto run = std::move(next->run);
        steps_.erase(next);
        run();
    }
    armStepTimer();
}

void CompanionModel::armStepTimer() {
    // Waiting steps are kept, only the timer stops; applyOn() arms it again once the character
    // runs.
    if (!running_ || steps_.empty() || !tickTimer_.isActive()) {
        stepTimer_.stop();
        return;
    }
    double soonest = steps_.front().due;
    for (const Step& s : steps_) soonest = std::min(soonest, s.due);
    soonest -= now();
    // Rounded up so that the timer does not fire before the step is due: 0.0801 s becomes 81 ms.
    // An overdue step gives a negative wait, which is raised to 0.
    stepTimer_.start(std::max(0, static_cast<int>(std::ceil(soonest * 1000))));
}

// Draws a whole number of nanoseconds with both ends included, then converts: 2'500'000'000 gives
// 2.5 s.
double CompanionModel::randomSeconds(std::int64_t fromNs, std::int64_t toNs) {
    std::uniform_int_distribution<std::int64_t> wait(fromNs, toNs);
    return static_cast<double>(wait(random_)) / 1e9;
}

void CompanionModel::startLoops() {
    // applyOn() comes here on each change of a watched setting; the flag keeps a second pair of
    // loops from running beside the first.
    if (loopsStarted_) return;
    loopsStarted_ = true;
    blinkLoop();
    yawnLoop();
}

void CompanionModel::blinkLoop() {
    // The next blink is queued only when this one has ended, 0.13 s after it began, so the loop
    // has one step pending at a time.
    schedule(randomSeconds(2'500'000'000, 5'000'000'000), [this] {
        blink_ = true;
        changed();
        schedule(0.13, [this] {
            blink_ = false;
            changed();
            blinkLoop();
        });
    });
}

void CompanionModel::yawnLoop() {
    schedule(randomSeconds(30'000'000'000, 60'000'000'000), [this] {
        // A yawn that falls due at such a moment is skipped, not postponed: a new wait of 30 to 60
        // seconds begins.
        if (state_.thinking || state_.cheering || state_.asleep) {
            yawnLoop();
            return;
        }
        yawn_ = true;
        changed();
        schedule(1.4, [this] {
            yawn_ = false;
            changed();
            yawnLoop();
        });
    });
}

// ---- motion ----

void CompanionModel::setSquash(QPointF squash, int ms) {
    // Target and duration are both set before the signal, so a listener reads a matching pair.
    squash_ = squash;
    squashMs_ = ms;
    emit motionChanged();
}

void CompanionModel::setHop(qreal hop, int ms) {
    hop_ = hop;
    hopMs_ = ms;
    emit motionChanged();
}

void CompanionModel::jump(bool big) {
    const qreal height = big ? -9 : -5;
    // Times count from this call: the crouch takes 80 ms, the rise runs from 0.08 to 0.22 s, the
    // fall from 0.26 to 0.38 s, and then the shape settles over 300 ms. A change to one duration
    // has to be matched in the delays after it.
    setSquash({1.15, 0.82}, 80);
    schedule(0.08, [this, height] {
        // Written directly instead of through setSquash(), so the one signal from setHop() covers
        // both changes.
        squash_ = {0.9, 1.14};
        squashMs_ = 140;
        setHop(height, 140);
    });
    schedule(0.26, [this] { setHop(0, 120); });
    schedule(0.38, [this] { setSquash({1, 1}, 300); });
}

void CompanionModel::wake() {
    // Counts as activity even when the character is already awake, which pushes sleep back by the
    // full time.
    lastActive_ = now();
    if (state_.asleep) {
        state_.asleep = false;
        changed();
    }
}

void CompanionModel::react(const QString& name, double seconds) {
    if (const auto reaction = companion::moodNamed(name.toStdString())) react(*reaction, seconds);
}

void CompanionModel::react(companion::Mood reaction, double seconds) {
    state_.edit = reaction;
    // The older reaction's end must not clear the newer one: a key typed 1 s into a 1.2 s reaction
    // would otherwise lose its face after 0.2 s.
    if (editStep_) cancel(*editStep_);
    editStep_ = schedule(seconds, [this, reaction] {
        // This step has already left the list, so its id is forgotten before a later react() could
        // try to cancel it.
        editStep_.reset();
        state_.edit.reset();
        changed();
        // The person has stopped typing for the reaction's length: a small hop.
        if (reaction == companion::Mood::typing) jump(false);
    });
    changed();
}

// ---- the typing watcher ----

std::optional<std::string> CompanionModel::noteFor(const FocusedField& field) const {
    if (!bridge_) return std::nullopt;
    const AccountingStore& store = bridge_->store();
    // watchText() asks for a note once per typing pause, so the names are not copied on each tick.
    std::vector<std::string> names;
    names.reserve(store.people().size());
    for (const Person& person : store.people()) names.push_back(person.displayName);
    const companion::BookMoney money{store.currencyCode(), store.moneySign(), store.localeId()};
    return companion::note(field.text.toStdString(), field.label.toStdString(), names, store.activeTransactions(),
                           money);
}

void CompanionModel::watchText() {
    using companion::Mood;
    // An injected probe takes precedence over the one made for the window.
    FocusProbe* probe = focus_ ? focus_ : ownFocus_.get();
    const auto field = probe ? probe->field() : std::nullopt;
    if (!field) {
        // Focus left every field: what was said about the last one goes, and the next is new.
        watching_.clear();
        state_.fieldHint.reset();
        state_.fieldIssue.reset();
        return;
    }
    if (watching_.data() != field->identity) {
        // A new field: a hint when it is empty, and no note or check until its text changes.
        watching_ = field->identity;
        checked_ = true;
        noted_ = true;
        state_.fieldIssue.reset();
        state_.fieldHint.reset();
        if (field->length == 0 && hints() && !field->secure)
            state_.fieldHint = companion::hint(field->label.toStdString());
        // The length found now is the baseline. Without it, text already in the field would look
        // like a paste on the next tick.
        lastLen_ = field->length;
        lastSel_ = field->selectionLength;
        return;
    }
    if (field->length == lastLen_) {
        // A pause: the note after 0.3 s, the check after 1 s, each asked once.
        const double elapsed = now() - lastChange_;
        if (!noted_ && elapsed > 0.3) {
            // Marked as asked whether or not something is said, so the books are not searched
            // again on every tick of the same pause.
            noted_ = true;
            if (hints() && !field->secure)
                if (auto said = noteFor(*field)) state_.fieldHint = std::move(said);
        }
        if (!checked_ && elapsed > 1) {
            checked_ = true;
            if (hints() && !field->secure)
                if (auto said = companion::issue(field->text.toStdString(), field->label.toStdString()))
                    state_.fieldIssue = std::move(said);
        }
        // A selection that keeps its size does not renew the face, and a reaction still showing is
        // not replaced.
        if (field->selectionLength > 0 && field->selectionLength != lastSel_ && !state_.edit)
            react(Mood::selecting, 1.6);
        lastLen_ = field->length;
        lastSel_ = field->selectionLength;
        return;
    }
    // The difference since the last tick may cover several keys: going from 10 to 13 characters
    // gives 3, which still counts as typing. Five or more at once are taken as a paste.
    const int delta = field->length - lastLen_;
    // Restarts the pause and clears both flags, so the note and the check are asked again once the
    // typing rests.
    lastChange_ = now();
    checked_ = false;
    noted_ = false;
    state_.fieldHint.reset();
    state_.fieldIssue.reset();
    wake();
    // Only a single added character is checked, as it may have just ended a word. The text of a
    // secure field is not handed to the checker.
    const QString typo = delta == 1 && !field->secure ? typoBefore(field->caret, field->text) : QString();
    if (!typo.isEmpty()) {
        state_.typo = typo.toStdString();
        react(Mood::typo, 3.5);
    } else if (state_.edit == Mood::typo) {
        // The typo face stays through further typing; only a deletion ends it.
        if (delta < 0) react(Mood::deleting, 1.2);
    } else if (delta < 0) {
        react(Mood::deleting, 1.2);
    } else if (delta <= 4) {
        react(Mood::typing, 1.2);
    } else {
        react(Mood::pasting, 1.8);
        jump(true);
    }
    lastLen_ = field->length;
    lastSel_ = field->selectionLength;
}

// ---- the tick ----

void CompanionModel::setPointer(std::optional<QPointF> position) { pointer_ = position; }

void CompanionModel::tick() {
    // Comes before the idle check, because typing calls wake() and moves lastActive_. The time is
    // read after it, so it is not earlier than that mark.
    watchText();
    const double current = now();
    refreshHour();
    // Overdue invoices fall due with time too, not only with a change of the books.
    if (current - overdueCheckedAt_ >= 60) refreshOverdue();

    const std::optional<QPointF> pointer = pointer_;
    // Movement is the sum over both axes and must exceed 2 points: from (100, 100) to (101, 101)
    // is rest, to (102, 101) is movement. lastMouse_ changes only on a counted movement, so a slow
    // drift adds up until it counts.
    const bool moved =
        pointer &&
        (!lastMouse_ || std::abs(pointer->x() - lastMouse_->x()) + std::abs(pointer->y() - lastMouse_->y()) > 2);
    if (moved) {
        lastMouse_ = pointer;
        if (state_.asleep) {
            wake();
            jump(false);
        } else {
            lastActive_ = current;
        }
    } else if (!state_.asleep && !state_.thinking && current - lastActive_ > kSleepAfter) {
        // Not reached while thinking, so a long wait does not put the character to sleep.
        state_.asleep = true;
    }

    // The eyes: up to 2 points toward the pointer, the full 2 at 120 points' distance.
    if (!window() && !pointer) {
        // Tested first so that lookChanged() is sent once when the eyes return, not on every tick.
        if (!look_.isNull()) {
            look_ = {};
            emit lookChanged();
        }
    } else if (!state_.asleep && pointer) {
        const double dx = pointer->x() - faceFrame_.center().x();
        const double dy = pointer->y() - faceFrame_.center().y();
        // At least 1, so a pointer exactly on the face's centre does not divide by zero.
        const double d = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
        // With the pointer 60 points to the right, m is 1 and the target is (1, 0); at 240 points
        // m stays at 2 and the target is (2, 0).
        const double m = 2 * std::min(d / 120, 1.0);
        const QPointF target(m * dx / d, m * dy / d);
        // Shifts of 0.05 or less on both axes are dropped, which spares the bindings tiny updates.
        if (std::abs(target.x() - look_.x()) > 0.05 || std::abs(target.y() - look_.y()) > 0.05) {
            look_ = target;
            emit lookChanged();
        }
    }

    // Presses that have lasted a second without moving more than 10 points become a hold.
    if (pressAt_ && !state_.held && !pressTooFar_ && current - pressSince_ >= 1.0) {
        // The drag is measured from where the press began. carried_ starts false, so a hold let go
        // without moving switches following.
        state_.held = true;
        longHeld_ = true;
        carried_ = false;
        holdFrom_ = *pressAt_;
    }
    // Steps run from here as well as from the step timer, so a jump of an injected clock is
    // noticed at the next tick.
    runDueSteps();
    changed();
}

// ---- notices ----

void CompanionModel::cheer(bool hasLine, const QString& line) {
    if (!hasLine || !on()) return;
    wake();
    jump(true);
    state_.cheering = true;
    state_.line = line.toStdString();
    // The first cheer's clearing also clears a newer one's line: notices never cancel each other.
    schedule(6, [this] {
        state_.cheering = false;
        state_.line.reset();
        changed();
    });
    changed();
}

void CompanionModel::warn(bool hasLine, const QString& line) {
    if (!hasLine || !on()) return;
    wake();
    state_.warned = true;
    state_.line = line.toStdString();
    // Cheers and warnings share one line. A warning 2 s after a cheer loses its text when the
    // cheer's 6 s end, 4 s into the warning, while warned lasts its full 5 s.
    schedule(5, [this] {
        state_.warned = false;
        state_.line.reset();
        changed();
    });
    changed();
}

void CompanionModel::thinking(bool on) {
    // The parameter hides the method of the same name, hence this->.
    if (!this->on()) return;
    wake();
    state_.thinking = on;
    // Only the end of thinking gets a hop; the start shows in the mood alone.
    if (!on) jump(false);
    changed();
}

// ---- gestures ----

void CompanionModel::setHovering(bool inside) {
    if (inside == state_.hovering) return;
    state_.hovering = inside;
    if (inside && !state_.awake) jump(false);
    changed();
}

void CompanionModel::tap() {
    // The click that ends a long press is no tap.
    if (longHeld_) return;
    jump(false);
    // In the compact form the signal waits until the hop is under way. If the character is
    // switched off in those 0.2 s, the step is dropped and tapped() is not sent.
    if (compact_) schedule(0.2, [this] { emit tapped(); });
    else emit tapped();
}

void CompanionModel::press(const QPointF& at) {
    // Only recorded here; tick() decides from the place and the time whether the press becomes a
    // hold.
    pressAt_ = at;
    pressSince_ = now();
    pressTooFar_ = false;
}

void CompanionModel::move(const QPointF& to) {
    if (!pressAt_) return;
    if (!state_.held) {
        // Once set, this lasts for the rest of the press, even if the pointer comes back. The
        // distance is a straight line: an offset of (6, 8) is exactly 10 and still passes as
        // resting.
        if (std::hypot(to.x() - pressAt_->x(), to.y() - pressAt_->y()) > 10) pressTooFar_ = true;
        return;
    }
    drag_ = to - holdFrom_;
    // Past 8 points the hold is a carry and remains one, even when brought back to its start.
    if (std::hypot(drag_.x(), drag_.y()) > 8) carried_ = true;
    emit motionChanged();
}

void CompanionModel::release() {
    // Without this the next tick would find a press older than a second with held false again, and
    // would start the hold anew.
    pressAt_.reset();
    if (state_.held) endHold();
}

void CompanionModel::cancelPress() { release(); }

void CompanionModel::endHold() {
    state_.held = false;
    drag_ = {};
    emit motionChanged();
    // A hold that stayed in place switches following and ends with a big hop; a carry leaves
    // following alone and ends with a small one.
    if (!carried_) setFollowing(!following_);
    jump(!carried_);
    // Stays set for 0.3 s after the release, so that tap() still finds it when the click of this
    // same press arrives.
    schedule(0.3, [this] { longHeld_ = false; });
    changed();
}

}  // namespace vorstel

#include "moc_CompanionModel.cpp"
