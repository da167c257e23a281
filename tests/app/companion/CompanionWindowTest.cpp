// The companion characters in the real window, as a person meets them: the sidebar's "Ask Vorstel"
// entry and the top of the assistant drawer. Hover, click, ask, an invoice paid in full, a new
// colour, hiding it, and the keyboard; then a start again. Time here is the window's own.
#include "app/DesktopAppFixture.h"

#include "companion/CompanionModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"
#include "shell/WindowLoader.h"
#include "store/invoices/InvoiceOperations.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace vorstel::testing {
namespace {

class CompanionWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    // The hop and squash land at once, so the screenshots show the characters still.
    CompanionWindowTest() { CompanionModel::setAnimationScale(0); }
    ~CompanionWindowTest() override { CompanionModel::setAnimationScale(1); }
    void shot(const QString& what) {
        platformShot("companion-" + what + "-" + QString::fromStdString(sizeName(GetParam())));
    }
    ShellModel& shell() const { return *app->root().shell(); }
    CompanionModel* character(const QString& name) const {
        QQuickItem* view = anywhere(name);
        return view ? view->property("model").value<CompanionModel*>() : nullptr;
    }
    QPoint centreOf(QQuickItem* at) const { return inWindow(at).center().toPoint(); }
    void rightClick(QQuickItem* at) { QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, centreOf(at)); }

    // A sent invoice to Acme Studio, due in a week.
    Invoice addInvoice() {
        AccountingStore& store = app->session()->store();
        const Date now = app->session()->clock().now();
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = "INV-0001";
        invoice.clientName = "Acme Studio";
        invoice.total = 480;
        invoice.issueDate = store.calendar().addingDays(now, -3);
        invoice.dueDate = store.calendar().addingDays(now, 7);
        invoice.status = InvoiceStatus::sent;
        EXPECT_TRUE(InvoiceOperations(store).addInvoice(invoice).ok());
        return invoice;
    }
};

TEST_P(CompanionWindowTest, HoverClickAskGetPaidRecolourAndHide) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_TRUE(waitUntil([&] { return character("sidebarCompanion") != nullptr; }));
    QPointer<CompanionModel> sidebar = character("sidebarCompanion");
    EXPECT_EQ(text("companionTitle"), "Ask Vorstel");
    settle(600);
    shot("sidebar");

    // Hovering: it attends and says what a hold does.
    QTest::mouseMove(window, centreOf(anywhere("sidebarCompanion")));
    ASSERT_TRUE(waitUntil([&] { return sidebar->hovering(); }));
    EXPECT_EQ(sidebar->moodName(), "awake");
    EXPECT_EQ(sidebar->speech(), "Hold me to follow you");
    settle(600);
    shot("hover");

    // A click hops, then opens the drawer, whose own character attends; the sidebar's goes.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(anywhere("sidebarCompanion")));
    EXPECT_FALSE(shell().showAI());
    ASSERT_TRUE(waitUntil([&] { return shell().showAI(); }));
    ASSERT_TRUE(waitUntil([&] { return character("drawerCompanion") != nullptr; }));
    QPointer<CompanionModel> drawer = character("drawerCompanion");
    EXPECT_EQ(drawer->speech(), "I'm listening");
    ASSERT_TRUE(waitUntil([&] { return sidebar.isNull(); }));
    settle(600);
    shot("drawer");

    // A question: the character thinks while the chat does, and hops when it is done.
    QStringList moods;
    QObject::connect(drawer, &CompanionModel::stateChanged, drawer, [&] { moods << drawer->moodName(); });
    auto* chat = window->findChild<QObject*>("askVorstelModel");
    ASSERT_NE(chat, nullptr);
    typeInto("chatComposer", "What is my safe to spend?");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return moods.contains("thinking") && !chat->property("busy").toBool(); }, 15000));
    ASSERT_TRUE(waitUntil([&] { return drawer->moodName() == "awake"; }));

    // An invoice paid in full: the store's cheer reaches the character.
    const Invoice invoice = addInvoice();
    ASSERT_TRUE(InvoiceOperations(app->session()->store()).markInvoicePaid(invoice).ok());
    ASSERT_TRUE(waitUntil([&] { return drawer->speech() == "Invoice paid in full!"; }));
    EXPECT_EQ(drawer->moodName(), "celebrate");
    settle(600);
    shot("cheer");

    // Closed in the middle of the notice, the drawer's character goes with its pending steps.
    shell().setShowAI(false);
    ASSERT_TRUE(waitUntil([&] { return drawer.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return character("sidebarCompanion") != nullptr; }));
    sidebar = character("sidebarCompanion");

    // The colour menu, by a right click.
    rightClick(anywhere("sidebarCompanion"));
    ASSERT_TRUE(waitUntil([&] { return anywhere("companionColour_blue") != nullptr; }));
    EXPECT_TRUE(anywhere("companionColour_orange")->property("checked").toBool());
    settle();
    shot("menu");
    clickAnywhere("companionColour_blue");
    ASSERT_TRUE(waitUntil([&] { return sidebar->colour() == "blue"; }));
    EXPECT_EQ(app->session()->settings().textValue(CompanionModel::kColourKey), "blue");
    EXPECT_EQ(anywhere("companionFace")->property("colour").toString(), "blue");
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    settle(600);
    shot("blue");

    // "Hide companion": the character goes, the entry keeps its plain symbol.
    rightClick(anywhere("sidebarCompanion"));
    ASSERT_TRUE(waitUntil([&] { return anywhere("companionHide") != nullptr; }));
    clickAnywhere("companionHide");
    ASSERT_TRUE(waitUntil([&] { return sidebar.isNull(); }));
    EXPECT_EQ(app->session()->settings().boolValue(CompanionModel::kOnKey), false);
    EXPECT_EQ(anywhere("sidebarCompanion"), nullptr);
    EXPECT_TRUE(findQuickItem(item("assistantEntry"), "sidebarRowSymbol")->isVisible());

    // Started again, it stays hidden, and the drawer has none either.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    settle(600);
    EXPECT_EQ(anywhere("sidebarCompanion"), nullptr);
    shell().setShowAI(true);
    settle(600);
    EXPECT_EQ(anywhere("drawerCompanion"), nullptr);
    EXPECT_EQ(app->session()->settings().textValue(CompanionModel::kColourKey), "blue");
}

TEST_P(CompanionWindowTest, TheKeyboardReachesTheCharacterAndItsMenu) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_TRUE(waitUntil([&] { return character("sidebarCompanion") != nullptr; }));
    const auto tabToTheEntry = [&] {
        key(Qt::Key_Tab);
        for (int i = 0; i < 40 && focusedName() != "assistantEntry"; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), "assistantEntry");
    };
    ASSERT_NO_FATAL_FAILURE(tabToTheEntry());
    EXPECT_TRUE(ringOnFocus());
    shot("focus");

    // Space opens the drawer as a click does; closed again, the entry is in the Tab chain still.
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return shell().showAI(); }));
    shell().setShowAI(false);
    ASSERT_TRUE(waitUntil([&] { return character("sidebarCompanion") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(tabToTheEntry());
    EXPECT_TRUE(ringOnFocus());

    key(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return anywhere("companionHide") != nullptr; }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return anywhere("companionHide") == nullptr; }));
    EXPECT_FALSE(shell().showAI());

    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shell().showAI(); }));
    ASSERT_TRUE(waitUntil([&] { return character("drawerCompanion") != nullptr; }));
}

// A minimised window shows no character: its 50 ms tick and its steps stop until the window is
// shown again, as the walker's do.
TEST_P(CompanionWindowTest, AMinimisedWindowStopsTheCharactersTick) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_TRUE(waitUntil([&] { return character("sidebarCompanion") != nullptr; }));
    QPointer<CompanionModel> sidebar = character("sidebarCompanion");
    ASSERT_TRUE(waitUntil([&] { return sidebar && sidebar->running(); }));

    window->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == QWindow::Minimized; }));
    EXPECT_TRUE(waitUntil([&] { return sidebar && !sidebar->running(); })) << "a minimised window does not tick";

    window->showNormal();
    EXPECT_TRUE(waitUntil([&] { return sidebar && sidebar->running(); }));
}

// Every delayed step belongs to its character: closing the drawer in the middle of the opening hop,
// and hiding the sidebar's character in the middle of a tap's hop, leave nothing running that
// writes into a character that is gone.
TEST_P(CompanionWindowTest, ACharacterGoneMidHopTakesItsStepsWithIt) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_TRUE(waitUntil([&] { return character("sidebarCompanion") != nullptr; }));
    for (int round = 0; round < 3; ++round) {
        shell().setShowAI(true);
        ASSERT_TRUE(waitUntil([&] { return character("drawerCompanion") != nullptr; }));
        QPointer<CompanionModel> drawer = character("drawerCompanion");
        // The big hop begins 0.22 s after opening (later on a loaded machine): close mid-hop.
        EXPECT_TRUE(waitUntil([&] { return drawer && drawer->squashX() != 1.0; }, 3000)) << "the hop began";
        shell().setShowAI(false);
        ASSERT_TRUE(waitUntil([&] { return drawer.isNull(); }));
    }
    QPointer<CompanionModel> sidebar = character("sidebarCompanion");
    ASSERT_FALSE(sidebar.isNull());
    sidebar->tap();
    app->session()->settings().setBool(CompanionModel::kOnKey, false);
    ASSERT_TRUE(waitUntil([&] { return sidebar.isNull(); }));
    settle(800);  // past every step the hops and the tap had scheduled
    EXPECT_FALSE(shell().showAI());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompanionWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

// Companion items in a window of their own, outside the application.
class CompanionFacesWindowTest : public ::testing::Test {
protected:
    CompanionFacesWindowTest() { engine.addImportPath(QString::fromLatin1(WindowLoader::kImports)); }

    // Makes the window `qml` describes and waits until it shows.
    void show(const char* qml) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        made.reset(component.create());
        ASSERT_TRUE(made) << component.errorString().toStdString();
        window = qobject_cast<QQuickWindow*>(made.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Writes the window as "screenshot-<name>.png" ("screenshot-X-…" in a real display).
    void save(const QImage& image, const QString& name) {
        const QString prefix = QGuiApplication::platformName() == QLatin1String("offscreen") ? "" : "X-";
        ASSERT_TRUE(image.save(QDir(VORSTEL_SCREENSHOT_DIR).filePath("screenshot-" + prefix + name + ".png")));
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    QQuickWindow* window = nullptr;
};

// The faces themselves, still at time 0 and four times their size: every mood, a blink, a yawn,
// sleep, the colours and the walker's poses.
TEST_F(CompanionFacesWindowTest, EveryFaceAtFourTimesItsSize) {
    ASSERT_NO_FATAL_FAILURE(show(R"(
import QtQuick
import Vorstel.Design
import Vorstel.Companion
Window {
    width: 2230; height: 1130; color: "white"; visible: true
    Grid {
        columns: 8; spacing: 4; padding: 8
        Repeater {
            model: [
                {mood: "idle"}, {mood: "celebrate"}, {mood: "thinking"}, {mood: "typing"}, {mood: "deleting"},
                {mood: "pasting"}, {mood: "selecting"}, {mood: "typo"}, {mood: "awake"}, {mood: "worried"},
                {mood: "sleepy"}, {mood: "sleepy", asleep: true}, {mood: "held"}, {mood: "idle", blink: true},
                {mood: "idle", yawn: true}, {mood: "awake", colour: "blue"}, {mood: "awake", colour: "ink"},
                {mood: "idle", floating: true, standing: "sit"}, {mood: "idle", floating: true, standing: "wave"},
                {mood: "typing", floating: true, standing: "stand", colour: "green"},
                {mood: "awake", floating: true, walking: true, speed: 6, colour: "purple"},
                {mood: "celebrate", colour: "pink", blink: true}
            ]
            CompanionFace {
                required property var modelData
                unit: 4
                width: implicitWidth; height: implicitHeight
                paused: true; time: 0.3
                mood: modelData.mood
                asleep: modelData.asleep === true
                blink: modelData.blink === true
                yawn: modelData.yawn === true
                floating: modelData.floating === true
                walking: modelData.walking === true
                speed: modelData.speed === undefined ? 0 : modelData.speed
                standing: modelData.standing === undefined ? "walk" : modelData.standing
                colour: modelData.colour === undefined ? "orange" : modelData.colour
                ink: Theme.textPrimary; surface: Theme.surface; secondary: Theme.textSecondary
            }
        }
    }
}
)"));
    QTest::qWait(200);
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    // Each face is drawn: the head's centre is in the body colour, not the background.
    const QColor head = image.pixelColor(8 + 34 * 4, 8 + 38 * 4);
    const QColor orange = QColor::fromRgbF(0.98f, 0.55f, 0.20f);
    EXPECT_LE(std::abs(head.red() - orange.red()) + std::abs(head.green() - orange.green()) +
                  std::abs(head.blue() - orange.blue()),
              6)
        << head.name().toStdString();
    save(image, "companion-faces");
}

// The three layouts at three times their size: the sidebar's row with its title and line, the
// drawer's, and the walker's floating form, still and walking, hovered so its bubble shows.
TEST_F(CompanionFacesWindowTest, TheThreeLayoutsAtThreeTimesTheirSize) {
    CompanionModel::setAnimationScale(0);
    ASSERT_NO_FATAL_FAILURE(show(R"(
import QtQuick
import Vorstel.Companion
Window {
    width: 1260; height: 600; color: "white"; visible: true
    Item {
        scale: 3
        transformOrigin: Item.TopLeft
        Column {
            x: 4; y: 4; width: 400; spacing: 14
            CompanionView { objectName: "compactView"; services: null; compact: true; title: "Ask Vorstel"; width: 240 }
            CompanionView { objectName: "standardView"; services: null; width: 240; awake: true }
            Row {
                spacing: 100
                leftPadding: 170
                CompanionView {
                    objectName: "floatingView"; services: null; floating: true; standing: "stand"
                    width: implicitWidth; height: implicitHeight
                    Component.onCompleted: model.setHovering(true)
                }
                CompanionView {
                    services: null; floating: true; walking: true; lean: 6; facing: -1; speed: 4
                    width: implicitWidth; height: implicitHeight
                }
            }
        }
    }
}
)"));
    QTest::qWait(700);  // past the hops of the first showing and the hover
    // The walker's bubble says its line to the left of its face, which stays 34 × 34.
    QQuickItem* floating = findQuickItem(window->contentItem(), "floatingView");
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->size(), QSizeF(34, 34));
    QQuickItem* bubble = findQuickItem(floating, "companionBubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(findQuickItem(bubble, "companionBubbleText")->property("text").toString(), "Hold to stop following");
    EXPECT_NEAR(bubble->x() + bubble->width(), 34 - 42, 1e-9);
    // The standard row says it beside the face; the floating form only in its bubble.
    EXPECT_TRUE(findQuickItem(findQuickItem(window->contentItem(), "standardView"), "companionSpeech")->isVisible());
    EXPECT_FALSE(findQuickItem(floating, "companionSpeech")->isVisible());
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    save(image, "companion-layouts");
    CompanionModel::setAnimationScale(1);
}

}  // namespace
}  // namespace vorstel::testing
