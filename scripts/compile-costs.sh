#!/usr/bin/env bash
# Measures what each source of the C++ core adds to the build of a unity translation unit and
# writes src/compile_costs.txt, by which build.rs balances its units. A source's cost is the
# instructions (user space, counted by `perf stat`, the compiler's and the assembler's) of
# compiling it alone, less those of a file holding only its #include lines, which a unit
# pays once for all its sources. Unlike CPU time, the count hardly moves with the machine's
# load, so one run of each is enough. Run it after a change that moves the costs (a new
# source, a new heavy header) and commit the table.
#
#   scripts/compile-costs.sh           rewrite the table
#   scripts/compile-costs.sh --check   exit non-zero when the table lists other sources than src/
#
# CXX (default c++) chooses the compiler.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
table="$root/src/compile_costs.txt"
cd "$root/src"
mapfile -t sources < <(find . -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort)

if [[ ${1:-} == --check ]]; then
  listed=$(grep -v '^#' "$table" | cut -d' ' -f2 | LC_ALL=C sort)
  if [[ $listed != "$(printf '%s\n' "${sources[@]}")" ]]; then
    echo "src/compile_costs.txt does not list the core's sources; run scripts/compile-costs.sh" >&2
    diff <(echo "$listed") <(printf '%s\n' "${sources[@]}") >&2
    exit 1
  fi
  exit 0
fi

cxx=${CXX:-c++}
# The flags a unit gets in a user's build: cc's for a dependency in the dev profile and
# build.rs's own.
flags=(-O0 -ffunction-sections -fdata-sections -fPIC -std=c++20 -w -fvisibility=hidden -pipe
  -fno-exceptions -fno-rtti -DNDEBUG -c -I "$root/src")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! perf stat -x, -e instructions:u -o "$scratch/probe" true 2> /dev/null ||
  ! grep -q '^[0-9]' "$scratch/probe"; then
  echo "compile-costs.sh counts instructions with perf stat, which does not count here" >&2
  exit 1
fi

# millions FILE: the millions of instructions of compiling FILE.
millions() {
  perf stat -x, -e instructions:u -o "$scratch/count" "$cxx" "${flags[@]}" "$1" \
    -o "$scratch/out.o"
  awk -F, '/instructions/ { printf "%d", $1 / 1000000 }' "$scratch/count"
}

{
  echo "# <millions of instructions> <source>: written by scripts/compile-costs.sh with $("$cxx" --version | head -1)"
  for source in "${sources[@]}"; do
    grep -E '^#include' "$source" > "$scratch/headers.cpp"
    cp "$source" "$scratch/source.cpp"
    # Relative includes of the source resolve against src/, as in a unit.
    cost=$(($(millions "$scratch/source.cpp") - $(millions "$scratch/headers.cpp")))
    echo "$((cost < 10 ? 10 : cost)) $source"
  done
} > "$scratch/table"
mv "$scratch/table" "$table"
cat "$table"
