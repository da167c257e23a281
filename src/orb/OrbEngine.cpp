/*
 * Computes the dots and lines of the orb's animations for a given size and time. Nothing is kept
 * between calls: motion comes from `t`, and the variety between rings, moves and packets from
 * hashing their indices. A frame function typically places points on a sphere, passes them through
 * a projection, derives dot size and shading from the projected depth, and hands the result to
 * orbFinalizeFrame. Some frames project unit points with a scaled projection and read depth as (z
 * + 1) / 2; others scale the points first and must divide z by the radius.
 */
#include "orb/OrbEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorstel::orb::engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRMin = 0.3;
constexpr double kRubikSlot = 0.42;
constexpr double kRubikTurning = 28 * kRubikSlot;  // 11.76: fourteen moves there and back
// Each shape's slot: 1.4 of holding still plus 0.9 of blending, both written out in frameMorph, so
// the three numbers must change together.
constexpr double kMorphPeriod = 2.3;

// Different `k` values give one index several separate draws, such as an orbit's tilt, radius and
// speed.
double hash(int i, double k) { return orbHashD(static_cast<double>(i), k); }

double dotUnit(double size, double sizeMul) { return sizeMul * orbRadiusScale(size, 0.6); }

// Rings of latitude from the south pole to the north, one point at each pole; `visit` gets the
// ring's index, the point's longitude and the unit point.
template <typename Visit>
void sampleLatitudes(double countMul, double k1, double k2, Visit visit) {
    // The dot total grows with rings times dots per ring, so each takes the square root: a
    // `countMul` of 4 doubles both and gives about four times the dots.
    const int nLat = orbCount(k1 * std::sqrt(countMul), 2);
    const int nLon = orbCount(k2 * std::sqrt(countMul), 2);
    for (int i = 0; i <= nLat; ++i) {
        const double phi = static_cast<double>(i) / nLat * kPi - kPi / 2;
        // A ring's circumference shrinks with the cosine of its latitude, so its dot count does
        // too, which keeps the spacing roughly even. With `nLon` 44, the ring at 60 degrees gets
        // about 22 dots.
        const int m = orbCount(std::abs(std::cos(phi)) * nLon, 1);
        for (int j = 0; j < m; ++j) {
            const double theta = static_cast<double>(j) / m * 2 * kPi;
            visit(i, theta, OrbVec3{std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)});
        }
    }
}

// The faint sphere behind the braid and the composing ribbon.
void addShell(std::vector<OrbDot>& dots, const OrbProjection& proj, double radius, double countMul, double s) {
    const int count = orbCount(150 * countMul, 4);
    for (int i = 0; i < count; ++i) {
        const OrbVec3 dir = orbFibDir(i, count);
        const OrbProjected p = proj(radius * dir.x, radius * dir.y, radius * dir.z);
        // Maps depth from -radius..radius to 0..1, so the last value below runs from 0.1 at the
        // far side to 0.32 at the near side.
        const double q = (p.z / radius + 1) / 2;
        dots.push_back({p.x, p.y, p.z, 0.8 * s, 0.78, 0.1 + 0.22 * q});
    }
}

double length(const OrbVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// 12.96 in all: the turning, then a pause of 1.2 with each layer back in place.
double rubikCycle() { return kRubikTurning + 1.2; }

double morphCycle() { return 3 * kMorphPeriod; }

// frameRubik rebuilds this list for each frame, so the moves must depend on nothing but their
// index; otherwise layers would jump between frames.
std::array<RubikMove, 14> rubikMoves() {
    std::array<RubikMove, 14> moves{};
    for (int i = 0; i < 14; ++i) {
        // Picks one of four slabs, each half a unit thick, across the sphere's -1..1. A hash of
        // 0.8 gives layer 3 and the slab from 0.5 to 1; the `min` keeps a hash of exactly 1 from
        // giving layer 4.
        const int layer = std::min(static_cast<int>(std::floor(4 * hash(i, 5.9))), 3);
        const double lo = layer / 2.0 - 1;
        moves[static_cast<std::size_t>(i)] = {std::min(static_cast<int>(std::floor(3 * hash(i, 2.3))), 2), lo, lo + 0.5,
                                              hash(i, 7.7) < 0.5 ? kPi / 2 : -kPi / 2};
    }
    return moves;
}

OrbFrame frameOrbits(double size, double t, double countMul, double sizeMul) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const OrbProjection proj = orbMakeProj(0.12 * t, 0.3, c, c, 1);
    const double radius = 0.82 * c;
    const int rings = orbCount(12 * countMul, 2);
    const int perRing = orbCount(40 * countMul, 4);
    std::vector<OrbDot> dots;
    // Exact size: each ring adds `perRing` track dots and three travelling ones.
    dots.reserve(static_cast<std::size_t>(rings * (perRing + 3)));
    for (int i = 0; i < rings; ++i) {
        const double h1 = hash(i, 1.7);
        const double h2 = hash(i, 5.2);
        const double h3 = hash(i, 8.9);
        // Taking the arc cosine of an even spread over -1..1 spreads the orbit normals evenly over
        // the sphere; using the angle directly would crowd them at the poles.
        const double thetaN = std::acos(2 * h2 - 1);
        const double phiN = 2 * kPi * h1;
        const OrbVec3 n{std::cos(phiN) * std::sin(thetaN), std::cos(thetaN), std::sin(phiN) * std::sin(thetaN)};
        // Length of the normal's x-y part, which `u` and `v` divide by. The floor prevents a
        // division by zero when the normal points along z.
        const double l = std::max(std::sqrt(n.x * n.x + n.y * n.y), 1e-6);
        const OrbVec3 u{-n.y / l, n.x / l, 0};
        // The cross product of `n` and `u`, so `u` and `v` are perpendicular unit vectors spanning
        // the orbit's plane.
        const OrbVec3 v{-n.z * n.x / l, -n.z * n.y / l, (n.x * n.x + n.y * n.y) / l};
        // With hashes in 0..1, orbit radii fall between 0.45 and 0.97 of the full radius.
        const double rho = radius * (0.45 + 0.52 * h1);
        double omega = 0.25 + 0.55 * h3;
        // The same hash sets speed and direction: above 0.5 an orbit runs forward at 0.525 to 0.8,
        // otherwise backward at 0.25 to 0.525.
        if (!(h3 > 0.5)) omega = -omega;
        const auto at = [&](double alpha) {
            return proj(rho * (u.x * std::cos(alpha) + v.x * std::sin(alpha)),
                        rho * (u.y * std::cos(alpha) + v.y * std::sin(alpha)),
                        rho * (u.z * std::cos(alpha) + v.z * std::sin(alpha)));
        };
        // The faint track is fixed in the orbit's plane; only the projection's yaw moves it.
        for (int j = 0; j < perRing; ++j) {
            const OrbProjected p = at(2 * kPi * j / perRing);
            const double q = (p.z / rho + 1) / 2;
            dots.push_back({p.x, p.y, p.z, 0.9 * s, 0.72, 0.5 * (0.4 + 0.6 * q)});
        }
        // Three bright dots ride the track a third of a turn apart, and `h2` gives each orbit its
        // own starting angle.
        for (int k = 0; k < 3; ++k) {
            const OrbProjected p = at(6 * h2 + (omega * t + 2 * kPi * k / 3));
            const double q = (p.z / rho + 1) / 2;
            dots.push_back({p.x, p.y, p.z, s * (1.2 + 1.6 * q), 0.3 - 0.22 * q, 1});
        }
    }
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

OrbFrame frameGlobe(double size, double t, double countMul, double sizeMul, double scanMul, double dimBase) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const double yaw = 0.5 * t;
    const OrbProjection proj = orbMakeProj(yaw, 0.4 + 0.06 * std::sin(0.35 * t), c, c, 0.82 * c);
    const double scan = t * scanMul;
    std::vector<OrbDot> dots;
    sampleLatitudes(countMul, 17, 44, [&](int, double theta, const OrbVec3& point) {
        const OrbProjected p = proj(point);
        // `yaw + theta` is the dot's longitude after the spin, so the scan sweeps at its own rate,
        // whatever the globe's rotation.
        const double delta = orbAngleDelta(yaw + theta, scan);
        // A bell curve around the scan line: 1 on it, and about 0.61 at 0.3 radians away (0.09 /
        // 0.18 = 0.5).
        double glow = std::exp(-delta * delta / 0.18);
        // Fades the glow towards the rim and switches it off on the far half, where the sweep
        // would otherwise show through the globe.
        glow = p.z >= 0 ? p.z * glow : 0;
        const double q = (p.z + 1) / 2;
        dots.push_back({p.x, p.y, p.z, s * (0.6 + 1.7 * q + glow), 0.62 - 0.54 * q,
                        dimBase + (1 - dimBase) * std::min(glow, 1.0)});
    });
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

OrbFrame frameRubik(double size, double t, double countMul, double sizeMul) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const OrbProjection proj = orbMakeProj(0.55 * t, 0.35 + 0.1 * std::sin(0.9 * t), c, c, 0.82 * c);
    const std::array<RubikMove, 14> moves = rubikMoves();
    std::array<double, 14> progress{};
    int active = -1;
    // Past the turning part `progress` stays all zero and `active` stays -1, so the plain sphere
    // is shown until the cycle restarts.
    const double tau = orbWrapPhase(t, rubikCycle());
    if (tau < kRubikTurning) {
        const int step = std::clamp(static_cast<int>(std::floor(tau / kRubikSlot)), 0, 27);
        // The turn fills the first 70 % of its slot and rests for the remainder. It starts fast
        // and slows down: halfway through the turn it is already 0.875 complete.
        const double eased = 1 - std::pow(1 - std::min(((tau - kRubikSlot * step) / kRubikSlot) / 0.7, 1.0), 3);
        // The second fourteen steps undo the moves in reverse. Step 16 gives move 11: moves 0 to
        // 10 stay fully turned, move 11 goes from 1 back to 0, and moves 12 and 13 are already
        // undone.
        const int move = step < 14 ? step : 27 - step;
        for (int l = 0; l < move; ++l) progress[static_cast<std::size_t>(l)] = 1;
        progress[static_cast<std::size_t>(move)] = step < 14 ? eased : 1 - eased;
        active = move;
    }
    std::vector<OrbDot> dots;
    sampleLatitudes(countMul, 15, 40, [&](int, double, const OrbVec3& unit) {
        std::array<double, 3> p{unit.x, unit.y, unit.z};
        bool flagged = false;
        // The moves must run in list order, because each one tests the position the earlier ones
        // left the point in, and turns about different axes don't commute.
        for (int l = 0; l < 14; ++l) {
            const double amount = progress[static_cast<std::size_t>(l)];
            if (amount <= 0) continue;
            const RubikMove& m = moves[static_cast<std::size_t>(l)];
            const double coordinate = p[static_cast<std::size_t>(m.axis)];
            // The upper bound is exclusive so that a point on a boundary belongs to one slab. A
            // coordinate of exactly 1 falls in none, but such a point lies on the axis and would
            // not move anyway.
            if (!(m.lo <= coordinate && coordinate < m.hi)) continue;
            if (l == active) flagged = true;
            const double beta = m.ang * amount;
            const double cb = std::cos(beta);
            const double sb = std::sin(beta);
            // References into `p`, so the turned position is what the next move tests and what is
            // finally projected.
            auto& [x, y, z] = p;
            if (m.axis == 0) {
                // The new value waits in a temporary because the next line still needs the old
                // `y`; the other two axes do the same with `x`.
                const double ny = y * cb - z * sb;
                z = y * sb + z * cb;
                y = ny;
            } else if (m.axis == 1) {
                const double nx = x * cb + z * sb;
                z = z * cb - x * sb;
                x = nx;
            } else {
                const double nx = x * cb - y * sb;
                y = x * sb + y * cb;
                x = nx;
            }
        }
        const OrbProjected projected = proj(p[0], p[1], p[2]);
        const double q = (projected.z + 1) / 2;
        // Dots in the layer now turning are drawn slightly larger and with a lower shade value,
        // which makes the move stand out.
        dots.push_back({projected.x, projected.y, projected.z, s * (0.6 + 1.7 * q) + (flagged ? 0.3 * s : 0),
                        0.62 - 0.54 * q - (flagged ? 0.14 : 0), 1});
    });
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

OrbFrame frameWave(double size, double t, double countMul, double sizeMul) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const OrbProjection proj = orbMakeProj(0.18 * t, 0.38, c, c, 1);
    const double radius = 0.874 * c;
    std::vector<OrbDot> dots;
    sampleLatitudes(countMul, 15, 40, [&](int ring, double, const OrbVec3& unit) {
        // Two waves running in opposite directions along the rings. The weights add up to 1, so
        // `w` stays within -1..1 and the radius factor below within 0.775..0.985. It depends on
        // the ring alone, so a whole ring moves together.
        const double w = 0.62 * std::sin(2.1 * t - 0.52 * ring) + 0.38 * std::sin(1.27 * t + 0.83 * ring);
        // Only crests enlarge and shade the dots; troughs leave them at their plain size.
        const double boost = std::max(w, 0.0);
        const double at = radius * (0.88 + 0.105 * w);
        const OrbProjected p = proj(unit.x * at, unit.y * at, unit.z * at);
        const double q = (p.z / radius + 1) / 2;
        dots.push_back({p.x, p.y, p.z, s * (0.6 + 1.7 * q) * (1 + 0.4 * boost), 0.66 - 0.56 * q - 0.1 * boost, 1});
    });
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

OrbFrame frameWeb(double size, double t, double countMul, double sizeMul) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const OrbProjection proj = orbMakeProj(0.12 * t, 0.32, c, c, 0.8 * c);
    const int count = orbCount(30 * countMul, 4);
    std::vector<OrbVec3> nodes;
    std::vector<OrbProjected> projected;
    nodes.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        OrbVec3 b = orbFibDir(k, count);
        // Subtracting 0.5 centres noise that runs from 0 to 1, so a node drifts around its home
        // direction instead of to one side. The different factors and offsets keep nodes and axes
        // from moving in step.
        b.x += 0.6 * (orbVnoise(0.31 * k + 9, 0.24 * t) - 0.5);
        b.y += 0.6 * (orbVnoise(0.53 * k + 27, 0.21 * t) - 0.5);
        b.z += 0.6 * (orbVnoise(0.77 * k + 55, 0.27 * t) - 0.5);
        const double len = length(b);
        // Puts the drifted node back on the unit sphere, which the depth formula and the link
        // distance rely on.
        nodes.push_back({b.x / len, b.y / len, b.z / len});
        projected.push_back(proj(nodes.back()));
    }
    std::vector<OrbLine> lines;
    const double width = std::max(0.8 * s, 0.6);
    for (int a = 0; a < count; ++a) {
        // Starting after `a` visits each pair once. The work grows with the square of the node
        // count: 30 nodes make 435 pairs.
        for (int b = a + 1; b < count; ++b) {
            const OrbVec3& na = nodes[static_cast<std::size_t>(a)];
            const OrbVec3& nb = nodes[static_cast<std::size_t>(b)];
            const double d = length({na.x - nb.x, na.y - nb.y, na.z - nb.z});
            if (!(d < 0.72)) continue;
            const OrbProjected& pa = projected[static_cast<std::size_t>(a)];
            const OrbProjected& pb = projected[static_cast<std::size_t>(b)];
            // The link's strength falls to zero at the cut-off of 0.72, so links fade in and out
            // as nodes drift instead of popping. At a distance of 0.36 the first factor is 0.5,
            // and the depth factor then scales it by 0.3 to 0.85.
            lines.push_back(
                {pa.x, pa.y, pb.x, pb.y, 0.42, (1 - d / 0.72) * (0.3 + 0.55 * ((pa.z + pb.z) / 2 + 1) / 2), width});
        }
    }
    std::vector<OrbDot> dots;
    for (int k = 0; k < count; ++k) {
        const double pulse = std::sin(1.4 * t + 2.7 * k);
        const OrbProjected& p = projected[static_cast<std::size_t>(k)];
        const double q = (p.z + 1) / 2;
        dots.push_back(
            {p.x, p.y, p.z, s * (1 + 0.25 * pulse) * (1.4 * sizeMul + 1.8 * sizeMul * q), 0.55 - 0.45 * q, 1});
    }
    const int packets = orbCount(5 * countMul, 1);
    for (int k = 0; k < packets; ++k) {
        // The whole part of the phase picks a pair of nodes and the fraction is the way travelled
        // between them. One trip takes 1 / 0.55, about 1.8 time units, and the `k` term staggers
        // the packets.
        const double phase = 0.55 * t + 7.31 * k;
        const double cell = std::floor(phase);
        const double f = phase - cell;
        const int from = orbNodeIndex(orbHashD(cell, 3.1 * k + 1.7), count);
        const int to = orbNodeIndex(orbHashD(cell, 5.7 * k + 4.2), count);
        // With both ends on one node there is no path, so this packet is left out until its next
        // cell.
        if (from == to) continue;
        const OrbVec3& a = nodes[static_cast<std::size_t>(from)];
        const OrbVec3& b = nodes[static_cast<std::size_t>(to)];
        OrbVec3 point{orbLerp(a.x, b.x, f), orbLerp(a.y, b.y, f), orbLerp(a.z, b.z, f)};
        // The straight path cuts through the sphere, so the point is pushed back out to the
        // surface. The floor covers a path between opposite nodes, whose midpoint is the centre.
        const double len = std::max(length(point), 1e-6);
        const OrbProjected p = proj(point.x / len, point.y / len, point.z / len);
        const double q = (p.z + 1) / 2;
        dots.push_back({p.x, p.y, p.z, s * (2.1 * sizeMul + 1.8 * sizeMul * q), 0.05, 0.5 + 0.5 * q});
    }
    return orbFinalizeFrame(std::move(dots), std::move(lines), kRMin);
}

OrbFrame frameBraid(double size, double t, double countMul, double sizeMul) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const OrbProjection proj = orbMakeProj(0.4 * t, 0.3, c, c, 1);
    const double radius = 0.76 * c;
    std::vector<OrbDot> dots;
    addShell(dots, proj, radius, countMul, s);
    const int perStrand = orbCount(52 * countMul, 4);
    for (int k = 0; k < 3; ++k) {
        const double beta = 2 * kPi * k / 3;
        for (int j = 0; j < perStrand; ++j) {
            // Dots climb from -0.96 to 0.96 of the height and wrap back to the bottom, so the
            // strand flows without end.
            const double v = 0.96 * (2 * orbFrac(0.045 * t + static_cast<double>(j) / perStrand) - 1);
            // Over that height a strand winds 1.92 * 3 * pi radians, nearly three turns.
            const double alpha = 3 * kPi * v;
            const double bulge = 1 + 0.075 * std::sin(0.8 * t + (2 * beta + 2 * alpha));
            // The square root is the sphere's cross-section at height `v`, which keeps the strand
            // on the surface. `bulge` scales height and width alike, so it moves a dot straight in
            // or out by up to 7.5 %.
            const double rho = radius * std::sqrt(std::max(1 - v * v, 0.0)) * bulge;
            const OrbProjected p = proj(rho * std::cos(beta + alpha), radius * v * bulge, rho * std::sin(beta + alpha));
            const double q = (p.z / radius + 1) / 2;
            // Fades the strand's ends, where dots wrap round: full strength up to a height of 0.9,
            // down to 0.4 at 0.96.
            dots.push_back({p.x, p.y, p.z, s * (1.2 + 1.8 * q), 0.55 - 0.45 * q,
                            std::min((1 - std::abs(v)) / 0.1, 1.0) * (0.45 + 0.55 * q)});
        }
    }
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

OrbFrame frameRibbon(double size, double t, double countMul, double sizeMul, bool faceOn, double wobMul,
                     double bandMul) {
    const double c = size / 2;
    const double s = dotUnit(size, sizeMul);
    const OrbProjection proj = orbMakeProj(0, 0.3, c, c, 1);
    const double radius = 0.78 * c;
    std::vector<OrbDot> dots;
    if (!faceOn) addShell(dots, proj, radius, countMul, s);
    // Face-on, the plane angle cancels the projection's tilt.
    const double lambda = faceOn ? -0.3 : 0.55;
    // Shrinks the ring to make room for the wobble, whose peak is 0.07 + 0.16 = 0.23. Allowing for
    // 85 % of it lets the highest crest reach about 1.03 of `radius` when `wobMul` is 1.
    const double rho0 = faceOn ? radius / (1 + 0.23 * 0.85 * wobMul) : radius;
    // Index of the last band, never below 0, so at least one is drawn. A `bandMul` of 1 gives
    // bands 0 to 4 with offsets from -0.15 to 0.15.
    const int last = std::max(static_cast<int>(std::round(5 * bandMul)) - 1, 0);
    const double middle = last / 2.0;
    const int perBand = orbCount(88 * std::sqrt(countMul), 8);
    for (int i = 0; i <= last; ++i) {
        const double offset = 0.075 * (i - middle);
        // 0 on the middle band, growing to 1 at the edges. The `max` avoids dividing by zero when
        // there is a single band.
        const double dist = std::abs(i - middle) / std::max(middle, 1.0);
        for (int j = 0; j < perBand; ++j) {
            const double alpha = 2 * kPi * j / perBand;
            // The multiples of `alpha` must be whole numbers, or the ribbon would show a seam
            // where the ring closes.
            const double wobble =
                wobMul * (0.07 * std::sin(1.1 * t + 5 * alpha) + 0.16 * std::sin(0.22 * i + (3 * alpha - 1.7 * t)));
            // Face-on, the wobble changes the distance from the centre; otherwise it shifts the
            // ribbon sideways off its plane, and the scaling below brings it back to the sphere.
            const double radial = faceOn ? 1 + wobble : 1;
            const double axial = faceOn ? offset : offset + wobble;
            const double x = std::cos(alpha);
            const double y = std::cos(lambda) * std::sin(alpha) - std::sin(lambda) * axial;
            const double z = std::sin(lambda) * std::sin(alpha) + std::cos(lambda) * axial;
            // The length is the square root of 1 + axial², so it can't be zero and needs no floor.
            const double scale = rho0 * radial / length({x, y, z});
            const OrbProjected p = proj(x * scale, y * scale, z * scale);
            const double q = (p.z / radius + 1) / 2;
            dots.push_back(
                {p.x, p.y, p.z, s * (1 - 0.25 * dist) * (1.1 + 1.7 * q), 0.18 * dist + 0.52 - 0.44 * q, 0.4 + 0.6 * q});
        }
    }
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

// Gives the point at fraction `f` along an outline: 1 is the triangle, 2 the square path, and
// other values the circle. All start at x = 0 with negative y and run the same way round, so equal
// fractions are close together when frameMorph blends two shapes.
MorphPoint morphPoint(int shape, double f) {
    const auto along = [](const MorphPoint& a, const MorphPoint& b, double fraction) {
        return MorphPoint{orbLerp(a.x, b.x, fraction), orbLerp(a.y, b.y, fraction)};
    };
    if (shape == 1) {
        static constexpr std::array<MorphPoint, 3> kCorners{{{0, -0.26}, {0.24, 0.16}, {-0.24, 0.16}}};
        // Picks the side, and the remainder is the way along it: 0.5 gives side 1 at its middle,
        // (0, 0.16). The clamp keeps an `f` of 1 on the last side.
        const int k = std::clamp(static_cast<int>(std::floor(3 * f)), 0, 2);
        return along(kCorners[static_cast<std::size_t>(k)], kCorners[static_cast<std::size_t>((k + 1) % 3)],
                     (f - k / 3.0) * 3);
    }
    if (shape == 2) {
        static constexpr std::array<MorphPoint, 5> kPath{
            {{0, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}, {-0.2, -0.2}}};
        const int k = std::clamp(static_cast<int>(std::floor(4 * f)), 0, 3);
        return along(kPath[static_cast<std::size_t>(k)], kPath[static_cast<std::size_t>(k + 1)], (f - k / 4.0) * 4);
    }
    const double angle = 2 * kPi * f - kPi / 2;
    return {0.24 * std::cos(angle), 0.24 * std::sin(angle)};
}

OrbFrame frameMorph(double size, double t, double countMul, double sizeMul) {
    const double c = size / 2;
    const double tau = orbWrapPhase(t, morphCycle());
    const int shape = std::clamp(static_cast<int>(std::floor(tau / kMorphPeriod)), 0, 2);
    const double local = tau - kMorphPeriod * shape;
    double blend = 0;
    // Holds the shape for 1.4, then eases over to the next with zero speed at both ends: a quarter
    // of the way through time, `blend` is only about 0.16.
    if (local > 1.4) {
        const double h = (local - 1.4) / 0.9;
        blend = h * h * (3 - 2 * h);
    }
    const int count = orbCount(34 * countMul, 6);
    const double pulse = 1 + 0.02 * std::sin(3.1 * local);
    const double r = std::max(size * (sizeMul * 0.0411075), 0.35);
    std::vector<OrbDot> dots;
    dots.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double f = static_cast<double>(i) / count;
        const MorphPoint a = morphPoint(shape, f);
        // The modulo leads the last shape back to the circle. `blend` nears 1 as the slot ends,
        // where this target becomes the next slot's starting shape.
        const MorphPoint b = morphPoint((shape + 1) % 3, f);
        const double px = orbLerp(a.x, b.x, blend);
        const double py = orbLerp(a.y, b.y, blend);
        // The outline is in fractions of the size, so a circle radius of 0.24 becomes 0.348 of it.
        // This frame is flat: it uses no projection, and depth is 0 for each dot.
        dots.push_back({c + px * 1.45 * pulse * size, c + py * 1.45 * pulse * size, 0, r, 0.1, 1});
    }
    return orbFinalizeFrame(std::move(dots), {}, kRMin);
}

}  // namespace vorstel::orb::engine
