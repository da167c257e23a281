#pragma once
// CompanionModel: one companion character's state and behaviour, for the sidebar's "Ask Vorstel"
// entry, the top of the assistant drawer, and later the walker. It keeps the notices (cheer, warn,
// thinking), the short reactions, sleep and wake, the eyes' look toward the pointer, the hop and
// squash keyframes, the blink and yawn loops and the gestures (tap, hover, the long press that
// switches following mode, the colour menu); the mood and lines come from companion/CompanionMood.
//
// The hour comes from the injected Clock and Calendar; the character's own timing (steps, sleep,
// the long press) from an injected source of seconds, by default the process's monotonic timer, and
// chance from a seeded random source: tests drive the character by moving fake seconds and calling
// tick(). Every delayed step (a hop's keyframes, the
// end of a notice or a reaction, the loops' waits) belongs to this object and dies with it: closing
// the drawer or hiding the sidebar mid-hop leaves nothing behind that could write into it. In the
// window a 50 ms timer calls tick() while `running`, and a one-shot timer runs each step on time.
//
// Main thread only.

#include "companion/CompanionMood.h"
#include "companion/FocusProbe.h"
#include "companion/SpellChecker.h"
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "shell/ScreenServices.h"

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vorstel {

class CompanionBus;
class StoreBridge;
class WindowPointer;

class CompanionModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Inputs of one character.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool awake READ awake WRITE setAwake NOTIFY inputsChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
    Q_PROPERTY(bool floating READ floating WRITE setFloating NOTIFY inputsChanged)
    Q_PROPERTY(bool walking READ walking WRITE setWalking NOTIFY inputsChanged)
    Q_PROPERTY(qreal lean READ lean WRITE setLean NOTIFY inputsChanged)
    Q_PROPERTY(qreal facing READ facing WRITE setFacing NOTIFY inputsChanged)
    Q_PROPERTY(qreal speed READ speed WRITE setSpeed NOTIFY inputsChanged)
    Q_PROPERTY(QString standing READ standing WRITE setStanding NOTIFY inputsChanged)
    Q_PROPERTY(bool following READ following WRITE setFollowing NOTIFY followingChanged)
    // The window the pointer is watched in (the character's own).
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY inputsChanged)
    // The face's frame in window coordinates, kept up to date by the layout.
    Q_PROPERTY(QRectF faceFrame READ faceFrame WRITE setFaceFrame NOTIFY inputsChanged)
    // While shown (and switched on) the tick timer runs; hidden, nothing does.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY inputsChanged)
    // The four live settings.
    Q_PROPERTY(bool on READ on NOTIFY settingsChanged)
    Q_PROPERTY(QString colour READ colour WRITE setColour NOTIFY settingsChanged)
    Q_PROPERTY(bool hints READ hints NOTIFY settingsChanged)
    Q_PROPERTY(bool typos READ typos NOTIFY settingsChanged)
    // What the character shows.
    Q_PROPERTY(QString mood READ moodName NOTIFY stateChanged)
    Q_PROPERTY(QString speech READ speech NOTIFY stateChanged)
    Q_PROPERTY(bool spoken READ spoken NOTIFY stateChanged)
    Q_PROPERTY(bool blink READ blink NOTIFY stateChanged)
    Q_PROPERTY(bool yawn READ yawn NOTIFY stateChanged)
    Q_PROPERTY(bool asleep READ asleep NOTIFY stateChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY stateChanged)
    Q_PROPERTY(bool held READ held NOTIFY stateChanged)
    Q_PROPERTY(int overdueInvoices READ overdueInvoices NOTIFY stateChanged)
    // Motion, animated by the layout: the hop (negative is up), the body's squash, the eyes' look
    // toward the pointer and the drag while carried.
    Q_PROPERTY(qreal hop READ hop NOTIFY motionChanged)
    Q_PROPERTY(qreal squashX READ squashX NOTIFY motionChanged)
    Q_PROPERTY(qreal squashY READ squashY NOTIFY motionChanged)
    Q_PROPERTY(qreal lookX READ lookX NOTIFY lookChanged)
    Q_PROPERTY(qreal lookY READ lookY NOTIFY lookChanged)
    Q_PROPERTY(qreal dragX READ dragX NOTIFY motionChanged)
    Q_PROPERTY(qreal dragY READ dragY NOTIFY motionChanged)
    // Milliseconds of the motion's last change, for the layout's animation.
    Q_PROPERTY(int hopMs READ hopMs NOTIFY motionChanged)
    Q_PROPERTY(int squashMs READ squashMs NOTIFY motionChanged)
    // The colour menu's names, in order, and how long the layout's animations take (0 in tests).
    Q_PROPERTY(QStringList colourNames READ colourNames CONSTANT)
    Q_PROPERTY(qreal animationScale READ animationScale CONSTANT)

public:
    static constexpr std::string_view kOnKey = "vorstel_companion_on";
    static constexpr std::string_view kColourKey = "vorstel_companion_color";
    static constexpr std::string_view kHintsKey = "vorstel_companion_hints";
    static constexpr std::string_view kTyposKey = "vorstel_companion_typos";
    // The colour menu's names, in order.
    static const QStringList& colourNames();
    static qreal animationScale();
    // Tests set 0, so the hop and squash land at once and screenshots show them still.
    static void setAnimationScale(qreal scale);

    // What a character runs on. `bridge` gives the overdue invoices; `bus` the notices; `seed` the
    // random source of the blink and yawn loops.
    struct Dependencies {
        Settings* settings = nullptr;
        const Clock* clock = nullptr;
        std::optional<Calendar> calendar;
        StoreBridge* bridge = nullptr;
        CompanionBus* bus = nullptr;
        std::uint64_t seed = 0;
        // Seconds that only move forward; none: the process's monotonic timer.
        std::function<double()> seconds;
        // The spell check of the word just typed; none: no typos are pointed out.
        const companion::SpellChecker* spelling = nullptr;
        // The focused field; none: the window's own, once the character has a window.
        FocusProbe* focus = nullptr;
    };
    // The spell checker for the person's locale, made once for the process (nothing without a
    // dictionary).
    static const companion::SpellChecker* spellingFor(const std::string& localeId);

    explicit CompanionModel(QObject* parent = nullptr);
    CompanionModel(const Dependencies& dependencies, QObject* parent = nullptr);
    ~CompanionModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    bool awake() const { return state_.awake; }
    void setAwake(bool awake);
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    bool floating() const { return state_.floating; }
    void setFloating(bool floating);
    bool walking() const { return walking_; }
    void setWalking(bool walking);
    qreal lean() const { return lean_; }
    void setLean(qreal lean);
    qreal facing() const { return facing_; }
    void setFacing(qreal facing);
    qreal speed() const { return speed_; }
    void setSpeed(qreal speed);
    QString standing() const;
    void setStanding(const QString& pose);
    bool following() const { return following_; }
    void setFollowing(bool following);
    QQuickWindow* window() const;
    void setWindow(QQuickWindow* window);
    QRectF faceFrame() const { return faceFrame_; }
    void setFaceFrame(const QRectF& frame);
    bool running() const { return running_; }
    void setRunning(bool running);

    bool on() const;
    QString colour() const;
    // Stores the lower-case name (the menu's choice).
    void setColour(const QString& name);
    bool hints() const;
    bool typos() const;

    companion::Mood mood() const;
    QString moodName() const;
    QString speech() const;
    bool spoken() const;
    bool blink() const { return blink_; }
    bool yawn() const { return yawn_; }
    bool asleep() const { return state_.asleep; }
    bool hovering() const { return state_.hovering; }
    bool held() const { return state_.held; }
    int overdueInvoices() const { return state_.overdueInvoices; }
    qreal hop() const { return hop_; }
    qreal squashX() const { return squash_.x(); }
    qreal squashY() const { return squash_.y(); }
    qreal lookX() const { return look_.x(); }
    qreal lookY() const { return look_.y(); }
    qreal dragX() const { return drag_.x(); }
    qreal dragY() const { return drag_.y(); }
    int hopMs() const { return hopMs_; }
    int squashMs() const { return squashMs_; }
    bool longHeld() const { return longHeld_; }

    // The per-tick routine: the typing watcher first, then the pointer (wake or fall asleep), the
    // eyes, and any delayed step that has come due.
    Q_INVOKABLE void tick();
    // A short reaction in `mood` for `seconds`; a newer one replaces it.
    Q_INVOKABLE void react(const QString& mood, double seconds);
    void react(companion::Mood mood, double seconds);
    // The hop: squash, up, down, settle over 0.38 s.
    Q_INVOKABLE void jump(bool big);
    Q_INVOKABLE void wake();

    // The word finished just before `position` (UTF-16) when the checker rejects it, with the typo
    // setting on; otherwise empty. For the typing watcher.
    QString typoBefore(int position, const QString& text) const;
    // The hint or issue said about the watched field (empty when none), and the last typo found.
    QString fieldHint() const;
    QString fieldIssue() const;

    // Gestures, from the layout's pointer area (positions in the character's own coordinates).
    Q_INVOKABLE void setHovering(bool inside);
    Q_INVOKABLE void tap();
    Q_INVOKABLE void press(const QPointF& at);
    Q_INVOKABLE void move(const QPointF& to);
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancelPress();
    // The menu's last entry: switches the companion off (every character goes, with its timers).
    Q_INVOKABLE void hide();

    // Notices, as the bus delivers them.
    void cheer(bool hasLine, const QString& line);
    void warn(bool hasLine, const QString& line);
    void thinking(bool on);

    // The pointer in window coordinates, for tests and for the window's event filter; nothing when
    // there is no window.
    void setPointer(std::optional<QPointF> position);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void servicesChanged();
    void inputsChanged();
    void followingChanged();
    void settingsChanged();
    void stateChanged();
    void motionChanged();
    void lookChanged();
    // The character was tapped (in the compact form 0.2 s after the tap, once the hop has shown).
    void tapped();

protected:
    // The typing watcher's step, run first on every tick.
    void watchText();
    // The note from the books for the field, once the person pauses.
    std::optional<std::string> noteFor(const FocusedField& field) const;

    // The character's own time, in seconds.
    double now() const;
    // Runs `step` `seconds` from now, unless this object has gone by then. Returns its number.
    int schedule(double seconds, std::function<void()> step);
    void cancel(int step);

private:
    struct Step {
        int id = 0;
        double due = 0;
        std::function<void()> run;
    };

    void attach(const Dependencies& dependencies);
    void detach();
    void runDueSteps();
    void armStepTimer();
    void startLoops();
    void applyOn();
    void forgetMoment();
    void blinkLoop();
    void yawnLoop();
    double randomSeconds(std::int64_t fromNs, std::int64_t toNs);
    void refreshOverdue();
    void refreshHour();
    void setSquash(QPointF squash, int ms);
    void setHop(qreal hop, int ms);
    void changed();
    void endHold();

    QPointer<ScreenServices> services_;
    Settings* settings_ = nullptr;
    const Clock* clock_ = nullptr;
    std::optional<Calendar> calendar_;
    QPointer<StoreBridge> bridge_;
    QPointer<CompanionBus> bus_;
    Settings::SubscriptionToken settingsToken_ = 0;
    std::mt19937_64 random_;
    std::function<double()> seconds_;
    const companion::SpellChecker* spelling_ = nullptr;
    QElapsedTimer monotonic_;
    std::unique_ptr<WindowPointer> pointerWatch_;
    FocusProbe* focus_ = nullptr;
    std::unique_ptr<WindowFocusProbe> ownFocus_;

    companion::CompanionState state_;
    bool compact_ = false;
    bool walking_ = false;
    qreal lean_ = 0;
    qreal facing_ = 1;
    qreal speed_ = 0;
    companion::Pose pose_ = companion::Pose::walk;
    bool following_ = false;
    QRectF faceFrame_;
    bool running_ = false;
    bool completed_ = false;
    bool loopsStarted_ = false;

    bool blink_ = false;
    bool yawn_ = false;
    std::optional<int> editStep_;
    double lastActive_ = 0;
    std::optional<QPointF> pointer_;
    std::optional<QPointF> lastMouse_;
    QPointF look_;

    // The press: where and when it began, and whether it moved too far to become a long press.
    std::optional<QPointF> pressAt_;
    double pressSince_ = 0;
    bool pressTooFar_ = false;
    QPointF holdFrom_;
    bool longHeld_ = false;
    bool carried_ = false;
    QPointF drag_;

    qreal hop_ = 0;
    QPointF squash_{1, 1};
    int hopMs_ = 0;
    int squashMs_ = 0;

    // What was last announced by stateChanged.
    struct Shown {
        companion::Mood mood = companion::Mood::idle;
        std::string speech;
        bool spoken = false, blink = false, yawn = false, asleep = false, hovering = false, held = false;
        int overdue = 0;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;

    // The typing watcher: the field watched, its length and selection at the last tick, when its
    // length last changed, and whether the note and the check have been asked since.
    QPointer<QObject> watching_;
    int lastLen_ = 0;
    int lastSel_ = 0;
    double lastChange_ = 0;
    bool checked_ = true;
    bool noted_ = true;
    double overdueCheckedAt_ = 0;

    std::vector<Step> steps_;
    int nextStep_ = 1;
    QTimer tickTimer_;
    QTimer stepTimer_;
};

}  // namespace vorstel
