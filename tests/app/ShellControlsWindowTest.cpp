// The shell's own controls in the real window (offscreen, and in the Xvfb run on a real display
//), at the window's smallest and first sizes, with screenshots: the
// "Ask Vorstel" row keeps its icon while the drawer is open, the banner of a computer without a
// keyring says what to do and leaves the key file to its "Learn more", and the workbench's split
// switch is the design's own.
#include "DesktopAppFixture.h"

#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include <QColor>

#include <algorithm>

namespace vorstel::testing {
namespace {

// No keyring on the session bus, whatever the machine running the tests has.
class NoKeyring {
public:
    NoKeyring()
        : saved_(qgetenv("DBUS_SESSION_BUS_ADDRESS")), had_(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vorstel-test-bus");
    }
    ~NoKeyring() {
        if (had_) qputenv("DBUS_SESSION_BUS_ADDRESS", saved_);
        else qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    QByteArray saved_;
    bool had_;
};

class ShellControlsWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void startAt(WindowSize size) { ASSERT_NO_FATAL_FAILURE(startLocallyAt(size)); }
    void shot(const QString& what) {
        platformShot("K-shell-" + what + "-" + QString::fromStdString(sizeName(GetParam())));
    }
    // The assistant row's icon: "character" (the living companion), "companion" (the companion's
    // dot), "symbol" or "none".
    QString assistantIcon() const {
        QQuickItem* row = item("assistantEntry");
        if (!row) return "no row";
        QQuickItem* character = findQuickItem(row, "sidebarCompanion");
        if (character && character->isVisible()) return "character";
        QQuickItem* companion = findQuickItem(row, "sidebarRowCompanion");
        QQuickItem* symbol = findQuickItem(row, "sidebarRowSymbol");
        if (companion && companion->isVisible()) return "companion";
        if (symbol && symbol->isVisible() && symbol->property("symbol").toString() != "") return "symbol";
        return "none";
    }

    NoKeyring noKeyring;
};

TEST_P(ShellControlsWindowTest, TheAssistantRowKeepsItsIconWhileTheDrawerIsOpen) {
    startAt(GetParam());
    ShellModel& shell = *app->root().shell();
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "folded" : "open");
        shell.setCollapsed(collapsed);
        settle();
        EXPECT_EQ(assistantIcon(), "character");
        click("assistantEntry");
        ASSERT_TRUE(waitUntil([&] { return shell.showAI(); }));
        settle();
        if (!collapsed) shot("drawer-open");
        EXPECT_EQ(assistantIcon(), "companion");
        EXPECT_TRUE(item("assistantEntry")->property("selected").toBool());
        click("assistantEntry");
        ASSERT_TRUE(waitUntil([&] { return !shell.showAI(); }));
        ASSERT_TRUE(waitUntil([&] { return assistantIcon() == "character"; }));
    }
    shell.setCollapsed(false);
}

TEST_P(ShellControlsWindowTest, WithoutAKeyringTheBannerSaysWhatToDoAndLearnMoreExplainsTheKeyFile) {
    startAt(GetParam());
    ASSERT_TRUE(shown("shellBanner"));
    const QString banner = text("bannerText");
    EXPECT_TRUE(banner.endsWith("Unlock or install your desktop's keyring, then reopen Vorstel."))
        << banner.toStdString();
    EXPECT_FALSE(banner.contains("VORSTEL_SECRET_STORE")) << banner.toStdString();
    EXPECT_FALSE(banner.contains("integrity chain")) << banner.toStdString();
    // The text and the link sit inside the banner, the link after the text.
    const QRectF box = inWindow(item("shellBanner"));
    const QRectF link = inWindow(item("bannerLearnMore"));
    EXPECT_TRUE(box.contains(link));
    EXPECT_LE(inWindow(item("bannerText")).right(), link.left() + 0.5);
    expectTextsWhole(item("shellBanner"), box, "banner");
    shot("no-keyring-banner");

    click("bannerLearnMore");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bannerExplanationPrimary") != nullptr; }));
    settle();
    shot("no-keyring-learn-more");
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Keeping the key in a file");
    const QString explanation = anywhere("alertMessage")->property("text").toString();
    EXPECT_TRUE(explanation.contains("VORSTEL_SECRET_STORE set to file")) << explanation.toStdString();
    clickAnywhere("bannerExplanationPrimary");
    ASSERT_TRUE(waitUntil([this] { return anywhere("bannerExplanationPrimary") == nullptr; }));
    EXPECT_TRUE(shown("shellBanner"));  // the banner stays until a keyring holds the key
}

TEST_P(ShellControlsWindowTest, TheSplitSwitchIsTheDesignsOwn) {
    startAt(GetParam());
    app->root().shell()->setAddingTx(true);
    ASSERT_TRUE(waitUntil([this] { return shown("moreDetails"); }));
    settle();
    item("moreDetails")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return shown("splitToggle"); }));
    QQuickItem* toggle = item("splitToggle");
    QQuickItem* track = findQuickItem(toggle, "toggleTrack");
    ASSERT_NE(track, nullptr) << "not the design's switch";
    EXPECT_EQ(toggle->property("text").toString(), "Split across categories");
    EXPECT_FALSE(toggle->property("checked").toBool());
    const QColor off = track->property("color").value<QColor>();
    EXPECT_NE(off, QColor(Qt::black));
    // Tab brings it into sight with its ring; Space flips it.
    key(Qt::Key_Tab);
    for (int i = 0; i < 8 && focusedName() != "splitToggle"; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "splitToggle");
    EXPECT_TRUE(ringOnFocus());
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return toggle->property("checked").toBool(); }));
    settle();
    EXPECT_EQ(track->property("color").value<QColor>(), QColor(Qt::black));
    // Scrolled into sight for the picture and the click.
    QQuickItem* scroller = item("panelScroller");
    const double top = toggle->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
    const double most = scroller->property("contentHeight").toDouble() - scroller->height();
    scroller->setProperty("contentY", std::max(0.0, std::min(most, top - scroller->height() / 2)));
    settle();
    shot("split-switch");
    // A click on it flips it back.
    click(track);
    EXPECT_TRUE(waitUntil([&] { return !toggle->property("checked").toBool(); }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellControlsWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
