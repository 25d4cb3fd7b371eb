#!/usr/bin/env bash
# sizes.sh - memory and speed by picture size: one corpus photograph made 12, 48, 100 and 200 Mpx
# (PNG, JPEG, TIFF), every job on it with one thread (peak resident memory of the whole process),
# the libvips tools and ImageMagick on the same jobs, the two conversions side by side, and several
# large pictures on one thread against four. Not a test.
#
# Usage: bash bench/sizes.sh [memory] [speed] [parallel]     (default: all three)
# Environment: BATCH=path of vorlanta-batch (default build/vorlanta-batch), CORPUS=dir,
#   SIZES="12 48 100 200" (Mpx), TYPES="png jpg tif" (the memory table's sources), RUNS=3 (speed),
#   WORK=dir (the generated pictures are kept there between runs, default /tmp/vorlanta-sizes),
#   PEERS="vips im" (either or both may be left out: PEERS= for ours alone)
# Prints tab-separated rows; a job that fails prints FAIL and its first line of error.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BATCH=${BATCH:-$ROOT/build/vorlanta-batch}
CORPUS=${CORPUS:-$HERE/corpus}
SIZES=${SIZES:-12 48 100 200}
TYPES=${TYPES:-png jpg tif}
RUNS=${RUNS:-3}
PEERS=${PEERS-vips im}
WORK=${WORK:-/tmp/vorlanta-sizes}
IM=convert-im6.q16
bash "$HERE/tools/install-missing.sh" libvips-tools imagemagick hyperfine libheif-examples time fonts-dejavu-core
GNU_TIME=$(type -P time)
SRC=$CORPUS/fmt/aitzgorri.png
[ -f "$SRC" ] || { echo "no corpus: bash bench/make-corpus.sh" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
mkdir -p "$WORK"

# A photograph of S Mpx, 3:2, upscaled from the 3000x2000 corpus picture with a fine grain added, so
# that it compresses like a camera's rather than like a smooth upscale.
picture() {  # S TYPE -> path
  local s=$1 t=$2 f="$WORK/p$1.$2"
  if [ ! -f "$f" ]; then
    local v="$WORK/p$s.v"
    if [ ! -f "$v" ]; then
      local w h
      w=$(awk -v s="$s" 'BEGIN{printf "%d", sqrt(s * 1e6 * 1.5)}')
      h=$(awk -v s="$s" -v w="$w" 'BEGIN{printf "%d", s * 1e6 / w}')
      vips resize "$SRC" "$OUT/up.v" "$(awk -v w="$w" 'BEGIN{print w / 3000}')" --vscale "$(awk -v h="$h" 'BEGIN{print h / 2000}')"
      vips gaussnoise "$OUT/n.v" "$w" "$h" --mean 0 --sigma 3 --seed 7
      vips add "$OUT/up.v" "$OUT/n.v" "$OUT/s.v"
      vips cast "$OUT/s.v" "$v" uchar
      rm -f "$OUT"/up.v "$OUT"/n.v "$OUT"/s.v
    fi
    case $t in
      png) vips pngsave "$v" "$f.part" --compression 6 ;;
      jpg) vips jpegsave "$v" "$f.part" --Q 92 ;;
      tif) vips tiffsave "$v" "$f.part" --compression lzw ;;
      heic) vips pngsave "$v" "$OUT/h.png" --compression 1 && heif-enc -q 50 "$OUT/h.png" -o "$f.part" > /dev/null &&
            rm -f "$OUT/h.png" ;;
    esac
    mv "$f.part" "$f"
  fi
  echo "$f"
}

# One input alone in a folder, for the program's folder argument.
alone() {  # FILE -> folder
  local d; d="$OUT/in.$(basename "$1")"
  [ -d "$d" ] || { mkdir -p "$d"; ln "$1" "$d/" 2> /dev/null || cp "$1" "$d/"; }
  echo "$d"
}

# peak MB, wall s, cpu s of one command (its output folder emptied first); FAIL when it failed
measure() {  # COMMAND...
  rm -rf "$OUT/o"; mkdir -p "$OUT/o"
  if "$GNU_TIME" -f '%M %e %U %S' -o "$OUT/t" "$@" > "$OUT/lines" 2>&1 && [ -n "$(ls "$OUT/o")" ]; then
    awk '{printf "%d\t%.2f\t%.2f\n", $1 / 1024, $2, $3 + $4}' "$OUT/t"
  else
    printf 'FAIL\t%s\n' "$(grep -v '^\s*$' "$OUT/lines" | head -1 | cut -c1-80)"
  fi
}

FONT=$(fc-match -f '%{file}' 'DejaVu Sans')
# name | our job | vips (IN, OUT dir) | ImageMagick; an empty peer has no such job
JOBS=(
  "percent10|percent --width 10 --height 10|vipsthumbnail IN --size W10 -o OUT/%s.jpg[Q=75]|$IM IN -resize 10% -quality 75 OUT/o.jpg"
  "percent10-fast|percent --width 10 --height 10 --fast||"
  "pixel-crop|pixel --width 800 --height 600 --mode crop|vipsthumbnail IN --size 800x600 --smartcrop centre -o OUT/%s.jpg[Q=75]|$IM IN -thumbnail 800x600^ -gravity center -extent 800x600 -quality 75 OUT/o.jpg"
  "worh2560|worh --width 2560|vipsthumbnail IN --size 2560x -o OUT/%s.jpg[Q=75]|$IM IN -resize 2560x -quality 75 OUT/o.jpg"
  "to-jpg|convert --to jpg|vips copy IN OUT/o.jpg[Q=75]|$IM IN -quality 75 OUT/o.jpg"
  "to-png|convert --to png|vips copy IN OUT/o.png|$IM IN OUT/o.png"
  "crop|crop --left 10 --top 20 --right 30 --bottom 40|vips crop IN OUT/o.jpg[Q=75] 10 20 WC HC|$IM IN -crop WCxHC+10+20 -quality 75 OUT/o.jpg"
  "text-mark|watermark --text '© 2026 Sample' --font 'DejaVu Sans' --size 24 --color FFFFFF --opacity 50 --origin bottom-right --x 10 --y 10||$IM IN -font $FONT -pointsize 24 -fill '#FFFFFF80' -gravity southeast -annotate +10+10 '© 2026 Sample' -quality 75 OUT/o.jpg"
)

peer_cmd() {  # TEMPLATE FILE -> the command with its place-holders filled
  local c=$1 f=$2 w h
  read -r w h < <(vipsheader -f width "$f" | tr '\n' ' '; vipsheader -f height "$f")
  c=${c//IN/$f}; c=${c//OUT/$OUT/o}; c=${c//W10/$(( (w + 5) / 10 ))}
  c=${c//WC/$((w - 40))}; c=${c//HC/$((h - 60))}
  echo "$c"
}

memory_table() {
  echo "## memory: peak MB / wall s / cpu s, one thread (ours --threads 1, VIPS_CONCURRENCY=1, IM -limit thread 1)"
  printf 'source\tMpx\tjob\tours MB\tours wall\tours cpu\tvips MB\tvips wall\tvips cpu\tim MB\tim wall\tim cpu\n'
  for s in $SIZES; do
    for t in $TYPES; do
      local f d; f=$(picture "$s" "$t"); d=$(alone "$f")
      for line in "${JOBS[@]}"; do
        IFS='|' read -r name ours vcmd icmd <<< "$line"
        [ "$name" = to-png ] && [ "$t" = png ] && continue
        [ "$name" = to-jpg ] && [ "$t" = jpg ] && continue
        eval "args=($ours)"
        row="$t\t$s\t$name\t$(measure "$BATCH" "${args[@]}" --threads 1 --out "$OUT/o/" --affix ' ' --overwrite yes "$d")"
        for p in $PEERS; do
          local c; c=$([ "$p" = vips ] && echo "$vcmd" || echo "$icmd")
          if [ -z "$c" ]; then row="$row\t-\t-\t-"; continue; fi
          c=$(peer_cmd "$c" "$f")
          if [ "$p" = vips ]; then row="$row\t$(eval "VIPS_CONCURRENCY=1 measure $c")"
          else row="$row\t$(eval "measure ${c/$IM/$IM -limit thread 1}")"; fi
        done
        printf '%b\n' "$row"
      done
    done
  done
}

# Median wall and mean CPU seconds of RUNS runs (hyperfine, one warm-up).
timed() {  # NAME COMMAND -> "wall cpu"
  hyperfine -w 1 -r "$RUNS" --export-json "$OUT/h.json" --prepare "rm -rf $OUT/o; mkdir -p $OUT/o" "$2" > /dev/null 2>&1 ||
    { echo "FAIL FAIL"; return; }
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]
print("%.3f %.3f" % (r["median"], r["user"] + r["system"]))' "$OUT/h.json"
}

speed_table() {
  echo "## speed: one picture, median wall s of $RUNS runs / mean cpu s, output MB; ours on all cores and on one, vips at its default threads"
  printf 'job\tMpx\tours wall\tours cpu\tours 1t wall\tours MB\tvips wall\tvips cpu\tvips MB\tim wall\tim cpu\tim MB\tvips/ours wall\n'
  for s in $SIZES; do
    for job in png-to-jpg jpg-to-png; do
      local f d ext opt
      if [ $job = png-to-jpg ]; then f=$(picture "$s" png); ext=jpg; else f=$(picture "$s" jpg); ext=png; fi
      d=$(alone "$f")
      local ours="$BATCH convert --to $ext --out $OUT/o/ --affix _ --overwrite yes $d"
      read -r ow oc < <(timed ours "$ours")
      read -r o1 _ < <(timed ours1 "$ours --threads 1")
      local omb; omb=$(du -cb "$OUT"/o | awk 'END {printf "%.1f", $1 / 1e6}')
      read -r vw vc < <(timed vips "vips copy $f $OUT/o/o.$ext$([ $ext = jpg ] && echo '[Q=75]')")
      local vmb; vmb=$(du -cb "$OUT"/o | awk 'END {printf "%.1f", $1 / 1e6}')
      read -r iw ic < <(timed im "$IM $f $([ $ext = jpg ] && echo '-quality 75') $OUT/o/o.$ext")
      local imb; imb=$(du -cb "$OUT"/o | awk 'END {printf "%.1f", $1 / 1e6}')
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' $job "$s" "$ow" "$oc" "$o1" "$omb" "$vw" "$vc" "$vmb" \
        "$iw" "$ic" "$imb" "$(awk -v v="$vw" -v o="$ow" 'BEGIN{if (o > 0) printf "%.2f", v / o}')"
    done
  done
}

# Four large pictures of a type: one thread against four (the budget lets them run side by side or not).
parallel_table() {
  echo "## four 48 Mpx pictures converted to JPEG: wall s / cpu s / peak MB; four vips processes side by side"
  printf 'source\tthreads 1 wall\tcpu\tMB\tthreads 4 wall\tcpu\tMB\t1/4\tfour vips wall\n'
  for t in png heic; do
    local f d="$OUT/four.$t"; f=$(picture 48 "$t")
    mkdir -p "$d"; for i in 1 2 3 4; do ln -f "$f" "$d/p$i.$t"; done
    IFS=$'\t' read -r m1 w1 c1 < <(measure "$BATCH" convert --to jpg --threads 1 --out "$OUT/o/" --affix _ --overwrite yes "$d")
    IFS=$'\t' read -r m4 w4 c4 < <(measure "$BATCH" convert --to jpg --threads 4 --out "$OUT/o/" --affix _ --overwrite yes "$d")
    local s0 s1; s0=$(date +%s.%N)
    for i in 1 2 3 4; do VIPS_CONCURRENCY=1 vips copy "$d/p$i.$t" "$OUT/o/v$i.jpg[Q=75]" & done; wait
    s1=$(date +%s.%N)
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%.2f\n' $t "$w1" "$c1" "$m1" "$w4" "$c4" "$m4" \
      "$(awk -v a="$w1" -v b="$w4" 'BEGIN{if (b > 0) printf "%.2f", a / b}')" "$(awk -v a="$s0" -v b="$s1" 'BEGIN{print b - a}')"
  done
}

echo "# $("$BATCH" --version 2>/dev/null | head -1) ($BATCH); $(vips --version); load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u +%FT%TZ)"
parts=${*:-memory speed parallel}
for p in $parts; do
  case $p in
    memory) memory_table ;;
    speed) speed_table ;;
    parallel) parallel_table ;;
    *) echo "unknown part $p" >&2; exit 2 ;;
  esac
done
echo "# load at end $(cut -d' ' -f1-3 /proc/loadavg)"
