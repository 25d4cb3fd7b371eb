#!/usr/bin/env bash
# recipe-web.sh - the web export (2048 px on the long edge, sharpened, a small text watermark, WebP at
# quality 80, GPS removed) over the corpus, three ways side by side: one vorlanta-batch recipe run,
# ImageMagick with one process per file on every core, and the three runs of the specified jobs that
# it took before recipes (width 2048, watermark, conversion to WebP, with two lossy JPEG files
# between). Wall and CPU seconds (medians), peak memory, output files and bytes. Not a test.
#
# Usage: bash bench/recipe-web.sh
# Environment: BATCH=path of vorlanta-batch (default build/vorlanta-batch), SOURCE=folder of JPEGs
#   (default bench/corpus/jpeg), RUNS=3, WAYS="recipe im chain", SHARPEN=0 leaves the sharpening out of
#   the recipe and of ImageMagick's commands (the specified jobs have none)
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BATCH=${BATCH:-$ROOT/build/vorlanta-batch}
SOURCE=${SOURCE:-$HERE/corpus/jpeg}
RUNS=${RUNS:-3}
WAYS=${WAYS:-recipe im chain}
SHARPEN=${SHARPEN:-1}
IM=convert-im6.q16
bash "$HERE/tools/install-missing.sh" imagemagick fonts-dejavu-core time
GNU_TIME=$(type -P time)
[ -d "$SOURCE" ] || { echo "no corpus: bash bench/make-corpus.sh" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FONT=$(fc-match -f '%{file}' 'DejaVu Sans')
MARK='(c) 2026'
UNSHARP=; SHARPEN_STEP=
if [ "$SHARPEN" = 1 ]; then UNSHARP='-unsharp 0x1+0.5+0'; SHARPEN_STEP='{"sharpen": {"amount": 0.5}},'; fi
export BATCH SOURCE WORK IM FONT MARK UNSHARP

cat > "$WORK/web.json" << EOF
{"steps": [{"resize": {"fit": "2048x2048"}}, $SHARPEN_STEP
           {"watermark": {"text": "$MARK", "origin": "bottom-right", "x": 20, "y": 20, "opacity": 60}}],
 "output": {"type": "webp", "quality": 80, "name": "{name}_web"},
 "metadata": {"keep": true, "strip-gps": true},
 "keep-dates": true}
EOF

way_recipe() { "$BATCH" run "$WORK/web.json" --out "$1/" "$SOURCE"; }
# One process a file on every core, the same steps in the same order (ImageMagick cannot remove the
# GPS alone, so it keeps all metadata).
way_im() {
  find "$SOURCE" -maxdepth 1 -name '*.jpg' -print0 | xargs -0 -P "$(nproc)" -I{} sh -c \
    'f=$1; b=$(basename "$f" .jpg); exec '"$IM"' "$f" -resize 2048x2048 '"$UNSHARP"' -font "'"$FONT"'" -pointsize 24 \
       -fill "#FFFFFF99" -gravity southeast -annotate +20+20 "'"$MARK"'" -quality 80 "$2/${b}_web.webp"' sh {} "$1"
}
# The specified jobs: a width of 2048 (a portrait comes out 2048 wide), the watermark, then WebP.
way_chain() {
  "$BATCH" worh --width 2048 --strip-gps --out "$WORK/c1/" --create-output --affix _w --overwrite yes "$SOURCE" &&
    "$BATCH" watermark --text "$MARK" --font 'DejaVu Sans' --size 18 --color FFFFFF --opacity 60 --origin bottom-right \
      --x 20 --y 20 --out "$WORK/c2/" --create-output --affix _m --overwrite yes "$WORK/c1" &&
    "$BATCH" convert --to webp --quality 80 --out "$1/" --affix _web --overwrite yes "$WORK/c2"
}

med() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
n_in=$(find "$SOURCE" -maxdepth 1 -name '*.jpg' | wc -l)
echo "# $("$BATCH" --version | head -1); $n_in JPEGs of $SOURCE; $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u +%FT%TZ)"
printf 'way\twall s\tcpu s\tpeak MB\toutputs\toutput MB\n'
for way in $WAYS; do
  walls=(); cpus=(); peak=0
  for r in $(seq 0 "$RUNS"); do  # run 0 warms the cache and is not counted
    rm -rf "$WORK/out" "$WORK/c1" "$WORK/c2"; mkdir -p "$WORK/out"
    if ! "$GNU_TIME" -f '%e %U %S %M' -o "$WORK/t" bash -c "$(declare -f "way_$way"); way_$way \"\$1\"" _ "$WORK/out" \
      > "$WORK/lines" 2>&1; then
      echo "$way: failed: $(head -3 "$WORK/lines")" >&2; continue 2
    fi
    [ "$r" = 0 ] && continue
    read -r e u s m < "$WORK/t"
    walls+=("$e"); cpus+=("$(awk -v u="$u" -v s="$s" 'BEGIN{print u + s}')"); [ "$m" -gt "$peak" ] && peak=$m
  done
  printf '%s\t%.2f\t%.2f\t%d\t%d\t%.1f\n' "$way" "$(med "${walls[@]}")" "$(med "${cpus[@]}")" $((peak / 1024)) \
    "$(ls "$WORK/out" | wc -l)" "$(du -sb "$WORK/out" | awk '{print $1 / 1e6}')"
done
