// Idle shell: CPU share and frames rendered over 10 s (expect ~0). The signed-in shell on screen
// (books open, started locally, no onboarding left) with nobody touching it: the process's share of
// one core (every thread: the GUI thread, the render thread, the workers) and the frames the window
// put on screen while it is watched for 10 s. Two cases: the shell just after the start, and the
// shell after the assistant drawer was opened and closed again. A steady stream of frames is an
// animation left running somewhere.
//
// The window is the program's own, started in this process as main.cpp starts it (DesktopApp: the
// window first, the books after its first frame) over a scratch data folder, then "Start locally"
// as its button does. It runs in a real X display with Qt's defaults (its platform, scene graph and
// threaded render loop: the variables that force others are cleared). The watch runs the event loop
// as the program does, asleep until something happens. The window tests' fixture
// (tests/app/DesktopAppFixture.h) is a GoogleTest fixture (its steps assert) that waits with
// QTest::qWait, which wakes every 10 ms and would be counted here, so this program has its own
// short start-up; what it measures, bench/app/IdleWatch.h, the window tests share.
//
// Needs a display:
//   xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" build/bench/bench_IdleShellBench
//
// Counters per case, over three watches of 10 s (the iteration time): core_pct, the process's
// processor time as a percentage of one core; frames and frames_max, the frames drawn in a watch
// (mean and most).
//
// Seen on this 8-core machine (Xvfb with Mesa's llvmpipe OpenGL, the threaded render loop; on
// cores 4-7 while the machine's load average was about 20), five runs:
//   after_start                 core_pct 0.14-0.49   frames 0   frames_max 0
//   drawer_opened_and_closed    core_pct 0.17-0.23   frames 0   frames_max 0
// Since the sidebar's character came, which shows by default (two runs, on a 15-core machine):
//   after_start                 core_pct 9.8-10.4    frames 25      frames_max 26-27
//   drawer_opened_and_closed    core_pct 9.4-9.7     frames 24-25   frames_max 26
// (A window asked to redraw every 100 ms counts 100 frames a watch here, at about 21 % of a core.)
#include "app/GuiBenchmarks.h"
#include "app/IdleWatch.h"
#include "app/QuickItems.h"
#include "kit/Date.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "shell/DesktopApp.h"
#include "shell/DesktopSession.h"
#include "shell/OnboardingModel.h"
#include "shell/ShellModel.h"
#include "shell/WindowLoader.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace vorstel {
namespace {

constexpr int kWatchMilliseconds = 10'000;
// Lets the last frames of the step before through (a drawer sliding, a caret's first blink).
constexpr int kQuietDownMilliseconds = 800;

// Runs the event loop for `milliseconds`, asleep between events as the program's own loop is.
void runEventLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runEventLoopUntil(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        runEventLoopFor(10);
    }
    return true;
}

// The program's window over a scratch data folder, the clock fixed at 13 December 2025 10:00 in
// Sydney, en_AU, with device keys kept in memory (the machine's keyring is left alone).
class ShellOnScreen {
public:
    // Shows the window, opens the books after its first frame and starts locally; empty once the
    // shell is on screen, otherwise what went wrong.
    std::string start() {
        if (!home_.isValid()) return "no scratch folder";
        sinceStart_.start();
        app_ = std::make_unique<DesktopApp>(sinceStart_);
        QObject::connect(app_.get(), &DesktopApp::firstFrameShown, app_.get(),
                         [this] { app_->attachSession(std::make_unique<DesktopSession>(sessionOptions())); });
        if (!app_->showWindow()) return "the window did not load";
        window_ = app_->window();
        window_->resize(1360, 820);
        window_->requestActivate();
        if (!runEventLoopUntil([this] { return window_->isExposed(); }, 5000)) return "the window was not shown";
        if (!runEventLoopUntil([this] { return app_->session() != nullptr; }, 15'000)) return "the books did not open";
        runEventLoopFor(300);
        OnboardingModel* onboarding = app_->root().onboarding();
        if (!onboarding) return "no start screen after the books opened";
        onboarding->startLocallyPressed();
        if (!runEventLoopUntil([this] { return shown("sidebar"); }, 5000) || app_->root().route() != "shell")
            return "the shell did not show after starting locally";
        return {};
    }

    QQuickWindow* window() const { return window_; }
    ShellModel* shell() { return app_->root().shell(); }
    bool shown(const QString& name) const { return window_ && testing::quickItemShown(window_->contentItem(), name); }

private:
    DesktopSession::Options sessionOptions() const {
        const std::string base = home_.path().toStdString();
        DesktopSession::Options options;
        options.paths = AppPaths::fromEnvironment([base](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") return base;
            return std::nullopt;
        });
        options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));  // 2025-12-13 10:00
        options.timeZoneId = "Australia/Sydney";
        options.localeId = "en_AU";
        options.secrets = std::make_shared<InMemorySecretStore>();
        return options;
    }

    QTemporaryDir home_;  // first, so it goes last
    QElapsedTimer sinceStart_;
    std::unique_ptr<DesktopApp> app_;
    QQuickWindow* window_ = nullptr;
};

void BM_IdleShell(benchmark::State& state, bool drawerOpenedAndClosed) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run (see the top of bench/app/IdleShellBench.cpp)");
        return;
    }
    ShellOnScreen screen;
    if (const std::string problem = screen.start(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    if (drawerOpenedAndClosed) {
        screen.shell()->setShowAI(true);
        runEventLoopFor(kQuietDownMilliseconds);
        if (!screen.shown("askVorstel")) {
            state.SkipWithError("the assistant drawer did not open");
            return;
        }
        screen.shell()->setShowAI(false);
    }
    runEventLoopFor(kQuietDownMilliseconds);
    if (screen.shown("askVorstel")) {
        state.SkipWithError("the assistant drawer is on screen");
        return;
    }

    double coreShares = 0;
    int frames = 0;
    int framesMost = 0;
    int watches = 0;
    for (auto _ : state) {
        const auto watched = bench::IdleWatch::over(screen.window(), [] { runEventLoopFor(kWatchMilliseconds); });
        state.SetIterationTime(watched.seconds);
        coreShares += watched.coreShare();
        frames += watched.frames;
        framesMost = std::max(framesMost, watched.frames);
        ++watches;
    }
    if (watches == 0) return;
    state.counters["core_pct"] = 100 * coreShares / watches;
    state.counters["frames"] = static_cast<double>(frames) / watches;
    state.counters["frames_max"] = framesMost;
}
BENCHMARK_CAPTURE(BM_IdleShell, after_start, false)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleShell, drawer_opened_and_closed, true)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    // Qt's defaults, as on a desktop: no forced platform, scene graph or render loop. Without a
    // display the application starts offscreen only so that the benchmarks can say why they skip.
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QSG_RENDER_LOOP");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    else qunsetenv("QT_QPA_PLATFORM");
    vorstel::WindowLoader::prepareProcess();
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
