#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest; then the core
# tests under the sanitizers, and short runs of a few fuzz targets in the clang libFuzzer build.
# Each stage prints how long it took, so a slow stage shows in CI's log.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stage() {  # name: prints the time since the previous stage ended
  echo "[test] $1 took $((SECONDS - started)) s"
  started=$SECONDS
}

bash scripts/setup.sh
stage "setup"
# The fuzz targets are built and their seeds run in the sanitizer stage below, so not here.
bash scripts/build.sh -DVORSTEL_BUILD_FUZZ=OFF
stage "build"
# An entry that keeps a core busy takes two of CTest's slots and a share of the window's tests,
# which mostly waits for the window, one (cmake/TestShards.cmake): two slots a core.
rm -rf build/test-results
tests_status=0
(cd build && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 600 --output-junit test-results/ctest.xml) ||
  tests_status=$?
tests_seconds=$((SECONDS - started))
stage "tests"
# The tests' time budget: the ten slowest cases, and a failure when the tests as a whole or one
# case alone grew past what CI's two-core machine can hold (CONTRIBUTING.md, "CI's time"). It is
# printed after a failing run too, since a test that timed out is often the slow one.
bash scripts/test-budget.sh build "$tests_seconds" || tests_status=1
if [ "$tests_status" -ne 0 ]; then
  echo "[test] the tests failed (see above)" >&2
  exit "$tests_status"
fi

# The readers of outside bytes again (the tests of kit, platform, ledger, capture, sync and
# language, and every fuzz target's seeds), built with AddressSanitizer and
# UndefinedBehaviorSanitizer by clang in the documented libFuzzer build (build-fuzz/, see
# CONTRIBUTING.md): any report fails the run, and so does a change that breaks that build (a
# clang-only warning). Building it once for both keeps the core from being compiled under the
# sanitizers twice.
bash scripts/sanitize.sh --fuzz-build
stage "sanitizer build and tests (clang, libFuzzer build)"

# A few targets fuzz for a few seconds each from their seeds, about fifteen seconds in all with
# each run's configure step; they are built already. The books file's seeds are whole SQLite
# files, longer than run.sh's usual cut.
JOBS="$(nproc)" bash fuzz/run.sh StatementParseFuzz 3
JOBS="$(nproc)" bash fuzz/run.sh RecognitionFuzz 2
JOBS="$(nproc)" bash fuzz/run.sh BooksFileFuzz 2 -max_len=65536
stage "fuzzing run"
