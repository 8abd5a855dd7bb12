#!/usr/bin/env bash
# The quick start, `cargo run --example hello`, builds the library's crates and the example,
# nothing else: the root package's dependencies of every kind, its dev-dependencies among
# them, are exactly the crates an app on `quarn` builds. A heavy test tool belongs in a
# workspace member of its own (as trybuild in tests/compile_fail/).
set -euo pipefail

cd "$(dirname "$0")/.."

# crates ARGS...: the packages `cargo tree ARGS...` reaches, one a line, without versions.
crates() {
  cargo tree --locked "$@" --prefix none --format '{p}' | awk '{ print $1 }' | sort -u
}

example=$(crates -p quarn-macros --edges normal,build,dev)
library=$(crates -p quarn --edges normal,build)
if [[ "$example" != "$library" ]]; then
  echo "the examples build more than the library's crates:" >&2
  diff <(echo "$library") <(echo "$example") >&2
  exit 1
fi
echo "the examples build the library's crates alone: $(echo "$example" | tr '\n' ' ')"
