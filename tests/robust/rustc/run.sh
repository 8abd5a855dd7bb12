#!/usr/bin/env bash
# Deep input through rustc and the real proc-macro seam: the cases that expand build and pass
# as tests (quarn-deep-input), and each case that errs (quarn-deep-errors) is one compile
# error of the core's, never a crash or a panic of the macro.
#
#   tests/robust/rustc/run.sh
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
cd "$root" || exit 1
args=(--manifest-path "$here/Cargo.toml" --target-dir "$root/target/robust"
  --jobs "${QUARN_JOBS:-4}")
# rustc walks token trees with recursion of its own; its default stack holds no 100,000
# levels, which is rustc's limit, not the macros'.
export RUST_MIN_STACK=268435456

status=0
cargo test "${args[@]}" -p quarn-deep-input || status=1

expected='error: expected identifier
error: syntax nested too deeply
error: syntax nested too deeply
error: syntax nested too deeply'
if output=$(cargo check "${args[@]}" -p quarn-deep-errors --color never 2>&1); then
  echo "FAILED: quarn-deep-errors compiled, but each of its uses must be an error"
  status=1
fi
actual=$(grep '^error' <<< "$output" | grep -v '^error: could not compile' | sort)
if [[ "$actual" != "$expected" ]]; then
  echo "FAILED: quarn-deep-errors did not fail with the core's errors alone:"
  echo "$output" | tail -n 60
  status=1
fi
exit $status
