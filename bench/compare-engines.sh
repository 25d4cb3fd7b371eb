#!/usr/bin/env bash
# compare-engines.sh - runs two builds of vorlanta-batch over the same pictures, every job and the
# option combinations that choose a different route, and compares what they wrote file by file:
# the set of output names, the result lines and exit status, and the bytes. Where bytes differ it
# tells how (pixels: largest channel difference, PSNR, alpha; metadata: EXIF/XMP/ICC/IPTC blocks
# and tags), so that a change of the engine can be shown to change nothing, or each difference
# explained. Not part of the test suite.
#
# Usage: bash bench/compare-engines.sh [--quick|--full] OLD NEW
#   OLD, NEW: the path of a built vorlanta-batch, or a git revision of this repository, which is
#   built (RelWithDebInfo, the command line only) into $COMPARE_DIR/builds/<commit>/ and kept there
#   for the next run.
#   --quick (default): the generated pictures, the test pictures of /work/shared/testdata, two of
#     the camera JPEGs and seven corpus photographs; a few minutes.
#   --full: the same with the whole corpus (bench/corpus: jpeg/, fmt/, jpeg-meta/); tens of minutes.
# Environment (all optional):
#   THREADS=2 (--threads of each vorlanta-batch; THREADS_A, THREADS_B for one side)   PAR=2 (runs
#   at once)   RUNS=regex of run names
#   CHOICES="default keep strip nogps" (the photo choices for the small pictures)
#   CORPUS=bench/corpus   TESTDATA=/work/shared/testdata   DETAIL=12 (differing files examined a run)
#   COMPARE_DIR=/tmp/vorlanta-compare (builds, and this run's scratch folder, removed at the end)
#   KEEP=1 keeps the outputs of the scratch folder   RESULTS=bench/results/compare (the report)
#   BUILD_JOBS=8
# Output: a table (one row a run: a job's options over one set of pictures under one photo choice),
# then one line "verdict: identical ..." or "verdict: DIFFERENT ..."; the report with every
# differing file is in $RESULTS. Exit status 0 identical, 1 different, 2 not run.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
SCOPE=${SCOPE:-quick}
THREADS=${THREADS:-2}
PAR=${PAR:-2}
CHOICES=${CHOICES:-default keep strip nogps}
CORPUS=${CORPUS:-$HERE/corpus}
TESTDATA=${TESTDATA:-/work/shared/testdata}
DETAIL=${DETAIL:-12}
COMPARE_DIR=${COMPARE_DIR:-/tmp/vorlanta-compare}
RESULTS=${RESULTS:-$HERE/results/compare}
# Files shown, not counted (a regex). Engines before 3aa20d5 read PNGs through Qt 6.4, which left
# the alpha of 16-bit colour PNGs with a tRNS colour uninitialised; for such an engine give
# UNSTABLE='(^|/)tb[bg]n2c16[_.]'.
UNSTABLE=${UNSTABLE-}
TOOLS="imagemagick libimage-exiftool-perl webp libavif-bin libheif-examples fonts-dejavu-core fontconfig"

die() { echo "compare-engines: $*" >&2; exit 2; }

# ---------------------------------------------------------------- the two engines
# A path is taken as it is; a revision is built out of the source tree, once per commit. The
# sources of every revision are unpacked at one place, so that ccache (with its base folder there)
# finds what an earlier revision compiled.
engine() {  # ARG -> path of its vorlanta-batch
  if [ -f "$1" ] && [ -x "$1" ]; then realpath "$1"; return; fi
  local sha builds=$COMPARE_DIR/builds
  sha=$(git -C "$ROOT" rev-parse --verify -q "$1^{commit}") || die "'$1' is neither a program nor a revision"
  if [ ! -x "$builds/$sha/vorlanta-batch" ]; then
    echo "building $1 ($sha) into $builds/$sha" >&2
    mkdir -p "$builds"
    (
      exec 9> "$builds/.lock"; flock 9  # two comparisons at once take turns at the shared sources
      rm -rf "$builds/src" && mkdir -p "$builds/src"
      git -C "$ROOT" archive "$sha" | tar -x -C "$builds/src"
      local launcher=(); command -v ccache > /dev/null &&
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
      export CCACHE_BASEDIR=$builds CCACHE_NOHASHDIR=1
      cmake -S "$builds/src" -B "$builds/$sha.part" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANTA_TESTS=OFF \
        -DVORLANTA_GUI=OFF -DVORLANTA_BENCH=OFF "${launcher[@]}" > "$builds/$sha.log" 2>&1 &&
        cmake --build "$builds/$sha.part" --parallel "${BUILD_JOBS:-8}" --target vorlanta-batch >> "$builds/$sha.log" 2>&1 ||
        { echo "compare-engines: building $sha failed, see $builds/$sha.log" >&2; exit 2; }
      rm -rf "${builds:?}/$sha" && mv "$builds/$sha.part" "$builds/$sha"
    ) || exit 2
  fi
  echo "$builds/$sha/vorlanta-batch"
}

describe() {  # ARG PATH -> one line naming it (by the commit it was built from: a branch moves)
  local v sha; v=$("$2" --version 2> /dev/null | head -1 || true)
  if [[ $2 == "$COMPARE_DIR/builds/"* ]]; then
    sha=$(basename "$(dirname "$2")")
    echo "$1 = ${sha:0:7} $(git -C "$ROOT" log -1 --format=%s "$sha" | cut -c1-60) ($v)"
  else
    echo "$2 ($v)"
  fi
}

# ---------------------------------------------------------------- pictures
IM=convert-im6.q16   # Debian's name for ImageMagick 6; avoids any other 'convert' on PATH

# Small pictures made here, one for each kind of input a route treats apart: alpha (semi-
# transparent too), 16 bits, grey, palette, every EXIF orientation, a colour profile, GPS and XMP,
# odd and tiny sizes, and every source type.
make_generated() {  # DIR
  local d=$1 p3=$ROOT/tests/fuzz/profiles/display-p3.icc t=$1/.t n
  mkdir -p "$d" "$t"
  # a picture whose every turn looks different, with detail for the resampler
  $IM logo: -resize '360x240!' -fill '#c03020' -draw 'rectangle 0,0 60,30' -alpha off -type TrueColor PNG24:"$t/base.png"
  $IM -size 320x200 gradient:'#ff2000-#0040ff' \( -size 200x320 gradient:black-white -rotate 90 \) \
    -compose Multiply -composite -depth 16 "$t/rgb16.png"
  cp "$t/base.png" "$d/rgb8.png"
  $IM "$t/base.png" \( -size 240x360 gradient:white-'#000000' -rotate 90 \) -alpha off -compose CopyOpacity \
    -composite PNG32:"$d/rgba8-semi.png"
  $IM "$t/rgb16.png" \( -size 200x320 gradient:white-black -rotate 90 -depth 16 \) -alpha off -compose CopyOpacity \
    -composite -depth 16 PNG64:"$d/rgba16.png"
  cp "$t/rgb16.png" "$d/rgb16.png"
  $IM "$t/base.png" -colorspace Gray -type Grayscale "$d/grey8.png"
  $IM "$t/rgb16.png" -colorspace Gray -depth 16 "$d/grey16.png"
  $IM "$d/rgba8-semi.png" -colorspace Gray -type GrayscaleAlpha "$d/greya8.png"
  $IM "$d/rgba8-semi.png" -channel A -threshold 50% +channel -colors 64 PNG8:"$d/palette-trns.png"
  $IM "$t/base.png" -colors 16 -type Palette "$d/palette16.png"
  cp "$t/base.png" "$d/p3-profile.png" && exiftool -q -q -overwrite_original "-ICC_Profile<=$p3" "$d/p3-profile.png"
  # BMP
  $IM "$t/base.png" -type TrueColor BMP3:"$d/rgb24.bmp"
  $IM "$d/rgba8-semi.png" BMP:"$d/rgba32.bmp"
  $IM "$t/base.png" -colors 200 -type Palette BMP3:"$d/palette8.bmp"
  # GIF, one with transparency and one with two frames
  $IM "$d/rgba8-semi.png" -channel A -threshold 50% +channel "$d/transparent.gif"
  $IM "$t/base.png" \( "$t/base.png" -flop \) -delay 20 "$d/two-frames.gif"
  # TIFF
  $IM "$t/base.png" -compress LZW "$d/rgb8.tif"
  $IM "$d/rgba8-semi.png" -compress Zip "$d/rgba8.tif"
  $IM "$t/rgb16.png" -compress None -depth 16 "$d/rgb16.tif"
  $IM "$t/rgb16.png" -colorspace Gray -depth 16 -compress LZW "$d/grey16.tif"
  $IM "$t/base.png" -colorspace CMYK -compress LZW "$d/cmyk.tif"
  $IM "$t/base.png" -compress LZW "$d/orient6.tif" && exiftool -q -q -overwrite_original -n -IFD0:Orientation=6 "$d/orient6.tif"
  # JPEG: every orientation, and the metadata a camera writes
  for n in 1 2 3 4 5 6 7 8; do
    $IM "$t/base.png" -quality 90 "$d/orient$n.jpg"
    exiftool -q -q -overwrite_original -n -Orientation=$n -Make=Vorlanta -Model=Bench "$d/orient$n.jpg"
  done
  $IM "$t/base.png" -quality 92 -sampling-factor 1x1 "$d/meta-p3.jpg"
  exiftool -q -q -overwrite_original -n -Orientation=6 -Make=Vorlanta -Model=Bench -DateTimeOriginal='2026:05:04 12:00:00' \
    -GPSLatitude=48.2 -GPSLatitudeRef=N -GPSLongitude=16.37 -GPSLongitudeRef=E -XMP-dc:Title='Bench' \
    -XMP-photoshop:City=Wien -XMP-iptcCore:Location=Ring -IPTC:City=Wien -IPTC:Keywords=bench "-ICC_Profile<=$p3" \
    "$d/meta-p3.jpg"
  # a PNG's EXIF as an eXIf chunk, and as the raw text profile (after the pixels) of other tools
  cp "$t/base.png" "$d/exif-chunk.png" && exiftool -q -q -overwrite_original -n -Orientation=6 "$d/exif-chunk.png"
  $IM "$d/orient6.jpg" "$d/exif-raw-profile.png"
  $IM "$t/base.png" -colorspace Gray -quality 80 "$d/grey.jpg"
  $IM "$t/base.png" -colorspace CMYK -quality 85 "$d/cmyk.jpg"
  $IM "$t/base.png" -interlace Plane -quality 70 "$d/progressive.jpg"
  $IM -size 1x1 xc:'#336699' "$d/one-pixel.jpg"
  $IM -size 3x2 xc:'#336699' -fill red -draw 'point 1,1' "$d/three-by-two.png"
  $IM -seed 7 -size 1203x805 plasma:'#4080c0-#c08040' -blur 0x1 -quality 88 "$d/plasma-1203.jpg"
  # WebP, AVIF, HEIC: lossy, lossless with alpha, above 8 bits, turned
  cwebp -quiet -q 80 "$t/base.png" -o "$d/lossy.webp"
  cwebp -quiet -lossless -exact "$d/rgba8-semi.png" -o "$d/lossless-alpha.webp"
  cp "$d/lossy.webp" "$d/orient6.webp" && exiftool -q -q -overwrite_original -n -Orientation=6 "$d/orient6.webp" 2> /dev/null || true
  avifenc -j 1 -s 8 --min 20 --max 30 "$t/base.png" "$d/rgb8.avif" > /dev/null
  avifenc -j 1 -s 8 --min 20 --max 30 -d 10 "$t/rgb16.png" "$d/rgb10.avif" > /dev/null
  avifenc -j 1 -s 8 --min 20 --max 30 "$d/rgba8-semi.png" "$d/alpha.avif" > /dev/null
  avifenc -j 1 -s 8 --min 20 --max 30 --irot 1 --imir 0 "$t/base.png" "$d/irot-imir.avif" > /dev/null
  heif-enc -q 60 "$t/base.png" -o "$d/rgb8.heic" > /dev/null
  heif-enc -q 60 -b 10 "$t/rgb16.png" -o "$d/rgb10.heic" > /dev/null
  heif-enc -q 60 "$d/rgba8-semi.png" -o "$d/alpha.heic" > /dev/null
  rm -rf "$t"
  for n in "$d"/*; do mv "$n" "$d/${n##*.}-$(basename "$n")"; done
}

# The watermark picture: semi-transparent, with fully clear and fully opaque parts.
make_mark() {  # FILE
  $IM -size 90x34 gradient:'#ffffff-#3050ff' \( -size 34x90 gradient:white-black -rotate 90 \) -alpha off \
    -compose CopyOpacity -composite -fill '#ff000080' -draw 'circle 17,17 17,4' PNG32:"$1"
}

# pics/: small pictures, run under every photo choice; photos/: corpus photographs (no metadata,
# orientation 1), run with the default choice, one folder a type so that a conversion's outputs
# do not share a name (hard links where the file system allows).
make_inputs() {  # S
  local s=$1 f
  mkdir -p "$s/pics" "$s/photos"
  make_generated "$s/pics/gen"
  make_mark "$s/mark.png"
  for f in pngsuite tiff jpeg; do
    [ -d "$TESTDATA/$f" ] || { echo "compare-engines: no $TESTDATA/$f, left out" >&2; continue; }
    mkdir -p "$s/pics/$f"
    find "$TESTDATA/$f" -maxdepth 1 -type f ! -iname 'LICENSE*' ! -iname 'README*' -exec cp {} "$s/pics/$f/" \;
  done
  if [ -d "$CORPUS/jpeg-meta" ]; then
    mkdir -p "$s/pics/meta"
    if [ "$SCOPE" = full ]; then cp "$CORPUS"/jpeg-meta/*.jpg "$s/pics/meta/"
    else ls "$CORPUS"/jpeg-meta/*.jpg | head -2 | xargs cp -t "$s/pics/meta/"; fi
  fi
  if [ -d "$CORPUS/jpeg" ] && [ -d "$CORPUS/fmt" ]; then
    if [ "$SCOPE" = full ]; then
      find "$CORPUS/jpeg" "$CORPUS/fmt" -maxdepth 1 -type f
    else
      ls "$CORPUS"/jpeg/*_4mp.jpg | head -1; ls "$CORPUS"/jpeg/*.jpg | grep -v _4mp | head -1; ls "$CORPUS"/fmt/kleiber.*
    fi | sort | while read -r f; do
      local to=$s/photos/$(basename "$(dirname "$f")")-${f##*.}
      mkdir -p "$to"
      ln "$f" "$to/" 2> /dev/null || cp "$f" "$to/"
    done
  else
    [ "$SCOPE" = full ] && die "no corpus in $CORPUS: bash bench/make-corpus.sh && bash bench/make-metadata-corpus.sh"
    echo "compare-engines: no corpus in $CORPUS, the photographs are left out" >&2
  fi
}

# ---------------------------------------------------------------- what is run
# name|sets|options. sets: pics (under every photo choice), photos (default choice), both. $MARK is
# the watermark picture. Sizes are chosen so that the 360x240 generated pictures shrink, enlarge
# and keep their side.
MARK_TEXT='© 2026 Sample'
CASES=(
  "percent50-hq|both|percent --width 50 --height 50"
  "percent50-fast|both|percent --width 50 --height 50 --fast"
  "percent10-hq|both|percent --width 10 --height 10"
  "percent10-fast|both|percent --width 10 --height 10 --fast"
  "percent-up-hq|pics|percent --width 150 --height 120"
  "percent-up-fast|pics|percent --width 150 --height 120 --fast"
  "pixel-strict-hq|both|pixel --width 200 --height 150 --mode strict"
  "pixel-strict-fast|both|pixel --width 200 --height 150 --mode strict --fast"
  "pixel-fill-hq|both|pixel --width 200 --height 150 --mode fill --fill 336699"
  "pixel-fill-fast|both|pixel --width 200 --height 150 --mode fill --fill 336699 --fast"
  "pixel-crop-hq|both|pixel --width 200 --height 150 --mode crop"
  "pixel-crop-fast|both|pixel --width 200 --height 150 --mode crop --fast"
  "worh-width-hq|both|worh --width 640"
  "worh-width-fast|both|worh --width 640 --fast"
  "worh-height-hq|both|worh --height 240"
  "worh-height-fast|both|worh --height 240 --fast"
  "worh-skip-smaller|both|worh --width 300 --skip-smaller"
  "convert-jpg|both|convert --to jpg"
  "convert-png|both|convert --to png"
  "convert-bmp|both|convert --to bmp"
  "convert-gif|both|convert --to gif"
  "convert-tif|both|convert --to tif"
  "convert-webp|both|convert --to webp"
  "convert-avif|both|convert --to avif"
  "crop|both|crop --left 3 --top 5 --right 7 --bottom 11"
  "mark-text-br|both|watermark --text '$MARK_TEXT' --font 'DejaVu Sans' --size 18 --color FFFFFF --opacity 50 --origin bottom-right -x 10 -y 10"
  "mark-text-tl|both|watermark --text 'Vorlanta 图片' --font 'DejaVu Sans' --size 12 --bold --italic --underline --color 203040 --origin top-left -x 4 -y 3"
  "mark-pic-br|both|watermark --picture \"\$MARK\" --opacity 60 --origin bottom-right -x 8 -y 6"
  "mark-pic-tl|both|watermark --picture \"\$MARK\" --origin top-left -x 0 -y 0 --min-width 100"
  # one photo choice only: they take none, or vary only the encoder
  "rename-plain|pics1|rename --name pic_"
  "rename-random|pics1|rename --name r_ --random"
  "q30-percent50-hq|both1|percent --width 50 --height 50 --quality 30"
  "q95-convert-jpg|both1|convert --to jpg --quality 95"
  "q95-crop|both1|crop --left 3 --top 5 --right 7 --bottom 11 --quality 95"
  "q1-mark-text|pics1|watermark --text '$MARK_TEXT' --font 'DejaVu Sans' --size 18 --color FFFFFF --opacity 50 -x 10 -y 10 --quality 1"
)
choice_options() {
  case $1 in default) ;; keep) echo --keep-orientation ;; strip) echo --strip-metadata ;; nogps) echo --strip-gps ;;
    *) die "unknown photo choice '$1'" ;; esac
}

runs() {  # the list of runs: "name|set|choice|options"
  local line name sets opts set c
  for line in "${CASES[@]}"; do
    IFS='|' read -r name sets opts <<< "$line"
    for set in pics photos; do
      case $sets in both|both1) ;; pics|pics1) [ $set = pics ] || continue ;; esac
      [ $set = photos ] && [ -z "$(ls "$S/photos")" ] && continue
      if [ $set = pics ] && [[ $sets != *1 ]]; then
        for c in $CHOICES; do echo "$name.$set.$c|$set|$c|$opts"; done
      else
        echo "$name.$set.default|$set|default|$opts"
      fi
    done
  done | { if [ -n "${RUNS:-}" ]; then grep -E "^[^|]*(${RUNS})" || true; else cat; fi; }
}

# One run of one engine, in $S/run/RUN/SIDE: out/ (or in/ for a rename, which works in place),
# lines (standard output), err (standard error), rc.
run_side() {  # RUN SET CHOICE OPTIONS SIDE BATCH
  local run=$1 set=$2 choice=$3 opts=$4 side=$5 batch=$6 d=$S/run/$1/$5 args src=() threads
  threads=$([ "$side" = A ] && echo "${THREADS_A:-$THREADS}" || echo "${THREADS_B:-$THREADS}")
  mkdir -p "$d"
  MARK=$S/mark.png
  eval "args=($opts)"
  if [ "${args[0]}" = rename ]; then
    cp -r "$S/$set" "$d/in"
    src=(--subfolders "$d/in")
  else
    src=(--subfolders --out "$d/out/" --create-output "$S/$set")
  fi
  # shellcheck disable=SC2046
  "$batch" "${args[@]}" $(choice_options "$choice") --threads "$threads" "${src[@]}" \
    > "$d/lines" 2> "$d/err" < /dev/null && echo 0 > "$d/rc" || echo $? > "$d/rc"
}

run_one() {  # "name|set|choice|options": both engines, then the comparison; the outputs go unless KEEP=1
  local run set choice opts
  IFS='|' read -r run set choice opts <<< "$1"
  run_side "$run" "$set" "$choice" "$opts" A "$ENGINE_A"
  run_side "$run" "$set" "$choice" "$opts" B "$ENGINE_B"
  python3 "$HERE/tools/compare-outputs.py" run "$run" "$S/run/$run" "$DETAIL" > "$S/report/$run.json.part"
  mv "$S/report/$run.json.part" "$S/report/$run.json"
  [ "${KEEP:-0}" = 1 ] || rm -rf "${S:?}/run/$run"
  echo "  $run" >&2
}

case ${1:-} in
  __run) S=$2 ENGINE_A=$3 ENGINE_B=$4; shift 4; run_one "$1"; exit ;;
esac
while [ $# -gt 0 ]; do
  case $1 in
    --quick) SCOPE=quick; shift ;;
    --full) SCOPE=full; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { echo "usage: bash bench/compare-engines.sh [--quick|--full] OLD NEW" >&2; exit 2; }

bash "$HERE/tools/install-missing.sh" $TOOLS
command -v python3 > /dev/null || die "missing python3"
ENGINE_A=$(engine "$1")
ENGINE_B=$(engine "$2")
mkdir -p "$COMPARE_DIR" "$RESULTS"
S=$(mktemp -d "$COMPARE_DIR/run-XXXXXX")
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$S"' EXIT
mkdir -p "$S/report" "$S/run"
make_inputs "$S"
export CORPUS THREADS THREADS_A THREADS_B DETAIL KEEP MARK_TEXT SCOPE UNSTABLE
{
  echo "date: $(date -u +%FT%TZ)   scope: $SCOPE   threads: ${THREADS_A:-$THREADS}/${THREADS_B:-$THREADS} x $PAR runs   load: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "A: $(describe "$1" "$ENGINE_A")"
  echo "B: $(describe "$2" "$ENGINE_B")"
  echo "pictures: $(find "$S/pics" -type f | wc -l) small (every photo choice: $CHOICES), $(find "$S/photos" -type f | wc -l) corpus photographs (default choice)"
} > "$S/report/header.txt"
runs > "$S/report/runs.txt"
echo "$(wc -l < "$S/report/runs.txt") runs" >&2
tr '\n' '\0' < "$S/report/runs.txt" | xargs -0 -r -n 1 -P "$PAR" bash "$HERE/compare-engines.sh" __run "$S" "$ENGINE_A" "$ENGINE_B"
stamp=$(date -u +%Y%m%dT%H%M%SZ)
set +e
python3 "$HERE/tools/compare-outputs.py" report "$S/report" "$RESULTS/$stamp.tsv" | tee "$RESULTS/$stamp.txt"
status=${PIPESTATUS[0]}
set -e
[ "${KEEP:-0}" = 1 ] && echo "outputs kept in $S/run"
echo "report: $RESULTS/$stamp.txt, every differing file: $RESULTS/$stamp.tsv"
exit "$status"
