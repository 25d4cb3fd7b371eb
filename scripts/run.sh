#!/usr/bin/env bash
# Builds and starts the program. Installs only what building and running it needs: without
# GoogleTest the tests are left out of the build (scripts/test.sh adds what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --run-only
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target vorlanta --parallel "$(nproc)"
exec build/vorlanta "$@"
