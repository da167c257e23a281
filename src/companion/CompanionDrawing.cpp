/*
 * Turns a character's state and a time into a back-to-front list of shapes, and answers the colour
 * questions needed to paint them. faceShapes drives the work: it appends limbs, head, eyes, mouth
 * and the mood's extras to one vector, and the order of those calls decides what covers what.
 * Small builders fill in the shared fields, while the add helpers choose geometry by mood. The
 * eyes take their position from pupilFor. Nothing is kept between calls, so equal state and time
 * give equal shapes, and movesWithTime has to agree with the places that read the time.
 */
#include "companion/CompanionDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vorstel::companion {
namespace {

constexpr double kBox = 34;  // the face's box

// The pivot starts at the centre given here and does not follow later changes to it, so code that
// moves a finished shape has to move both.
Shape shape(std::string part, ShapeKind kind, Paint paint, Point centre, double width, double height) {
    Shape s;
    s.part = std::move(part);
    s.kind = kind;
    s.paint = paint;
    s.centre = centre;
    s.pivot = centre;
    s.width = width;
    s.height = height;
    return s;
}

// Resets the pivot to the current centre, so the shape spins in place; limb is the variant for
// turning about a joint.
Shape turned(Shape s, double degrees) {
    s.rotation = degrees;
    s.pivot = s.centre;
    return s;
}

// The points are relative to the box's top-left corner, not the head. A control point may lie
// outside the box, since the curve only bends toward it: {0,0}, {5,9}, {10,0} dips to 4.5 in a box
// 6 high.
Shape curve(std::string part, Point centre, double width, double height, double strokeWidth,
            std::vector<Point> points) {
    Shape s = shape(std::move(part), ShapeKind::path, Paint::feature, centre, width, height);
    s.strokeWidth = strokeWidth;
    s.points = std::move(points);
    return s;
}

// Two shapes of the same width side by side with `spacing` between them, centred on `centre`.
std::array<Point, 2> pair(Point centre, double width, double spacing) {
    // Each centre sits half a width plus half the gap from the middle: width 7 and spacing 6 give
    // 6.5, so the shapes span -10 to -3 and 3 to 10.
    const double half = (width + spacing) / 2;
    return {Point{centre.x - half, centre.y}, Point{centre.x + half, centre.y}};
}

void addEyes(const FaceState& state, double time, std::vector<Shape>& out) {
    const Point row{0, -3};
    if (state.mood == Mood::celebrate) {
        // The happy closed eye wins over a blink.
        for (const Point c : pair(row, 7, 6)) out.push_back(curve("eye", c, 7, 5, 1.7, {{0, 4}, {3.5, -2}, {7, 4}}));
        return;
    }
    // Closed lids replace the pupils entirely, so a blink hides them in every mood but celebrate,
    // which has returned by now.
    if (state.mood == Mood::sleepy || state.blink) {
        for (const Point c : pair(row, 6, 6)) {
            Shape lid = shape("eye", ShapeKind::capsule, Paint::feature, c, 6, 1.6);
            out.push_back(lid);
        }
        return;
    }
    const auto pupil = pupilFor(state, time);
    if (!pupil) return;
    // The 9-point slot is fixed whatever the pupil's own width, so the eyes stay centred on x =
    // -7.5 and 7.5 when a mood changes the pupil's size.
    for (const Point c : pair(row, 9, 6)) {
        out.push_back(shape("pupil", ShapeKind::capsule, Paint::feature, {c.x + pupil->offset.x, c.y + pupil->offset.y},
                            pupil->width, pupil->height));
    }
}

void addMouth(const FaceState& state, std::vector<Shape>& out) {
    const Point at{0, 8};
    switch (state.mood) {
        case Mood::idle:
            // A yawn shows only in the idle mood; the other moods ignore the flag.
            if (state.yawn) out.push_back(shape("mouth", ShapeKind::ellipse, Paint::feature, at, 6, 8));
            else out.push_back(curve("mouth", at, 8, 3, 1.4, {{0, 0}, {4, 4}, {8, 0}}));
            return;
        case Mood::celebrate: out.push_back(curve("mouth", at, 10, 6, 1.6, {{0, 0}, {5, 9}, {10, 0}})); return;
        case Mood::thinking: out.push_back(shape("mouth", ShapeKind::capsule, Paint::feature, at, 6, 1.6)); return;
        case Mood::typing: out.push_back(curve("mouth", at, 10, 5, 1.5, {{0, 0}, {5, 7}, {10, 0}})); return;
        // Four points make this a cubic curve, which can bend both ways for a wavy mouth; the
        // three-point mouths bend one way.
        case Mood::deleting: out.push_back(curve("mouth", at, 10, 4, 1.4, {{0, 2}, {3, -2}, {7, 6}, {10, 2}})); return;
        case Mood::pasting: out.push_back(shape("mouth", ShapeKind::ellipse, Paint::feature, at, 8, 9)); return;
        case Mood::selecting:
            out.push_back(shape("mouth", ShapeKind::capsule, Paint::feature, {at.x + 1.5, at.y}, 4, 1.5));
            return;
        case Mood::typo:
            out.push_back(turned(shape("mouth", ShapeKind::capsule, Paint::feature, at, 5, 1.5), -12));
            return;
        case Mood::awake: out.push_back(shape("mouth", ShapeKind::ellipse, Paint::feature, at, 5, 6)); return;
        case Mood::worried: out.push_back(curve("mouth", at, 7, 4, 1.5, {{0, 3}, {3.5, -1}, {7, 3}})); return;
        case Mood::sleepy: {
            Shape ring = shape("mouth", ShapeKind::circleOutline, Paint::feature, at, 4, 4);
            // An outline needs an explicit stroke width, because the default of 0 means filled.
            ring.strokeWidth = 1.3;
            ring.opacity = 0.8;
            out.push_back(ring);
            return;
        }
        case Mood::held: out.push_back(shape("mouth", ShapeKind::ellipse, Paint::feature, at, 4, 5)); return;
    }
}

// Clockwise turns are positive, so mirrored brows need angles of opposite sign.
void addBrows(double spacing, double leftTurn, double rightTurn, std::vector<Shape>& out) {
    const auto [left, right] = pair({0, -11}, 6, spacing);
    out.push_back(turned(shape("brow", ShapeKind::capsule, Paint::feature, left, 6, 1.5), leftTurn));
    out.push_back(turned(shape("brow", ShapeKind::capsule, Paint::feature, right, 6, 1.5), rightTurn));
}

// A shape of a limb: its box centred at `centre` before the turn, turned about `pivot`.
Shape limb(std::string part, ShapeKind kind, Point centre, double width, double height, double degrees, Point pivot) {
    Shape s = shape(std::move(part), kind, Paint::shade, centre, width, height);
    s.rotation = degrees;
    s.pivot = pivot;
    return s;
}

void addLimbs(const FaceState& state, double t, std::vector<Shape>& out) {
    // Speed stops counting at 10, which caps the swing at 17 radians per second and the stride
    // factor at 1.6.
    const double v = std::min(state.speed, 10.0);
    const double swing = state.walking ? std::sin(t * (0.8 * v + 9)) : 0;
    const double stride = 1 + 0.06 * v;
    const bool sit = state.pose == Pose::sit;
    const bool wave = state.pose == Pose::wave;
    const bool still = !state.walking && !sit;
    const double bob = state.walking ? -1.8 * std::abs(swing) : (sit ? 4 : 0);
    // Remembers where the limbs begin, so the bob at the end leaves shapes already in the list
    // alone.
    const std::size_t first = out.size();

    out.push_back(shape("shadow", ShapeKind::ellipse, Paint::black, {0, 45}, 22, 5));
    out.back().opacity = 0.12;
    Shape torso = shape("torso", ShapeKind::roundedRect, Paint::shade, {0, sit ? 28.0 : 24.0}, 16, 15);
    torso.cornerRadius = 7;
    out.push_back(torso);

    for (const double h : {-1.0, 1.0}) {
        // The sides get opposite signs, so left and right limbs swing in opposite phase; standing
        // still makes this 0 and leaves the resting angles.
        const double s = swing * h;
        double arm = 0;
        // A wave takes only the arm on the positive x side and wins over the mood; it swings
        // between 128 and 172 degrees. The other arm goes on through the tests below, so it can
        // still type.
        if (wave && h > 0) arm = 150 + 22 * std::sin(12 * t);
        else if (state.mood == Mood::typing && still) arm = 24 * h + 11 * std::sin(20 * t + 1.6 * h);
        else if (state.mood == Mood::deleting && still) arm = h < 0 ? 28 * std::sin(15 * t) - 55 : 14;
        else if (state.mood == Mood::pasting && still) arm = 6 * std::sin(8 * t) + 150 * h;
        else arm = 14 * h - 38 * stride * s;
        // The arm's 5.5 × 12.5 box: a 3.5 × 9 capsule over a 5 × 5 hand, 2 points overlapping,
        // turned about the box's top centre.
        const Point armBox{11 * h, 19};
        // Arm and hand share this pivot and angle, so they stay joined at any turn. Unturned, the
        // pivot is at y 12.75, the arm runs from 13 to 22 and the hand from 20 to 25.
        const Point shoulder{armBox.x, armBox.y - 6.25};
        out.push_back(limb("arm", ShapeKind::capsule, {armBox.x, armBox.y - 1.5}, 3.5, 9, arm, shoulder));
        out.push_back(limb("hand", ShapeKind::ellipse, {armBox.x, armBox.y + 3.5}, 5, 5, arm, shoulder));

        const Point legBox = sit ? Point{6 * h, 25} : Point{6 * h, 29};
        const double leg = sit ? -78 * h : 32 * stride * s;
        out.push_back(limb("leg", ShapeKind::capsule, legBox, 4.5, 12, leg, {legBox.x, legBox.y - 6}));

        // The foot is placed directly rather than turned with the leg. It lifts, by up to 3
        // points, only while its side's swing is positive, so a walk raises one foot at a time.
        const Point foot = sit ? Point{17 * h, 34} : Point{6 * h + 6 * stride * s, 41 - 3 * std::max(s, 0.0)};
        out.push_back(shape("foot", ShapeKind::capsule, Paint::shade, foot, 7, 3.5));
    }
    // Centre and pivot shift together; moving the centre alone would make turned limbs swing about
    // the wrong joint. Sitting adds 4, which puts the torso at 28 + 4 = 32.
    for (std::size_t i = first; i < out.size(); ++i) {
        out[i].centre.y += bob;
        out[i].pivot.y += bob;
    }
}

}  // namespace

std::optional<Rgb> paletteColour(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Rgb>, 5> kPalette = {{
        {"orange", {0.98, 0.55, 0.20}},
        {"blue", {0.25, 0.52, 0.96}},
        {"green", {0.20, 0.70, 0.45}},
        {"purple", {0.56, 0.40, 0.93}},
        {"pink", {0.95, 0.42, 0.62}},
    }};
    // The match is exact and case-sensitive, so "Blue" finds nothing and faceColours uses the
    // theme.
    for (const auto& [entry, colour] : kPalette)
        if (entry == name) return colour;
    return std::nullopt;
}

FaceColours faceColours(std::string_view name, const ThemeColours& theme) {
    if (const auto colour = paletteColour(name)) return {*colour, Rgb{1, 1, 1}};
    return {theme.textPrimary, theme.surface};
}

std::optional<Pupil> pupilFor(const FaceState& state, double t) {
    // Walking pushes the gaze toward the facing side on top of the pointer offset: look.x 2 with
    // facing 1 gives 1.8 + 1.2 = 3. Moods with a fixed gaze leave this out.
    const double walk = state.walking ? 1.2 * state.facing : 0;
    const double lookX = 0.9 * state.look.x + walk;
    const double lookY = 0.9 * state.look.y;
    const auto big = [](double x, double y) { return Pupil{{x, y}, 4.5, 7.5}; };
    switch (state.mood) {
        case Mood::thinking: return big(1, -1.8);
        case Mood::typing: return big(0.3 * state.look.x, 2.2);
        case Mood::deleting: return big(-1.6 * std::sin(9 * t), 0.9 * state.look.y);
        case Mood::pasting: return big(0, 0);
        case Mood::selecting: return big(1.4, -1);
        case Mood::typo: return big(lookX, 2.2);
        case Mood::held: return big(0, 2);
        case Mood::idle: return Pupil{{lookX, lookY}, 4, 6};
        case Mood::awake:
        case Mood::worried: return big(lookX, lookY);
        case Mood::celebrate:
        case Mood::sleepy: return std::nullopt;
    }
    return std::nullopt;
}

std::vector<Shape> faceShapes(const FaceState& state, double t) {
    std::vector<Shape> out;
    // Limbs go in first so that the head covers the tops of the arms and torso.
    if (state.floating) addLimbs(state, t, out);

    Shape head = shape("head", ShapeKind::roundedRect, Paint::shade, {0, 0}, kBox, kBox);
    head.cornerRadius = 12;
    out.push_back(head);

    if (state.mood == Mood::celebrate) {
        for (const Point c : pair({0, 4}, 5, 14)) {
            out.push_back(shape("cheek", ShapeKind::ellipse, Paint::pink, c, 5, 5));
            out.back().opacity = 0.5;
        }
    }
    addEyes(state, t, out);
    addMouth(state, out);
    if (state.mood == Mood::worried) addBrows(6, 15, -15, out);
    if (state.mood == Mood::deleting) {
        // A circle in a 4 × 5 box: 4 across, centred in the box.
        out.push_back(shape("sweat", ShapeKind::ellipse, Paint::cyan, {13, -11}, 4, 4));
        out.back().opacity = 0.75;
    }
    if (state.mood == Mood::typo) addBrows(5, -16, 16, out);
    if (state.mood == Mood::selecting)
        out.push_back(turned(shape("brow", ShapeKind::capsule, Paint::feature, {6, -11}, 6, 1.5), -14));
    if (state.mood == Mood::thinking) {
        const double turn = 3 * t;
        for (int i = 0; i < 3; ++i) {
            // Steps of 2.09 radians, about a third of a circle, spread the dots evenly. They
            // travel round a flat ellipse centred on the head's top edge, one lap in about 2.1
            // seconds.
            const double a = turn + 2.09 * i;
            out.push_back(
                shape("dot", ShapeKind::ellipse, Paint::shade, {21 * std::cos(a), 6 * std::sin(a) - 17}, 3.5, 3.5));
        }
    }
    // Depends on the flag alone, not on the sleepy mood, and is drawn last, above everything else.
    if (state.asleep) {
        Shape z = shape("z", ShapeKind::text, Paint::secondary, {18, -16}, 9, 11);
        // Not the literal assigned: under the sanitizers g++ 12 reads that as an overlapping copy.
        z.text = std::string(1, 'z');
        z.fontSize = 9;
        out.push_back(z);
    }
    return out;
}

// A new use of the time in a drawing helper needs its condition added here, or that motion would
// not be reported. Blinks and yawns arrive through the state, so they don't count.
bool movesWithTime(const FaceState& state) {
    return state.floating || state.mood == Mood::thinking || state.mood == Mood::deleting;
}

}  // namespace vorstel::companion
