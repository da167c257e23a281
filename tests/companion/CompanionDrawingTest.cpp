/*
 * Checks the companion's face and body as plain lists of shapes, without drawing anything. Each
 * test sets up a FaceState, passes it with a time in seconds to faceShapes or pupilFor, and picks
 * shapes out of the result by part name and side. Movement depends on the state and that time
 * alone, so expected positions are worked out from the same sine formulas. Coordinates have y
 * growing downward, with the head near the origin and the feet at positive y. Limbs and shadow are
 * tested with floating set; without it the list starts with the head.
 */
#include "companion/CompanionDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vorstel::companion {
namespace {

// Keeps the drawing order and returns copies, so the result stays valid when the list passed in is
// a temporary, as it is in most calls. A part that is not drawn gives an empty list.
std::vector<Shape> partsNamed(const std::vector<Shape>& shapes, const std::string& part) {
    std::vector<Shape> found;
    std::copy_if(shapes.begin(), shapes.end(), std::back_inserter(found),
                 [&](const Shape& s) { return s.part == part; });
    return found;
}

// All other fields keep their defaults, which the tests rely on: not floating, not walking, no
// blink and no yawn.
FaceState inMood(Mood mood) {
    FaceState state;
    state.mood = mood;
    return state;
}

TEST(CompanionDrawing, PaletteNamesGetWhiteFeaturesAndOthersTheTheme) {
    // The two theme colours differ from each other and from white, so a swap of shade and feature
    // would show.
    const ThemeColours theme{{0.1, 0.1, 0.12}, {0.99, 0.99, 1}};
    const FaceColours blue = faceColours("blue", theme);
    EXPECT_EQ(blue.shade, (Rgb{0.25, 0.52, 0.96}));
    EXPECT_EQ(blue.feature, (Rgb{1, 1, 1}));
    // Names are matched exactly: Blue with a capital, the empty name and an unknown colour all
    // fall back to the theme, with its text colour as the shade and its surface as the features.
    for (const char* name : {"ink", "Blue", "", "teal"}) {
        const FaceColours other = faceColours(name, theme);
        EXPECT_EQ(other.shade, theme.textPrimary) << name;
        EXPECT_EQ(other.feature, theme.surface) << name;
    }
    EXPECT_EQ(paletteColour("orange"), (Rgb{0.98, 0.55, 0.20}));
}

// The mouth, and whether pupils, brows, cheeks, dots and the sweat drop show, for every mood.
TEST(CompanionDrawing, EveryMoodHasItsFace) {
    struct Case {
        Mood mood;
        ShapeKind mouth;
        double mouthWidth;
        double mouthHeight;
        std::size_t pupils;
        std::size_t brows;
        std::size_t cheeks;
        std::size_t dots;
        std::size_t sweat;
    };
    // Moods with no pupils are those whose eyes are not open: celebrate has arched eyes and sleepy
    // has closed ones. Selecting is the one mood here with a single brow.
    const std::vector<Case> cases = {
        {Mood::idle, ShapeKind::path, 8, 3, 2, 0, 0, 0, 0},
        {Mood::celebrate, ShapeKind::path, 10, 6, 0, 0, 2, 0, 0},
        {Mood::thinking, ShapeKind::capsule, 6, 1.6, 2, 0, 0, 3, 0},
        {Mood::typing, ShapeKind::path, 10, 5, 2, 0, 0, 0, 0},
        {Mood::deleting, ShapeKind::path, 10, 4, 2, 0, 0, 0, 1},
        {Mood::pasting, ShapeKind::ellipse, 8, 9, 2, 0, 0, 0, 0},
        {Mood::selecting, ShapeKind::capsule, 4, 1.5, 2, 1, 0, 0, 0},
        {Mood::typo, ShapeKind::capsule, 5, 1.5, 2, 2, 0, 0, 0},
        {Mood::awake, ShapeKind::ellipse, 5, 6, 2, 0, 0, 0, 0},
        {Mood::worried, ShapeKind::path, 7, 4, 2, 2, 0, 0, 0},
        {Mood::sleepy, ShapeKind::circleOutline, 4, 4, 0, 0, 0, 0, 0},
        {Mood::held, ShapeKind::ellipse, 4, 5, 2, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto shapes = faceShapes(inMood(c.mood), 0);
        const std::string name(moodName(c.mood));
        // The head comes first because this state does not float; with limbs the shadow would take
        // its place. The assertion also guards the read of the first shape's corner radius below.
        ASSERT_EQ(shapes.front().part, "head") << name;
        EXPECT_EQ(shapes.front().cornerRadius, 12) << name;
        const auto mouth = partsNamed(shapes, "mouth");
        ASSERT_EQ(mouth.size(), 1u) << name;
        EXPECT_EQ(mouth[0].kind, c.mouth) << name;
        EXPECT_DOUBLE_EQ(mouth[0].width, c.mouthWidth) << name;
        EXPECT_DOUBLE_EQ(mouth[0].height, c.mouthHeight) << name;
        // Mouths differ in kind and size from mood to mood but share this centre height.
        EXPECT_DOUBLE_EQ(mouth[0].centre.y, 8) << name;
        EXPECT_EQ(partsNamed(shapes, "pupil").size(), c.pupils) << name;
        EXPECT_EQ(partsNamed(shapes, "brow").size(), c.brows) << name;
        EXPECT_EQ(partsNamed(shapes, "cheek").size(), c.cheeks) << name;
        EXPECT_EQ(partsNamed(shapes, "dot").size(), c.dots) << name;
        EXPECT_EQ(partsNamed(shapes, "sweat").size(), c.sweat) << name;
        EXPECT_TRUE(partsNamed(shapes, "z").empty()) << name;
        // Limbs belong to the floating figure, so no mood may bring legs by itself.
        EXPECT_TRUE(partsNamed(shapes, "leg").empty()) << name;
    }
}

TEST(CompanionDrawing, EyesCloseForSleepAndBlinksButCelebrationWins) {
    // Awake normally has open eyes with pupils, so the flat capsules of 6 × 1.6 can come from the
    // blink alone.
    FaceState blinking = inMood(Mood::awake);
    blinking.blink = true;
    const auto closed = partsNamed(faceShapes(blinking, 0), "eye");
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].kind, ShapeKind::capsule);
    EXPECT_DOUBLE_EQ(closed[0].width, 6);
    EXPECT_DOUBLE_EQ(closed[0].height, 1.6);

    FaceState cheering = inMood(Mood::celebrate);
    cheering.blink = true;
    const auto happy = partsNamed(faceShapes(cheering, 0), "eye");
    ASSERT_EQ(happy.size(), 2u);
    EXPECT_EQ(happy[0].kind, ShapeKind::path);
    // The middle point has the smallest y and so stands highest: the eye is an arch, drawn in
    // place of the closed capsule although blink is set.
    EXPECT_EQ(happy[0].points, (std::vector<Point>{{0, 4}, {3.5, -2}, {7, 4}}));

    // Sleepy by night: closed eyes and the ring mouth, no "z" until asleep.
    FaceState night = inMood(Mood::sleepy);
    EXPECT_TRUE(partsNamed(faceShapes(night, 0), "z").empty());
    // The mood by itself closes the eyes; the letter needs this second flag as well.
    night.asleep = true;
    const auto z = partsNamed(faceShapes(night, 0), "z");
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].centre, (Point{18, -16}));
}

TEST(CompanionDrawing, TheYawnOnlyOpensAnIdleMouth) {
    FaceState idle = inMood(Mood::idle);
    // An idle mouth is otherwise a path, so the ellipse shows that the yawn took effect. The
    // worried mouth below remains the path it has without a yawn.
    idle.yawn = true;
    EXPECT_EQ(partsNamed(faceShapes(idle, 0), "mouth")[0].kind, ShapeKind::ellipse);
    FaceState worried = inMood(Mood::worried);
    worried.yawn = true;
    EXPECT_EQ(partsNamed(faceShapes(worried, 0), "mouth")[0].kind, ShapeKind::path);
}

TEST(CompanionDrawing, PupilsFollowTheLookAndTheWalk) {
    FaceState idle = inMood(Mood::idle);
    // The look is scaled by 0.9 on both axes: 2 becomes 1.8 and -1 becomes -0.9.
    idle.look = {2, -1};
    const auto pupil = pupilFor(idle, 0);
    ASSERT_TRUE(pupil);
    EXPECT_DOUBLE_EQ(pupil->offset.x, 1.8);
    EXPECT_DOUBLE_EQ(pupil->offset.y, -0.9);
    EXPECT_DOUBLE_EQ(pupil->width, 4);
    // Eyes of 9 × 9 with 6 between them, the row 3 up: the left pupil's centre.
    const auto pupils = partsNamed(faceShapes(idle, 0), "pupil");
    // Half an eye and half the gap, 4.5 + 3 = 7.5, put the left eye's centre at -7.5; the pupil's
    // offset is added to that.
    EXPECT_DOUBLE_EQ(pupils[0].centre.x, -7.5 + 1.8);
    EXPECT_DOUBLE_EQ(pupils[0].centre.y, -3 - 0.9);

    FaceState walking = inMood(Mood::awake);
    walking.walking = true;
    walking.facing = -1;
    // While walking, the pupils shift 1.2 towards the facing side, here to the left. When deleting
    // they sweep from side to side by up to 1.6, and closed eyes have no pupil at all.
    EXPECT_DOUBLE_EQ(pupilFor(walking, 0)->offset.x, -1.2);
    EXPECT_DOUBLE_EQ(pupilFor(inMood(Mood::deleting), 1.0)->offset.x, -1.6 * std::sin(9.0));
    EXPECT_FALSE(pupilFor(inMood(Mood::sleepy), 0));
}

TEST(CompanionDrawing, ThinkingDotsCircleAboveTheHead) {
    const auto dots = partsNamed(faceShapes(inMood(Mood::thinking), 0), "dot");
    ASSERT_EQ(dots.size(), 3u);
    // The dots run on an ellipse 21 wide and 6 high to each side of (0, -17), spaced 2.09 radians
    // apart. For the second, 21 × cos 2.09 = -10.42 and -17 + 6 × sin 2.09 = -11.79.
    const std::vector<Point> expected = {{21, -17}, {-10.42, -11.79}, {-10.66, -22.17}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(dots[i].centre.x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(dots[i].centre.y, expected[i].y, 0.01) << i;
        EXPECT_DOUBLE_EQ(dots[i].width, 3.5);
        EXPECT_EQ(dots[i].paint, Paint::shade);
    }
    // A third of a second later they have turned one radian.
    const auto later = partsNamed(faceShapes(inMood(Mood::thinking), 1.0 / 3), "dot");
    EXPECT_NEAR(later[0].centre.x, 21 * std::cos(1.0), 1e-9);
}

// Finds the first shape of that part left of the centre line for a negative h, otherwise right of
// it. The result refers into the list passed in, so with a temporary list it has to be used within
// the same expression, as the calls below do when they read the rotation.
const Shape& side(const std::vector<Shape>& shapes, const std::string& part, int h) {
    const auto found = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) {
        return s.part == part && (h < 0 ? s.centre.x < 0 : s.centre.x > 0);
    });
    EXPECT_NE(found, shapes.end()) << part << h;
    return *found;
}

TEST(CompanionDrawing, SittingLegsTurnOutwardAndTheFeetMoveOut) {
    FaceState sitting = inMood(Mood::idle);
    sitting.floating = true;
    sitting.pose = Pose::sit;
    const auto shapes = faceShapes(sitting, 0);
    // The limbs come first, the shadow at the back; the whole stack sits 4 lower.
    EXPECT_EQ(shapes.front().part, "shadow");
    // The shadow lies at 45 when the figure stands, and sitting adds 4.
    EXPECT_DOUBLE_EQ(shapes.front().centre.y, 49);
    // The legs mirror each other, so the signs are opposite. With y downward a positive turn is
    // clockwise, which swings the lower end of the left leg outward to the left.
    EXPECT_DOUBLE_EQ(side(shapes, "leg", -1).rotation, 78);
    EXPECT_DOUBLE_EQ(side(shapes, "leg", 1).rotation, -78);
    EXPECT_DOUBLE_EQ(side(shapes, "foot", -1).centre.x, -17);
    EXPECT_DOUBLE_EQ(side(shapes, "foot", 1).centre.x, 17);
    EXPECT_DOUBLE_EQ(side(shapes, "foot", 1).centre.y, 38);
    // The leg turns about its top centre.
    EXPECT_EQ(side(shapes, "leg", 1).pivot, (Point{6, 23}));
}

TEST(CompanionDrawing, OnlyTheRightArmWaves) {
    FaceState waving = inMood(Mood::idle);
    waving.floating = true;
    waving.pose = Pose::wave;
    // A time other than 0, where the sine would vanish and the sway could not be told from a fixed
    // 150. Here it gives 150 + 22 × sin 1.2, about 170.5.
    const double t = 0.1;
    const auto shapes = faceShapes(waving, t);
    EXPECT_NEAR(side(shapes, "arm", 1).rotation, 150 + 22 * std::sin(12 * t), 1e-9);
    EXPECT_DOUBLE_EQ(side(shapes, "arm", -1).rotation, -14);
    EXPECT_EQ(side(shapes, "arm", 1).pivot, (Point{11, 12.75}));
}

TEST(CompanionDrawing, TheStrideStopsGrowingAtSpeedTen) {
    FaceState fast = inMood(Mood::idle);
    fast.floating = true;
    fast.walking = true;
    fast.speed = 12;
    FaceState ten = fast;
    ten.speed = 10;
    FaceState slow = fast;
    slow.speed = 4;
    const double t = 0.37;
    const auto atTwelve = faceShapes(fast, t);
    const auto atTen = faceShapes(ten, t);
    ASSERT_EQ(atTwelve.size(), atTen.size());
    // Every shape is compared in both turn and position, so the limit has to hold for the whole
    // figure and not just for the legs.
    for (std::size_t i = 0; i < atTen.size(); ++i) {
        EXPECT_DOUBLE_EQ(atTwelve[i].rotation, atTen[i].rotation) << atTen[i].part;
        EXPECT_EQ(atTwelve[i].centre, atTen[i].centre) << atTen[i].part;
    }
    // The stride swings at 17 radians a second. At speed 10 its reach is 32 × 1.6 = 51.2 to each
    // side, and the bob below uses the absolute value, so the figure rises twice in each full
    // swing.
    const double swing = std::sin(t * 17);
    EXPECT_NEAR(side(atTen, "leg", 1).rotation, 32 * 1.6 * swing, 1e-9);
    EXPECT_NE(side(faceShapes(slow, t), "leg", 1).rotation, side(atTen, "leg", 1).rotation);
    // The stack bobs up at every step.
    EXPECT_NEAR(atTen.front().centre.y, 45 - 1.8 * std::abs(swing), 1e-9);
}

TEST(CompanionDrawing, StandingStillTheArmsWorkAtTheKeyboard) {
    FaceState typing = inMood(Mood::typing);
    typing.floating = true;
    // The arms follow the mood in this pose, each with its own rhythm around its own resting
    // angle. At t = 0.2 the typing left arm is at -24 + 11 × sin 2.4, about -16.6.
    typing.pose = Pose::stand;
    const double t = 0.2;
    EXPECT_NEAR(side(faceShapes(typing, t), "arm", -1).rotation, -24 + 11 * std::sin(20 * t - 1.6), 1e-9);
    FaceState pasting = typing;
    pasting.mood = Mood::pasting;
    EXPECT_NEAR(side(faceShapes(pasting, t), "arm", 1).rotation, 6 * std::sin(8 * t) + 150, 1e-9);
    FaceState deleting = typing;
    deleting.mood = Mood::deleting;
    EXPECT_NEAR(side(faceShapes(deleting, t), "arm", -1).rotation, 28 * std::sin(15 * t) - 55, 1e-9);
    // Deleting moves the left arm alone; the right one hangs at 14, the mirror of the resting left
    // arm in the waving test.
    EXPECT_DOUBLE_EQ(side(faceShapes(deleting, t), "arm", 1).rotation, 14);
}

}  // namespace
}  // namespace vorstel::companion
