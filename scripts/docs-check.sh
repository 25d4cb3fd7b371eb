#!/usr/bin/env bash
# Fails when docs/ARCHITECTURE.md or a README of src/core names what the tree no longer holds:
# a path (src/..., tests/...; <Job> or <type> stands for any name), a file's name (Source.cpp), or
# a name in backticks (`SelectEncoder`, `Source::DecodeFor`) that no source file spells. Extra
# arguments are the documents to check instead.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=("$@")
if [ ${#docs[@]} -eq 0 ]; then
  mapfile -t docs < <(
    echo docs/ARCHITECTURE.md
    find src/core -name README.md | sort
  )
fi
tree=(src tests bench scripts data cmake translations CMakeLists.txt)
words=$(grep -rhoIE --include='*.cpp' --include='*.h' --include='*.in' --include='*.sh' --include='*.cmake' \
  --include=CMakeLists.txt '[A-Za-z_][A-Za-z0-9_]*' "${tree[@]}" | sort -u)
files=$(find "${tree[@]}" -type f -printf '%f\n' | sed 's/\.in$//' | sort -u)
missing=0
say() {
  echo "$1 names $2, which $3" >&2
  missing=1
}
for doc in "${docs[@]}"; do
  while read -r path; do
    path=${path%[.,;:]}
    pattern=$(sed -E 's/<[^>]*>/*/g' <<<"$path")
    compgen -G "$pattern" >/dev/null || say "$doc" "$path" "does not exist"
  done < <(grep -oE '(^|[^A-Za-z0-9_./-])(src|tests|bench|scripts|data|docs|translations|cmake)/[A-Za-z0-9_./<>*-]*' "$doc" |
    sed -E 's/^[^a-z]//' | sort -u)
  while read -r name; do
    grep -qxF "$name" <<<"$files" || say "$doc" "$name" "is no file of the tree"
  done < <(grep -oE '(^|[ `(])[A-Za-z0-9_-]+\.(h|cpp|sh|md|ts|txt)\b' "$doc" | sed -E 's/^[ `(]//' | sort -u)
  while read -r name; do
    grep -qxF "$name" <<<"$words" || say "$doc" "\`$name\`" "no source file spells"
  done < <(grep -oE '`[^`]+`' "$doc" | grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u)
done
exit $missing
