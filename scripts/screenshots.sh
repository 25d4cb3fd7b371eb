#!/usr/bin/env bash
# Pictures of the main window, one per tab, taken under Xvfb at a real screen size, with the
# desktop's palette and with a dark one (dark-*.png).
# Usage: scripts/screenshots.sh [output folder] [zh|en] (default: build/screenshots, the locale's language)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
[ -d build ] || bash scripts/build.sh
cmake --build build --target gui_screenshots
# A home of its own, so the pictures do not depend on (or touch) the user's files.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Desktop/photos" "$home/Desktop/scans"
for name in beach.jpg city.png scan001.tif logo.gif; do : > "$home/Desktop/$name"; done
for palette in "" --dark; do
  HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/gui/gui_screenshots "$out" "$home/Vorlanta.ini" ${2:+"$2"} $palette
done
ls "$out"
