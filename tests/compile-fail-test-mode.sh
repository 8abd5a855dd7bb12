#!/usr/bin/env bash
# Compiles every tests/compile_fail_test_mode/*.rs as rustc compiles a crate's tests
# (`--test`), against the built macro crate and the `quarn` runtime, and compares rustc's
# output with the .stderr beside it, paths normalized. These fixtures hold the errors
# that only a test build shows, which the trybuild fixtures (programs) cannot.
#
#   tests/compile-fail-test-mode.sh [--bless] [NAME...]
#
# --bless rewrites the expectations instead of comparing; read every rewrite before
# committing it. NAMEs limit the run to those fixtures (file names without `.rs`).
# Every fixture must fail to compile; one that compiles is a failure of its own.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
fixtures="$root/tests/compile_fail_test_mode"
target="${QUARN_FIXTURE_TARGET:-$root/target/rustc-fixtures}"
# shellcheck source=tests/rustc-fixtures.sh
source "$root/tests/rustc-fixtures.sh"

read_fixture_args "$@"
if ((${#names[@]} == 0)); then
  for path in "$fixtures"/*.rs; do names+=("$(basename "$path" .rs)"); done
fi
build_runtime

# Runs one fixture; prints nothing and returns 0 when its output is as expected.
check() {
  local name=$1 expected="$fixtures/$1.stderr" out status=0
  out=$(mktemp -d)
  run_rustc "$name" "$out" --test --emit=metadata -o "$out/$name.rmeta" || status=$?
  normalize < "$out/raw" > "$out/actual"
  local verdict
  if ((status == 0)); then
    verdict="compiled, but every fixture must fail to compile"
  else
    verdict=$(compare_or_bless "$expected" "$out/actual" output)
  fi
  rm -rf "$out"
  [[ -z "$verdict" ]] && return 0
  echo "FAILED $name: $verdict"
  return 1
}

check_all compile-fail-test-mode "${names[@]}"
