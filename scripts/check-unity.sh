#!/usr/bin/env bash
# Compiles the whole C++ core as one unity translation unit, as build.rs does with
# QUARN_UNITS=1: a file-local name that two sources both define fails here, so no grouping
# of the sources into units can fail on it.
#
#   scripts/check-unity.sh              with $CXX (default c++), and clang++ when there is one
#   scripts/check-unity.sh COMPILER...  with each COMPILER, which must be there; for example
#                                       x86_64-w64-mingw32-g++-posix reads the core against
#                                       Windows' headers
#
# Exits non-zero when a compiler refuses the unit.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
unit=$(mktemp --suffix=.cpp)
trap 'rm -f "$unit"' EXIT
(cd "$root/src" && find . -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort |
  sed 's/.*/#include "&"/') > "$unit"

compilers=("$@")
if ((${#compilers[@]} == 0)); then
  compilers=("${CXX:-c++}")
  command -v clang++ > /dev/null && compilers+=(clang++)
fi

status=0
for cxx in "${compilers[@]}"; do
  echo "$cxx: $(wc -l < "$unit") sources in one translation unit"
  "$cxx" -std=c++20 -fsyntax-only -fno-exceptions -fno-rtti -Wall -Wextra -Wpedantic -Werror \
    -I "$root/src" "$unit" ||
    status=1
done
exit $status
