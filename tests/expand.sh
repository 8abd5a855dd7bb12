#!/usr/bin/env bash
# Expands every tests/expand/*.rs with `rustc -Zunpretty=expanded` against the built macro
# crate and the `quarn` runtime, and compares the result with the .expanded.rs beside it.
#
#   tests/expand.sh [--bless] [NAME...]
#
# --bless rewrites the expectations instead of comparing; read every rewrite before
# committing it. Directives as in tests/rustc-fixtures.sh (`//@ rustc-flags: --test` expands
# the tests too). The expansion must succeed without diagnostics.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
fixtures="$root/tests/expand"
target="${QUARN_FIXTURE_TARGET:-$root/target/rustc-fixtures}"
# shellcheck source=tests/rustc-fixtures.sh
source "$root/tests/rustc-fixtures.sh"

read_fixture_args "$@"
if ((${#names[@]} == 0)); then
  for path in "$fixtures"/*.rs; do
    [[ "$path" == *.expanded.rs ]] || names+=("$(basename "$path" .rs)")
  done
fi
build_runtime

# Expands one fixture; prints nothing and returns 0 when the expansion is as expected.
check() {
  local name=$1 expected="$fixtures/$1.expanded.rs" out status=0
  out=$(mktemp -d)
  RUSTC_BOOTSTRAP=1 run_rustc "$name" "$out" --crate-type lib -Zunpretty=expanded || status=$?
  normalize < "$out/stdout" > "$out/actual"
  local verdict
  if ((status != 0)) || [[ -s "$out/raw" ]]; then
    verdict="the expansion failed or warned:
$(cat "$out/raw")"
  else
    verdict=$(compare_or_bless "$expected" "$out/actual" expansion)
  fi
  rm -rf "$out"
  [[ -z "$verdict" ]] && return 0
  echo "FAILED $name: $verdict"
  return 1
}

check_all expand "${names[@]}"
