/*
 * Decides once per process whether open and save dialogs come from the desktop.
 * desktopFileDialogFacts() gathers what Qt and the platform theme report, a plain rule turns the
 * facts into yes or no, and the overload without arguments keeps and logs the result. It relies on
 * Qt's private and qpa headers, which carry no compatibility promise between Qt releases.
 */
#include "shell/FileChooserDesktop.h"

#include "kit/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>

namespace vorstel {

bool usesDesktopFileDialog(const DesktopFileDialogFacts& facts) {
    return !facts.nativeDialogsOff && facts.themeOffersFileDialog;
}

DesktopFileDialogFacts desktopFileDialogFacts(const QPlatformTheme* theme) {
    DesktopFileDialogFacts facts;
    facts.nativeDialogsOff = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    // Leaving here keeps themeOffersFileDialog false, which also covers a missing theme.
    if (!theme || !theme->usePlatformNativeDialog(QPlatformTheme::FileDialog)) return facts;
    // Made and dropped at once: a dialog shows nothing until it is asked to.
    const std::unique_ptr<QPlatformDialogHelper> dialog(theme->createPlatformDialogHelper(QPlatformTheme::FileDialog));
    facts.themeOffersFileDialog = dialog != nullptr;
    if (dialog) facts.dialogClass = QString::fromLatin1(dialog->metaObject()->className());
    return facts;
}

bool usesDesktopFileDialog() {
    // Runs at the first call only; a theme or attribute changed later does not alter the answer.
    static const bool desktop = [] {
        const DesktopFileDialogFacts facts = desktopFileDialogFacts(QGuiApplicationPrivate::platformTheme());
        const bool uses = usesDesktopFileDialog(facts);
        if (uses) log::info("Files", "open and save dialogs are the desktop's ({})", facts.dialogClass.toStdString());
        else log::info("Files", "the desktop offers no file dialog here: open and save dialogs are the window's own");
        return uses;
    }();
    return desktop;
}

}  // namespace vorstel
