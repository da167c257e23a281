/*
 * Prepares the process and display for Qt Quick, then loads the main window over a root model. The
 * order matters: prepareProcess(), the QGuiApplication, prepareDisplay(), and then load() on an
 * instance. The engine lives in the loader and owns the loaded window, so the loader must outlive
 * every use of the pointer load() returns.
 */
#include "shell/WindowLoader.h"

#include "controls/StackedPopupWheel.h"
#include "kit/Log.h"

#include <QGuiApplication>
#include <QIcon>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickStyle>

namespace vorstel {

void WindowLoader::prepareProcess() {
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vorstel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorstel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORSTEL_VERSION));
}

namespace {

// Whether OpenGL on this display is drawn by the processor, from the renderer's name in a throwaway
// context; false when no context can be made (the scene graph then finds its own way).
bool openGLIsDrawnByTheProcessor() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return false;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // A missing name becomes empty text, which counts as not drawn by the processor.
    const QByteArray renderer(name != nullptr ? name : "");
    context.doneCurrent();
    return renderer.contains("llvmpipe") || renderer.contains("softpipe");
}

}  // namespace

void WindowLoader::prepareDisplay() {
    if (qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) return;
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) return;  // software or another scene graph
    // Unset or empty is treated as OpenGL, so only another named backend ends the check here.
    const QByteArray api = qgetenv("QSG_RHI_BACKEND");
    if (!api.isEmpty() && api != "opengl") return;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // Comes last because it creates a real context; the cheaper checks above avoid that where the
    // answer cannot matter.
    if (!openGLIsDrawnByTheProcessor()) return;
    // Qt reads this when it sets up its render loop, so it has no effect once a window has done
    // so.
    qputenv("QSG_RENDER_LOOP", "basic");
    log::info("WindowLoader", "OpenGL is drawn by the processor: windows draw on the GUI thread");
}

WindowLoader::WindowLoader(RootModel& root) {
    engine_.addImportPath(QString::fromLatin1(kImports));
    // Handed over before loading because a required property must have its value when the window
    // is created. Only the pointer is kept, so `root` must outlive the engine.
    engine_.setInitialProperties({{QStringLiteral("root"), QVariant::fromValue(&root)}});
}

QQuickWindow* WindowLoader::load() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QGuiApplication::setWindowIcon(QIcon(QString::fromLatin1(kIcon)));
    engine_.load(QUrl(QString::fromLatin1(kMainQml)));
    if (engine_.rootObjects().isEmpty()) {
        log::error("WindowLoader", "the window could not be loaded");
        return nullptr;
    }
    // Null as well when the root object is not a QQuickWindow.
    auto* window = qobject_cast<QQuickWindow*>(engine_.rootObjects().constFirst());
    if (window != nullptr) new StackedPopupWheel(window);  // the window owns it
    return window;
}

}  // namespace vorstel
