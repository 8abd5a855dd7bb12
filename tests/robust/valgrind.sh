#!/usr/bin/env bash
# Runs the C++ unit tests (BUILD_DIR/*_test, built by the dev preset) under valgrind's
# memcheck; any memory error or leak fails the run.
#
#   tests/robust/valgrind.sh BUILD_DIR          every case but the deep-nesting ones, which
#                                               take minutes under valgrind and which the
#                                               ASan run covers (the test command's run)
#   tests/robust/valgrind.sh BUILD_DIR --all    every case
#
# Test binaries run side by side, QUARN_JOBS at a time (default: the cores, at most 4).
set -uo pipefail

build=${1:?usage: valgrind.sh BUILD_DIR [--all]}
filter='--gtest_filter=-*Nesting*:*Depth*:*Deep*'
[[ "${2:-}" == --all ]] && filter=
cores=$(nproc 2> /dev/null || echo 2)
jobs=${QUARN_JOBS:-$((cores < 4 ? cores : 4))}
logs="$build/valgrind-logs"
rm -rf "$logs"
mkdir -p "$logs"

run_one() {
  local binary=$1 log
  log="$logs/$(basename "$1").log"
  if valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible "$binary" --gtest_brief=1 ${filter:+"$filter"} \
    > "$log" 2>&1; then
    echo "ok     valgrind $(basename "$binary")"
  else
    echo "FAILED valgrind $(basename "$binary"):"
    tail -n 60 "$log"
  fi
}

binaries=("$build"/*_test)
[[ -x "${binaries[0]}" ]] || { echo "no unit tests in $build" >&2; exit 1; }
for binary in "${binaries[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  run_one "$binary" | tee -a "$logs/results" &
done
wait
! grep -q '^FAILED' "$logs/results" && (($(grep -c '^ok' "$logs/results") == ${#binaries[@]}))
