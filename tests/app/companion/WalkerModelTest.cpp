// The walker's steps by table: entering at the bottom-left corner, 12 % of the way a step, the
// poses by the count of still steps, the facing, the lean and the speed; where a field is a target;
// and the ticks, which take one step for every 1/60 s whatever the timer's pace.
#include "companion/WalkerModel.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace vorstel {
namespace {

constexpr qreal kHeight = 700;

TEST(WalkerStep, TheFirstTargetBringsItInNearTheBottomLeftCorner) {
    WalkerModel walker(nullptr, [] { return 0.0; });
    EXPECT_EQ(walker.pos(), QPointF(200, 200));
    EXPECT_FALSE(walker.atField());
    const QPointF target(640, 300);
    walker.step(target, kHeight, 0);
    EXPECT_TRUE(walker.atField());
    const QPointF entry(40, kHeight - 150);
    EXPECT_NEAR(walker.pos().x(), entry.x() + (target.x() - entry.x()) * 0.12, 1e-9);
    EXPECT_NEAR(walker.pos().y(), entry.y() + (target.y() - entry.y()) * 0.12, 1e-9);
    EXPECT_TRUE(walker.walking());
    EXPECT_EQ(walker.poseName(), "walk");

    // Each step covers 12 % of what is left; it walks while a step is longer than 0.5.
    for (int i = 0; i < 200 && walker.walking(); ++i) {
        const QPointF before = walker.pos();
        walker.step(target, kHeight, 0);
        EXPECT_NEAR(walker.pos().x() - before.x(), (target.x() - before.x()) * 0.12, 1e-9);
    }
    EXPECT_FALSE(walker.walking());
    EXPECT_LT(std::hypot(target.x() - walker.pos().x(), target.y() - walker.pos().y()), 0.5 / 0.12 + 1e-9);
    EXPECT_EQ(walker.poseName(), "stand");

    // With nothing to stand at it only goes out of sight, where and as it was.
    const QPointF stood = walker.pos();
    const QString pose = walker.poseName();
    walker.step(std::nullopt, kHeight, -1);
    EXPECT_FALSE(walker.atField());
    EXPECT_EQ(walker.pos(), stood);
    EXPECT_EQ(walker.poseName(), pose);
}

TEST(WalkerStep, ItStandsWavesAndSitsAndTypingStandsItUpAgain) {
    WalkerModel walker(nullptr, [] { return 0.0; });
    const QPointF target(300, 300);
    walker.step(target, kHeight, 3);
    while (walker.walking()) walker.step(target, kHeight, 3);
    const int first = walker.still();
    ASSERT_EQ(first, 1);
    struct Case {
        int still;
        const char* pose;
    };
    for (const Case& c : {Case{90, "stand"}, Case{91, "wave"}, Case{480, "wave"}, Case{481, "sit"}}) {
        while (walker.still() < c.still) walker.step(target, kHeight, 3);
        EXPECT_EQ(walker.poseName(), c.pose) << c.still;
    }
    // The same length (a character replaced by another) changes nothing; another length stands it up.
    walker.step(target, kHeight, 3);
    EXPECT_EQ(walker.poseName(), "sit");
    walker.step(target, kHeight, 4);
    EXPECT_EQ(walker.poseName(), "stand");
    EXPECT_EQ(walker.still(), 1);
}

TEST(WalkerStep, FacingLeanAndSpeedFollowTheStep) {
    struct Case {
        const char* name;
        QPointF target;
        qreal facing;
        qreal lean;
        qreal speed;
    };
    // From the entry point (40, 550): dx = 0.12 × (target.x − 40).
    const std::vector<Case> cases = {
        {"a long step right", {540, 550}, 1, 8, 60},                 // dx 60: the lean stops at 8
        {"a long step left", {-460, 550}, -1, -8, 60},               // dx −60
        {"a small step left", {40 - 3.0, 550}, 1, -0.72, 0.5},       // dx −0.36, not over 0.4: no turn
        {"a step left just over", {40 - 3.5, 550}, -1, -0.84, 0.5},  // dx −0.42; 0.84 rounds to 1, halved
        {"down, no sideways", {40, 560}, 1, 0, 1.0},                 // dy 1.2: 2.4 rounds to 2, halved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalkerModel walker(nullptr, [] { return 0.0; });
        walker.step(c.target, kHeight, 0);
        EXPECT_EQ(walker.facing(), c.facing);
        EXPECT_NEAR(walker.lean(), c.lean, 1e-9);
        EXPECT_DOUBLE_EQ(walker.speed(), c.speed);
    }
}

TEST(WalkerStep, TheLeanChangesOnlyByMoreThanHalfAPoint) {
    WalkerModel walker(nullptr, [] { return 0.0; });
    walker.step(QPointF(40 + 10, 550), kHeight, 0);  // dx 1.2: lean 2.4
    EXPECT_NEAR(walker.lean(), 2.4, 1e-9);
    walker.step(QPointF(40 + 10, 550), kHeight, 0);  // dx 1.056: wanted 2.11, within 0.5
    EXPECT_NEAR(walker.lean(), 2.4, 1e-9);
    // The third step wants 2.4 × 0.88² (0.54 less): replaced; the fourth and fifth stay within 0.5
    // of that.
    for (int i = 0; i < 3; ++i) walker.step(QPointF(40 + 10, 550), kHeight, 0);
    EXPECT_NEAR(walker.lean(), 2.4 * 0.88 * 0.88, 1e-9);
}

TEST(WalkerTarget, AFieldLargeEnoughInViewAndInThisWindowIsATarget) {
    const QSizeF content(1180, 700);
    struct Case {
        const char* name;
        std::optional<FieldSight> field;
        std::optional<QPointF> target;
    };
    const auto in = [](QRectF rect, std::optional<QRectF> shown = std::nullopt, bool inWindow = true) {
        return std::optional<FieldSight>(FieldSight{rect, shown.value_or(rect), inWindow});
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt, std::nullopt},
        {"a field", in({100, 200, 400, 36}), QPointF(100 + 340, 200 - 31)},
        {"20 wide", in({100, 200, 20, 36}), std::nullopt},
        {"8 high", in({100, 200, 400, 8}), std::nullopt},
        {"21 by 9", in({100, 200, 21, 9}), QPointF(100 + 21 * 0.85, 200 - 31)},
        {"scrolled out of its view", in({100, 200, 400, 36}, QRectF()), std::nullopt},
        {"below the window", in({100, 720, 400, 36}), std::nullopt},
        {"partly shown", in({100, 680, 400, 36}, QRectF(100, 680, 400, 20)), QPointF(440, 649)},
        {"another window or a card", in({100, 200, 400, 36}, std::nullopt, false), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto target = WalkerModel::target(c.field, content);
        ASSERT_EQ(target.has_value(), c.target.has_value()) << c.name;
        if (target) {
            EXPECT_NEAR(target->x(), c.target->x(), 1e-9) << c.name;
            EXPECT_NEAR(target->y(), c.target->y(), 1e-9) << c.name;
        }
    }
}

// A field the test places, in a window or in none.
class PlacedFocus final : public FocusProbe {
public:
    bool hasWindow() const override { return window; }
    std::optional<FocusedField> field() override {
        if (!seen) return std::nullopt;
        return FocusedField{nullptr, "Email", "abc", length, 0, 3, false};
    }
    std::optional<FieldSight> sight(const QQuickItem*) override { return seen; }
    bool window = true;
    std::optional<FieldSight> seen;
    int length = 3;
};

TEST(WalkerTick, NoWindowChangesNothingAndEachSixtiethOfASecondIsAStep) {
    PlacedFocus focus;
    double seconds = 10;
    WalkerModel walker(&focus, [&] { return seconds; });
    QQuickItem overlay;
    overlay.setSize(QSizeF(1180, 700));
    walker.setOverlay(&overlay);
    walker.setAtField(true);  // as the shell left it
    focus.seen = FieldSight{{100, 200, 400, 36}, {100, 200, 400, 36}, true};

    focus.window = false;
    walker.tick();
    seconds = 10 + 6.5 / 60;
    walker.tick();
    EXPECT_TRUE(walker.atField());
    EXPECT_EQ(walker.pos(), QPointF(200, 200));

    // Back at (200, 200) with the flag on: it walks from there, not from the corner.
    focus.window = true;
    seconds = 10 + 7.5 / 60;
    walker.tick();
    const QPointF target(440, 169);
    QPointF expected = QPointF(200, 200) + (target - QPointF(200, 200)) * 0.12;
    EXPECT_NEAR(walker.pos().x(), expected.x(), 1e-9);
    EXPECT_NEAR(walker.pos().y(), expected.y(), 1e-9);
    // A timer firing late takes the steps it missed: 3/60 s later, three more.
    for (int i = 0; i < 3; ++i) expected += (target - expected) * 0.12;
    seconds = 10 + 10.5 / 60;
    walker.tick();
    EXPECT_NEAR(walker.pos().x(), expected.x(), 1e-9);
    // Early, none.
    seconds = 10 + 10.7 / 60;
    walker.tick();
    EXPECT_NEAR(walker.pos().x(), expected.x(), 1e-9);
}

}  // namespace
}  // namespace vorstel
