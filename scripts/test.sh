#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
# The core library's tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (see CONTRIBUTING.md): any report fails the run.
cd ..
bash scripts/sanitize.sh
