#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan into build-fuzz/ and runs each for
# SECONDS (default 60), seeded from ../shared/testdata. New inputs go to build-fuzz/corpus/<target>,
# crashing inputs to build-fuzz/artifacts/. A longer run for developers:
#   bash scripts/fuzz.sh 3600          # an hour per target
#   bash scripts/fuzz.sh 600 fuzz_load # one target
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
bash scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANTA_SANITIZE=ON -DVORLANTA_GUI=OFF \
  -DVORLANTA_FUZZ=ON -DVORLANTA_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^vorlanta_add_fuzzer(\([a-z_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# Qt and fontconfig keep some allocations until exit; leaks are the sanitizer build's business.
export ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
shared=../shared/testdata
mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  seeds=()
  case $t in
    fuzz_load) for d in pngsuite tiff jpeg; do [ -d "$shared/$d" ] && seeds+=("$shared/$d"); done ;;
    fuzz_ini) seeds+=(tests/fuzz/ini-seeds) ;;
  esac
  echo "== $t: ${SECONDS_EACH}s"
  "build-fuzz/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=6144 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$t"- "$corpus" "${seeds[@]}"
done
