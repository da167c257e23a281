#pragma once
// Whether the window's open and save dialogs are the desktop's own or the window's.
//
// The desktop's dialog comes through Qt's platform theme, the plugin Qt loads at start for the
// desktop it runs on: on GNOME, Xfce, Cinnamon, MATE and LXDE the GTK theme (Debian's
// qt6-gtk-platformtheme), which shows the GTK file chooser; with QT_QPA_PLATFORMTHEME=xdgdesktopportal,
// or inside a Flatpak or Snap sandbox, the desktop portal's theme (qt6-xdgdesktopportal-platformtheme),
// which asks the portal service on the session bus (xdg-desktop-portal with the desktop's back end,
// such as xdg-desktop-portal-gtk or -kde) to show the desktop's chooser. The window's Qt Quick
// dialogs then open that dialog by themselves.
//
// A theme offers a dialog when it says it has one and also makes it: the portal's theme says so
// whatever happens, but makes its dialog only once the portal has answered on the bus. Without
// such a theme (no desktop the theme knows, the offscreen platform of the tests, a desktop without
// the plugin installed, a portal theme without a portal), or when the application turned native
// dialogs off, the window shows its own dialog, never Qt's plain stand-in.
//
// Thread-safety: GUI thread only; the facts are read once the QGuiApplication exists.

#include <QString>

class QPlatformTheme;

namespace vorstel {

struct DesktopFileDialogFacts {
    // Qt::AA_DontUseNativeDialogs is set.
    bool nativeDialogsOff = false;
    // The platform theme says it has a file dialog of the desktop's, and makes one.
    bool themeOffersFileDialog = false;
    // The class of that dialog, for the log ("QGtk3FileDialogHelper").
    QString dialogClass;
};

// The desktop's dialog, when the facts allow it.
bool usesDesktopFileDialog(const DesktopFileDialogFacts& facts);

// The facts of `theme` (none: no theme loaded) in this process.
DesktopFileDialogFacts desktopFileDialogFacts(const QPlatformTheme* theme);

// This process's answer: the facts of the platform theme Qt loaded, read at the first call (by then
// a portal has had its time to answer) and logged.
bool usesDesktopFileDialog();

}  // namespace vorstel
