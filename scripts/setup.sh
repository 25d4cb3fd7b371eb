#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vorlanta needs; with
# --run-only, only what building and running the programs needs.
# Does nothing when everything is already there.
set -euo pipefail

# What building and running the programs needs.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-l10n-tools qt6-tools-dev
  qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins
  libgl-dev
  libgif-dev libimagequant-dev libjpeg62-turbo-dev libtiff-dev libpng-dev
  libisal-dev       # PNG's inflate and deflate
  fonts-wqy-microhei fonts-dejavu-core
  librsvg2-bin
  file              # cpack -G DEB finds the programs to hand to dpkg-shlibdeps with it
  libexiv2-dev liblcms2-dev libheif-dev libwebp-dev libavif-dev
)
# What the tests add, unless only running is asked for (--run-only, as scripts/run.sh does).
TEST_PACKAGES=(
  libgtest-dev googletest
  xvfb xauth x11-apps imagemagick libimage-exiftool-perl libavif-bin webp
  desktop-file-utils appstream
  clang libclang-rt-14-dev clang-format  # the sanitizer build; the layout check
  debootstrap lintian  # scripts/deb-check.sh
  bindfs fuse3         # renames on a file system without a no-replace rename
)
[ "${1:-}" = --run-only ] || PACKAGES+=("${TEST_PACKAGES[@]}")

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
