#!/usr/bin/env bash
# Fuzzes one target under libFuzzer, starting from its seeds, and prints the engine's final figures.
#
#   bash fuzz/run.sh SnapshotReaderFuzz          # ten minutes
#   bash fuzz/run.sh SnapshotReaderFuzz 60       # one minute
#   bash fuzz/run.sh SnapshotReaderFuzz 60 -max_len=600000   # more libFuzzer flags
#   bash fuzz/run.sh --list                      # the targets
#
# Inputs are kept to 16 KB unless a -max_len flag says otherwise: every reader's paths show in inputs
# that size, and larger seeds (the snapshot over the shared-reading size) are cut to it while
# fuzzing; CTest runs them whole.
#
# Builds the clang fuzz build into build-fuzz/ first (the core library instrumented for coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer on). Inputs that found new paths are kept in
# build-fuzz/fuzz/corpus/<target>/, so a later run goes on from there; an input that breaks a check
# or trips a sanitizer is written to build-fuzz/fuzz/findings/<target>/ and stops the run. A finding
# is mended in the code and its input added to fuzz/seeds/<seed folder>/, where CTest runs it.
# The run is niced: the machine stays usable. It builds on four cores unless JOBS says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--list" ]; then
  for f in fuzz/*Fuzz.cpp; do basename "$f" .cpp; done
  exit 0
fi
target="${1:?name a target, e.g. SnapshotReaderFuzz (--list shows them)}"
seconds="${2:-600}"
shift $(( $# < 2 ? $# : 2 ))
if [ ! -f "fuzz/$target.cpp" ]; then
  echo "[fuzz] no target fuzz/$target.cpp" >&2
  exit 2
fi

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
mkdir -p build-fuzz
# Runs started side by side take turns at configuring and building the one folder.
(
  flock 9
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORSTEL_LIBFUZZER=ON \
    -DVORSTEL_BUILD_APP=OFF -DVORSTEL_BUILD_BENCH=OFF >/dev/null
  nice -n 10 cmake --build build-fuzz -j "${JOBS:-4}" --target vorstel_fuzz
) 9>build-fuzz/.build-lock

seed_folder=$(echo "$target" | sed -E 's/(Reader)?Fuzz$//' | tr '[:upper:]' '[:lower:]')
corpus="build-fuzz/fuzz/corpus/$target"
findings="build-fuzz/fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
seeds=()
if [ -d "fuzz/seeds/$seed_folder" ]; then seeds=("fuzz/seeds/$seed_folder"); fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# Memory a library we do not build keeps until exit (fontconfig, behind the PDF reader's drawing)
# is not a finding; the suppressions say which and why, as for the sanitizer run of the tests.
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# New inputs go to the first folder; the seeds are read, never written.
exec nice -n 10 "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -max_len=16384 -artifact_prefix="$findings/" "$@" "$corpus" "${seeds[@]}"
