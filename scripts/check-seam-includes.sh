#!/usr/bin/env bash
# The C ABI stays at the seam: no source of the core's layers (token, syntax, entry,
# select) includes the seam's records (wire.h), their codec (wire_codec.h) or the macro
# table (macros.h). Prints each offending line and fails when there is one.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
if grep -nE '^#include "(wire|wire_codec|macros)\.h"' src/token src/syntax src/entry src/select \
  -r --include='*.h' --include='*.cpp'; then
  echo "the lines above reach the seam from inside the core" >&2
  exit 1
fi
