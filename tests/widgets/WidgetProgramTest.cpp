/*
 * Runs a whole WidgetProgram against a temporary config home and checks what a user would see and
 * what is left on disk. The fixture writes a snapshot through the application's own settings and
 * data manager classes, then builds the program over the same folder, so a test covers the path
 * from the stored file to the text on a tile. Tests act through synthesised clicks, keys and menu
 * actions, and read the results from the recording link opener, the state of the items or the
 * files under the home folder. A test that restarts the program has to fetch the window again,
 * because the fixture holds it as a plain pointer.
 */
#include "WidgetProgram.h"

#include "RecordingLinkOpener.h"
#include "app/QuickItems.h"
#include "platform/Settings.h"
#include "store/WidgetDataManager.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

// Gives back what the desktop file validator prints about the file, so a failed comparison with ""
// shows the validator's own words. The call blocks for up to 30 seconds.
QString validate(const fs::path& file) {
    QProcess process;
    process.start(VORSTEL_DESKTOP_FILE_VALIDATE, {QString::fromStdString(file.string())});
    process.waitForFinished(30000);
    // After a crash or a nonzero exit both streams are joined, since the reason may be on either
    // one.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // A zero exit can still come with printed remarks. They are returned too, so a comparison with
    // "" fails on them as well.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program over a config home where the application left a snapshot of 1234.56, "$", personal.
class WidgetProgramTest : public ::testing::Test {
protected:
    // The snapshot is on disk before the program is built, so it is there for the first read. The
    // window must be exposed before a test grabs it or sends it events. A failed ASSERT here makes
    // the test framework skip the test body, so the tests use `window` without checking it.
    void SetUp() override {
        appWrites(WidgetSnapshot{1234.56, 40, 900, 300, 2, 80, true, "$", Date{}});
        program =
            std::make_unique<WidgetProgram>(home.path(), opener, clock, calendar, "/opt/vorstel/bin/vorstel-widgets");
        ASSERT_NE(program->window(), nullptr);
        window = program->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // The settings object and the manager are locals, gone when this returns. The program
    // therefore gets the figures from the file and shares no object with the writer.
    void appWrites(const WidgetSnapshot& snapshot) {
        FileSettings group(FileSettings::applicationGroupFile(home.path() / "vorstel"), clock);
        InMemorySettings standard;
        DesktopWidgetReloader reloader;
        WidgetDataManager(&group, standard, std::nullopt, reloader, clock).saveSnapshot(snapshot);
    }

    // Searches from the current window's root on each call, so results follow `window` when a test
    // assigns it again. An item found earlier belongs to the earlier window.
    QQuickItem* item(const char* name) const { return testing::findQuickItem(window->contentItem(), name); }
    // An absent item gives a text such as "<missing glanceLabel>", so the comparison fails with
    // the name in its message and no null pointer is followed.
    QString textOf(QQuickItem* within, const char* name) const {
        auto* found = testing::findQuickItem(within, name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // Mouse events take window coordinates, while width and height are the tile's own. For a tile
    // 158 wide and high this maps its point (79, 79) into the scene.
    QPoint centreOf(QQuickItem* tile) const {
        return tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
    }
    // Matches the exact visible text among the direct entries of one menu and gives null when
    // there is none. Entries of a submenu are found by searching that submenu, as the tests do for
    // "Widgets".
    QAction* action(QMenu& menu, const QString& text) const {
        for (auto* action : menu.actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    testing::TempFolder home;
    testing::RecordingLinkOpener opener;
    SystemClock clock;
    Calendar calendar = Calendar::utc();
    // Declared after the folder, opener, clock and calendar it is built from, so it is destroyed
    // before them.
    std::unique_ptr<WidgetProgram> program;
    // Obtained from `program` and not owned here. It dangles after `program.reset()` until a test
    // assigns it again.
    QQuickWindow* window = nullptr;
};

TEST_F(WidgetProgramTest, FourTilesShowTheSnapshotAndTheShortcuts) {
    EXPECT_EQ(window->title(), "Vorstel widgets");
    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
    auto* glance = item("VorstelLockScreenWidget");
    ASSERT_NE(glance, nullptr);
    EXPECT_EQ(textOf(glance, "glanceLabel"), "Personal");
    EXPECT_EQ(textOf(glance, "glanceTitle"), "Safe to Spend");
    // The stored 1234.56 is shown rounded to whole units, with no thousands separator.
    EXPECT_EQ(textOf(glance, "glanceAmount"), "$1235");
    EXPECT_EQ(testing::findQuickItem(glance, "glanceSymbol")->property("symbol").toString(), "sparkles");
    EXPECT_EQ(testing::findQuickItem(glance, "glanceLabel")->property("color").value<QColor>(), QColor(142, 142, 147));

    struct Quick {
        const char* kind;
        const char* symbol;
        const char* word;
    };
    const Quick quicks[] = {{"VorstelQuickMoneyInWidget", "plus", "In"},
                            {"VorstelQuickMoneyOutWidget", "minus", "Out"},
                            {"VorstelScanWidget", "camera.viewfinder", "Scan"}};
    qreal left = glance->x();
    for (const auto& quick : quicks) {
        SCOPED_TRACE(quick.kind);
        auto* tile = item(quick.kind);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(testing::findQuickItem(tile, "quickSymbol")->property("symbol").toString(), quick.symbol);
        EXPECT_EQ(textOf(tile, "quickWord"), quick.word);
        EXPECT_EQ(tile->width(), 158);
        EXPECT_EQ(tile->height(), 158);
        // Each tile starts one tile width and one gap after the one before: 158 + 12 = 170. `left`
        // moves along with the loop, so the check also fixes the order of the tiles.
        EXPECT_EQ(tile->x() - left, 158 + 12);
        left = tile->x();
    }

    // For a person to look at, beside the application's screenshots.
    const QString prefix = QGuiApplication::platformName() == "offscreen" ? "" : "X-";
    const QImage shot = window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    // The prefix keeps a run on a real display from overwriting the offscreen picture: one writes
    // screenshot-X-widgets-window.png, the other screenshot-widgets-window.png.
    EXPECT_TRUE(shot.save(QStringLiteral("%1/screenshot-%2widgets-window.png").arg(VORSTEL_SCREENSHOT_DIR, prefix)));
}

TEST_F(WidgetProgramTest, ClickingEachTileOpensItsLink) {
    for (const char* kind :
         {"VorstelLockScreenWidget", "VorstelQuickMoneyInWidget", "VorstelQuickMoneyOutWidget", "VorstelScanWidget"})
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item(kind)));
    // The whole list is compared, so a click that opened two links, or the link of a neighbouring
    // tile, fails here too.
    EXPECT_EQ(opener.links,
              (QStringList{"vorstel://home", "vorstel://money-in", "vorstel://money-out", "vorstel://scan"}));
}

TEST_F(WidgetProgramTest, TabMovesBetweenTilesAndReturnOrSpaceOpens) {
    window->requestActivate();
    auto* glance = item("VorstelLockScreenWidget");
    // Gives the Tab sequence a known start, whichever item had focus when the window appeared.
    glance->forceActiveFocus();
    EXPECT_TRUE(testing::findQuickItem(glance, "focusRing")->isVisible());
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Tab);
    auto* moneyIn = item("VorstelQuickMoneyInWidget");
    EXPECT_TRUE(moneyIn->hasActiveFocus());
    EXPECT_TRUE(testing::findQuickItem(moneyIn, "focusRing")->isVisible());
    EXPECT_FALSE(testing::findQuickItem(glance, "focusRing")->isVisible());
    QTest::keyClick(window, Qt::Key_Space);
    // Two Tabs pass over Money Out without opening it, which is why its link is absent from the
    // list below. Moving the focus must not open anything.
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Tab);
    // Key_Enter is the keypad's key and differs from Key_Return above; both have to open a tile.
    QTest::keyClick(window, Qt::Key_Enter);
    EXPECT_EQ(opener.links, (QStringList{"vorstel://home", "vorstel://money-in", "vorstel://scan"}));
}

TEST_F(WidgetProgramTest, TheMenuKeyOpensTheMenuAndEscapeClosesIt) {
    QMenu& menu = program->menu()->menu();
    QStringList titles;
    // Separators are actions too, with no text of interest, so they are left out of the list of
    // titles.
    for (auto* entry : menu.actions())
        if (!entry->isSeparator()) titles.append(entry->text());
    EXPECT_EQ(titles, (QStringList{"Widgets", "Keep on top", "Start at login", "Quit"}));

    window->requestActivate();
    // The key press goes to the focused item, so a tile holds the focus here, as it would for
    // someone using the keyboard.
    item("VorstelScanWidget")->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Menu);
    // A popup appears and disappears through the event loop. qWaitFor keeps that loop running and
    // returns as soon as the condition holds, or gives up after two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
    // The open menu is a widget of its own, so Escape is sent to it and not to the tile window.
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, 2000));
    EXPECT_TRUE(opener.links.isEmpty());
}

TEST_F(WidgetProgramTest, TheRightButtonOpensTheMenu) {
    QMenu& menu = program->menu()->menu();
    QTest::mouseClick(window, Qt::RightButton, {}, centreOf(item("VorstelQuickMoneyInWidget")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 2000));
    menu.hide();
    // The click landed on a tile, so an empty list shows that the right button does not also count
    // as opening it.
    EXPECT_TRUE(opener.links.isEmpty());
}

TEST_F(WidgetProgramTest, OnlyCheckedTilesShowAndTheChoiceOutlivesTheProgram) {
    // "Widgets" is an action that carries a submenu; the checkable entries live in that submenu.
    QMenu* widgets = action(program->menu()->menu(), "Widgets")->menu();
    QStringList names;
    for (auto* entry : widgets->actions()) {
        names.append(entry->text());
        EXPECT_TRUE(entry->isCheckable());
        EXPECT_TRUE(entry->isChecked());
        EXPECT_TRUE(entry->toolTip().endsWith("your desktop.")) << entry->toolTip().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"Safe to Spend", "Money In", "Money Out", "Quick Scan"}));

    // Triggering a checkable action flips it, so this unchecks the entry that the loop above found
    // checked.
    action(*widgets, "Money Out")->trigger();
    EXPECT_FALSE(item("VorstelQuickMoneyOutWidget")->isVisible());
    EXPECT_TRUE(item("VorstelScanWidget")->isVisible());
    // The row closes the gap when it next lays out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return item("VorstelScanWidget")->x() - item("VorstelQuickMoneyInWidget")->x() == 158 + 12; }, 2000));

    // Ends the first program before the second is built. Assigning over it directly would
    // construct the new one while the old one was still alive over the same folder. The reset also
    // invalidates `window` and `widgets`.
    program.reset();
    program = std::make_unique<WidgetProgram>(home.path(), opener, clock, calendar, "/opt/vorstel/bin/vorstel-widgets");
    window = program->window();
    // The stored choice has to reach both the tile and the check mark in the menu, so both are
    // checked after the restart.
    EXPECT_FALSE(item("VorstelQuickMoneyOutWidget")->isVisible());
    EXPECT_FALSE(action(*action(program->menu()->menu(), "Widgets")->menu(), "Money Out")->isChecked());
}

TEST_F(WidgetProgramTest, KeepOnTopOnlyUnderX11) {
    auto* keepOnTop = action(program->menu()->menu(), "Keep on top");
    ASSERT_NE(keepOnTop, nullptr);
    const bool x11 = QGuiApplication::platformName() == "xcb";
    EXPECT_EQ(keepOnTop->isEnabled(), x11);
    // Triggering a disabled QAction does nothing, so on other platforms the window flag must stay
    // off. One expected value therefore serves both checks.
    keepOnTop->trigger();
    EXPECT_EQ(bool(window->flags() & Qt::WindowStaysOnTopHint), x11);
}

TEST_F(WidgetProgramTest, StartAtLoginWritesAValidAutostartEntryAndRemovesIt) {
    const auto entry = home.path() / "autostart" / "vorstel-widgets.desktop";
    auto* startAtLogin = action(program->menu()->menu(), "Start at login");
    ASSERT_NE(startAtLogin, nullptr);
    EXPECT_FALSE(startAtLogin->isChecked());
    // The same action is triggered twice in this test: the first time it writes the entry, the
    // second time it removes it.
    startAtLogin->trigger();
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(validate(entry), "");
    std::ifstream in(entry);
    std::stringstream content;
    content << in.rdbuf();
    // The newline is part of the search, so the line must end right after the path. This path has
    // no spaces and stands unquoted.
    EXPECT_NE(content.str().find("Exec=/opt/vorstel/bin/vorstel-widgets\n"), std::string::npos);
    startAtLogin->trigger();
    EXPECT_FALSE(fs::exists(entry));
}

TEST(AutostartEntryTest, AnExecutableWithSpacesOrQuotesIsQuotedValidly) {
    testing::TempFolder home;
    const AutostartEntry entry(AutostartEntry::fileIn(home.path()), "/home/ann/My \"apps\"/vorstel-widgets");
    ASSERT_TRUE(entry.setEnabled(true));
    EXPECT_EQ(validate(AutostartEntry::fileIn(home.path())), "");
    // The file holds two backslashes before each inner quote. One escapes the quote within the
    // quoted argument, and the other escapes that backslash, because the value is also a desktop
    // entry string.
    EXPECT_NE(entry.content().find("Exec=\"/home/ann/My \\\\\"apps\\\\\"/vorstel-widgets\"\n"), std::string::npos)
        << entry.content();
}

TEST_F(WidgetProgramTest, TheLauncherEntryIsValidAndItsActionsOpenTheShortcuts) {
    EXPECT_EQ(validate(VORSTEL_WIDGETS_DESKTOP_FILE), "");
    std::ifstream in(VORSTEL_WIDGETS_DESKTOP_FILE);
    std::stringstream content;
    content << in.rdbuf();
    for (const char* link : {"vorstel://money-in", "vorstel://money-out", "vorstel://scan"})
        EXPECT_NE(content.str().find(std::string("--open ") + link), std::string::npos) << link;
}

TEST_F(WidgetProgramTest, TheTrayShowsTheFigureAndItsItemsOpenTheShortcuts) {
    auto& tray = *program->tray();
    EXPECT_EQ(tray.icon().toolTip(), "Safe to Spend: $1235");
    QStringList titles;
    for (auto* entry : tray.menu().actions())
        if (!entry->isSeparator()) titles.append(entry->text());
    EXPECT_EQ(titles, (QStringList{"Money In", "Money Out", "Scan Receipt", "Show widgets", "Quit"}));
    for (const char* title : {"Money In", "Money Out", "Scan Receipt"}) action(tray.menu(), title)->trigger();
    // Emitting the signal stands in for a click on the icon, so no desktop tray is needed. It adds
    // the home link after the three shortcuts.
    emit tray.icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(opener.links,
              (QStringList{"vorstel://money-in", "vorstel://money-out", "vorstel://scan", "vorstel://home"}));
    // Hidden first, so that the visibility check below depends on the menu item.
    window->hide();
    action(tray.menu(), "Show widgets")->trigger();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WidgetProgramTest, ADamagedOwnSettingsFileIsLeftAloneAndChoicesStillWork) {
    // The fixture's program goes first, so the damaged file is in place before the next program
    // starts and no earlier one is running over it.
    program.reset();
    const auto own = home.path() / "vorstel-widgets" / "settings.json";
    fs::create_directories(own.parent_path());
    { std::ofstream(own) << "{\"version\":1,"; }
    program = std::make_unique<WidgetProgram>(home.path(), opener, clock, calendar, "/opt/vorstel/bin/vorstel-widgets");
    window = program->window();
    // The tile must still hide during this run, although the choice cannot be stored in the
    // damaged file.
    action(*action(program->menu()->menu(), "Widgets")->menu(), "Money In")->trigger();
    EXPECT_FALSE(item("VorstelQuickMoneyInWidget")->isVisible());
    std::ifstream in(own);
    std::stringstream content;
    content << in.rdbuf();
    // The broken text must survive unchanged, and the folder must hold one entry, so no backup or
    // temporary file was added beside it.
    EXPECT_EQ(content.str(), "{\"version\":1,");
    EXPECT_EQ(std::distance(fs::directory_iterator(own.parent_path()), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace vorstel
