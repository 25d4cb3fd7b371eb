#!/usr/bin/env bash
# Runs each libFuzzer target (built with clang, ASan and UBSan in build-asan/ by
# scripts/sanitize.sh, which this calls) for SECONDS (default 60), seeded from ../shared/testdata.
# New inputs go to build-asan/corpus/<target>, crashing inputs to build-asan/artifacts/.
# A longer run for developers:
#   bash scripts/fuzz.sh 3600          # an hour per target
#   bash scripts/fuzz.sh 600 fuzz_load # one target
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
VORLANTA_BUILD_ONLY=1 bash scripts/sanitize.sh
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^vorlanta_add_fuzzer(\([a-z_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi

export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep some allocations until exit; leaks are the sanitizer build's business.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
shared=../shared/testdata
mkdir -p build-asan/artifacts
for t in "${targets[@]}"; do
  corpus=build-asan/corpus/$t
  mkdir -p "$corpus"
  seeds=()
  case $t in
    fuzz_load) for d in pngsuite tiff jpeg; do [ -d "$shared/$d" ] && seeds+=("$shared/$d"); done ;;
    fuzz_ini) seeds+=(tests/fuzz/ini-seeds) ;;
  esac
  echo "== $t: ${SECONDS_EACH}s"
  "build-asan/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=6144 \
    -print_final_stats=1 -artifact_prefix=build-asan/artifacts/"$t"- "$corpus" "${seeds[@]}"
done
