#!/usr/bin/env bash
# avif-encoders.sh - the AV1 encoders of libavif (aom, SVT-AV1, rav1e) on the corpus photographs, in
# the program's own encoding (8-bit 4:2:0, full range, BT.601 matrix, one thread, a fixed quantizer):
# size, PSNR of the decoded picture against the source and CPU time, per codec, speed and quantizer.
# Not a test. The first configuration is the program's (aom, speed 8, quantizer 25); a candidate
# replaces it only at a PSNR within 0.3 dB of it and a total size no larger.
#
# Usage: bash bench/avif-encoders.sh [CODEC:SPEED:QUANTIZER ...]
# Environment: CORPUS=dir, FILES=N (photographs of fmt/ at 3000x2000, default 8), PAR=N (files encoded
#   side by side, default 4), BATCH=vorlanta-batch to check that avifenc's aom row is the program's
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
CORPUS=${CORPUS:-$HERE/corpus}
FILES=${FILES:-8}
PAR=${PAR:-4}
IM_COMPARE=compare-im6.q16
bash "$HERE/tools/install-missing.sh" libavif-bin imagemagick time
CONFIGS=${*:-aom:8:25 aom:9:25 svt:8:25 svt:10:25 svt:10:23 rav1e:8:25 rav1e:10:25 rav1e:10:23}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# INPUTS="a.png b.png" takes other pictures (thumbnails, scans, drawings: the speeds differ most there).
if [ -n "${INPUTS:-}" ]; then read -r -a inputs <<< "$INPUTS"
else mapfile -t inputs < <(ls "$CORPUS"/fmt/*.png | grep -v _3mp | head -n "$FILES"); fi
[ "${#inputs[@]}" -gt 0 ] || { echo "no corpus: bash bench/make-corpus.sh" >&2; exit 1; }

# One file in one configuration: bytes, PSNR (dB), CPU seconds of the encode.
one() {  # CODEC SPEED Q FILE
  local out; out="$WORK/$1-$2-$3-$(basename "$4" .png)"
  /usr/bin/time -f '%U %S' -o "$out.t" avifenc -j 1 -c "$1" -s "$2" --min "$3" --max "$3" -y 420 -r full \
    --cicp 1/13/6 "$4" "$out.avif" > /dev/null 2>&1 || { echo "FAIL"; return; }
  avifdec "$out.avif" "$out.png" > /dev/null 2>&1
  local db; db=$("$IM_COMPARE" -metric PSNR "$4" "$out.png" null: 2>&1 || true)
  printf '%s %s %s %s\n' "$(basename "$4")" "$(stat -c %s "$out.avif")" "$db" "$(awk '{print $1 + $2}' "$out.t")"
  rm -f "$out.png"
}
export -f one
export WORK IM_COMPARE

printf 'codec\tspeed\tquantizer\tfiles\tMB\tmean PSNR dB\tworst dB\tCPU s\tsize/base\tdB-base\tlargest drop of a file dB\tCPU/base\n'
base_mb=; base_db=; base_cpu=
for c in $CONFIGS; do
  IFS=: read -r codec speed q <<< "$c"
  printf '%s\n' "${inputs[@]}" | xargs -P "$PAR" -I{} bash -c "one $codec $speed $q {}" > "$WORK/r"
  if grep -q FAIL "$WORK/r"; then printf '%s\t%s\t%s\tFAIL\n' "$codec" "$speed" "$q"; continue; fi
  [ -f "$WORK/base" ] || cp "$WORK/r" "$WORK/base"
  read -r mb db worst cpu drop < <(awk 'FNR == NR {base[$1] = $3; next}
    {b += $2; d += $3; if (!w || $3 < w) w = $3; t += $4; n++; if (base[$1] - $3 > x) x = base[$1] - $3}
    END {printf "%.3f %.3f %.2f %.2f %.2f\n", b / 1e6, d / n, w, t, x}' "$WORK/base" "$WORK/r")
  if [ -z "$base_mb" ]; then base_mb=$mb; base_db=$db; base_cpu=$cpu; fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$codec" "$speed" "$q" "${#inputs[@]}" "$mb" "$db" "$worst" "$cpu" \
    "$(awk -v a="$mb" -v b="$base_mb" 'BEGIN{printf "%.3f", a / b}')" \
    "$(awk -v a="$db" -v b="$base_db" 'BEGIN{printf "%+.2f", a - b}')" "$drop" \
    "$(awk -v a="$cpu" -v b="$base_cpu" 'BEGIN{printf "%.2f", a / b}')"
done
