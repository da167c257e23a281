#pragma once
// A hand on the X server's pointer and keyboard: moves, presses and keys sent through xdotool, so
// they reach the window as a person's do (pointer motion first, then the press and the release,
// the keys to the window the server gives them to), not straight into Qt as QTest's do. Only in a
// real X display with xdotool installed (scripts/setup.sh adds it); `available` says whether, so a
// test can skip without it. Each step waits for xdotool while the event loop runs, so the window
// answers as the events come.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace vorstel::testing {

class XPointer {
public:
    static bool available() {
        return QGuiApplication::platformName() == QLatin1String("xcb") &&
               !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }

    // Moves the pointer to `at` in `window`'s points, in `steps` motions from where it is.
    static bool moveTo(QWindow* window, QPoint at, int steps = 4) {
        const QPoint target = window->mapToGlobal(at);
        QPoint from = target;
        if (steps > 1 && !where(from)) return false;
        for (int step = 1; step <= steps; ++step) {
            const QPoint through = from + (target - from) * step / steps;
            if (!run({QStringLiteral("mousemove"), QString::number(through.x()), QString::number(through.y())}))
                return false;
            QTest::qWait(15);
        }
        return true;
    }
    static bool press() { return run({QStringLiteral("mousedown"), QStringLiteral("1")}); }
    static bool release() { return run({QStringLiteral("mouseup"), QStringLiteral("1")}); }
    // Moves onto `at`, rests a moment, presses, holds for `holdMs` and lets go.
    static bool click(QWindow* window, QPoint at, int holdMs = 120) {
        if (!moveTo(window, at)) return false;
        QTest::qWait(60);
        if (!press()) return false;
        QTest::qWait(holdMs);
        if (!release()) return false;
        QTest::qWait(50);
        return true;
    }
    // Types `text` a key at a time into the window that has the server's keyboard focus.
    static bool type(const QString& text) {
        return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // One key by its X name ("End", "BackSpace", "Tab").
    static bool key(const QString& name) { return run({QStringLiteral("key"), name}); }

private:
    // Where the pointer is on the screen.
    static bool where(QPoint& at) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        if (!finished(xdotool)) return false;
        for (const QByteArray& line : xdotool.readAllStandardOutput().split('\n')) {
            if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
            if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
        }
        return true;
    }
    static bool run(const QStringList& arguments) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), arguments);
        return finished(xdotool);
    }
    static bool finished(QProcess& xdotool) {
        if (!xdotool.waitForStarted(3000)) return false;
        QElapsedTimer timer;
        timer.start();
        while (xdotool.state() != QProcess::NotRunning) {
            if (timer.elapsed() > 5000) {
                xdotool.kill();
                xdotool.waitForFinished(1000);
                return false;
            }
            QTest::qWait(5);
        }
        return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }
};

}  // namespace vorstel::testing
