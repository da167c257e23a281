#!/usr/bin/env bash
# Runs a command inside a private session bus with a desktop keyring started and unlocked in it,
# in a throw-away home, so the keyring tests meet a real Secret Service and touch nothing of the
# person's own. Without dbus-run-session or gnome-keyring-daemon the command runs as it is (the
# keyring tests then skip with their message).
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "[with-keyring] no dbus-run-session or gnome-keyring-daemon: running without a keyring" >&2
  exec "$@"
fi
home=$(mktemp -d /tmp/vorstel-keyring-home-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash -c '
  eval "$(printf vorstel | gnome-keyring-daemon --unlock --components=secrets --daemonize)" >/dev/null
  eval "$(gnome-keyring-daemon --start --components=secrets)" >/dev/null
  exec "$@"
' with-keyring "$@"
# The keyring daemon leaves with the session bus.
