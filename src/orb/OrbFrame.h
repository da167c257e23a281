#pragma once
// The thinking orb's frame model and its shared mathematics.
//
// An orb is redrawn from nothing on every frame: a generator (OrbEngine.h) turns a size, an elapsed
// pace and two preset multipliers into one `OrbFrame` of dots and lines, built with the functions
// below and always ended by `orbFinalizeFrame`. Nothing here keeps state; any thread may call it.

#include <array>
#include <vector>

namespace vorstel::orb {

// One mode per orb state, in the states' order (OrbPipeline.h maps one to the other).
enum class OrbMode { Working, Searching, Solving, Listening, Connecting, Weaving, Composing, Breathing, Shaping };

inline constexpr int kOrbModeCount = 9;

// Pace, density and dot-size multipliers of a mode in one size class.
struct OrbPreset {
    double speed = 1;
    double count = 1;
    double size = 1;
};

// A disc: centre in canvas points (origin top left, y down), depth (larger is nearer), radius in
// points, ink level (0 full ink, 1 background) and opacity.
struct OrbDot {
    double x = 0, y = 0, z = 0, r = 0, white = 0, a = 1;
};

// A stroked segment with its ink level, opacity and width in points.
struct OrbLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, white = 0, a = 1, w = 1;
};

// Dots sorted farthest first, then the lines in the order they were made.
struct OrbFrame {
    std::vector<OrbDot> dots;
    std::vector<OrbLine> lines;
};

struct OrbVec3 {
    double x = 0, y = 0, z = 0;
};

// A projected point: screen x and y, and the depth (not scaled).
struct OrbProjected {
    double x = 0, y = 0, z = 0;
};

// Turn about the vertical axis by `yaw`, tip about the horizontal axis by `tilt`, then scale x and y
// about (cx, cy); y is up in the figure and down on screen.
class OrbProjection {
public:
    OrbProjection(double yaw, double tilt, double cx, double cy, double scale);
    OrbProjected operator()(double x, double y, double z) const;
    OrbProjected operator()(const OrbVec3& p) const { return (*this)(p.x, p.y, p.z); }

private:
    double cosYaw_, sinYaw_, cosTilt_, sinTilt_, cx_, cy_, scale_;
};

OrbPreset resolvePreset(OrbMode mode, bool isInline);

double orbFrac(double v);
double orbHashD(double x, double y);
double orbVnoise(double x, double y);
double orbLerp(double a, double b, double t);
double orbRadiusScale(double size, double pow);
OrbVec3 orbFibDir(int i, int n);
double orbAngleDelta(double a, double b);
OrbProjection orbMakeProj(double yaw, double tilt, double cx, double cy, double scale);

// Rounds halves away from zero, then raises the count to `minimum`.
int orbCount(double value, int minimum);

// `t` wrapped into [0, cycle): a clock set back gives a negative pace, which still lands inside the
// cycle instead of before its first step.
double orbWrapPhase(double t, double cycle);

// The node a hashed value in [0, 1] picks among `n` nodes; a hash that rounds up to 1 picks the last.
int orbNodeIndex(double hash, int n);

// Drops dots and lines fainter than 0.02, raises every kept dot's radius to `rMin` and sorts the dots
// by depth, farthest first, keeping the order of equal depths.
OrbFrame orbFinalizeFrame(std::vector<OrbDot> dots, std::vector<OrbLine> lines, double rMin);

}  // namespace vorstel::orb
