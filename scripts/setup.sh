#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vorlanta needs.
# Does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins
  libgl-dev
  libgif-dev libimagequant-dev libjpeg62-turbo-dev libtiff-dev libpng-dev
  libgtest-dev googletest
  fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth x11-apps imagemagick
  librsvg2-bin desktop-file-utils appstream
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
