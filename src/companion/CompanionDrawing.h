#pragma once
// What the companion character draws, as a list of shapes computed from its state and the time, so
// the geometry is known without a window. The window's CompanionFace paints the list with Qt.
//
// Coordinates are points with the origin at the centre of the head, y growing downward and angles
// turning clockwise. A shape is drawn in its own box (width × height, centred at `centre`), after
// turning the box by `rotation` degrees about `pivot`. Shapes come back to front.
//
// Pure functions; any thread.

#include "companion/CompanionMood.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::companion {

struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The body colours by name: "orange", "blue", "green", "purple", "pink".
std::optional<Rgb> paletteColour(std::string_view name);

// The colours the theme lends a name without a palette entry ("ink" among them).
struct ThemeColours {
    Rgb textPrimary;
    Rgb surface;
};

struct FaceColours {
    Rgb shade;    // body, limbs, thinking dots
    Rgb feature;  // eyes, mouth, brows
};
// A palette colour with white features; any other name: the theme's primary text colour with
// surface-coloured features.
FaceColours faceColours(std::string_view name, const ThemeColours& theme);

// The colours shapes are painted in; shade and feature are resolved by faceColours, the others
// are fixed (pink cheeks, cyan sweat, black shadow, the secondary text style).
enum class Paint { shade, feature, pink, cyan, black, secondary };

enum class ShapeKind {
    roundedRect,    // corner radius `cornerRadius`
    ellipse,        // fills the box (a circle when the box is square)
    capsule,        // a rounded rectangle whose radius is half its shorter side
    circleOutline,  // a circle stroked `strokeWidth` wide, flat caps
    path,           // `points` in box coordinates (origin at the box's top-left), stroked with round caps:
                    // a quadratic curve (start, control, end) or a cubic one (start, control, control, end)
    text,           // `text` in the system font at `fontSize`, bold
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Shape {
    std::string part;  // "head", "eye", "pupil", "mouth", "brow", "cheek", "sweat", "dot", "z", "shadow",
                       // "torso", "arm", "hand", "leg", "foot"
    ShapeKind kind = ShapeKind::ellipse;
    Paint paint = Paint::shade;
    Point centre;
    double width = 0;
    double height = 0;
    double rotation = 0;  // degrees, clockwise, about `pivot`
    Point pivot;
    double opacity = 1;
    double strokeWidth = 0;  // 0: filled
    double cornerRadius = 0;
    std::vector<Point> points;
    std::string text;
    double fontSize = 0;
};

// What the drawing reads of the character.
struct FaceState {
    Mood mood = Mood::idle;
    bool blink = false;
    bool yawn = false;
    bool asleep = false;
    Point look;  // eye offset toward the pointer, at most 2 points long
    bool floating = false;
    bool walking = false;
    double facing = 1;
    double speed = 0;
    Pose pose = Pose::walk;
};

// The pupil's offset from the eye's centre and its size; nothing for moods that draw no pupils
// (celebrate, sleepy). `time` is seconds since the reference date.
struct Pupil {
    Point offset;
    double width = 0;
    double height = 0;
};
std::optional<Pupil> pupilFor(const FaceState& state, double time);

// The whole character: limbs (floating form), head, cheeks, eyes, mouth, brows, sweat drop, thinking
// dots and the sleeping "z".
std::vector<Shape> faceShapes(const FaceState& state, double time);

// Whether the drawing changes with time alone (thinking dots, limbs, a deleting glance), so the
// painter redraws at the display's rate only then.
bool movesWithTime(const FaceState& state);

}  // namespace vorstel::companion
