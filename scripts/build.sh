#!/usr/bin/env bash
# Configures and builds into build/ with every core. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
# Compiler-cache hits across clones in different folders (CI builds a fresh clone each run).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# The main and the sanitizer builds together fill more than the default 5 GB cache.
export CCACHE_MAXSIZE=20G
# The window's modules and the benchmarks compile with precompiled headers, which the cache keeps
# only when told that nothing they use changes unseen (see "Precompiled headers" in ccache's manual).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Line tables only (-g1): backtraces and sanitizer reports still name files and lines, and the
# build takes a third less time than with full debug information. Configure by hand (or pass
# -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG") for a build to step through in a debugger.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  "$@" >/dev/null
# The QML compiler's output depends on where the system put its memory, so with addresses chosen
# at random every clone compiles the window's modules again (their batches include that output);
# with the same addresses each time, the compiler cache hits them. Where a container refuses to
# turn that off, the build runs as it is.
same_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then same_addresses=(setarch "$(uname -m)" -R); fi
"${same_addresses[@]}" cmake --build build -j "$(nproc)"
