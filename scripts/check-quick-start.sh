#!/usr/bin/env bash
# The quick start, `cargo run --example hello`, builds the library's crates and the
# example, nothing else: the dependencies of every kind, dev-dependencies among them, of
# `quarn` (the example's package) and of the root package are exactly the crates an app on
# `quarn` builds. A heavy test tool belongs in a workspace member of its own (as trybuild in
# tests/compile_fail/).
set -euo pipefail

cd "$(dirname "$0")/.."

# crates ARGS...: the packages `cargo tree ARGS...` reaches, one a line, without versions.
crates() {
  cargo tree --locked "$@" --prefix none --format '{p}' | awk '{ print $1 }' | sort -u
}

library=$(crates -p quarn --edges normal,build)
for package in quarn quarn-macros; do
  example=$(crates -p "$package" --edges normal,build,dev)
  if [[ "$example" != "$library" ]]; then
    echo "$package's examples and tests build more than the library's crates:" >&2
    diff <(echo "$library") <(echo "$example") >&2
    exit 1
  fi
done
echo "the examples build the library's crates alone: $(echo "$example" | tr '\n' ' ')"
