#!/usr/bin/env bash
# Builds the engine and command-line tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs them (the window tests run in the plain build only, to keep CI short).
# The same build holds the libFuzzer targets (scripts/fuzz.sh runs them), so CI compiles the
# engine twice, not three times. Extra arguments go to ctest (for example -R Robust).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# -O1 with line tables: enough for readable sanitizer reports, and a sixth less compile time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DVORLANTA_SANITIZE=ON -DVORLANTA_FUZZ=ON \
  -DVORLANTA_GUI=OFF -DVORLANTA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan --parallel "$(nproc)"
[ "${VORLANTA_BUILD_ONLY:-0}" = 1 ] && exit 0
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
