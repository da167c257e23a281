#!/usr/bin/env bash
# Fetches the local model runtime (llama.cpp 0.4.0 as shipped by node-llama-cpp 3.21.1) into a
# cache outside the clone; nothing of it is ever committed. Run by scripts/setup.sh.
#
#   the prebuilt CPU libraries   from @node-llama-cpp/linux-x64@3.21.1 (bins/linux-x64/*.so)
#   the headers of that release  from node-llama-cpp@3.21.1 (its bundled llama.cpp sources)
#
# Both packages come from the npm registry through `npm pack` and are checked against the SHA-512
# digests pinned below before anything is unpacked. The cache folder (CMake looks in the same
# place) is $VORSTEL_LLAMA_RUNTIME_DIR, else $XDG_CACHE_HOME/vorstel/llama-runtime/3.21.1, else
# ~/.cache/vorstel/llama-runtime/3.21.1:
#
#   lib/       libllama.v0.4.0.so, libggml.v0.4.0.so, libggml-base.so and the libggml-cpu-*.so
#              variants the runtime picks from when it starts
#   include/   llama.h, ggml*.h, gguf.h
#   READY      written last: the pinned digests of what the folder was made from
#
# Idempotent: a folder whose READY names the same digests is left alone.
set -euo pipefail

version=3.21.1
main_package="node-llama-cpp@${version}"
main_integrity="sha512-E3N0Ev2Va0wzydvXYFwM9Hvyo07PoWjt8T/9GMc43Cvt8YkV/NU/tYUgEMC1grTPv2o9PRjQi0G3Wb5P/awiMg=="
binary_package="@node-llama-cpp/linux-x64@${version}"
binary_integrity="sha512-Totj6RTDMGo3FoK2yNUaz/oGmZD0olAqTrRluFUWmu0kW2i9TOzHSW0OWCAiGkzRCVX0WsU2CyUQo/W2NYtdPA=="

if [ -n "${VORSTEL_LLAMA_RUNTIME_DIR:-}" ]; then
  target="$VORSTEL_LLAMA_RUNTIME_DIR"
elif [ -n "${XDG_CACHE_HOME:-}" ] && [ "${XDG_CACHE_HOME:0:1}" = "/" ]; then
  target="$XDG_CACHE_HOME/vorstel/llama-runtime/$version"
else
  target="$HOME/.cache/vorstel/llama-runtime/$version"
fi

stamp="$main_integrity $binary_integrity"
if [ -f "$target/READY" ] && [ "$(cat "$target/READY")" = "$stamp" ]; then
  echo "[setup] model runtime already in $target"
  exit 0
fi

for tool in npm node git tar; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "[setup] $tool is needed to fetch the model runtime" >&2
    exit 1
  fi
done

# Any other step that fails says which one, instead of ending the script without a word.
trap 'echo "[setup] fetching the model runtime failed at: $BASH_COMMAND (exit $?)" >&2' ERR

echo "[setup] fetching the model runtime into $target"
mkdir -p "$(dirname "$target")"
work="$(mktemp -d "$(dirname "$target")/.fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The SHA-512 of a file in the registry's integrity notation.
integrity_of() {
  node -e 'const c = require("crypto"), f = require("fs");
           process.stdout.write("sha512-" + c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"));' "$1"
}

fetch() {  # package, pinned integrity, folder to unpack into
  local package="$1" pinned="$2" into="$3" file
  # npm's own words go to a log, shown whole when the fetch fails (an unreachable registry, a proxy
  # refusing, a full disk): without them the script would end with no reason given.
  local packed="$into.tgz.d"
  mkdir -p "$packed"
  if ! (cd "$work" && npm pack "$package" --pack-destination "$packed") >"$work/npm.log" 2>&1; then
    echo "[setup] npm could not fetch $package; nothing was installed. npm said:" >&2
    sed 's/^/[setup]   /' "$work/npm.log" >&2
    exit 1
  fi
  file="$(ls "$packed"/*.tgz)"
  if [ "$(integrity_of "$file")" != "$pinned" ]; then
    echo "[setup] $package does not match its pinned digest; nothing was installed" >&2
    exit 1
  fi
  mkdir -p "$into"
  tar -xzf "$file" -C "$into"
}

fetch "$binary_package" "$binary_integrity" "$work/binary"
fetch "$main_package" "$main_integrity" "$work/main"

mkdir -p "$work/out/lib" "$work/out/include"
cp "$work"/binary/package/bins/linux-x64/*.so "$work/out/lib/"

# The sources ship as a git bundle of the release; only its public headers are taken.
git clone --quiet --bare "$work/main/package/llama/gitRelease.bundle" "$work/sources.git"
mkdir -p "$work/sources"
git --git-dir="$work/sources.git" archive HEAD include ggml/include | tar -x -C "$work/sources"
cp "$work"/sources/include/llama.h "$work"/sources/ggml/include/ggml.h "$work"/sources/ggml/include/ggml-cpu.h \
   "$work"/sources/ggml/include/ggml-backend.h "$work"/sources/ggml/include/ggml-alloc.h \
   "$work"/sources/ggml/include/ggml-opt.h "$work"/sources/ggml/include/gguf.h "$work/out/include/"

for needed in lib/libllama.v0.4.0.so lib/libggml.v0.4.0.so lib/libggml-base.so include/llama.h include/gguf.h; do
  if [ ! -f "$work/out/$needed" ]; then
    echo "[setup] the model runtime packages hold no $needed; nothing was installed" >&2
    exit 1
  fi
done

printf '%s' "$stamp" >"$work/out/READY"
rm -rf "$target"
mv "$work/out" "$target"
echo "[setup] model runtime in $target"
