#!/usr/bin/env bash
# memory.sh - peak resident memory of the whole vorlanta-batch process for every job over the
# benchmark corpus (bench/corpus, see make-corpus.sh), all cores, one run each. Not a test.
#
# Usage: bash bench/memory.sh [JOB...]     (default: every job below)
# Environment: BATCH=path of vorlanta-batch (default build/vorlanta-batch), CORPUS=dir,
#              THREADS=N (default: one per core), EXTRA="options added to every job"
# Prints one line per job: peak RSS (GNU time's maximum resident set size), wall and CPU seconds.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BATCH=${BATCH:-$ROOT/build/vorlanta-batch}
CORPUS=${CORPUS:-$HERE/corpus}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
GNU_TIME=$(type -P time) || { echo "missing GNU time (apt-get install time)" >&2; exit 1; }
[ -d "$CORPUS/jpeg" ] || { echo "no corpus: bash bench/make-corpus.sh" >&2; exit 1; }
threads=(); [ -n "${THREADS:-}" ] && threads=(--threads "$THREADS")
FONT_FACE='DejaVu Sans'
MARK=$OUT/mark.png
"$BATCH" pixel --width 240 --height 60 --mode strict --types jpeg --out "$OUT/m/" --create-output \
  --affix ' ' "$CORPUS/jpeg" > /dev/null 2>&1 || true
first=$(ls "$OUT/m" | head -1)
"$BATCH" convert --to png --out "$OUT/mk/" --create-output --affix ' ' --types jpeg "$OUT/m" > /dev/null 2>&1 || true
cp "$OUT/mk/${first%.*}.png" "$MARK" 2> /dev/null || true
rm -rf "$OUT/m" "$OUT/mk"

# name, input folder, types, the job's options
JOBS=(
  "percent-fast|jpeg|jpeg|percent --width 10 --height 10 --fast"
  "percent-hq|jpeg|jpeg|percent --width 10 --height 10"
  "percent50-fast|jpeg|jpeg|percent --width 50 --height 50 --fast"
  "percent50-hq|jpeg|jpeg|percent --width 50 --height 50"
  "pixel-strict|jpeg|jpeg|pixel --width 800 --height 600 --mode strict"
  "pixel-fill|jpeg|jpeg|pixel --width 800 --height 600 --mode fill --fill FFFFFF"
  "pixel-crop|jpeg|jpeg|pixel --width 800 --height 600 --mode crop"
  "pixel-crop-fast|jpeg|jpeg|pixel --width 800 --height 600 --mode crop --fast"
  "worh-hq|jpeg|jpeg|worh --width 2560"
  "worh-fast|jpeg|jpeg|worh --width 2560 --fast"
  "to-png|jpeg|jpeg|convert --to png"
  "to-png-3000|fmt|jpeg|convert --to png"
  "png-to-jpg|fmt|png|convert --to jpg"
  "to-bmp|jpeg|jpeg|convert --to bmp"
  "crop|jpeg|jpeg|crop --left 10 --top 20 --right 30 --bottom 40"
  "text-mark|jpeg|jpeg|watermark --text '© 2026 Sample' --font '$FONT_FACE' --size 18 --color FFFFFF --opacity 50 --origin bottom-right --x 10 --y 10"
  "picture-mark|jpeg|jpeg|watermark --picture '$MARK' --opacity 50 --origin bottom-right --x 10 --y 10"
)

want=" $* "
for line in "${JOBS[@]}"; do
  IFS='|' read -r name dir types opts <<< "$line"
  [ $# -eq 0 ] || [[ $want == *" $name "* ]] || continue
  rm -rf "$OUT/o"; mkdir -p "$OUT/o"
  eval "args=($opts)"
  "$GNU_TIME" -f '%M %e %U %S' -o "$OUT/t" "$BATCH" "${args[@]}" ${EXTRA:-} --types "$types" --out "$OUT/o/" \
    --affix ' ' --overwrite yes "${threads[@]}" "$CORPUS/$dir" > "$OUT/lines" 2>&1 || true
  read -r rss wall user sys < <(tail -1 "$OUT/t")
  n_in=$(ls "$CORPUS/$dir" | grep -c "\.${types/jpeg/jpg}\$" || true)
  n_out=$(ls "$OUT/o" | wc -l)
  printf '%-16s %5d MB  wall %6.2f s  cpu %7.2f s  %s/%s outputs  load %s\n' "$name" $((rss / 1024)) "$wall" \
    "$(awk -v u="$user" -v s="$sys" 'BEGIN{print u+s}')" "$n_out" "$n_in" "$(cut -d' ' -f1 /proc/loadavg)"
done
