#!/usr/bin/env bash
# Fails when an include of the engine could reach past the include roots of its layer: the build
# gives each layer's library only its own root and those below (src/core/CMakeLists.txt), but a
# quoted include is looked up beside the including file first, so one that climbs out of its
# folder ("../formats/...") or names an absolute path would find any header.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE '^\s*#\s*include\s*[<"](/|\.\./|[^">]*/\.\./)' src/core --include='*.cpp' --include='*.h'; then
  echo "Includes in the engine name their layer (\"picture/Picture.h\") or a file beside them." >&2
  exit 1
fi
