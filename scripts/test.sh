#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest; then the readers'
# tests under the sanitizers (clang or g++, by the commit) and, with clang, short runs of a few
# fuzz targets in the libFuzzer build.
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
# The real models of the model tests, fetched and converted once per machine (by the converter just
# built). The tests look for them where VORSTEL_TEST_MODELS says; set, it makes a missing model a
# failure rather than a skipped test.
if [ -z "${VORSTEL_TEST_MODELS:-}" ]; then
  if [ -n "${XDG_CACHE_HOME:-}" ] && [ "${XDG_CACHE_HOME:0:1}" = "/" ]; then
    VORSTEL_TEST_MODELS="$XDG_CACHE_HOME/vorstel/test-models"
  else
    VORSTEL_TEST_MODELS="$HOME/.cache/vorstel/test-models"
  fi
fi
export VORSTEL_TEST_MODELS
bash scripts/fetch-test-models.sh build
stage "test models"
# An entry that keeps a core busy takes two of CTest's slots and a share of the window's tests,
# which keeps about half a core busy, one (cmake/TestShards.cmake): two slots a core.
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

# The readers of outside bytes and the ledger again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails the run, and so does a change that breaks that build.
# Each compiler warns about things the other does not, and both builds must keep compiling, but
# building the core under the sanitizers twice would not fit CI's time. So a commit builds with one
# of them, chosen by its hash:
# - about half the commits with g++ (build-sanitize/): the tests of kit, platform, ledger, capture,
#   sync and language, and every fuzz target's seeds through its plain driver;
# - the others with clang in the documented libFuzzer build (build-fuzz/, see CONTRIBUTING.md):
#   every fuzz target's seeds (each reader of outside bytes has one) and the ledger's tests, then a
#   few seconds of fuzzing. Clang compiles the tests at half g++'s speed, and the other five test
#   programs would take this stage past CI's two-core budget; their readers' seeds still run.
# VORSTEL_SANITIZER=clang or gcc chooses by hand.
commit="$(git rev-parse HEAD 2>/dev/null || echo 0)"
sanitizer="${VORSTEL_SANITIZER:-}"
if [ -z "$sanitizer" ]; then
  case "${commit:0:1}" in
    [0-7]) sanitizer=clang ;;
    *) sanitizer=gcc ;;
  esac
fi
if [ "$sanitizer" = gcc ]; then
  bash scripts/sanitize.sh
  stage "sanitizer build and tests (g++)"
  exit 0
fi
SANITIZE_AREAS=ledger bash scripts/sanitize.sh --fuzz-build
stage "sanitizer build and tests (clang, libFuzzer build)"

# A few targets fuzz for a few seconds each from their seeds, about fifteen seconds in all with
# each run's configure step; they are built already. The books file's seeds are whole SQLite
# files, longer than run.sh's usual cut.
JOBS="$(nproc)" bash fuzz/run.sh StatementParseFuzz 3
JOBS="$(nproc)" bash fuzz/run.sh RecognitionFuzz 2
JOBS="$(nproc)" bash fuzz/run.sh BooksFileFuzz 2 -max_len=65536
stage "fuzzing run"
