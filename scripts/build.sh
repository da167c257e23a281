#!/usr/bin/env bash
# Configures and builds into build/ with every core. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache hits across clones in different folders (CI builds a fresh clone each run).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# The main and the sanitizer builds together fill more than the default 5 GB cache.
export CCACHE_MAXSIZE=20G
# Line tables only (-g1): backtraces and sanitizer reports still name files and lines, and the
# build takes a third less time than with full debug information. Configure by hand (or pass
# -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG") for a build to step through in a debugger.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  "$@" >/dev/null
cmake --build build -j "$(nproc)"
