#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Non-interactive and idempotent: packages already present are left alone, and
# the package lists are refreshed once, only when something is missing.
set -euo pipefail
# A step that fails names itself, so a failed run never ends without a reason.
trap 'echo "[setup] failed at: $BASH_COMMAND (exit $?)" >&2' ERR

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates ccache locales
  libsqlite3-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-declarative-dev qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtqml qml6-module-qttest qml6-module-qtquick-dialogs libqt6svg6
  # Modules the QML of the installed ones imports (the file dialog, a Basic style control); the
  # application's QML-imports test walks them all.
  qml6-module-qt-labs-folderlistmodel qml6-module-qtquick-shapes
  # qmllint, which the tests run over the window's QML.
  qt6-declarative-dev-tools
  # The desktop's own open and save dialogs: Qt's platform themes for GTK desktops and for the
  # desktop portal, and Qt's private headers, through which the window asks the theme for them.
  qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme qt6-base-private-dev
  libpoppler-cpp-dev libtesseract-dev tesseract-ocr-eng libzip-dev libpugixml-dev libqrencode-dev
  qtkeychain-qt6-dev libcpp-httplib-dev libqpdf-dev libleptonica-dev
  # binary property lists, the form carried settings travel in inside backup files
  libplist-dev
  dbus dbus-daemon gnome-keyring libsecret-tools
  # The window's tests run it in a real X display too: Xvfb with Mesa's GL, as on a desktop.
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  # Window tests that press through the X server as a hand does, pointer motion first.
  xdotool
  # Installing registers the desktop entry, the link scheme and the backup file type.
  desktop-file-utils shared-mime-info
  # How a desktop opens a vorstel:// link (the widget program's tiles go through it, in its tests too).
  xdg-utils
  # The app lock confirms the device owner through PAM; its tests run PAM under a wrapper with a
  # password file of their own (no root, no real accounts).
  libpam0g-dev libpamtest0-dev libpam-wrapper
  # the fuzz build (clang with libFuzzer) and named source lines in sanitizer reports (llvm-symbolizer)
  clang libclang-rt-14-dev llvm
  # the companion's spell check of the word just typed, with Australian and American dictionaries
  libhunspell-dev hunspell-en-au hunspell-en-us
  # dictation's offline recogniser with its US-English model; espeak-ng only remakes the test voices
  libpocketsphinx-dev pocketsphinx-en-us espeak-ng
  # dictation's microphone: the desktop's default audio input through Qt Multimedia
  qt6-multimedia-dev
  # a sound server of their own for dictation's microphone tests, fed a committed voice
  pulseaudio pulseaudio-utils
  # formatting changed code (.clang-format)
  clang-format
  # the linker every build uses (CMakeLists.txt): much faster than the default one
  lld
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "[setup] installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-text tests check that figures do not change under a German locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  echo "[setup] generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
# The local model runtime comes from the npm registry; Debian's npm only when there is none.
if ! command -v npm >/dev/null 2>&1; then
  echo "[setup] installing: npm"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm
fi
bash "$(dirname "$0")/fetch-llama-runtime.sh"

# The PAM service the app lock authenticates the device owner through (as `cmake --install` puts it).
if [ ! -f /etc/pam.d/vorstel ] || ! cmp -s "$(dirname "$0")/../app/desktop/vorstel.pam" /etc/pam.d/vorstel; then
  echo "[setup] installing the PAM service file /etc/pam.d/vorstel"
  "${sudo_cmd[@]}" install -m 0644 "$(dirname "$0")/../app/desktop/vorstel.pam" /etc/pam.d/vorstel
fi

echo "[setup] dependencies are in place"
