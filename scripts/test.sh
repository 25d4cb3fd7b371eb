#!/usr/bin/env bash
# Builds and runs the whole test suite, then the sanitizer build of it and the fuzzers (their
# committed inputs and a fixed-seed run, the same on every run), after checking that the C++
# sources are laid out as .clang-format says (scripts/format-check.sh --fix lays them out) and that
# the map of the code names only what the tree holds (scripts/docs-check.sh).
# VORLANTA_QUICK=1 runs the plain suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/format-check.sh
bash scripts/docs-check.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
if [ "${VORLANTA_QUICK:-0}" != 1 ]; then
  bash scripts/sanitize.sh
  bash scripts/fuzz.sh --fixed
fi
