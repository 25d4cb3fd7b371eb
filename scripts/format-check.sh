#!/usr/bin/env bash
# Fails when a C++ file of src/, tests/ or bench/ is not as clang-format lays it out (.clang-format
# at the root), or holds a line wider than its column limit (clang-format leaves some lines long,
# such as an include or a string it cannot break). With --fix it lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run -Werror "${files[@]}"
# Widths as a terminal shows them: a Chinese character takes two columns, as clang-format counts it.
export LC_ALL=C.UTF-8
limit=$(sed -n 's/^ColumnLimit: *//p' .clang-format)
wide=0
for file in "${files[@]}"; do
  [ "$(wc -L <"$file")" -le "$limit" ] && continue
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    if [ "$(wc -L <<<"$line")" -gt "$limit" ]; then
      echo "$file:$number: wider than $limit columns" >&2
      wide=1
    fi
  done <"$file"
done
exit $wide
