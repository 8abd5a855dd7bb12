#!/usr/bin/env bash
# Measures what each source of the C++ core adds to the build of a unity translation unit and
# writes src/compile_costs.txt, by which build.rs balances its units. A source's cost is the
# CPU time (user + sys, the least of several runs) of compiling it alone, less that of a file
# holding only its #include lines, which a unit pays once for all its sources. Bash's `time`
# gives the milliseconds that /usr/bin/time would round to hundredths, and many sources cost
# only a few tens. Run it after a change that moves the costs (a new source, a new heavy
# header) and commit the table.
#
#   scripts/compile-costs.sh           rewrite the table
#   scripts/compile-costs.sh --check   exit non-zero when the table lists other sources than src/
#
# CXX (default c++) and QUARN_COST_RUNS (default 7) choose the compiler and the runs.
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
runs=${QUARN_COST_RUNS:-7}
# The flags a unit gets in a user's build: cc's for the dev profile and build.rs's own.
flags=(-O0 -ffunction-sections -fdata-sections -fPIC -std=c++20 -w -fvisibility=hidden -pipe
  -DNDEBUG -c -I "$root/src")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# cpu FILE: the CPU milliseconds of compiling FILE once.
cpu() {
  local TIMEFORMAT='%3U %3S'
  { time "$cxx" "${flags[@]}" "$1" -o "$scratch/out.o" 2>&3; } 3>&2 2> "$scratch/time"
  awk '{ printf "%d", ($1 + $2) * 1000 }' "$scratch/time"
}

# own_cost: the least time of the source less the least time of its headers, the two
# compiled by turns so that a change in the machine's load strikes both alike.
own_cost() {
  local run source_ms header_ms best_source=999999 best_headers=999999
  for ((run = 0; run < runs; run++)); do
    source_ms=$(cpu "$scratch/source.cpp")
    header_ms=$(cpu "$scratch/headers.cpp")
    ((source_ms < best_source)) && best_source=$source_ms
    ((header_ms < best_headers)) && best_headers=$header_ms
  done
  echo $((best_source - best_headers))
}

{
  echo "# <milliseconds> <source>: written by scripts/compile-costs.sh with $("$cxx" --version | head -1)"
  for source in "${sources[@]}"; do
    grep -E '^#include' "$source" > "$scratch/headers.cpp"
    cp "$source" "$scratch/source.cpp"
    # Relative includes of the source resolve against src/, as in a unit.
    cost=$(own_cost)
    echo "$((cost < 10 ? 10 : cost)) $source"
  done
} > "$scratch/table"
mv "$scratch/table" "$table"
cat "$table"
