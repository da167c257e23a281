#pragma once
// The sans family bundled with the application (app/assets/fonts, Apache 2.0). Its figures are all
// one width, so amounts in columns line up without a font feature. Installed for the whole
// application as soon as a QGuiApplication exists, and made its default font; every Text without
// a family of its own then uses it.

#include <QString>
#include <QStringList>

namespace vorstel {

struct BundledFonts {
    static constexpr const char* kFamily = "Roboto";

    // The resource paths of the bundled faces.
    static QStringList files();
    // Adds the faces to the application's font database and makes the family the default font.
    // Safe to call more than once; false when a face could not be loaded (the default font stays).
    static bool install();
};

}  // namespace vorstel
