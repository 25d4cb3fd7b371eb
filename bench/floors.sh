#!/usr/bin/env bash
# floors.sh - the JPEG thumbnail routes against their floor: CPU seconds of one vorlanta-batch
# thread over the corpus JPEGs, and of djpeg decoding each file at the DCT scale M/8 that the route
# decodes at (the smallest that leaves the draw a factor of 2 to shrink, as the high-quality routes
# choose it; 1/8 for the fast 10 % thumbnail) plus cjpeg encoding the outputs (quality 75), one
# process a file. Medians of RUNS runs. Not a test.
#
# Usage: bash bench/floors.sh
# Environment: BATCH=path of vorlanta-batch (default build/vorlanta-batch), CORPUS=dir, RUNS=3
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BATCH=${BATCH:-$ROOT/build/vorlanta-batch}
CORPUS=${CORPUS:-$HERE/corpus}
RUNS=${RUNS:-3}
bash "$HERE/tools/install-missing.sh" libjpeg-turbo-progs libvips-tools time
GNU_TIME=$(type -P time)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$CORPUS/jpeg"
for f in *.jpg; do printf '%s %s %s\n' "$f" "$(vipsheader -f width "$f")" "$(vipsheader -f height "$f")"; done > "$WORK/dims"

cpu() {  # COMMAND... -> CPU seconds (user + system) of it and its children
  "$GNU_TIME" -f '%U %S' -o "$WORK/t" "$@" > /dev/null 2>&1 || { echo FAIL; return; }
  awk '{print $1 + $2}' "$WORK/t"
}
med() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# The scale of each file for an output of W x H (a percentage when PCT is set), as "file M" lines.
scales() {  # KIND VALUE
  awk -v k="$1" -v v="$2" '{ if (k == "pct") { ow = $2 * v / 100; oh = $3 * v / 100 }
      else if (k == "fast") { print $1, 1; next } else { ow = v; oh = $3 * v / $2 }
      for (m = 1; m < 8; m++) if (m / 8 * $2 >= 2 * ow && m / 8 * $3 >= 2 * oh) break
      print $1, m }' "$WORK/dims"
}
floor_run() {  # SCALES-FILE PPM-FOLDER
  while read -r f m; do djpeg -scale "$m/8" -outfile /dev/null "$f"; done < "$1"
  for p in "$2"/*.ppm; do cjpeg -quality 75 -outfile /dev/null "$p"; done
}
export -f floor_run

printf 'route\tours cpu s\tfloor cpu s\tours/floor\tscales (files)\n'
for route in "percent10-hq|percent --width 10 --height 10|pct 10" "percent10-fast|percent --width 10 --height 10 --fast|fast 0" \
  "worh2560-hq|worh --width 2560|width 2560"; do
  IFS='|' read -r name opts kind <<< "$route"
  # shellcheck disable=SC2086
  scales $kind > "$WORK/s"
  o=(); f=()
  for r in $(seq "$RUNS"); do
    rm -rf "$WORK/o"; mkdir -p "$WORK/o"
    # shellcheck disable=SC2086
    o+=("$(cpu "$BATCH" $opts --threads 1 --out "$WORK/o/" --affix _ --overwrite yes .)")
    if [ "$r" = 1 ]; then  # the outputs, decoded, are what the floor encodes (not timed)
      rm -rf "$WORK/ppm"; mkdir -p "$WORK/ppm"
      for j in "$WORK"/o/*.jpg; do djpeg -outfile "$WORK/ppm/$(basename "$j" .jpg).ppm" "$j"; done
    fi
    f+=("$(cpu bash -c "floor_run $WORK/s $WORK/ppm")")
  done
  om=$(med "${o[@]}"); fm=$(med "${f[@]}")
  printf '%s\t%s\t%s\t%.2f\t%s\n' "$name" "$om" "$fm" "$(awk -v a="$om" -v b="$fm" 'BEGIN{print a / b}')" \
    "$(awk '{c[$2]++} END {for (m in c) printf "%d/8:%d ", m, c[m]}' "$WORK/s")"
done
