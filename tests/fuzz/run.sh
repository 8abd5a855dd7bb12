#!/usr/bin/env bash
# Runs the fuzz targets (built by the `fuzz` CMake preset) for a while each, seeded with the
# repository's fixtures, and prints how many inputs each ran. Exits non-zero on a finding.
#
#   tests/fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
#
#   tests/fuzz/run.sh build/ci-fuzz 8             the short run of scripts/test.sh
#   cmake --preset fuzz && cmake --build build/fuzz -j4 && tests/fuzz/run.sh build/fuzz 3600
#                                                  a long run: an hour per target
#
# TARGETs are names as in targets.h (main, select_clean_pattern, ...); default: all. Targets
# run side by side, QUARN_JOBS at a time (default: the cores, at most 4), in the order given.
# With QUARN_FUZZ_RUNS=N a target stops after N inputs, or at SECONDS if that comes first:
#   QUARN_FUZZ_RUNS=10000000 QUARN_JOBS=6 tests/fuzz/run.sh build/fuzz 7200   a campaign The corpus grows in
# BUILD_DIR/fuzz-corpus/TARGET across runs, starting from the committed small inputs of
# tests/fuzz/corpus/TARGET; a finding is written to
# BUILD_DIR/fuzz-findings/TARGET/. Reproduce one with `BUILD_DIR/tests/fuzz/fuzz_TARGET FILE`,
# then keep it as a regression test in tests/fuzz/regressions/TARGET/ once it is fixed.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [SECONDS] [TARGET...]}" && pwd)
seconds=${2:-8}
shift $(($# < 2 ? $# : 2))
all=(main main_rt test test_rt main_fail test_fail select_declare_output_enum
  select_clean_pattern)
targets=("${@:-${all[@]}}")
cores=$(nproc 2> /dev/null || echo 2)
jobs=${QUARN_JOBS:-$((cores < 4 ? cores : 4))}

id_of() {
  local i
  for i in "${!all[@]}"; do [[ "${all[$i]}" == "$1" ]] && echo "$i" && return 0; done
  echo "unknown fuzz target $1" >&2
  return 1
}

seed_files=("$root"/tests/compile_fail/*.rs "$root"/tests/unit/*.cpp "$root"/runtime/tests/*.rs)

# run_target NAME: seeds, runs and reports one target; its log is BUILD_DIR/fuzz-logs/NAME.
run_target() {
  local name=$1 id seeds corpus findings log
  id=$(id_of "$name") || return 1
  seeds="$build/fuzz-seeds/$name"
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  "$build/tests/fuzz/quarn_fuzz_seeds" "$seeds" "$id" "${seed_files[@]}" ||
    { echo "FAILED fuzz $name: writing the seeds"; return 1; }
  local regressions="$root/tests/fuzz/regressions/$name" committed="$root/tests/fuzz/corpus/$name"
  [[ -d "$regressions" ]] || regressions=
  [[ -d "$committed" ]] || committed=
  local started=$SECONDS
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" \
    ${QUARN_FUZZ_RUNS:+-runs="$QUARN_FUZZ_RUNS"} -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$seeds" ${regressions:+"$regressions"} ${committed:+"$committed"} > "$log" 2>&1
  local status=$?
  local runs peak
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)
  if ((status != 0)); then
    echo "FAILED fuzz $name after ${runs:-?} inputs; the log's end and the finding:"
    tail -n 40 "$log"
    ls "$findings"
    return 1
  fi
  echo "ok     fuzz $name: ${runs:-?} inputs in $((SECONDS - started))s, peak RSS ${peak:-?} MB," \
    "corpus $(find "$corpus" -type f | wc -l)"
}

results="$build/fuzz-logs/results"
mkdir -p "$build/fuzz-logs"
: > "$results"
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  run_target "$name" | tee -a "$results" &
done
wait
((${#targets[@]} > 0)) && ! grep -q '^FAILED' "$results" &&
  (($(grep -c '^ok' "$results") == ${#targets[@]}))
