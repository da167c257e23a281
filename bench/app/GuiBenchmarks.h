#pragma once
// The main of the desktop benchmarks (bench/app/): a QGuiApplication on the platform the
// environment names (each program sets it first), then the benchmarks the command line picks.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace vorstel::bench {

inline int runGuiBenchmarks(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vorstel::bench
