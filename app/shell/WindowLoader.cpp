#include "shell/WindowLoader.h"

#include "controls/StackedPopupWheel.h"
#include "kit/Log.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>

namespace vorstel {

void WindowLoader::prepareProcess() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vorstel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vorstel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORSTEL_VERSION));
}

WindowLoader::WindowLoader(RootModel& root) {
    engine_.addImportPath(QString::fromLatin1(kImports));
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
    auto* window = qobject_cast<QQuickWindow*>(engine_.rootObjects().constFirst());
    if (window != nullptr) new StackedPopupWheel(window);  // the window owns it
    return window;
}

}  // namespace vorstel
