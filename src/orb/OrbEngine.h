#pragma once
// The thinking orb's eight figures. Each generator is a pure function of the canvas side `size` (in
// points), the elapsed pace `t`, the preset's density `countMul` and dot size `sizeMul`: the same
// inputs give the same frame, bit for bit. Each centres its figure on the canvas and ends with
// `orbFinalizeFrame(..., 0.3)`.

#include "orb/OrbFrame.h"

namespace vorstel::orb::engine {

// Turning slabs of the rubik figure: the slab lo <= coordinate < hi along axis 0, 1 or 2 (x, y, z)
// turns by `ang`.
struct RubikMove {
    int axis = 0;
    double lo = 0;
    double hi = 0;
    double ang = 0;
};

// The rubik figure's fourteen moves, the same on every frame.
std::array<RubikMove, 14> rubikMoves();

// Length of the rubik cycle (fourteen moves there, fourteen back, then a rest) and of the morph cycle
// (three shapes).
double rubikCycle();
double morphCycle();

// Tilted rings with three brighter satellites each (`working`).
OrbFrame frameOrbits(double size, double t, double countMul, double sizeMul);
// A turning globe swept by a bright scan line (`searching`).
OrbFrame frameGlobe(double size, double t, double countMul, double sizeMul, double scanMul, double dimBase);
// A sphere cut into slabs that scramble and unscramble (`solving`).
OrbFrame frameRubik(double size, double t, double countMul, double sizeMul);
// Latitude rings swelling in travelling waves (`listening`).
OrbFrame frameWave(double size, double t, double countMul, double sizeMul);
// Drifting nodes joined by lines when close, with packets running between them (`connecting`).
OrbFrame frameWeb(double size, double t, double countMul, double sizeMul);
// Three strands winding round a faint sphere (`weaving`).
OrbFrame frameBraid(double size, double t, double countMul, double sizeMul);
// A waving band of rings, at an angle (`composing`) or face-on (`breathing`).
OrbFrame frameRibbon(double size, double t, double countMul, double sizeMul, bool faceOn, double wobMul,
                     double bandMul);
// A flat loop holding a circle, a triangle and a square in turn (`shaping`).
OrbFrame frameMorph(double size, double t, double countMul, double sizeMul);

// A point of the morph loop: shape 0 circle, 1 triangle, 2 open square path; f in [0, 1); y down.
struct MorphPoint {
    double x = 0;
    double y = 0;
};
MorphPoint morphPoint(int shape, double f);

}  // namespace vorstel::orb::engine
