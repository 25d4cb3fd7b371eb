#!/usr/bin/env bash
# make-metadata-corpus.sh - copies the first 24 large JPEGs of the corpus (make-corpus.sh) and gives
# each the EXIF, XMP and IPTC of a real camera's photograph from the same Debian packages, round
# robin: Sony NEX-3N (44 KB of EXIF, thousands of maker-note entries, GPS), Canon EOS 70D (XMP and
# IPTC), Olympus E-M1, Sony RX100 IV, Canon EOS 400D, Nokia N9. Every donor brings its EXIF
# thumbnail; no ICC profile is copied, so that only metadata differs from the plain corpus.
#
# Usage: bash make-metadata-corpus.sh [CORPUS] [OUTDIR]   (defaults: corpus/, corpus/jpeg-meta/)
# Needs exiftool (libimage-exiftool-perl, in scripts/setup.sh's test packages).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
CORPUS=${1:-$HERE/corpus}
OUT=${2:-$CORPUS/jpeg-meta}
DONORS=(
  /usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg
  /usr/share/wallpapers/FallenLeaf/contents/images/2560x1600.jpg
  /usr/share/wallpapers/Path/contents/images/2560x1600.jpg
  /usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
  /usr/share/backgrounds/mate/nature/Storm.jpg
  /usr/share/wallpapers/BytheWater/contents/images/2560x1600.jpg
)
for d in "${DONORS[@]}"; do [ -f "$d" ] || { echo "missing donor $d (run make-corpus.sh first)" >&2; exit 1; }; done
mkdir -p "$OUT"
i=0
for f in $(ls "$CORPUS"/jpeg/*.jpg | grep -v _4mp | head -24); do
  cp "$f" "$OUT/"
  exiftool -q -q -overwrite_original -tagsfromfile "${DONORS[$((i % ${#DONORS[@]}))]}" -all:all -ThumbnailImage \
    --ICC_Profile:all "$OUT/$(basename "$f")"
  i=$((i + 1))
done
echo "$i pictures in $OUT"
