#!/usr/bin/env bash
# metadata-cost.sh - what keeping metadata costs: vorlanta-batch with its defaults (EXIF, XMP,
# IPTC and the colour profile carried into the outputs) against --strip-metadata, on the camera
# JPEGs of make-metadata-corpus.sh, for the JPEG rows of run.sh. Optionally also an older build
# (BASE=path of its vorlanta-batch) with its defaults. hyperfine, median of RUNS runs after one
# warm-up. Not part of the test suite.
#
# Usage: bash bench/metadata-cost.sh [TASK...]   (default: T1f T1h T2 T2h T3 T3h T4b T5 T6)
# Environment: BATCH (default build/vorlanta-batch), BASE, CORPUS (default bench/corpus/jpeg-meta),
#              RUNS=5, THREADS (default: 1 on core ONE_CORE=0; "all" for one worker per core)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BATCH=${BATCH:-$ROOT/build/vorlanta-batch}
CORPUS=${CORPUS:-$HERE/corpus/jpeg-meta}
RUNS=${RUNS:-5}
THREADS=${THREADS:-1}
[ -d "$CORPUS" ] || { echo "no $CORPUS: bash bench/make-metadata-corpus.sh" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
pin=(); threads=()
if [ "$THREADS" != all ]; then pin=(taskset -c "${ONE_CORE:-0}"); threads=(--threads "$THREADS"); fi
tasks=${*:-T1f T1h T2 T2h T3 T3h T4b T5 T6}
printf '%-4s %12s %12s %12s %9s\n' task "base ms" "kept ms" "strip ms" "kept/strip"
for task in $tasks; do
  job=$(bash "$HERE/run.sh" __batchjob "$task")
  [ -n "$job" ] || continue
  cmd() { echo "${pin[*]} $1 $job --types jpeg --out $OUT/o/ --create-output --affix ' ' --overwrite yes ${threads[*]} $2 $CORPUS"; }
  args=(-N -w 1 -r "$RUNS" --export-json "$OUT/h.json")
  [ -n "${BASE:-}" ] && args+=(-n base "$(cmd "$BASE" "")")
  args+=(-n kept "$(cmd "$BATCH" "")" -n strip "$(cmd "$BATCH" --strip-metadata)")
  hyperfine "${args[@]}" > /dev/null 2>&1 || { echo "$task: hyperfine failed"; continue; }
  python3 - "$OUT/h.json" "$task" <<'PY'
import json, sys
r = {x["command"]: x["median"] * 1000 for x in json.load(open(sys.argv[1]))["results"]}
base = "%12.0f" % r["base"] if "base" in r else "%12s" % "-"
print("%-4s %s %12.0f %12.0f %9.3f" % (sys.argv[2], base, r["kept"], r["strip"], r["kept"] / r["strip"]))
PY
done
