#!/usr/bin/env bash
# run.sh - vorlanta-batch side by side with ImageMagick 6 (im, and imhint = with its JPEG size
# hint), GraphicsMagick (gm) and the libvips tools (vips), on the same corpus of real photographs,
# in one run. Not part of the test suite.
#
# Usage: bash bench/run.sh                 (builds build/ and the corpus when missing)
#        BENCH_QUICK=1 bash bench/run.sh   (a few files, one run each: checks that the script works)
# Environment (all optional):
#   TASKS="T1f T1h T2 T2h T3 T3h T4a T4b T5 T6 R2"   PEERS="ours im imhint gm vips djpeg"   MODES="all one"
#   RUNS=3 (timed runs per configuration; the median is reported)   ONE_CORE=0
#   BATCH=path of vorlanta-batch (default build/vorlanta-batch)     CORPUS=dir   RESULTS=dir
#   KEEP=1 keeps the results of an earlier run and replaces only the configurations measured now
#   (e.g. PEERS=ours KEEP=1 after a change of ours)
#   bash bench/run.sh report   prints the table of the last results again
#
# Modes: all = every core. Ours: one vorlanta-batch process (one worker per core). Peers: one
#        single-threaded process per file, $(nproc) at once, which is the best they manage.
#        one = one core (taskset -c $ONE_CORE). Ours: --threads 1. Peers: the same per-file commands
#        one after another.
# Tasks (every JPEG output at quality 75, our encoder's default):
#   T1f percent thumbnail 10 % x 10 %, fast route      T1h the same, high-quality route
#   T2  200x200 fit on a white fill, fast route         T2h the same, high-quality route
#   T3  200x200 fit-and-crop, fast route                T3h the same, high-quality route
#   T4a PNG set -> JPEG                                 T4b moderate JPEG set -> PNG
#   T5  crop margins left 10, top 20, right 30, bottom 40
#   T6  text watermark "© 2026 Sample", DejaVu Sans 24 px, white at 50 %, 10 px from bottom-right
#   R2  djpeg -scale 1/8 of the JPEG set: the decode floor of a percent thumbnail
# Peers have one thumbnail of each kind (timed under T1f, T2, T3); ours of both routes are compared
# with it.
# Quality: every thumbnail row also gets the PSNR of each output against one reference per file and
# output size, a Catmull-Rom resize of the full decode (ImageMagick -filter Catrom; for T2 and T3
# fitted onto white, or for T3 the middle square of the source scaled to 200x200; for T2 the picture alone, at the closest of the
# two middle places and three sizes around the exact fit, against a resize to that size). A peer is a rival of one of our routes when on
# no file its PSNR is more than 0.5 dB above ours; "ours/rival" is our speed over the fastest rival's.
set -euo pipefail

SELF=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
HERE=$(dirname "$SELF")
ROOT=$(dirname "$HERE")
QUICK=${BENCH_QUICK:-0}
CORPUS=${CORPUS:-$HERE/corpus}
RES=${RESULTS:-$HERE/results}
RUNS=${RUNS:-$([ "$QUICK" = 1 ] && echo 1 || echo 3)}
TASKS=${TASKS:-"T1f T1h T2 T2h T3 T3h T4a T4b T5 T6 R2"}
PEERS=${PEERS:-"ours im imhint gm vips djpeg"}
MODES=${MODES:-"all one"}
ONE_CORE=${ONE_CORE:-0}
BATCH=${BATCH:-$ROOT/build/vorlanta-batch}
NPROC=$(nproc)
Q=75
WM_TEXT='© 2026 Sample'
IM_MOGRIFY=mogrify-im6.q16     # Debian's names for ImageMagick 6; avoid other 'convert's on PATH
IM_CONVERT=convert-im6.q16
IM_COMPARE=compare-im6.q16
PEER_PACKAGES="imagemagick graphicsmagick libvips-tools libjpeg-turbo-progs time hyperfine fonts-dejavu-core fontconfig"

# ---------------------------------------------------------------- per-task inputs
task_dir() { case $1 in T4a|T4b) echo fmt ;; *) echo jpeg ;; esac; }
task_glob() { case $1 in T4a) echo '*.png' ;; *) echo '*.jpg' ;; esac; }
task_types() { case $1 in T4a) echo png ;; *) echo jpeg ;; esac; }
peer_task() { case $1 in T1f|T1h) echo T1 ;; T2h) echo T2 ;; T3h) echo T3 ;; *) echo "$1" ;; esac; }  # the peers' name
has_impl() { declare -F "run_$(peer_task "$1")_$2" > /dev/null; }

declare -A W H
load_dims() {  # sizes of the files of the current input folder
  local n w h
  while IFS=$'\t' read -r n w h; do W[$n]=$w; H[$n]=$h; done < "$RES/dims-$(basename "$PWD").tsv"
}

# ---------------------------------------------------------------- ours
# One process over the input folder; $1 = the job's options. The affix is a space, which the
# naming rule trims away, so outputs keep their sources' names like the peers'.
ours() {
  local threads=()
  [ "$MODE" = one ] && threads=(--threads 1)
  "$BATCH" "$@" --types "$(task_types "$TASK")" --out "$OUTD/" --affix ' ' --overwrite yes \
    "${threads[@]}" "$PWD" > "$RES/logs/$TASK-ours-$MODE.lines" 2>&1
}
batch_job() {  # the subcommand of a task, or nothing when vorlanta-batch does not have it yet
  case $1 in
    T1f) echo "percent --width 10 --height 10 --fast" ;;
    T1h) echo "percent --width 10 --height 10" ;;
    T2) echo "pixel --width 200 --height 200 --mode fill --fill FFFFFF --fast" ;;
    T2h) echo "pixel --width 200 --height 200 --mode fill --fill FFFFFF" ;;
    T3) echo "pixel --width 200 --height 200 --mode crop --fast" ;;
    T3h) echo "pixel --width 200 --height 200 --mode crop" ;;
    T4a) echo "convert --to jpg" ;;
    T4b) echo "convert --to png" ;;
    T5) echo "crop --left 10 --top 20 --right 30 --bottom 40" ;;
    # 18 pt at the 96 dpi of our canvas are the peers' 24 px
    T6) echo "watermark --text $(printf %q "$WM_TEXT") --font 'DejaVu Sans' --size 18 --color FFFFFF --opacity 50 --origin bottom-right --x 10 --y 10" ;;
  esac
}
ours_supports() {  # does this build of vorlanta-batch have the task's job?
  local sub; sub=$(batch_job "$1" | cut -d' ' -f1)
  [ -n "$sub" ] && [ -x "$BATCH" ] && "$BATCH" "$sub" --help 2> /dev/null | grep "^Usage: vorlanta-batch $sub " > /dev/null  # -q would end the pipe early (SIGPIPE, a failure under pipefail)
}
run_ours_task() { eval "ours $(batch_job "$TASK")"; }

# ---------------------------------------------------------------- the peers' commands
# Each run_TASK_PEER gets one file name relative to the input folder (cwd) and writes into $OUTD.
run_T1_im()     { $IM_MOGRIFY -path "$OUTD" -thumbnail 10% -quality $Q "$1"; }
run_T1_gm()     { gm mogrify -output-directory "$OUTD" -thumbnail 10% -quality $Q "$1"; }
run_T1_vips()   { load_dims; vipsthumbnail "$1" -s "$(( (W[$1] + 5) / 10 ))x$(( (H[$1] + 5) / 10 ))" -o "$OUTD/%s.jpg[Q=$Q]"; }
run_T1_imhint() { local w h; load_dims; w=$(( (W[$1] + 5) / 10 )); h=$(( (H[$1] + 5) / 10 ))
                  $IM_CONVERT -define jpeg:size=$((2 * w))x$((2 * h)) "$1" -thumbnail "${w}x${h}!" -quality $Q "$OUTD/$1"; }

run_T2_im()     { $IM_MOGRIFY -path "$OUTD" -thumbnail 200x200 -background white -gravity center -extent 200x200 -quality $Q "$1"; }
run_T2_imhint() { $IM_MOGRIFY -path "$OUTD" -define jpeg:size=400x400 -thumbnail 200x200 -background white -gravity center -extent 200x200 -quality $Q "$1"; }
run_T2_gm()     { gm mogrify -output-directory "$OUTD" -thumbnail 200x200 -background white -gravity center -extent 200x200 -quality $Q "$1"; }
run_T2_vips()   { local t="$OUTD/.fit$BASHPID"; mkdir -p "$t"
                  vipsthumbnail -s 200x200 -o "$t/%s.v" "$1"
                  vips gravity "$t/${1%.*}.v" "$OUTD/${1%.*}.jpg[Q=$Q]" centre 200 200 --extend background --background "255 255 255"
                  rm -rf "$t"; }

run_T3_im()     { $IM_MOGRIFY -path "$OUTD" -thumbnail '200x200^' -gravity center -extent 200x200 -quality $Q "$1"; }
run_T3_imhint() { $IM_MOGRIFY -path "$OUTD" -define jpeg:size=400x400 -thumbnail '200x200^' -gravity center -extent 200x200 -quality $Q "$1"; }
run_T3_gm()     { gm mogrify -output-directory "$OUTD" -thumbnail '200x200^' -gravity center -extent 200x200 -quality $Q "$1"; }
run_T3_vips()   { vipsthumbnail -s 200x200 --smartcrop centre -o "$OUTD/%s.jpg[Q=$Q]" "$1"; }

run_T4a_im()    { $IM_MOGRIFY -path "$OUTD" -format jpg -quality $Q "$1"; }
run_T4a_gm()    { gm mogrify -output-directory "$OUTD" -format jpg -quality $Q "$1"; }
run_T4a_vips()  { vips copy "$1" "$OUTD/${1%.*}.jpg[Q=$Q]"; }
run_T4b_im()    { $IM_MOGRIFY -path "$OUTD" -format png "$1"; }
run_T4b_gm()    { gm mogrify -output-directory "$OUTD" -format png "$1"; }
run_T4b_vips()  { vips copy "$1" "$OUTD/${1%.*}.png"; }

run_T5_im()     { $IM_MOGRIFY -path "$OUTD" -crop +10+20 +repage -crop -30-40 +repage -quality $Q "$1"; }
run_T5_gm()     { gm mogrify -output-directory "$OUTD" -crop +10+20 +repage -crop -30-40 +repage -quality $Q "$1"; }
run_T5_vips()   { load_dims; vips crop "$1" "$OUTD/$1[Q=$Q]" 10 20 $(( W[$1] - 40 )) $(( H[$1] - 60 )); }

run_T6_im()     { $IM_MOGRIFY -path "$OUTD" -gravity SouthEast -font "$FONT" -pointsize 24 -fill 'rgba(255,255,255,0.5)' \
                    -annotate +10+10 "$WM_TEXT" -quality $Q "$1"; }
run_T6_gm()     { gm mogrify -output-directory "$OUTD" -gravity SouthEast -font "$FONT" -pointsize 24 -fill '#FFFFFF80' \
                    -draw "text 10,10 '$WM_TEXT'" -quality $Q "$1"; }
run_T6_vips()   { local tw th; load_dims; tw=$(vipsheader -f width "$WM"); th=$(vipsheader -f height "$WM")
                  vips composite2 "$1" "$WM" "$OUTD/$1[Q=$Q]" over --x $(( W[$1] - tw - 10 )) --y $(( H[$1] - th - 10 )); }

run_R2_djpeg()  { djpeg -scale 1/8 -outfile /dev/null "$1"; }

# ---------------------------------------------------------------- one timed batch
job() {  # TASK PEER MODE OUTD   (runs in the input folder)
  export TASK=$1 PEER=$2 MODE=$3 OUTD=$4
  cd "$CORPUS/$(task_dir "$TASK")"
  if [ "$PEER" = ours ]; then run_ours_task; return; fi
  local files; mapfile -t files < <(compgen -G "$(task_glob "$TASK")" | sort)
  export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1
  local p=$NPROC; [ "$MODE" = one ] && p=1
  printf '%s\n' "${files[@]}" | xargs -d '\n' -n 1 -P "$p" bash "$SELF" __file "$TASK" "$PEER"
}

# ---------------------------------------------------------------- output check
check_outputs() {  # TASK OUTD -> "ok" or what is wrong
  local task=$1 outd=$2 dir n_in n_out f o ow oh ew eh
  dir=$(task_dir "$task")
  [ "$task" = R2 ] && { echo ok; return; }
  declare -A SW SH
  while IFS=$'\t' read -r f ow oh; do SW[$f]=$ow; SH[$f]=$oh; done < "$RES/dims-$dir.tsv"
  n_in=$(cd "$CORPUS/$dir" && compgen -G "$(task_glob "$task")" | wc -l)
  n_out=$(find "$outd" -maxdepth 1 -type f | wc -l)
  [ "$n_in" = "$n_out" ] || { echo "expected $n_in files, found $n_out"; return; }
  for f in $(cd "$CORPUS/$dir" && compgen -G "$(task_glob "$task")"); do
    o=$outd/$f
    case $task in T4a) o=$outd/${f%.*}.jpg ;; T4b) o=$outd/${f%.*}.png ;; esac
    [ -f "$o" ] || { echo "missing $(basename "$o")"; return; }
    ow=$(vipsheader -f width "$o"); oh=$(vipsheader -f height "$o")
    case $task in
      T1f|T1h) ew=$(( (SW[$f] + 5) / 10 )); eh=$(( (SH[$f] + 5) / 10 )) ;;
      T2|T2h|T3|T3h) ew=200; eh=200 ;;
      T5) ew=$(( SW[$f] - 40 )); eh=$(( SH[$f] - 60 )) ;;
      *) ew=${SW[$f]}; eh=${SH[$f]} ;;
    esac
    # a percent thumbnail may round either way by one pixel
    if [ $(( ow > ew ? ow - ew : ew - ow )) -gt 1 ] || [ $(( oh > eh ? oh - eh : eh - oh )) -gt 1 ]; then
      echo "$(basename "$o") is ${ow}x$oh, expected ${ew}x$eh"; return
    fi
    if [ "$task" = T2 ] || [ "$task" = T2h ]; then  # the corner of a non-square photo lies in the white bar
      local px; px=$(vips getpoint "$o" 1 1)
      awk -v p="$px" 'BEGIN{n=split(p,a," "); for(i=1;i<=n;i++) if (a[i] < 235) exit 1}' \
        || { echo "$(basename "$o") corner is '$px', not white"; return; }
    fi
  done
  echo ok
}

# ---------------------------------------------------------------- set-up
install_peers() { bash "$HERE/tools/install-missing.sh" $PEER_PACKAGES; }

quick_corpus() {  # a few files of the full corpus, for BENCH_QUICK
  local q=$HERE/corpus-quick f
  if [ ! -d "$q/jpeg" ]; then
    mkdir -p "$q/jpeg" "$q/fmt"
    for f in $(ls "$CORPUS/jpeg" | head -4); do cp "$CORPUS/jpeg/$f" "$q/jpeg/"; done
    for f in $(ls "$CORPUS/fmt" | grep -E '^(kleiber|seeding)\.(png|jpg)$'); do cp "$CORPUS/fmt/$f" "$q/fmt/"; done
  fi
  CORPUS=$q
}

setup() {
  install_peers
  GNU_TIME=$(type -P time) || { echo "missing GNU time" >&2; exit 1; }
  [ -d "$CORPUS/jpeg" ] || bash "$HERE/make-corpus.sh" "$CORPUS"
  [ -x "$BATCH" ] || bash "$ROOT/scripts/build.sh"
  [ "$QUICK" = 1 ] && quick_corpus
  mkdir -p "$RES/out" "$RES/logs"
  [ "${KEEP:-0}" = 1 ] || rm -f "$RES/results.tsv"
  local d f
  for d in jpeg fmt; do
    (cd "$CORPUS/$d" && for f in *; do printf '%s\t%s\t%s\n' "$f" "$(vipsheader -f width "$f")" "$(vipsheader -f height "$f")"; done) > "$RES/dims-$d.tsv"
  done
  # vips's watermark, rendered once as a program would (not timed)
  local m=$RES/wm
  vips text "$m-mask.v" "$WM_TEXT" --font "DejaVu Sans 24" --dpi 72
  vips linear "$m-mask.v" "$m-a.v" 0.5 0 --uchar
  vips linear "$m-mask.v" "$m-w.v" 0 255 --uchar
  vips bandjoin "$m-w.v $m-w.v $m-w.v $m-a.v" "$m-j.v"
  vips copy "$m-j.v" "$m.v" --interpretation srgb
  rm -f "$m-mask.v" "$m-a.v" "$m-w.v" "$m-j.v"
  {
    echo "date: $(date -u +%FT%TZ)"; echo "nproc: $NPROC"
    lscpu | grep -E '^(Model name|Thread|Core|Socket|L3)' || true
    echo "mem: $(free -g | awk '/Mem:/{print $2" GiB"}')"
    echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "ours: $BATCH ($(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo '?'))"
    $IM_CONVERT -version | head -1; gm version | head -1; vips --version; djpeg -version 2>&1 | head -1
    echo "corpus: $CORPUS ($(ls "$CORPUS/jpeg" | wc -l) JPEGs)  runs: $RUNS  one core: taskset -c $ONE_CORE"
  } > "$RES/env.txt"
  cat "$CORPUS"/jpeg/* "$CORPUS"/fmt/* > /dev/null  # every run reads its inputs from the page cache
  [ -f "$RES/results.tsv" ] ||
    printf 'task\tpeer\tmode\timages\twall_median_s\tcpu_median_s\tpeak_rss_kb\tout_bytes\tcheck\n' > "$RES/results.tsv"
}

measure() {  # TASK PEER MODE
  local task=$1 peer=$2 mode=$3 outd=$RES/out/$1-$2-$3 tf=$RES/logs/time.tmp
  local log=$RES/logs/$1-$2-$3.log r walls=() cpus=() rss=0 e u s m
  local pre=(); [ "$mode" = one ] && pre=(taskset -c "$ONE_CORE")
  : > "$log"
  for r in $(seq "$RUNS"); do
    rm -rf "$outd"; mkdir -p "$outd"
    if ! "$GNU_TIME" -f '%e %U %S %M' -o "$tf" "${pre[@]}" bash "$SELF" __job "$task" "$peer" "$mode" "$outd" >> "$log" 2>&1; then
      echo "$task $peer $mode: run $r failed, see $log" >&2
      printf '%s\t%s\t%s\t-\t-\t-\t-\t-\tFAILED\n' "$task" "$peer" "$mode" >> "$RES/results.tsv"; return
    fi
    read -r e u s m < <(tail -1 "$tf")
    walls+=("$e"); cpus+=("$(awk -v u="$u" -v s="$s" 'BEGIN{print u+s}')"); [ "$m" -gt "$rss" ] && rss=$m
  done
  local n bytes chk wmed cmed
  n=$(cd "$CORPUS/$(task_dir "$task")" && compgen -G "$(task_glob "$task")" | wc -l)
  bytes=$(find "$outd" -type f -printf '%s\n' | awk '{s+=$1} END{print s+0}')
  chk=$(check_outputs "$task" "$outd")
  # a configuration measured again replaces its earlier row
  awk -F'\t' -v t="$task" -v p="$peer" -v m="$mode" '!($1 == t && $2 == p && $3 == m)' "$RES/results.tsv" > "$RES/results.tmp"
  mv "$RES/results.tmp" "$RES/results.tsv"
  med() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END{print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
  wmed=$(med "${walls[@]}"); cmed=$(med "${cpus[@]}")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$task" "$peer" "$mode" "$n" "$wmed" "$cmed" "$rss" "$bytes" "$chk" >> "$RES/results.tsv"
  printf '%-4s %-7s %-4s %3s img  wall %7.2fs  cpu %7.2fs  rss %5d MB  %s\n' "$task" "$peer" "$mode" "$n" "$wmed" "$cmed" $((rss / 1024)) "$chk"
  [ "$mode" = all ] && [ "$chk" = ok ] && quality "$task" "$peer" "$outd"
  rm -rf "$outd"
}

# ---------------------------------------------------------------- quality
is_thumbnail() { case $1 in T1f|T1h|T2|T2h|T3|T3h) return 0 ;; *) return 1 ;; esac; }

psnr_of() {  # TASK FILE OUTPUT -> "FILE<tab>dB" (runs in the input folder)
  local kind ref w h db
  kind=$(peer_task "$1" | cut -c1-2)
  w=$(vipsheader -f width "$3"); h=$(vipsheader -f height "$3")
  ref=$RES/ref/$kind-${2%.*}-${w}x$h.png
  if [ ! -f "$ref" ]; then
    case $kind in
      T1) $IM_CONVERT "$2" -filter Catrom -resize "${w}x${h}!" "$ref.tmp.png" ;;
      T2) $IM_CONVERT "$2" -filter Catrom -resize 200x200 -background white -gravity center -extent 200x200 "$ref.tmp.png" ;;
      # the exact middle square of the source, then scaled: a tool that cuts its scaled picture on
      # its own pixel grid is up to half a pixel off it
      T3) $IM_CONVERT "$2" -gravity center -crop "$($IM_CONVERT "$2" -ping -format '%[fx:min(w,h)]x%[fx:min(w,h)]' info:)+0+0" \
            +repage -filter Catrom -resize '200x200!' "$ref.tmp.png" ;;
    esac
    mv "$ref.tmp.png" "$ref"
  fi
  if [ "$kind" = T2 ]; then
    # Where a picture of odd height goes on the fill (the row above or below the middle) and how
    # its side is rounded are conventions, and one row off costs about 10 dB: the picture alone is
    # compared, at each of the two middle places and three sizes around the exact fit, with a
    # reference of that size, and the closest counts. Every tool is measured so.
    local fw fh best=0 d off pw ph x y cut=$RES/ref/.cut-$BASHPID.png
    read -r fw fh < <($IM_CONVERT "$2" -ping -format '%w %h\n' info: |
                      awk '{w = 200; h = 200; if ($1 >= $2) h = $2 * 200 / $1; else w = $1 * 200 / $2; printf "%d %d\n", w + 0.5, h + 0.5}')
    for d in -1 0 1; do
      if [ "$fw" = 200 ]; then pw=200; ph=$((fh + d)); else pw=$((fw + d)); ph=200; fi
      [ "$pw" -ge 1 ] && [ "$ph" -ge 1 ] && [ "$pw" -le 200 ] && [ "$ph" -le 200 ] || continue
      ref=$RES/ref/T2pic-${2%.*}-${pw}x$ph.png
      [ -f "$ref" ] || { $IM_CONVERT "$2" -filter Catrom -resize "${pw}x${ph}!" "$ref.tmp.png" && mv "$ref.tmp.png" "$ref"; }
      for off in $(( (200 - pw - ph + 200) / 2 )) $(( (200 - pw - ph + 201) / 2 )); do
        if [ "$pw" = 200 ]; then x=0; y=$off; else x=$off; y=0; fi
        $IM_CONVERT "$3" -crop "${pw}x${ph}+${x}+${y}" +repage "$cut"
        db=$({ $IM_COMPARE -metric PSNR "$cut" "$ref" null: 2>&1 || true; } | awk '{print $1}')
        [ "$db" = inf ] && db=99
        best=$(awk -v a="$best" -v b="$db" 'BEGIN{print (b > a) ? b : a}')
      done
    done
    rm -f "$cut"
    printf '%s\t%s\n' "$2" "$best"
    return
  fi
  db=$({ $IM_COMPARE -metric PSNR "$3" "$ref" null: 2>&1 || true; } | awk '{print $1}')  # compare exits 1 when they differ
  [ "$db" = inf ] && db=99
  printf '%s\t%s\n' "$2" "$db"
}

quality() {  # TASK PEER OUTD: per-file PSNR into psnr.tsv, replacing earlier rows of the pair
  local task=$1 peer=$2 outd=$3 t
  is_thumbnail "$task" || return 0
  t=$task; [ "$peer" = ours ] || t=$(peer_task "$task")
  mkdir -p "$RES/ref"
  [ -f "$RES/psnr.tsv" ] || : > "$RES/psnr.tsv"
  awk -F'\t' -v t="$t" -v p="$peer" '!($1 == t && $2 == p)' "$RES/psnr.tsv" > "$RES/psnr.tmp"
  (cd "$CORPUS/jpeg" && compgen -G '*.jpg' | sort | xargs -d '\n' -P "$NPROC" -I{} \
     env MAGICK_THREAD_LIMIT=1 bash "$SELF" __psnr "$task" {} "$outd/{}") |
    awk -F'\t' -v t="$t" -v p="$peer" '{print t "\t" p "\t" $1 "\t" $2}' >> "$RES/psnr.tmp"
  mv "$RES/psnr.tmp" "$RES/psnr.tsv"
  awk -F'\t' -v t="$t" -v p="$peer" '$1 == t && $2 == p {s += $4; n++; if (!w || $4 < w) w = $4}
    END {if (n) printf "     %s %s: PSNR mean %.2f dB, worst %.2f dB over %d files\n", t, p, s / n, w, n}' "$RES/psnr.tsv"
}

# ---------------------------------------------------------------- the table
# Per task: images/s on all cores and on one core (by wall time, and by CPU time, which a busy
# machine disturbs less), peak RSS (ours: the whole process; peers: the
# largest single process), output size, and for ours the ratio to the best peer on all cores (and,
# for the percent thumbnails, to the djpeg -scale 1/8 floor).
report() {
  [ -f "$RES/psnr.tsv" ] || : > "$RES/psnr.tsv"
  awk -F'\t' -v tasks="T1f T1h T2 T2h T3 T3h T4a T4b T5 T6 R2" -v tools="ours im imhint gm vips djpeg" '
    FNR == NR { db[$1, $2, $3] = $4; files[$1, $3] = 1; had[$1, $2] = 1; next }  # psnr.tsv
    FNR == 1 { next }
    { t = $1; p = $2; k = t SUBSEP p
      if (!(k in seen)) seen[k] = 1
      if ($9 != "ok") { ips[k, $3] = "FAIL"; next }
      v = $4 / $5; ips[k, $3] = sprintf("%.1f", v)
      if ($3 == "one") { cps[k] = sprintf("%.1f", $4 / $6); cpu1[k] = $4 / $6 }
      if ($3 == "all") { rss[k] = sprintf("%d", $7 / 1024); mb[k] = sprintf("%.1f", $8 / 1e6); all[k] = v
        pt = Peer(t)
        if (p != "ours" && p != "djpeg" && v > best[pt]) { best[pt] = v; bestp[pt] = p }
        if (p == "djpeg") floor_ = v } }
    END {
      printf "%-4s %-7s %9s %8s %11s %7s %7s %13s %13s %9s %19s %12s\n", "task", "tool", "img/s all", "img/s 1c", "img/CPU-s 1c", "RSS MB", "out MB", "PSNR mean dB", "PSNR worst dB", "ours/best", "ours/rival all (1c)", "ours/floor"
      nt = split(tasks, ts, " "); np = split(tools, ps, " ")
      for (i = 1; i <= nt; i++) for (j = 1; j <= np; j++) { t = ts[i]; p = ps[j]; k = t SUBSEP p
        if (!(k in seen)) continue
        pt = Peer(t); r = "-"; f = "-"; q = "-"; mean = "-"; worst = "-"
        qt = (p == "ours") ? t : pt
        if ((qt, p) in had) { n = 0; s = 0; w = 1e9
          for (fk in files) { split(fk, a, SUBSEP); if (a[1] != qt) continue
            x = db[qt, p, a[2]]; if (x == "") continue; n++; s += x; if (x < w) w = x }
          if (n) { mean = sprintf("%.2f", s / n); worst = sprintf("%.2f", w) } }
        if (p == "ours" && (k in all) && best[pt] > 0) r = sprintf("%.2f (%s)", all[k] / best[pt], bestp[pt])
        if (p == "ours" && (k in all) && pt == "T1" && floor_ > 0) f = sprintf("%.2f", all[k] / floor_)
        if (p == "ours" && (k in all) && ((t, p) in had)) q = Rival(t, pt, k)
        printf "%-4s %-7s %9s %8s %11s %7s %7s %13s %13s %9s %19s %12s\n", t, p, z(ips[k, "all"]), z(ips[k, "one"]), z(cps[k]), z(rss[k]), z(mb[k]), mean, worst, r, q, f } }
    # The fastest peer that is on no file more than 0.5 dB closer to the reference than our route.
    function Rival(t, pt, k,    jj, pp, pk, fk, a, ok, bv, bp, b1) {
      bv = 0; b1 = 0
      for (jj = 1; jj <= np; jj++) { pp = ps[jj]; pk = (pt == "T1" ? "T1f" : pt) SUBSEP pp  # where the peer was timed
        if (pp == "ours" || pp == "djpeg" || !((pt, pp) in had) || !(pk in all)) continue
        ok = 1
        for (fk in files) { split(fk, a, SUBSEP); if (a[1] != t) continue
          if (db[pt, pp, a[2]] != "" && db[t, "ours", a[2]] != "" && db[pt, pp, a[2]] - db[t, "ours", a[2]] > 0.5) ok = 0 }
        if (ok && all[pk] > bv) { bv = all[pk]; bp = pp; b1 = cpu1[pk] } }
      if (bv == 0) return "no rival"
      return sprintf("%.2f (%.2f) %s", all[k] / bv, (b1 > 0 && cpu1[k] > 0) ? cpu1[k] / b1 : 0, bp) }
    function z(x) { return x == "" ? "-" : x }
    function Peer(t) { return t ~ /^T[123][fh]?$/ ? substr(t, 1, 2) : t }' "$RES/psnr.tsv" "$RES/results.tsv"
}

case ${1:-} in
  __job) shift; job "$@"; exit ;;
  __file) shift; TASK=$1; PEER=$2; cd "$CORPUS/$(task_dir "$TASK")"
          "run_$(peer_task "$TASK")_$PEER" "$3"; exit ;;
  __psnr) shift; cd "$CORPUS/jpeg"; psnr_of "$@"; exit ;;
  report) report; exit ;;
  __batchjob) shift; batch_job "$1"; exit ;;  # the options of a task's job, for other scripts
esac

setup
FONT=$(fc-match -f '%{file}' 'DejaVu Sans')
export FONT WM=$RES/wm.v CORPUS RES BATCH
for task in $TASKS; do
  for peer in $PEERS; do
    if [ "$peer" = ours ]; then
      ours_supports "$task" || { echo "$task ours: vorlanta-batch has no such job yet, skipped"; continue; }
    else
      has_impl "$task" "$peer" || continue
      # peers have one thumbnail of each kind; it is timed once, under the fast task
      case $task in T1h|T2h|T3h) continue ;; esac
    fi
    for mode in $MODES; do measure "$task" "$peer" "$mode"; done
  done
done
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)" >> "$RES/env.txt"
report | tee "$RES/table.txt"
