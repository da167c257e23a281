// The walker in the real window, as a person meets it: following switched on by holding the
// sidebar's character, the new-entry workbench opened, its fields visited with Tab and typed in,
// the character walking over, noting and checking, then sitting; the drawer opened and closed; a
// hold on the walker itself ending following; a start again. And the workbench's keys, which
// behave with the walker out exactly as without it.
#include "app/DesktopAppFixture.h"

#include "companion/CompanionModel.h"
#include "companion/WalkerModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include <QQuickItem>

#include <cmath>

namespace vorstel::testing {
namespace {

class WalkerWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    WalkerWindowTest() { CompanionModel::setAnimationScale(0); }
    ~WalkerWindowTest() override { CompanionModel::setAnimationScale(1); }

    void shot(const QString& what) {
        platformShot("companion-" + what + "-" + QString::fromStdString(sizeName(GetParam())));
    }
    ShellModel& shell() const { return *app->root().shell(); }
    WalkerModel* walker() const {
        QQuickItem* loader = item("walkerLoader");
        auto* walkerItem = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return walkerItem ? walkerItem->property("model").value<WalkerModel*>() : nullptr;
    }
    // The walker's character is drawn (it is fully transparent while no field has the focus).
    bool walkerShown() const {
        QQuickItem* view = anywhere("walkerCompanion");
        return view && view->opacity() > 0;
    }
    CompanionModel* walkerCharacter() const {
        QQuickItem* view = anywhere("walkerCompanion");
        return view ? view->property("model").value<CompanionModel*>() : nullptr;
    }
    QPoint centreOf(QQuickItem* at) const { return inWindow(at).center().toPoint(); }
    // A second's hold without pulling, as a person switches following.
    void hold(QQuickItem* at) {
        const QPoint where = centreOf(at);
        QTest::mouseMove(window, where);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, where);
        QTest::qWait(1200);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, where);
    }
    // Where the walker stands at the field: 85 % along it, 31 above it.
    QPointF standOf(const QString& field) const {
        const QRectF r = inWindow(item(field));
        const QPointF origin = item("walkerLoader")->mapToScene(QPointF(0, 0));
        return {r.left() + 0.85 * r.width() - origin.x(), r.top() - 31 - origin.y()};
    }
    bool standsAt(const QString& field) const {
        const WalkerModel* w = walker();
        if (!w || !w->atField() || w->walking()) return false;
        const QPointF to = standOf(field);
        return std::hypot(to.x() - w->pos().x(), to.y() - w->pos().y()) < 4.2;
    }
};

TEST_P(WalkerWindowTest, AMinimisedWindowStopsTheWalkersSteps) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_TRUE(waitUntil([&] { return anywhere("sidebarCompanion") != nullptr; }));
    hold(anywhere("sidebarCompanion"));
    ASSERT_TRUE(waitUntil([&] { return walker() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return walker()->running(); }));

    window->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == QWindow::Minimized; }));
    EXPECT_TRUE(waitUntil([&] { return !walker()->running(); })) << "a minimised window takes no steps";

    window->showNormal();
    EXPECT_TRUE(waitUntil([&] { return walker()->running(); }));
    EXPECT_TRUE(shell().following());
}

TEST_P(WalkerWindowTest, FollowingWalksToEachFieldNotesChecksAndSitsDown) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks paper", 45.5));
    ASSERT_TRUE(waitUntil([&] { return anywhere("sidebarCompanion") != nullptr; }));

    // Held a second, the sidebar's character starts following; with no field focused the walker
    // is out of sight and the sidebar keeps its character.
    hold(anywhere("sidebarCompanion"));
    ASSERT_TRUE(waitUntil([&] { return shell().following(); }));
    ASSERT_TRUE(waitUntil([&] { return walker() != nullptr; }));
    settle();
    EXPECT_FALSE(walker()->atField());
    EXPECT_FALSE(walkerShown());
    EXPECT_NE(anywhere("sidebarCompanion"), nullptr);
    // Out of sight, its limbs are not redrawn 60 times a second.
    EXPECT_FALSE(findQuickItem(anywhere("walkerCompanion"), "companionFace")->property("animating").toBool());

    // The workbench opens in its description: the walker comes in and stands above it; the
    // sidebar's character goes.
    click("newButton");
    ASSERT_TRUE(waitUntil([&] { return shown("moneyOutPanel"); }));
    ASSERT_EQ(focusedName(), "descriptionField");
    ASSERT_TRUE(waitUntil([&] { return standsAt("descriptionField"); }));
    EXPECT_EQ(anywhere("sidebarCompanion"), nullptr);
    EXPECT_TRUE(shell().petAtField());
    CompanionModel* character = walkerCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(findQuickItem(anywhere("walkerCompanion"), "companionFace")->property("animating").toBool());

    // Typing: a reaction, then after a pause what the books know of the title.
    type("Off");
    ASSERT_TRUE(waitUntil([&] { return character->speech() == "Last time: Supplies, $45.50"; }));
    ASSERT_TRUE(waitUntil([&] { return anywhere("companionBubble") != nullptr; }));
    EXPECT_EQ(anywhere("companionBubbleText")->property("text").toString(), "Last time: Supplies, $45.50");
    settle(400);
    shot("walker-field");

    // Tab walks it across to the amount, never leaving the field behind.
    bool leftTheFields = false;
    QObject::connect(walker(), &WalkerModel::atFieldChanged, window, [&] { leftTheFields = true; });
    // Heard, not polled: on a busy machine a short walk can start and end between two looks.
    bool walked = false;
    const auto heard = QObject::connect(walker(), &WalkerModel::walkChanged, window, [&] {
        if (walker()->walking()) walked = true;
    });
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "amountField");
    ASSERT_TRUE(waitUntil([&] { return walked; }));
    QObject::disconnect(heard);
    ASSERT_TRUE(waitUntil([&] { return standsAt("amountField"); }));
    EXPECT_FALSE(leftTheFields);
    type("12 dollars");
    ASSERT_TRUE(waitUntil([&] { return character->speech() == "That is not an amount"; }));
    EXPECT_EQ(character->moodName(), "worried");

    // Left alone it waves, then sits after 8 s; a key stands it up again.
    ASSERT_TRUE(waitUntil([&] { return walker()->poseName() == "wave"; }, 4000));
    ASSERT_TRUE(waitUntil([&] { return walker()->poseName() == "sit"; }, 9000));
    settle(300);
    shot("walker-sitting");
    key(Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return walker()->poseName() == "stand"; }));

    // Out of the text fields it goes, and the sidebar's character is back.
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "gstSelect");
    ASSERT_TRUE(waitUntil([&] { return !walker()->atField(); }));
    ASSERT_TRUE(waitUntil([&] { return anywhere("sidebarCompanion") != nullptr; }));
    EXPECT_FALSE(walkerShown());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focusedName(), "amountField");
    ASSERT_TRUE(waitUntil([&] { return standsAt("amountField"); }));

    // The drawer takes the walker away (and the workbench with it). Closed again, a fresh walker
    // starts at (200, 200) with the shell's flag still on, and goes out of sight at its first step,
    // as no field has the keys.
    shell().setShowAI(true);
    ASSERT_TRUE(waitUntil([&] { return walker() == nullptr; }));
    EXPECT_TRUE(shell().petAtField());
    shell().setShowAI(false);
    WalkerModel* fresh = walker();  // made at once; its first step comes with its timer
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->pos(), QPointF(200, 200));
    EXPECT_TRUE(fresh->atField());
    ASSERT_TRUE(waitUntil([&] { return !fresh->atField(); }));
    ASSERT_TRUE(waitUntil([&] { return anywhere("sidebarCompanion") != nullptr; }));

    // A field focused again: it comes in near the bottom-left corner.
    std::optional<QPointF> firstStep;
    QObject::connect(fresh, &WalkerModel::posChanged, window, [&] {
        if (!firstStep) firstStep = fresh->pos();
    });
    click("newButton");
    ASSERT_TRUE(waitUntil([&] { return firstStep.has_value(); }));
    const QPointF entry(40, item("walkerLoader")->height() - 150);
    const QPointF to = standOf("descriptionField");
    // The workbench is still sliding in then, so the field is a little further right than now.
    EXPECT_NEAR(firstStep->y(), entry.y() + (to.y() - entry.y()) * 0.12, 1e-6);
    EXPECT_GT(firstStep->x(), entry.x() + (to.x() - entry.x()) * 0.12 - 1e-6);
    EXPECT_LT(firstStep->x(), entry.x() + (to.x() + 440 - entry.x()) * 0.12 + 1e-6);
    ASSERT_TRUE(waitUntil([&] { return standsAt("descriptionField"); }));

    // Holding the walker a second ends following; the sidebar's character is back.
    ASSERT_TRUE(waitUntil([&] { return anywhere("walkerCompanion") != nullptr; }));
    hold(anywhere("walkerCompanion"));
    ASSERT_TRUE(waitUntil([&] { return !shell().following(); }));
    ASSERT_TRUE(waitUntil([&] { return walker() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return anywhere("sidebarCompanion") != nullptr; }));

    // Following is the window's own: a new start begins without it.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    EXPECT_FALSE(shell().following());
    EXPECT_EQ(walker(), nullptr);
}

// The same keys over the workbench without the walker and with it out: the same stops in the same
// order with their rings, Return on "Cancel" asks about the typed entry, Escape leaves the question.
TEST_P(WalkerWindowTest, TheWorkbenchKeysAreTheSameWithTheWalkerOut) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    const auto visit = [&](bool following) {
        QStringList log;
        shell().setFollowing(following);
        click("newButton");
        EXPECT_TRUE(waitUntil([&] { return shown("moneyOutPanel"); }));
        settle();
        log << focusedName();
        if (following) {
            EXPECT_TRUE(waitUntil([&] { return standsAt("descriptionField"); }));
        }
        type("Printer paper");
        for (int i = 0; i < 30 && focusedName() != "cancelButton"; ++i) {
            key(Qt::Key_Tab);
            log << focusedName() + (ringOnFocus() ? " ring" : " no ring");
        }
        key(Qt::Key_Return);
        settle();
        log << QString("asks: %1").arg(anywhere("discardDialog") != nullptr);
        key(Qt::Key_Escape);
        settle();
        log << QString("asks: %1, open: %2").arg(anywhere("discardDialog") != nullptr).arg(shell().addingTx());
        log << focusedName();
        shell().setAddingTx(false);
        settle();
        return log;
    };
    const QStringList without = visit(false);
    EXPECT_EQ(walker(), nullptr);
    const QStringList with = visit(true);
    EXPECT_NE(walker(), nullptr);
    EXPECT_EQ(with, without) << "without: " << without.join(" / ").toStdString()
                             << "\nwith: " << with.join(" / ").toStdString();
    EXPECT_TRUE(without.contains("asks: 1"));
    EXPECT_TRUE(without.contains("cancelButton ring"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WalkerWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
