// The window while a scanned bill is read back into the bill form: a scanned PDF (no text of its
// own, so its first three pages are rendered and recognised on the recognition worker) is attached
// to a fresh form, with a window on screen that animates without pause. One iteration is one whole
// reading, from the attach to the form's closing note; meanwhile every frame the window draws is
// timed on the GUI thread. Counters: `longestFrameMs`, the longest gap between two drawn frames over
// all readings (target: no frame over 50 ms while the worker reads); `frames`, the frames drawn per
// reading (the window kept drawing); `attachMs`, the longest the attach itself held the GUI thread
// (the copy into the receipts folder and the start of the reading); `filled`, the share of readings
// that filled a field (the recognition did read the scan). The CPU column is the GUI thread's, which
// the software renderer's loop keeps busy drawing.
//
// Runs offscreen with the software renderer: bench/bench_BillReadBackBench
#include "app/GuiBenchmarks.h"
#include "bills/BillFormModel.h"
#include "capture/ReceiptStorageService.h"
#include "shell/DesktopSession.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace vorstel {
namespace {

constexpr const char* kReading = "Reading the file on this computer\u2026";

// A window whose content turns for ever, so the render loop draws a frame at every tick.
constexpr const char* kScene = R"(
import QtQuick
Window {
    width: 400; height: 300; visible: true
    Rectangle {
        width: 120; height: 120; anchors.centerIn: parent; color: "steelblue"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
}
)";

void BM_ScannedBillReadBack(benchmark::State& state) {
    const std::filesystem::path scan = std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture/scan-5-pages.pdf";
    if (!std::filesystem::exists(scan)) {
        state.SkipWithError("the scanned PDF fixture is missing");
        return;
    }
    QTemporaryDir folder;
    DesktopSession::Options options;
    options.inMemory = true;
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    DesktopSession session(options);
    StoreBridge bridge(session.store());
    ReceiptStorageService receipts(std::filesystem::path(folder.path().toStdString()) / "Receipts");
    ScreenServices services(bridge, session.clock(), session.calendar(), "en_AU", session.settings(),
                            session.learningMemory(), &receipts);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl());
    std::unique_ptr<QObject> window(component.create());
    auto* quick = qobject_cast<QQuickWindow*>(window.get());
    if (!quick) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 lastFrame = -1;
    qint64 longestFrame = 0;
    bool timing = false;
    long frames = 0;
    QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&] {
        const qint64 at = clock.nsecsElapsed();
        if (timing && lastFrame >= 0) {
            longestFrame = std::max(longestFrame, at - lastFrame);
            ++frames;
        }
        lastFrame = at;
    });
    // The window is drawing before the first reading starts.
    QElapsedTimer warmUp;
    warmUp.start();
    while (warmUp.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(scan.string()));
    qint64 longestAttach = 0;
    long filled = 0;
    for (auto _ : state) {
        BillFormModel form(services);
        lastFrame = -1;
        timing = true;
        const qint64 before = clock.nsecsElapsed();
        form.attachFile(file);
        longestAttach = std::max(longestAttach, clock.nsecsElapsed() - before);
        while (form.attachNote() == QString::fromUtf8(kReading))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        timing = false;
        if (form.attachNote().startsWith(QLatin1String("Filled"))) ++filled;
        form.cancel();  // deletes the stored copy
    }
    state.counters["longestFrameMs"] = double(longestFrame) / 1e6;
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["attachMs"] = double(longestAttach) / 1e6;
    state.counters["filled"] = benchmark::Counter(double(filled), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScannedBillReadBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
