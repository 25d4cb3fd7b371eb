#!/bin/bash
# How long vorlanta-batch takes to end after Ctrl+C (SIGINT) or SIGTERM, and what it wrote after
# the signal: large photographs converted to each type on all cores, the signal sent once the job
# is under way. Usage: bench/stop-latency.sh [SIGNAL] [TYPE...] (defaults: TERM, gif png webp avif tif).
set -euo pipefail
cd "$(dirname "$0")/.."
BATCH=${BATCH:-build/vorlanta-batch}
SIGNAL=${1:-TERM}
shift || true
TYPES=("$@")
[ ${#TYPES[@]} -gt 0 ] || TYPES=(gif png webp avif tif)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# 24 copies of a 24 Mpx photograph-like picture (noise over gradients, so GIF needs quantizing).
mkdir -p "$WORK/big"
/usr/bin/convert -size 6000x4000 gradient:red-blue \( -size 6000x4000 plasma:fractal \) -compose blend \
  -define compose:args=50 -composite -quality 90 "$WORK/big/p1.jpg"
for i in $(seq 2 24); do cp "$WORK/big/p1.jpg" "$WORK/big/p$i.jpg"; done
printf '%-6s %10s %8s %8s\n' type seconds written stopped
for type in "${TYPES[@]}"; do
  rm -rf "$WORK/out" && mkdir "$WORK/out"
  "$BATCH" convert --to "$type" --out "$WORK/out" --json "$WORK/big" > "$WORK/run.json" 2> /dev/null &
  pid=$!
  sleep 3
  before=$(ls "$WORK/out" | wc -l)
  start=$(date +%s.%N)
  kill -"$SIGNAL" "$pid" 2> /dev/null || true
  wait "$pid" || true
  end=$(date +%s.%N)
  after=$(ls -A "$WORK/out" | wc -l)
  stopped=$(grep -c '"reason":"stopped"' "$WORK/run.json" || true)
  printf '%-6s %10.2f %8d %8d\n' "$type" "$(echo "$end - $start" | bc)" $((after - before)) "$stopped"
done
