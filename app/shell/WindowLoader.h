#pragma once
// WindowLoader: loads the window's QML over a root model, the same way for the application, the
// screenshot tool and the window tests: the Basic style (every colour from the theme, so a dark
// desktop theme cannot leak in), the application's QML modules on the import path, the root model
// as the window's required property `root`, and the application's icon on the window.

#include "shell/RootModel.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

namespace vorstel {

class WindowLoader {
public:
    // Where the application's QML modules are (Vorstel.Root is at <kImports>/Vorstel/Root).
    static constexpr const char* kImports = "qrc:/vorstel/imports";
    static constexpr const char* kMainQml = "qrc:/vorstel/imports/Vorstel/Root/Main.qml";
    // The application's mark: the window icon and, installed, the desktop's icon.
    static constexpr const char* kIcon = ":/vorstel/assets/app-icon/vorstel.svg";
    // The desktop entry's name (vorstel.desktop), so the desktop matches the window to it.
    static constexpr const char* kDesktopFileName = "vorstel";

    // Call before the QGuiApplication exists.
    static void prepareProcess();

    explicit WindowLoader(RootModel& root);
    // The window, or nothing when the QML failed to load (the reasons are in the log).
    QQuickWindow* load();
    QQmlApplicationEngine& engine() { return engine_; }

private:
    QQmlApplicationEngine engine_;
};

}  // namespace vorstel
