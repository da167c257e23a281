// The thinking orb, the Thinking Orbs Lab and the design gallery in the real application (offscreen,
// and in the Xvfb run on a real display): Help › Thinking Orbs Lab,
// Design gallery and About Vorstel open from the menu bar, by mouse and by Alt and the arrows; the
// Lab's controls change only its large orb; Escape closes it as "Done" and the next opening starts
// afresh. Screenshots of the Lab and the gallery at both window sizes, with the orbs' clock held.
#include "app/DesktopAppFixture.h"

#include "controls/OrbClock.h"
#include "controls/ReduceMotion.h"
#include "controls/ThinkingOrbCanvas.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "shell/WindowLoader.h"

#include <QAccessible>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace vorstel::testing {
namespace {

class ThinkingOrbsWindowTest : public DesktopAppFixture {
protected:
    ~ThinkingOrbsWindowTest() override {
        OrbClock::release();
        ReduceMotion::instance()->setOn(false);
    }

    void openLab() {
        ASSERT_NO_FATAL_FAILURE(menu("&Help", "menuOrbsLab"));
        ASSERT_TRUE(waitUntil([this] { return anywhere("labTitle") != nullptr; })) << logText();
        settle();
    }
    static ThinkingOrbCanvas* canvasOf(QQuickItem* view) {
        return view ? view->findChild<ThinkingOrbCanvas*>("orbCanvas") : nullptr;
    }
    // Scrolls the Lab so that `target` is in view, as the wheel would.
    void scrollLabTo(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        QQuickItem* scroll = anywhere("labScroll");
        ASSERT_NE(scroll, nullptr);
        auto* flick = scroll->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(flick, nullptr);
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp(top - 40, 0.0, most));
        settle(100);
    }
    ThinkingOrbCanvas* largeOrb() const { return canvasOf(anywhere("labLargeOrb")); }
    QString shownText(const QString& name) const {
        QQuickItem* found = anywhere(name);
        return found ? found->property("text").toString() : QString();
    }
    static QQuickWindow* gallery() {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->objectName() == QLatin1String("designGallery") && w->isVisible())
                return qobject_cast<QQuickWindow*>(w);
        return nullptr;
    }
    void shotOf(QQuickWindow* shown, const QString& what) {
        settle();
        const QImage image = shown->grabWindow();
        ASSERT_FALSE(image.isNull());
        const QString prefix = QGuiApplication::platformName() == QLatin1String("offscreen") ? "" : "X-";
        ASSERT_TRUE(
            image.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath(QStringLiteral("screenshot-%1%2.png").arg(prefix, what))));
    }
};

TEST_F(ThinkingOrbsWindowTest, TheLabShowsEveryStateAndItsControlsChangeOnlyTheLargeOrb) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openLab());

    EXPECT_EQ(shownText("labTitle"), "Thinking Orbs Lab");
    EXPECT_EQ(anywhere("labDone")->property("text").toString(), "Done");
    QQuickItem* preview = anywhere("labPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_DOUBLE_EQ(preview->height(), 180);
    EXPECT_EQ(preview->property("color").value<QColor>(), QColor("#F7F7F8"));
    EXPECT_EQ(shownText("labStateName"), "Working");
    EXPECT_EQ(shownText("labStateLabel"), QString::fromUtf8("Working\u2026"));
    QQuickItem* overlay = window->contentItem();
    for (const char* words : {"CONTROLS", "Size Preset", "Freeze Animation", "ALL 9 AGENT STATES"})
        EXPECT_NE(findQuickItemByText(overlay, words), nullptr) << words;
    for (const char* pill : {"pill_Inline (20pt)", "pill_Hero (64pt)", "pill_Large (96pt)"})
        EXPECT_NE(anywhere(pill), nullptr) << pill;
    EXPECT_EQ(shownText("labSpeedText"), "Speed (1.0x)");

    // Nine tiles in three rows of three, "working" bold in a black outline.
    QList<QQuickItem*> tiles;
    for (const char* state :
         {"working", "searching", "solving", "listening", "connecting", "weaving", "composing", "breathing", "shaping"})
        tiles << anywhere(QStringLiteral("labTile_") + state);
    ASSERT_EQ(tiles.count(nullptr), 0);
    QSet<int> rows;
    for (QQuickItem* tile : tiles) rows << qRound(inWindow(tile).top());
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(tiles[0]->property("selected").toBool());
    EXPECT_EQ(tiles[0]
                  ->property("background")
                  .value<QQuickItem*>()
                  ->property("border")
                  .value<QObject*>()
                  ->property("color")
                  .value<QColor>(),
              QColor(Qt::black));

    // The size picker, the slider's two ends and the tiles change the large orb.
    ThinkingOrbCanvas* large = largeOrb();
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(large->running());
    EXPECT_FALSE(large->isInline());
    clickAnywhere("pill_Inline (20pt)");
    EXPECT_TRUE(large->isInline());
    EXPECT_DOUBLE_EQ(large->width(), 20);
    clickAnywhere("pill_Large (96pt)");
    EXPECT_DOUBLE_EQ(large->width(), 96);
    anywhere("labSpeedSlider")->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12; ++i) key(Qt::Key_Left);
    EXPECT_EQ(shownText("labSpeedText"), "Speed (0.2x)");
    EXPECT_DOUBLE_EQ(large->speed(), 0.2);
    for (int i = 0; i < 30; ++i) key(Qt::Key_Right);
    EXPECT_EQ(shownText("labSpeedText"), "Speed (2.5x)");
    ASSERT_NO_FATAL_FAILURE(scrollLabTo(tiles[2]));
    click(tiles[2]);
    EXPECT_EQ(shownText("labStateName"), "Solving");
    EXPECT_EQ(shownText("labStateLabel"), QString::fromUtf8("Solving\u2026"));
    EXPECT_EQ(large->orbState(), "solving");

    // Space on a focused tile chooses it, as a click does.
    ASSERT_NO_FATAL_FAILURE(scrollLabTo(tiles[4]));
    tiles[4]->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_EQ(shownText("labStateName"), "Connecting");
    EXPECT_TRUE(ringOnFocus());

    // Freezing stops the large orb only.
    ASSERT_NO_FATAL_FAILURE(scrollLabTo(anywhere("labFreeze")));
    clickAnywhere("labFreeze");
    EXPECT_FALSE(large->running());
    const QList<QQuickItem*> tileOrbs = visibleNamed("labTileOrb");
    ASSERT_EQ(tileOrbs.size(), 9);
    for (QQuickItem* orb : tileOrbs) EXPECT_TRUE(canvasOf(orb)->running());

    // Escape closes it as "Done"; the next opening starts on working, 64, 1.0, running.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("labTitle") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(openLab());
    EXPECT_EQ(shownText("labStateName"), "Working");
    EXPECT_EQ(shownText("labSpeedText"), "Speed (1.0x)");
    ASSERT_NE(largeOrb(), nullptr);
    EXPECT_DOUBLE_EQ(largeOrb()->width(), 64);
    EXPECT_TRUE(largeOrb()->running());
    clickAnywhere("labDone");
    ASSERT_TRUE(waitUntil([this] { return anywhere("labTitle") == nullptr; }));
}

TEST_F(ThinkingOrbsWindowTest, TheOrbStillsUnderReduceMotionAndReadsItsLabel) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    ASSERT_NO_FATAL_FAILURE(openLab());
    ThinkingOrbCanvas* large = largeOrb();
    ASSERT_NE(large, nullptr);

    // Moving: two frames a second apart differ. Reduce motion: identical, and no repainting.
    OrbClock::freezeAt(100);
    const QImage before = large->render();
    OrbClock::freezeAt(101);
    EXPECT_NE(before, large->render());
    ReduceMotion::instance()->setOn(true);
    EXPECT_FALSE(large->running());
    OrbClock::freezeAt(200);
    const QImage still = large->render();
    OrbClock::freezeAt(201);
    EXPECT_EQ(still, large->render());
    ReduceMotion::instance()->setOn(false);
    EXPECT_TRUE(large->running());

    // Accessible name: the state's label, with the one ellipsis character.
    ASSERT_NO_FATAL_FAILURE(scrollLabTo(anywhere("labTile_breathing")));
    click(anywhere("labTile_breathing"));
    QQuickItem* view = anywhere("labLargeOrb");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8("Thinking\u2026"));

    // Size 0 and speed 0 draw without a crash; size 0 draws nothing and does not run.
    view->setProperty("speed", 0);
    EXPECT_FALSE(large->running());
    EXPECT_FALSE(large->render().isNull());
    view->setProperty("size", 0);
    const QImage empty = large->render();
    EXPECT_EQ(empty.pixelColor(0, 0).alpha(), 0);
    view->setProperty("size", -5);
    EXPECT_FALSE(large->running());
}

TEST_F(ThinkingOrbsWindowTest, TheHelpMenuOpensTheLabTheGalleryAndAboutByMouseAndKeys) {
    WindowLoader::prepareProcess();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    OrbClock::freezeAt(12.5);

    // Alt and the letter open Help; the arrows and Return pick "Thinking Orbs Lab".
    key(Qt::Key_H, Qt::AltModifier);
    settle();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("labTitle") != nullptr; })) << "Alt+H, Down, Return";
    settle();
    // Tab reaches the Lab's controls, each with its ring; Space presses the focused one.
    const QStringList walked = tabWalk(6);
    EXPECT_TRUE(walked.contains("labDone")) << walked.join(",").toStdString();
    platformShot("orbs-lab-1360");
    window->resize(1180, 700);
    settle();
    platformShot("orbs-lab-1180");
    window->resize(1360, 820);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("labTitle") == nullptr; }));

    // About: the name and the version.
    ASSERT_NO_FATAL_FAILURE(menu("&Help", "menuAbout"));
    ASSERT_TRUE(waitUntil([this] { return anywhere("aboutVorstelCard") != nullptr || shown("aboutVorstel"); }));
    QQuickItem* overlay = window->contentItem();
    EXPECT_NE(findQuickItemByText(overlay, "About Vorstel"), nullptr);
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+$)").match(QCoreApplication::applicationVersion()).hasMatch());
    EXPECT_NE(findQuickItemByText(overlay, "Vorstel " + QCoreApplication::applicationVersion()), nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("aboutVorstel"); }));
    settle();

    // The design gallery: its own scrolling window, with still orbs for the screenshots.
    ASSERT_NO_FATAL_FAILURE(menu("&Help", "menuDesignGallery"));
    ASSERT_TRUE(waitUntil([] { return gallery() != nullptr; }));
    QQuickWindow* shown = gallery();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_EQ(shown->title(), "Design gallery");
    // Tab walks the gallery's controls, each with its ring.
    QQuickWindow* main = window;
    window = shown;
    shown->requestActivate();
    settle();
    const QStringList galleryWalk = tabWalk(12);
    EXPECT_TRUE(galleryWalk.contains("pill_Invoices") && galleryWalk.contains("searchInput"))
        << galleryWalk.join(",").toStdString();
    window = main;
    shown->setProperty("orbsPaused", true);
    shotOf(shown, "design-gallery-1360");
    shown->resize(1180, 700);
    shotOf(shown, "design-gallery-1180");
    QQuickItem* scroll = findQuickItem(shown->contentItem(), "galleryScroll");
    ASSERT_NE(scroll, nullptr);
    QObject* flick = scroll->property("contentItem").value<QObject*>();
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - scroll->height());
    shotOf(shown, "design-gallery-1180-components");
    QList<ThinkingOrbCanvas*> galleryOrbs;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
        if (at->objectName() == "galleryOrb") galleryOrbs << canvasOf(at);
        for (QQuickItem* child : at->childItems()) walk(child);
    };
    walk(shown->contentItem());
    ASSERT_EQ(galleryOrbs.size(), 9);
    for (ThinkingOrbCanvas* orb : galleryOrbs) EXPECT_FALSE(orb->running()) << "paused for the screenshots";
    shown->setProperty("orbsPaused", false);
    EXPECT_TRUE(galleryOrbs.front()->running());
    shown->close();
    ASSERT_TRUE(waitUntil([] { return gallery() == nullptr; }));
    for (ThinkingOrbCanvas* orb : galleryOrbs) EXPECT_FALSE(orb->running()) << "a closed gallery stays idle";

    // The chat's starter orb is the real orb.
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return anywhere("starterOrb") != nullptr; })) << logText();
    ThinkingOrbCanvas* starter = canvasOf(anywhere("starterOrb"));
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->label(), QString::fromUtf8("Thinking\u2026"));
    EXPECT_FALSE(starter->currentFrame().dots.empty());

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(openLab());
    EXPECT_EQ(shownText("labStateName"), "Working");
}

TEST_F(ThinkingOrbsWindowTest, TheChatShowsTheRealOrbWhileItThinks) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startLocally());
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
    settle();
    typeInto("chatComposer", "What is my cash?");
    key(Qt::Key_Return);
    // The indicator stays at least a moment from the turn's start.
    ASSERT_TRUE(waitUntil([this] { return shown("typingIndicator"); }, 2000)) << logText();
    ThinkingOrbCanvas* thinking = item("typingIndicator")->findChild<ThinkingOrbCanvas*>();
    ASSERT_NE(thinking, nullptr);
    EXPECT_TRUE(thinking->running());
    EXPECT_TRUE(thinking->isInline());
    EXPECT_FALSE(thinking->currentFrame().dots.empty());
    EXPECT_TRUE(thinking->label().endsWith(QChar(0x2026))) << thinking->label().toStdString();
    platformShot("chat-thinking-orb");
    // When the answer comes the indicator goes, and its orb stops drawing.
    ASSERT_TRUE(waitUntil([this] { return !shown("typingIndicator"); }, 15000)) << logText();
    for (ThinkingOrbCanvas* orb : item("typingIndicator")->findChildren<ThinkingOrbCanvas*>())
        EXPECT_FALSE(orb->running());
}

}  // namespace
}  // namespace vorstel::testing
