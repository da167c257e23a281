/*
 * Checks the orb animation numerically: small maths helpers first, then whole frames of dots and
 * lines, then the size, pace, theme and label rules around them. Frames are reached in two ways:
 * orbComputeFrame takes a state, a size and a time, while the engine::frame functions take raw
 * tuning numbers so that a single effect can be isolated. Most tests count dots or compare
 * positions with a formula written out in the test. The tests share helpers but no mutable state,
 * so their order does not matter.
 */
#include "orb/OrbEngine.h"
#include "orb/OrbFrame.h"
#include "orb/OrbPipeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vorstel::orb {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(OrbMath, SharedFunctionsMeetTheirFixedPoints) {
    // The hash at the origin is exactly zero, hence EXPECT_EQ without a tolerance.
    EXPECT_EQ(orbHashD(0, 0), 0);
    for (double x : {0.0, 3.0, -2.0}) {
        // At whole-number coordinates the smooth noise must pass through the lattice hash itself.
        // Negative coordinates are included because truncating instead of flooring would go wrong
        // only there.
        for (double y : {0.0, 7.0, -5.0}) EXPECT_NEAR(orbVnoise(x, y), orbHashD(x, y), 1e-12) << x << ", " << y;
    }
    // Differences are taken modulo a full turn: 0.1 against 2π is still 0.1, and π against -π is
    // the same direction, so 0.
    EXPECT_NEAR(orbAngleDelta(0.1, 2 * kPi), 0.1, 1e-12);
    EXPECT_NEAR(orbAngleDelta(kPi, -kPi), 0, 1e-12);
    const OrbVec3 fib = orbFibDir(0, 1);
    EXPECT_NEAR(fib.x, 1, 1e-12);
    EXPECT_NEAR(fib.y, 0, 1e-12);
    EXPECT_NEAR(fib.z, 0, 1e-12);
    // A quarter turn of yaw takes +x to the viewer; the screen's y runs down.
    const OrbProjected p = orbMakeProj(kPi / 2, 0, 10, 10, 2)(1, 1, 0);
    // The centre is 10, 10 and the scale 2, so the point's y of 1 lands at 10 - 2 * 1 = 8, while x
    // collapses onto the centre.
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 8, 1e-12);
    EXPECT_NEAR(p.z, -1, 1e-12);
}

TEST(OrbFinalize, DropsFaintDotsAndLinesRaisesRadiiAndKeepsOrderOfEqualDepths) {
    // The fields used here are x, y, depth, radius, white and opacity. Each x is unique, so it
    // serves as the dot's identity after sorting.
    std::vector<OrbDot> dots = {
        {1, 0, 0.5, 2, 0, 0.019},   // too faint
        {2, 0, 0.5, 0.1, 0, 0.02},  // kept, radius raised
        {3, 0, -1, 2, 0, 1},
        {4, 0, 0.5, 2, 0, 1},  // same depth as the second: stays after it
        {5, 0, 0.2, 2, 0, std::nan("")},
    };
    // Opacity is the sixth number and width the seventh. The widths 1, 3, 2 are out of order on
    // purpose, so a sort by width would show up below.
    std::vector<OrbLine> lines = {{0, 0, 1, 1, 0, 0.019, 1}, {0, 0, 2, 2, 0, 0.02, 3}, {0, 0, 3, 3, 0, 1, 2}};
    const OrbFrame frame = orbFinalizeFrame(dots, lines, 0.3);
    std::vector<double> order;
    for (const OrbDot& dot : frame.dots) order.push_back(dot.x);
    // Sorted by rising depth, -1 comes before the two at 0.5, which keep their input order; an
    // unstable sort could swap 2 and 4. Dot 5 would have stood between 3 and 2, but its NaN
    // opacity must drop it.
    EXPECT_EQ(order, (std::vector<double>{3, 2, 4}));
    // The minimum of 0.3 lifts the radius of 0.1 but leaves the 2 of the deeper dot alone.
    EXPECT_DOUBLE_EQ(frame.dots[1].r, 0.3);
    EXPECT_DOUBLE_EQ(frame.dots[0].r, 2);
    ASSERT_EQ(frame.lines.size(), 2u);
    // Lines obey the same opacity limit, 0.019 out and 0.02 in, and then stay in input order.
    EXPECT_DOUBLE_EQ(frame.lines[0].x2, 2);
    EXPECT_DOUBLE_EQ(frame.lines[0].w, 3);
    EXPECT_DOUBLE_EQ(frame.lines[1].x2, 3);
}

struct SizeCase {
    OrbState state;
    double size;
    std::size_t dots;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of SizeCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << orbStateRawValue(c.state) << " at " << c.size; }

class OrbFrameSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(OrbFrameSizes, HoldTheDotsOfTheirPresets) {
    const SizeCase& c = GetParam();
    // Three unrelated times must give the same count: in these states the dots move but none may
    // fade below the limit that drops them.
    for (double t : {0.0, 1.7, 9.3}) EXPECT_EQ(orbComputeFrame(c.state, c.size, t).dots.size(), c.dots) << "t " << t;
}

// Connecting is absent because its number of packets changes with time; the OrbWeb tests cover it
// with bounds instead. Changing a preset's density means changing the count here.
INSTANTIATE_TEST_SUITE_P(Hero64AndInline20, OrbFrameSizes,
                         ::testing::Values(SizeCase{OrbState::Working, 64, 516}, SizeCase{OrbState::Working, 20, 39},
                                           SizeCase{OrbState::Searching, 64, 204},
                                           SizeCase{OrbState::Searching, 20, 54}, SizeCase{OrbState::Solving, 64, 138},
                                           SizeCase{OrbState::Solving, 20, 30}, SizeCase{OrbState::Listening, 64, 134},
                                           SizeCase{OrbState::Listening, 20, 42}, SizeCase{OrbState::Weaving, 64, 153},
                                           SizeCase{OrbState::Weaving, 20, 35}, SizeCase{OrbState::Composing, 64, 918},
                                           SizeCase{OrbState::Composing, 20, 508},
                                           SizeCase{OrbState::Breathing, 64, 792},
                                           SizeCase{OrbState::Breathing, 20, 300}, SizeCase{OrbState::Shaping, 64, 24},
                                           SizeCase{OrbState::Shaping, 20, 18}));

// Packets are the nearly full-ink dots (white 0.05); the nodes are the rest.
struct WebCount {
    std::size_t nodes = 0;
    std::size_t packets = 0;
};

WebCount countWeb(const OrbFrame& frame) {
    WebCount count;
    // The conditional yields a reference to one of the two counters. The comparison with 0.05 is
    // exact, so it works only while the engine stores that very literal, without arithmetic on it.
    for (const OrbDot& dot : frame.dots) (dot.white == 0.05 ? count.packets : count.nodes) += 1;
    return count;
}

TEST(OrbWeb, HasFortyOneNodesAndUpToSevenPacketsAtHeroSizeAndEightAndOneInline) {
    // Maxima over the sampled frames: a bound on each frame alone would also pass if packets never
    // appeared.
    std::size_t mostPackets = 0;
    std::size_t mostInline = 0;
    int framesWithLinesInline = 0;
    for (int step = 0; step < 200; ++step) {
        // Steps of 0.37 sample times from 0 to 73.63, enough for the busiest moment to turn up at
        // least once.
        const double t = step * 0.37;
        const OrbFrame hero = orbComputeFrame(OrbState::Connecting, 64, t);
        const WebCount heroCount = countWeb(hero);
        EXPECT_EQ(heroCount.nodes, 41u);
        EXPECT_LE(heroCount.packets, 7u);
        mostPackets = std::max(mostPackets, heroCount.packets);
        EXPECT_FALSE(hero.lines.empty());
        const OrbFrame small = orbComputeFrame(OrbState::Connecting, 20, t);
        EXPECT_EQ(countWeb(small).nodes, 8u);
        mostInline = std::max(mostInline, countWeb(small).packets);
        framesWithLinesInline += small.lines.empty() ? 0 : 1;
    }
    // Together with the per-frame limit of 7, this shows that the limit is actually reached.
    // Inline, the maximum of 1 is both the limit and the proof that a packet is seen.
    EXPECT_EQ(mostPackets, 7u);
    EXPECT_EQ(mostInline, 1u);
    // Lines must be missing in more than half of the 200 small frames.
    EXPECT_LT(framesWithLinesInline, 100)
        << "eight nodes spread evenly are mostly farther apart than the line distance";
}

struct NodeIndexCase {
    double hash;
    int nodes;
    int index;
};

// The index is the hash scaled by the node count, then clamped: 0.5 * 8 gives 4 and 0.999999 * 8
// gives 7. A hash of exactly 1.0 would give 8, one past the last node, and a tiny negative one
// from rounding must still give 0.
TEST(OrbWeb, PacketNodeIndexStaysAmongTheNodes) {
    const std::vector<NodeIndexCase> cases = {{0, 8, 0},   {0.5, 8, 4},   {0.999999, 8, 7},
                                              {1.0, 8, 7}, {1.0, 41, 40}, {-1e-17, 8, 0}};
    for (const NodeIndexCase& c : cases)
        EXPECT_EQ(orbNodeIndex(c.hash, c.nodes), c.index) << c.hash << " of " << c.nodes;
}

TEST(OrbOrbits, SmallDensityGivesThreeRingsOfTenEachWithThreeSatellites) {
    EXPECT_EQ(engine::frameOrbits(64, 0.8, 0.238, 1).dots.size(), 3u * (10 + 3));
}

TEST(OrbGlobe, LightsOnlyTheNearSideOfTheScanLine) {
    const OrbFrame frame = engine::frameGlobe(64, 2.0, 0.42, 1.15, 5.396, 0.45);
    ASSERT_EQ(frame.dots.size(), 204u);
    bool lit = false;
    for (const OrbDot& dot : frame.dots) {
        // The last argument, 0.45, is the resting opacity. Dots with negative depth keep exactly
        // that; the others may rise by at most 0.55 times their depth, so only a dot at depth 1
        // can reach full opacity.
        if (dot.z < 0) EXPECT_DOUBLE_EQ(dot.a, 0.45);
        else EXPECT_LE(dot.a, 0.45 + 0.55 * dot.z + 1e-12);
        // Above 0.6 a dot needs a depth of more than about 0.27 under the limit just checked.
        // Without this flag a globe that never lit up would pass.
        lit = lit || dot.a > 0.6;
    }
    EXPECT_TRUE(lit);
}

// A rubik dot drawn larger than its depth alone makes it belongs to the slab turning now.
std::size_t flaggedRubikDots(double t) {
    // Rebuilds the engine's radius scale, so 1.05 here must equal the last argument passed to
    // frameRubik below.
    const double s = 1.05 * orbRadiusScale(64, 0.6);
    std::size_t flagged = 0;
    for (const OrbDot& dot : engine::frameRubik(64, t, 0.35, 1.05).dots) {
        // Depth runs from -1 to 1, which makes the unturned radius go from 0.6 * s to 2.3 * s,
        // with the same floor of 0.3 that the frame applies. Leaving out the floor would flag
        // small dots that are not turning.
        const double plain = std::max(s * (0.6 + 1.7 * (dot.z + 1) / 2), 0.3);
        if (dot.r > plain + 1e-9) ++flagged;
    }
    return flagged;
}

TEST(OrbRubik, StartsUnturnedTurnsDuringAMoveAndRestsAtTheEndOfTheCycle) {
    EXPECT_EQ(flaggedRubikDots(0), 0u);
    // Time 0.21 is halfway through a span of 0.42, where a turn is well under way.
    EXPECT_GT(flaggedRubikDots(0.42 * 0.5), 0u);
    EXPECT_EQ(flaggedRubikDots(11.76 + 0.6), 0u);
    for (const engine::RubikMove& move : engine::rubikMoves()) {
        EXPECT_GE(move.axis, 0);
        EXPECT_LE(move.axis, 2);
        // A slab is half a unit thick along its axis, and a move is a quarter turn in either
        // direction.
        EXPECT_DOUBLE_EQ(move.hi - move.lo, 0.5);
        EXPECT_DOUBLE_EQ(std::abs(move.ang), kPi / 2);
    }
}

// A negative time must behave like the same time some whole cycles later. The C++ remainder keeps
// the sign of its dividend, so wrapping with it alone would give a negative phase here.
TEST(OrbClockSetBack, NegativePaceLandsInsideTheRubikAndMorphCycles) {
    for (double back : {0.1, 1.0, 5.5, 40.0}) {
        EXPECT_EQ(flaggedRubikDots(-back), flaggedRubikDots(engine::rubikCycle() * 4 - back)) << back;
        const OrbFrame early = engine::frameMorph(64, -back, 0.702, 0.395);
        const OrbFrame wrapped = engine::frameMorph(64, engine::morphCycle() * 6 - back, 0.702, 0.395);
        // Must be fatal, since the loop indexes both frames with one counter.
        ASSERT_EQ(early.dots.size(), wrapped.dots.size());
        for (std::size_t i = 0; i < early.dots.size(); ++i) {
            EXPECT_NEAR(early.dots[i].x, wrapped.dots[i].x, 1e-6) << back;
            EXPECT_NEAR(early.dots[i].y, wrapped.dots[i].y, 1e-6) << back;
        }
    }
    // Adding the period to -1e-300 rounds to 6.9 itself, which lies outside the half-open cycle,
    // so the result must be brought to 0. The ordinary case is -0.5 + 2.0 = 1.5.
    EXPECT_DOUBLE_EQ(orbWrapPhase(-1e-300, 6.9), 0);
    EXPECT_DOUBLE_EQ(orbWrapPhase(-0.5, 2.0), 1.5);
}

TEST(OrbBraid, DropsNoDotEvenAtTheStrandEnds) {
    // The sum is 153, the count the size table expects for Weaving at 64. The ends are where
    // fading dots would be the first to fall under the opacity limit.
    for (double t : {0.0, 3.3, 11.1}) EXPECT_EQ(engine::frameBraid(64, t, 0.5, 1).dots.size(), 75u + 3 * 26);
}

TEST(OrbRibbon, BandCountsRoundHalvesAwayAndKeepAtLeastOne) {
    struct Case {
        double bandMul;
        std::size_t bands;
    };
    // A multiplier of 3.9 must give 20 bands, so 20 * 44 = 880 dots, and 3.627 gives 18, so 792.
    // The two tiny multipliers both have to end at one band rather than none.
    for (const Case& c : {Case{3.9, 20}, Case{3.627, 18}, Case{0.1, 1}, Case{0.05, 1}}) {
        // Face-on there is no shell, and 0.25 gives 44 dots a band.
        EXPECT_EQ(engine::frameRibbon(64, 1.2, 0.25, 1, true, 0.368, c.bandMul).dots.size(), c.bands * 44) << c.bandMul;
    }
}

TEST(OrbRibbon, FaceOnWithoutWobbleDrawsCentredCirclesWhoseOutermostHaveTheirRadiusAndDepth) {
    // Wobble is 0 here, unlike in the count test, because any wobble would bend the bands out of
    // flat circles. The multiplier 3.627 gives the 18 bands the loop walks.
    const OrbFrame frame = engine::frameRibbon(64, 2.0, 0.25, 1, true, 0, 3.627);
    // The outermost bands are the smallest circles and lie deepest; every band is a circle.
    double smallest = 1e9;
    double deepest = 0;
    for (std::size_t band = 0; band < 18; ++band) {
        double low = 1e9, high = 0;
        for (const OrbDot& dot : frame.dots) {
            // Finished frames are sorted by depth, so every 44th dot stands for one band.
            // Comparing absolute depths also gathers the mirrored band on the other side, which
            // has the same radius.
            if (std::abs(std::abs(dot.z) - std::abs(frame.dots[band * 44].z)) > 1e-9) continue;
            // 32 is the centre of a 64 canvas.
            const double radius = std::hypot(dot.x - 32, dot.y - 32);
            low = std::min(low, radius);
            high = std::max(high, radius);
        }
        // Equal smallest and largest distances mean that the gathered dots lie on one circle about
        // the centre.
        EXPECT_NEAR(low, high, 1e-9) << "band " << band;
        smallest = std::min(smallest, low);
    }
    for (const OrbDot& dot : frame.dots) deepest = std::max(deepest, std::abs(dot.z));
    EXPECT_NEAR(smallest, 21.05, 0.01);
    EXPECT_NEAR(deepest, 13.42, 0.01);
}

TEST(OrbMorph, HoldsTheCircleFirstThenTheTriangle) {
    const OrbFrame circle = engine::frameMorph(64, 0, 0.702, 0.395);
    ASSERT_EQ(circle.dots.size(), 24u);
    for (std::size_t i = 0; i < circle.dots.size(); ++i) {
        // The first dot sits at the top, because the screen's y runs down and the angle starts at
        // -π/2. The radius is 0.24 * 1.45 * 64 = 22.272, so dot 6, a quarter of the way round, is
        // at x 54.272, y 32.
        const double angle = 2 * kPi * static_cast<double>(i) / 24 - kPi / 2;
        EXPECT_NEAR(circle.dots[i].x, 32 + 0.24 * std::cos(angle) * 1.45 * 64, 1e-9) << i;
        EXPECT_NEAR(circle.dots[i].y, 32 + 0.24 * std::sin(angle) * 1.45 * 64, 1e-9) << i;
    }
    const OrbFrame triangle = engine::frameMorph(64, 2.3, 0.702, 0.395);
    // The sine of 0 makes the pulse exactly 1, so the top corner is at 32 - 24.128 = 7.872.
    const double pulse = 1 + 0.02 * std::sin(3.1 * 0);
    EXPECT_NEAR(triangle.dots[0].y, 32 - 0.26 * 1.45 * pulse * 64, 1e-6) << "the triangle's top corner";
    // Dot 8 is a third of the 24, so it falls on the second corner, at about 54.272, 46.848.
    EXPECT_NEAR(triangle.dots[8].x, 32 + 0.24 * 1.45 * 64, 1e-6);
    EXPECT_NEAR(triangle.dots[8].y, 32 + 0.16 * 1.45 * 64, 1e-6);
    // The square path is open: nothing on the left half of its top edge before the last corner.
    EXPECT_NEAR(engine::morphPoint(2, 0.999).x, -0.2, 1e-3);
    // Even on a canvas of 4 with a radius factor of 0.01, a dot keeps a radius of at least 0.35.
    EXPECT_GE(engine::frameMorph(4, 1, 0.1, 0.01).dots.front().r, 0.35);
}

TEST(OrbPipeline, SizeClassEmptyCanvasAndStillPose) {
    // The limit of 32 belongs to the inline class. The two dot counts that follow prove that the
    // class, not the exact size, selects the preset.
    EXPECT_TRUE(orbIsInline(32));
    EXPECT_FALSE(orbIsInline(32.5));
    EXPECT_EQ(orbComputeFrame(OrbState::Working, 32, 1).dots.size(), 39u);
    EXPECT_EQ(orbComputeFrame(OrbState::Working, 32.5, 1).dots.size(), 516u);
    // NaN fails every ordered comparison, so a check written as size <= 0 would let it through; it
    // must give an empty frame as zero and negative sizes do.
    for (double size : {0.0, -4.0, std::nan("")}) {
        const OrbFrame none = orbComputeFrame(OrbState::Connecting, size, 1);
        EXPECT_TRUE(none.dots.empty() && none.lines.empty()) << size;
    }
    const OrbPreset preset = resolvePreset(OrbMode::Working, false);
    // With the last flag set, the pose is frozen at 0.5 whatever the elapsed time and speed are.
    EXPECT_DOUBLE_EQ(orbElapsedPace(preset, 10, 1, true), 0.5);
    EXPECT_DOUBLE_EQ(orbElapsedPace(preset, 11, 2, true), 0.5);
    EXPECT_DOUBLE_EQ(orbElapsedPace(preset, 2, 0, false), 0);
    // Otherwise the pace is the preset's rate times elapsed time times speed: 1.885 * 2 * 1.5 =
    // 5.655. A speed of 0 therefore holds at 0.
    EXPECT_DOUBLE_EQ(orbElapsedPace(preset, 2, 1.5, false), 1.885 * 2 * 1.5);
}

TEST(OrbPipeline, InkIsClampedThenTurnedOverOnDark) {
    struct Case {
        double white;
        bool dark;
        double level;
    };
    // On light, 1.4 is cut to 1 and -0.2 to 0; on dark the clamped level is subtracted from 1, so
    // 0.3 becomes 0.7. NaN needs its own handling, because std::clamp would hand it back
    // unchanged.
    for (const Case& c : {Case{1.4, false, 1}, Case{-0.2, false, 0}, Case{1.4, true, 0}, Case{-0.2, true, 1},
                          Case{0.3, true, 0.7}, Case{std::nan(""), false, 0}})
        EXPECT_DOUBLE_EQ(orbInkLevel(c.white, c.dark), c.level) << c.white << (c.dark ? " dark" : " light");
    // Auto follows the second argument; Light and Dark ignore it.
    EXPECT_TRUE(orbIsDark(OrbTheme::Auto, true));
    EXPECT_FALSE(orbIsDark(OrbTheme::Light, true));
    EXPECT_TRUE(orbIsDark(OrbTheme::Dark, false));
}

TEST(OrbPipeline, StatesReadTheirRawValuesAndLabels) {
    // Breathing is the one to watch: its label does not repeat the state's name.
    EXPECT_EQ(orbStateLabel(OrbState::Breathing), "Thinking\u2026");
    EXPECT_EQ(orbStateLabel(OrbState::Working), "Working\u2026");
    for (OrbState state : kOrbStates) {
        // Raw values must survive the round trip for every listed state, and matching is
        // case-sensitive, so a capitalised name is refused below.
        EXPECT_EQ(orbStateFromRawValue(orbStateRawValue(state)), state);
        EXPECT_TRUE(std::string(orbStateLabel(state)).ends_with("\u2026"));
    }
    EXPECT_FALSE(orbStateFromRawValue("Working").has_value());
    EXPECT_FALSE(orbStateFromRawValue("").has_value());
}

}  // namespace
}  // namespace vorstel::orb
