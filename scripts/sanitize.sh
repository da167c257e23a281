#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into a folder of its own and runs the
# tests there. Any report of either sanitizer fails the run.
#
#   bash scripts/sanitize.sh          # the readers of outside bytes: the core library, the tests of
#                                     # kit, platform, ledger, capture, sync and language, and every
#                                     # fuzz target over its seeds, into build-sanitize/ (what CI runs)
#   bash scripts/sanitize.sh --core   # the core library and all of its tests, into build-sanitize/
#   bash scripts/sanitize.sh --all    # everything, the desktop application and its tests included,
#                                     # into build-sanitize-all/
#   bash scripts/sanitize.sh --fuzz-build   # the readers as in the first line, compiled by clang in
#                                     # the libFuzzer build (build-fuzz/, as fuzz/run.sh makes it):
#                                     # what CI runs, so the core is built under the sanitizers once
#
# Extra arguments after the mode go to ctest (e.g. -R JsonText). Leak reports are suppressed only for
# the lines of scripts/sanitize-suppressions.txt (each says why).
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build-sanitize
app=OFF
# The layers that read what other programs, files and people hand over; the fuzz targets' seeds
# are built and run in every mode. SANITIZE_AREAS names others (CI's clang stage: the ledger only).
areas="${SANITIZE_AREAS:-kit;platform;ledger;capture;sync;language}"
compiler=()
# g++ instruments a batch of 32 of the core's files at -O2 in about 2.3 times as long as at -Og
# (225 s against 97 s of one core for the heaviest), and its stage would not fit CI's two-core
# budget; -Og keeps the reports' lines. Clang compiles as fast at -O2 as at -O1, and its build is
# the one fuzz/run.sh fuzzes with, so it stays at -O2.
optimise="-Og"
case "${1:-}" in
  --all) folder=build-sanitize-all; app=ON; areas=""; shift ;;
  --core) areas=""; shift ;;
  --fuzz-build)
    # The same configuration as fuzz/run.sh's, so a fuzzing run after this one builds nothing again.
    folder=build-fuzz
    compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORSTEL_LIBFUZZER=ON)
    optimise="-O2"
    shift ;;
esac

# Compiler-cache hits across clones in different folders, as in scripts/build.sh.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# The main and the sanitizer builds together fill more than the default 5 GB cache.
export CCACHE_MAXSIZE=20G
# Line tables only, as in scripts/build.sh: reports still name files and lines.
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise -g1 -DNDEBUG" \
  -DVORSTEL_SANITIZE=ON -DVORSTEL_TEST_AREAS="$areas" "${compiler[@]}" \
  -DVORSTEL_BUILD_APP="$app" -DVORSTEL_BUILD_BENCH=OFF >/dev/null
jobs="${JOBS:-$(nproc)}"  # JOBS=3 on a machine others build on too
cmake --build "$folder" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-suppressions.txt:print_suppressions=0"
cd "$folder"
# An entry that keeps a core busy takes two of ctest's slots (cmake/TestShards.cmake), so twice as
# many slots as jobs keep every core busy; with as many, the entries would run one at a time.
ctest --output-on-failure -j "$((jobs * 2))" --timeout 900 "$@"
