#!/usr/bin/env bash
# Fails when a C++ file of src/ or tests/ is not as clang-format lays it out (.clang-format at the
# root). With --fix it lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
