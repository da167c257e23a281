#!/usr/bin/env bash
# Runs a command beside a sound server of its own: PulseAudio in a throw-away folder, with only its
# local socket (no sound card, no input, nothing of the person's own server or settings), named to
# the command through PULSE_SERVER, and the folder through VORSTEL_TEST_SOUND_SERVER. Dictation's
# microphone tests add and remove inputs on it with pactl. Without pulseaudio or pactl the command
# runs as it is (the microphone tests then skip with their message).
set -euo pipefail
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "[with-sound-server] no pulseaudio or pactl: running without a sound server" >&2
  exec "$@"
fi
folder=$(mktemp -d /tmp/vorstel-sound-XXXXXX)
server=""
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap finish EXIT
mkdir -p "$folder/run" && chmod 700 "$folder/run"
export HOME="$folder" XDG_CONFIG_HOME="$folder/config" XDG_RUNTIME_DIR="$folder/run"
export PULSE_RUNTIME_PATH="$folder/run/pulse" PULSE_STATE_PATH="$folder/state"
socket="$folder/run/native"
# The server leaves by itself a minute after its last client, should this script be killed.
pulseaudio -n --daemonize=no --exit-idle-time=60 --use-pid-file=no --log-target=file:"$folder/server.log" \
  -L "module-native-protocol-unix socket=$socket auth-anonymous=1" &
server=$!
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$socket" ]; then
  echo "[with-sound-server] the sound server did not start:" >&2
  cat "$folder/server.log" >&2 || true
  exit 1
fi
export PULSE_SERVER="unix:$socket" VORSTEL_TEST_SOUND_SERVER="$folder"
"$@"
