/*
 * Registers the bundled faces and switches the default font to their family, by a startup function
 * that Qt runs while the application object is being constructed.
 */
#include "controls/BundledFonts.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include "kit/Log.h"

namespace vorstel {

QStringList BundledFonts::files() {
    return {QStringLiteral(":/vorstel/assets/fonts/Roboto-Regular.ttf"),
            QStringLiteral(":/vorstel/assets/fonts/Roboto-Medium.ttf"),
            QStringLiteral(":/vorstel/assets/fonts/Roboto-Bold.ttf")};
}

bool BundledFonts::install() {
    static bool installed = false;
    if (installed) return true;
    for (const QString& file : files()) {
        if (QFontDatabase::addApplicationFont(file) < 0) {
            log::error("[BundledFonts]", "cannot load the font {}", file.toStdString());
            return false;
        }
    }
    // Starts from the present default font, so its size and other settings stay and only the
    // family changes.
    QFont font = QGuiApplication::font();
    font.setFamilies({QString::fromLatin1(kFamily)});
    QGuiApplication::setFont(font);
    // Set only after full success, so a call after a failure tries again instead of reporting
    // true.
    installed = true;
    return true;
}

}  // namespace vorstel

namespace {

void installBundledFontsAtStart() {
    // Programs without a GUI (none link the controls today) have no font database.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) vorstel::BundledFonts::install();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installBundledFontsAtStart)
