#!/usr/bin/env bash
# Fetches the two real models the model tests run on into a cache outside the clone, once per
# machine, and converts each into a GGUF model file with the project's own converter. Run by
# scripts/test.sh after the build (the converter, build/tools/convert-model/vorstel-convert-model,
# is built by then); by hand: `bash scripts/fetch-test-models.sh [BUILD-FOLDER]`.
#
#   chat model        HuggingFaceTB/SmolLM2-135M-Instruct   → smollm2-135m-instruct-q8_0.gguf
#                     a small llama model that speaks the same ChatML as the Qwen prompt
#   embedding model   sentence-transformers/all-MiniLM-L6-v2 → all-minilm-l6-v2-f16.gguf
#
# Each source file comes from https://huggingface.co/<repository>/resolve/<commit>/<file> (curl,
# redirects followed), at the commit pinned below, and is checked against the SHA-256 pinned beside
# it (the host's own LFS digest for the weights) before it is used. The cache folder is
# $VORSTEL_TEST_MODELS, else $XDG_CACHE_HOME/vorstel/test-models, else ~/.cache/vorstel/test-models:
#
#   <model>.gguf    the converted file
#   <model>.sha256  its SHA-256 and size ("<digest> <bytes>"), which the tests check it against
#   READY           written last: the pinned digests the folder was made from
#
# Idempotent: a folder whose READY names the same digests is left alone. A failed download, a
# digest that differs or a refused conversion says which file and why, and installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
converter="$build/tools/convert-model/vorstel-convert-model"
host="https://huggingface.co"

# name | repository | commit | file | SHA-256
sources=(
  "smollm2|HuggingFaceTB/SmolLM2-135M-Instruct|12fd25f77366fa6b3b4b768ec3050bf629380bac|config.json|8eb740e8bbe4cff95ea7b4588d17a2432deb16e8075bc5828ff7ba9be94d982a"
  "smollm2|HuggingFaceTB/SmolLM2-135M-Instruct|12fd25f77366fa6b3b4b768ec3050bf629380bac|tokenizer.json|9ca9acddb6525a194ec8ac7a87f24fbba7232a9a15ffa1af0c1224fcd888e47c"
  "smollm2|HuggingFaceTB/SmolLM2-135M-Instruct|12fd25f77366fa6b3b4b768ec3050bf629380bac|model.safetensors|5af571cbf074e6d21a03528d2330792e532ca608f24ac70a143f6b369968ab8c"
  "minilm|sentence-transformers/all-MiniLM-L6-v2|1110a243fdf4706b3f48f1d95db1a4f5529b4d41|config.json|953f9c0d463486b10a6871cc2fd59f223b2c70184f49815e7efbcab5d8908b41"
  "minilm|sentence-transformers/all-MiniLM-L6-v2|1110a243fdf4706b3f48f1d95db1a4f5529b4d41|tokenizer.json|be50c3628f2bf5bb5e3a7f17b1f74611b2561a3a27eeab05e5aa30f411572037"
  "minilm|sentence-transformers/all-MiniLM-L6-v2|1110a243fdf4706b3f48f1d95db1a4f5529b4d41|model.safetensors|53aa51172d142c89d9012cce15ae4d6cc0ca6895895114379cacb4fab128d9db"
)
# name | output file
outputs=(
  "smollm2|smollm2-135m-instruct-q8_0.gguf"
  "minilm|all-minilm-l6-v2-f16.gguf"
)

if [ -n "${VORSTEL_TEST_MODELS:-}" ]; then
  target="$VORSTEL_TEST_MODELS"
elif [ -n "${XDG_CACHE_HOME:-}" ] && [ "${XDG_CACHE_HOME:0:1}" = "/" ]; then
  target="$XDG_CACHE_HOME/vorstel/test-models"
else
  target="$HOME/.cache/vorstel/test-models"
fi

# The converter's version matters too: a changed converter writes another file.
stamp="$(printf '%s\n' "${sources[@]}" | sha256sum | cut -d' ' -f1) $(sha256sum src/llm/GgufModelConverter.cpp | cut -d' ' -f1)"
if [ -f "$target/READY" ] && [ "$(cat "$target/READY")" = "$stamp" ]; then
  echo "[models] test models already in $target"
  exit 0
fi

for tool in curl sha256sum; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "[models] $tool is needed to fetch the test models" >&2
    exit 1
  fi
done
if [ ! -x "$converter" ]; then
  echo "[models] the converter $converter is not built (build with the model runtime first)" >&2
  exit 1
fi

trap 'echo "[models] fetching the test models failed at: $BASH_COMMAND (exit $?)" >&2' ERR
echo "[models] fetching the test models into $target"
mkdir -p "$target"
work="$(mktemp -d "$target/.fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT

for row in "${sources[@]}"; do
  IFS='|' read -r name repository commit file pinned <<<"$row"
  mkdir -p "$work/$name"
  address="$host/$repository/resolve/$commit/$file"
  if ! status="$(curl --silent --show-error --location --retry 2 --output "$work/$name/$file" \
                   --write-out '%{http_code}' "$address" 2>"$work/curl.log")"; then
    echo "[models] $repository $file could not be downloaded from $address: $(cat "$work/curl.log")" >&2
    exit 1
  fi
  if [ "$status" != 200 ]; then
    echo "[models] $repository $file: the host answered $status for $address" >&2
    exit 1
  fi
  found="$(sha256sum "$work/$name/$file" | cut -d' ' -f1)"
  if [ "$found" != "$pinned" ]; then
    echo "[models] $repository $file does not match its pinned SHA-256 (found $found, expected $pinned)" >&2
    exit 1
  fi
done

mkdir -p "$work/out"
for row in "${outputs[@]}"; do
  IFS='|' read -r name output <<<"$row"
  if ! "$converter" "$work/$name" "$work/out/$output" >"$work/convert.log" 2>&1; then
    echo "[models] $output could not be made: $(cat "$work/convert.log")" >&2
    exit 1
  fi
  printf '%s %s\n' "$(sha256sum "$work/out/$output" | cut -d' ' -f1)" "$(stat -c %s "$work/out/$output")" \
    >"$work/out/${output%.gguf}.sha256"
done

rm -f "$target/READY"
for row in "${outputs[@]}"; do
  IFS='|' read -r _ output <<<"$row"
  mv -f "$work/out/$output" "$work/out/${output%.gguf}.sha256" "$target/"
done
printf '%s' "$stamp" >"$target/READY"
echo "[models] test models in $target"
