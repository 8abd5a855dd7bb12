#!/usr/bin/env bash
# Compiles the whole C++ core as one unity translation unit, as build.rs does with
# QUARN_UNITS=1, with $CXX (default c++) and with clang++ when there is one: a file-local
# name that two sources both define fails here, so no grouping of the sources into units
# can fail on it. Also checks that src/compile_costs.txt lists exactly the core's sources.
#
#   scripts/check-unity.sh     exits non-zero when a compiler refuses the unit
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
unit=$(mktemp --suffix=.cpp)
trap 'rm -f "$unit"' EXIT
(cd "$root/src" && find . -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort |
  sed 's/.*/#include "&"/') > "$unit"

status=0
for cxx in "${CXX:-c++}" clang++; do
  command -v "$cxx" > /dev/null || continue
  echo "$cxx: $(wc -l < "$unit") sources in one translation unit"
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I "$root/src" "$unit" ||
    status=1
done
"$root/scripts/compile-costs.sh" --check || status=1
exit $status
