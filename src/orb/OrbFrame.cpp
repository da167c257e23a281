/*
 * Holds the arithmetic that figures are drawn with: projection, presets, value noise, directions
 * on a sphere, wrapping of angles and phases, and the last pass over a frame. The functions depend
 * on their arguments alone, so equal input gives equal output. An OrbProjection works out its
 * sines and cosines once and then maps many points; the depth it returns grows towards the viewer,
 * as OrbDot's z does, which is the order orbFinalizeFrame sorts by.
 */
#include "orb/OrbFrame.h"

#include <algorithm>
#include <cmath>

namespace vorstel::orb {

OrbProjection::OrbProjection(double yaw, double tilt, double cx, double cy, double scale)
    : cosYaw_(std::cos(yaw)),
      sinYaw_(std::sin(yaw)),
      cosTilt_(std::cos(tilt)),
      sinTilt_(std::sin(tilt)),
      cx_(cx),
      cy_(cy),
      scale_(scale) {}

OrbProjected OrbProjection::operator()(double x, double y, double z) const {
    const double x1 = x * cosYaw_ + z * sinYaw_;
    const double z1 = z * cosYaw_ - x * sinYaw_;
    // A positive tilt tips the top towards the viewer: at a quarter turn (0, 1, 0) gives y2 = 0
    // and z2 = 1.
    const double y2 = y * cosTilt_ - z1 * sinTilt_;
    const double z2 = y * sinTilt_ + z1 * cosTilt_;
    return {cx_ + scale_ * x1, cy_ - scale_ * y2, z2};
}

OrbPreset resolvePreset(OrbMode mode, bool isInline) {
    // Non-inline, then inline, per mode in the states' order.
    static constexpr std::array<std::array<OrbPreset, 2>, kOrbModeCount> kPresets = {{
        {{{1.885, 1, 1}, {3.9, 0.238, 2.4}}},
        {{{2.015, 0.42, 1.15}, {2.665, 0.105, 1.75}}},
        {{{1.82, 0.35, 1.05}, {1.95, 0.088, 1.9}}},
        {{{4.388, 0.341, 1}, {3.998, 0.105, 1.6}}},
        {{{3.315, 1.35, 0.95}, {6.63, 0.25, 1.52}}},
        {{{1.625, 0.5, 1}, {2.75, 0.1125, 1.36}}},
        {{{2.34, 0.25, 0.85}, {3.12, 0.051, 1.073}}},
        {{{3.24, 0.25, 0.956}, {3.78, 0.028, 1.622}}},
        {{{2.405, 0.702, 0.395}, {2.08, 0.53, 1.011}}},
    }};
    // `at` throws for a mode outside the nine rows, so a new mode needs its row here, in enum
    // order.
    return kPresets.at(static_cast<std::size_t>(mode))[isInline ? 1 : 0];
}

// Floor, not truncation, keeps negative input in range: -0.25 gives 0.75.
double orbFrac(double v) { return v - std::floor(v); }

double orbHashD(double x, double y) { return orbFrac(std::sin(x * 12.9898 + y * 78.233) * 43758.5453); }

double orbVnoise(double x, double y) {
    const double cx = std::floor(x);
    const double cy = std::floor(y);
    const double h00 = orbHashD(cx, cy);
    const double h10 = orbHashD(cx + 1, cy);
    const double h01 = orbHashD(cx, cy + 1);
    const double h11 = orbHashD(cx + 1, cy + 1);
    const double fx = x - cx;
    const double fy = y - cy;
    // These weights have zero slope at 0 and 1, so neighbouring cells meet without a crease; fx =
    // 0.25 gives 0.15625.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    return h00 + (h10 - h00) * sx + (h01 - h00) * sy + (h11 - h10 - h01 + h00) * sx * sy;
}

double orbLerp(double a, double b, double t) { return a + (b - a) * t; }

double orbRadiusScale(double size, double pow) { return std::pow(size / 300, pow); }

OrbVec3 orbFibDir(int i, int n) {
    // The half step centres each point in one of n equal bands, so none sits on a pole: n = 4
    // gives 0.75, 0.25, -0.25, -0.75.
    const double y = 1 - (i + 0.5) * 2 / n;
    const double rho = std::sqrt(std::max(1 - y * y, 0.0));
    const double theta = i * 2.399963229728653;
    return {std::cos(theta) * rho, y, std::sin(theta) * rho};
}

// The signed shortest turn from b to a: 3.1 and -3.1 differ by 6.2, which comes back as about
// -0.083.
double orbAngleDelta(double a, double b) { return std::atan2(std::sin(a - b), std::cos(a - b)); }

OrbProjection orbMakeProj(double yaw, double tilt, double cx, double cy, double scale) {
    return OrbProjection(yaw, tilt, cx, cy, scale);
}

int orbCount(double value, int minimum) { return std::max(static_cast<int>(std::round(value)), minimum); }

double orbWrapPhase(double t, double cycle) {
    // Without this, fmod of an infinity would give a NaN that passes both checks below.
    if (!std::isfinite(t)) return 0;
    double phase = std::fmod(t, cycle);
    if (phase < 0) phase += cycle;
    // A tiny negative phase plus the cycle can round to the cycle itself.
    return phase >= cycle ? 0 : phase;
}

int orbNodeIndex(double hash, int n) {
    // n must be at least 1, as clamp needs bounds in order.
    const int index = static_cast<int>(std::floor(n * hash));
    return std::clamp(index, 0, n - 1);
}

OrbFrame orbFinalizeFrame(std::vector<OrbDot> dots, std::vector<OrbLine> lines, double rMin) {
    OrbFrame frame;
    frame.dots.reserve(dots.size());
    for (OrbDot& dot : dots) {
        // Written as a negation so that a NaN opacity is dropped too.
        if (!(dot.a >= 0.02)) continue;
        dot.r = std::max(dot.r, rMin);
        frame.dots.push_back(dot);
    }
    std::stable_sort(frame.dots.begin(), frame.dots.end(),
                     [](const OrbDot& left, const OrbDot& right) { return left.z < right.z; });
    frame.lines.reserve(lines.size());
    for (const OrbLine& line : lines) {
        if (line.a >= 0.02) frame.lines.push_back(line);
    }
    return frame;
}

}  // namespace vorstel::orb
