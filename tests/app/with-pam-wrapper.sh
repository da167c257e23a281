#!/usr/bin/env bash
# Runs a command with PAM wrapped: libpam_wrapper is preloaded and reads its service files from a
# throw-away folder, which holds two services over pam_matrix and its password file, where "alice"
# has the password "correct horse": "vorstel-test", and "vorstel-echo", which asks for the password
# in the open. No root, no real accounts. Without the wrapper the command runs as it is (the PAM
# tests then skip). The wrapper reads the folder as the process starts, so it is filled first.
set -euo pipefail
modules=$(pkg-config --variable=modules pam_wrapper 2>/dev/null || true)
library=$(pkg-config --libs pam_wrapper 2>/dev/null | tr -d ' ' || true)
if [ -z "$library" ] || [ ! -f "$library" ] || [ ! -f "$modules/pam_matrix.so" ]; then
  echo "[with-pam-wrapper] no libpam_wrapper or pam_matrix: running without them" >&2
  exec "$@"
fi
services=$(mktemp -d /tmp/vorstel-pam-services-XXXXXX)
trap 'rm -rf "$services"' EXIT
printf 'alice:correct horse:vorstel-test\nalice:correct horse:vorstel-echo\n' >"$services/passdb"
matrix="$modules/pam_matrix.so passdb=$services/passdb"
printf 'auth required %s\naccount required %s\n' "$matrix" "$matrix" >"$services/vorstel-test"
printf 'auth required %s echo\naccount required %s\n' "$matrix" "$matrix" >"$services/vorstel-echo"
LD_PRELOAD="$library" PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$services" "$@"
