#!/usr/bin/env bash
# Measures what each source of the C++ core adds to the build of a unity translation unit and
# writes src/compile_costs.txt, by which build.rs balances its units. A source's cost is the
# instructions (user space, the compiler's and the assembler's) of compiling it alone, less
# those of a file holding only its #include lines, which a unit pays once for all its sources.
# Unlike CPU time, the count hardly moves with the machine's load, so one run of each is
# enough. `perf stat` counts them where the machine lets it, valgrind's cachegrind elsewhere
# (some 40 times slower; the sources are measured side by side). Run it after a change that
# moves the costs (a new source, a new heavy header) and commit the table.
#
#   scripts/compile-costs.sh           rewrite the table
#   scripts/compile-costs.sh --check   exit non-zero when the table lists other sources than src/
#   scripts/compile-costs.sh --unit    print the instructions of compiling the whole core as
#                                      one unit, as build.rs does with QUARN_UNITS=1, and the
#                                      compiler's and the assembler's shares
#
# CXX (default c++) chooses the compiler, QUARN_JOBS (default 4) how many compile at once.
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
jobs=${QUARN_JOBS:-4}
# The flags a unit gets in a user's build: cc's for a dependency in the dev profile and
# build.rs's own.
flags=(-O0 -ffunction-sections -fdata-sections -fPIC -std=c++20 -w -fvisibility=hidden -pipe
  -fno-exceptions -fno-rtti -DNDEBUG -c -I "$root/src")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

counter=perf
if ! perf stat -x, -e instructions:u -o "$scratch/probe" true 2> /dev/null ||
  ! grep -q '^[0-9]' "$scratch/probe"; then
  counter=valgrind
  if ! command -v valgrind > /dev/null; then
    echo "compile-costs.sh counts instructions with perf stat, which does not count here," \
      "or valgrind, which is not installed" >&2
    exit 1
  fi
fi

# count FILE DIR: writes to DIR/<program> the instructions of each program that compiling FILE
# runs (the driver, the compiler proper, the assembler).
count() {
  local file=$1 dir=$2
  mkdir -p "$dir"
  if [[ $counter == perf ]]; then
    perf stat -x, -e instructions:u -o "$dir/perf" "$cxx" "${flags[@]}" "$file" -o "$dir/out.o"
    awk -F, '/instructions/ { print $1 }' "$dir/perf" > "$dir/all"
    return
  fi
  valgrind --tool=cachegrind --cache-sim=no --trace-children=yes \
    --cachegrind-out-file=/dev/null --log-file="$dir/log.%p" \
    "$cxx" "${flags[@]}" "$file" -o "$dir/out.o"
  local log program
  for log in "$dir"/log.*; do
    program=$(sed -n 's/^==[0-9]*== Command: \([^ ]*\).*/\1/p' "$log" | head -1)
    sed -n 's/^==[0-9]*== I *refs: *//p' "$log" | tr -d , > "$dir/${program##*/}"
  done
}

# total DIR: the instructions of every program counted in DIR.
total() {
  find "$1" -maxdepth 1 -type f ! -name 'log.*' ! -name 'perf' ! -name '*.o' -exec cat {} + |
    awk '{ sum += $1 } END { printf "%.0f", sum }'
}

if [[ ${1:-} == --unit ]]; then
  printf '#include "%s"\n' "${sources[@]}" > "$scratch/unit.cpp"
  count "$scratch/unit.cpp" "$scratch/unit"
  echo "one unit of ${#sources[@]} sources with $("$cxx" --version | head -1):" \
    "$(($(total "$scratch/unit") / 1000000)) million instructions"
  for program in "$scratch"/unit/*; do
    case ${program##*/} in log.* | perf | out.o | all) continue ;; esac
    echo "  ${program##*/}: $(($(cat "$program") / 1000000)) million"
  done
  exit 0
fi

# measure I: counts source I alone and its #include lines alone.
measure() {
  local i=$1 source=${sources[$1]}
  mkdir -p "$scratch/$i"
  grep -E '^#include' "$source" > "$scratch/$i/headers.cpp"
  cp "$source" "$scratch/$i/source.cpp"
  # Relative includes of the source resolve against src/, as in a unit.
  count "$scratch/$i/source.cpp" "$scratch/$i/source"
  count "$scratch/$i/headers.cpp" "$scratch/$i/headers"
}
running=0
for i in "${!sources[@]}"; do
  if ((running == jobs)); then
    wait -n
    running=$((running - 1))
  fi
  measure "$i" &
  running=$((running + 1))
done
wait
{
  echo "# <millions of instructions> <source>: written by scripts/compile-costs.sh with $("$cxx" --version | head -1)"
  for i in "${!sources[@]}"; do
    cost=$((($(total "$scratch/$i/source") - $(total "$scratch/$i/headers")) / 1000000))
    echo "$((cost < 10 ? 10 : cost)) ${sources[$i]}"
  done
} > "$scratch/table"
mv "$scratch/table" "$table"
cat "$table"
