// Which dialog the window shows: the desktop's where Qt's platform theme offers one and makes it,
// the window's own otherwise. The facts come from the real theme plugins; no desktop dialog is
// opened here.
#include "shell/FileChooser.h"
#include "shell/FileChooserDesktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qplatformthemefactory_p.h>

namespace vorstel::testing {
namespace {

TEST(FileChooserDesktopTest, TheDesktopsDialogOnlyWhereTheThemeMakesOne) {
    struct Case {
        const char* name;
        bool nativeDialogsOff;
        bool themeOffersFileDialog;
        bool desktop;
    };
    const Case cases[] = {
        {"a theme without a dialog (none, offscreen, an unknown desktop)", false, false, false},
        {"a theme that makes one", false, true, true},
        {"native dialogs turned off", true, true, false},
    };
    for (const Case& c : cases) {
        DesktopFileDialogFacts facts;
        facts.nativeDialogsOff = c.nativeDialogsOff;
        facts.themeOffersFileDialog = c.themeOffersFileDialog;
        EXPECT_EQ(usesDesktopFileDialog(facts), c.desktop) << c.name;
    }
}

// The portal's theme says it has a dialog whether or not a portal answers, but makes one only when
// the portal has answered: without a portal on the bus the window shows its own. The theme is made
// once and kept, since its start asks the bus and the answer may come later.
TEST(FileChooserDesktopTest, ThePortalsThemeWithoutAPortalLeavesTheWindowsOwn) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")).value())
        GTEST_SKIP() << "a desktop portal is on this session bus";
    static QPlatformTheme* const portalTheme = QPlatformThemeFactory::create(QStringLiteral("xdgdesktopportal"));
    ASSERT_NE(portalTheme, nullptr) << "qt6-xdgdesktopportal-platformtheme is missing (scripts/setup.sh installs it)";
    QTest::qWait(100);  // the theme's question to the bus comes back unanswered

    EXPECT_TRUE(portalTheme->usePlatformNativeDialog(QPlatformTheme::FileDialog));
    const DesktopFileDialogFacts facts = desktopFileDialogFacts(portalTheme);
    EXPECT_FALSE(facts.themeOffersFileDialog);
    EXPECT_FALSE(usesDesktopFileDialog(facts));
}

// Offscreen, and on a display with Qt's defaults and no desktop named (as the tests run), Qt's theme
// has no dialog of a desktop's: a chooser shows the window's own from its first request.
TEST(FileChooserDesktopTest, WithoutADesktopTheWindowsOwnDialogShows) {
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const bool noDesktop = qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") && !QFile::exists("/.flatpak-info") &&
                           qEnvironmentVariableIsEmpty("SNAP");
    if (!offscreen && !noDesktop) GTEST_SKIP() << "a desktop's own theme";
    const DesktopFileDialogFacts facts = desktopFileDialogFacts(QGuiApplicationPrivate::platformTheme());
    EXPECT_FALSE(facts.themeOffersFileDialog);
    EXPECT_FALSE(usesDesktopFileDialog());
    EXPECT_FALSE(desktopFileDialogFacts(nullptr).themeOffersFileDialog);

    FileChooser chooser;
    QObject asker;
    chooser.chooseFile(&asker, {FileKind::statements, QStringLiteral("Choose"), {}, {}}, [](const QUrl&) {});
    EXPECT_FALSE(chooser.desktopDialog());
    // A test's choice stands.
    chooser.setDesktopDialog(true);
    chooser.chooseFile(&asker, {FileKind::statements, QStringLiteral("Choose"), {}, {}}, [](const QUrl&) {});
    EXPECT_TRUE(chooser.desktopDialog());
}

}  // namespace
}  // namespace vorstel::testing
