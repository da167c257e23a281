#!/usr/bin/env bash
# The tests' time budget, checked after the tests stage of scripts/test.sh (and runnable by hand
# after any ctest run in build/):
#   bash scripts/test-budget.sh [build folder] [the stage's own seconds]
#
# It reads the CTest entries' times (the JUnit report `ctest --output-junit` wrote to
# <build>/test-results/ctest.xml) and every GoogleTest program's report of its own tests
# (<build>/test-results/<entry>.xml, see cmake/TestShards.cmake), prints the ten slowest test cases
# and fails when
# - the entries' times added up (what one core would take to run them one after another, about
#   the same on any machine) pass VORSTEL_TESTS_BUDGET seconds; or
# - one test case alone passes VORSTEL_TEST_CASE_BUDGET seconds.
# The budget keeps CI's run inside its limit on a two-core machine (CONTRIBUTING.md, "CI's time",
# has the measurements it was chosen from), so a test that makes the run slow is seen on the day
# it lands, with its name.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
stage_seconds="${2:-}"
budget="${VORSTEL_TESTS_BUDGET:-3000}"
case_budget="${VORSTEL_TEST_CASE_BUDGET:-60}"
results="$build/test-results"

if [ ! -f "$results/ctest.xml" ]; then
  echo "[budget] no $results/ctest.xml: run ctest with --output-junit test-results/ctest.xml first" >&2
  exit 1
fi

# Reads the <testcase …> elements of the XML reports given; prints "seconds name classname file"
# for each (attributes in any order).
testcases() {
  awk '
    {
      while (match($0, /<testcase [^>]*>/)) {
        element = substr($0, RSTART, RLENGTH)
        $0 = substr($0, RSTART + RLENGTH)
        time = "0"; name = ""; suite = ""
        if (match(element, / time="[^"]*"/)) time = substr(element, RSTART + 7, RLENGTH - 8)
        if (match(element, / name="[^"]*"/)) name = substr(element, RSTART + 7, RLENGTH - 8)
        if (match(element, / classname="[^"]*"/)) suite = substr(element, RSTART + 12, RLENGTH - 13)
        file = FILENAME; sub(/.*\//, "", file); sub(/\.xml$/, "", file)
        print time, name, suite, file
      }
    }' "$@"
}

# CTest's entries, one <testcase> each.
read -r entries total < <(testcases "$results/ctest.xml" | awk '{ n++; t += $1 } END { printf "%d %.1f\n", n, t }')

# GoogleTest's cases, from every program's report: "seconds Suite.Test (entry)".
cases=$(mktemp)
trap 'rm -f "$cases"' EXIT
reports=()
for report in "$results"/*.xml; do
  [ "$(basename "$report")" = "ctest.xml" ] || reports+=("$report")
done
if [ "${#reports[@]}" -gt 0 ]; then
  testcases "${reports[@]}" | awk '{ printf "%s %s.%s (%s)\n", $1, $3, $2, $4 }' | sort -rn >"$cases"
fi

echo "[budget] the ten slowest test cases:"
head -n 10 "$cases" | awk '{ printf "[budget]   %7.2f s  %s %s\n", $1, $2, $3 }'
if [ -n "$stage_seconds" ]; then
  echo "[budget] the tests stage took $stage_seconds s on $(nproc) cores"
fi
echo "[budget] $entries entries took $total s added up (budget $budget s);" \
  "the slowest case $(head -n 1 "$cases" | awk '{ print $1 }') s (budget $case_budget s each)"

failed=0
if awk -v t="$total" -v b="$budget" 'BEGIN { exit !(t > b) }'; then
  echo "[budget] FAILED: the tests took $total s added up, over the budget of $budget s." \
    "Make the slowest of them quicker (above), or move what they measure into bench/." >&2
  failed=1
fi
over=$(awk -v b="$case_budget" '$1 > b' "$cases")
if [ -n "$over" ]; then
  echo "[budget] FAILED: these test cases each took more than $case_budget s:" >&2
  printf '%s\n' "$over" | awk '{ printf "[budget]   %7.2f s  %s %s\n", $1, $2, $3 }' >&2
  failed=1
fi
exit "$failed"
