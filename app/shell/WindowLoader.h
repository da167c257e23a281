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
    // Call once the QGuiApplication exists, before the first window. On a processor-drawn OpenGL
    // (Mesa's llvmpipe or softpipe: a desktop or virtual machine without a graphics driver, Xvfb)
    // every window draws its frames on the GUI thread, as Qt's basic render loop does. There, two
    // windows drawing at once on their own render threads (the window and the compact view) crash
    // in the rasteriser, which checks one context's frames from another's thread without a lock.
    // A render loop named in QSG_RENDER_LOOP stands, as does any scene graph that is not OpenGL's.
    static void prepareDisplay();

    explicit WindowLoader(RootModel& root);
    // The window, or nothing when the QML failed to load (the reasons are in the log).
    QQuickWindow* load();
    QQmlApplicationEngine& engine() { return engine_; }

private:
    QQmlApplicationEngine engine_;
};

}  // namespace vorstel
