#!/usr/bin/env bash
# The shell's answers about bodies, through rustc: builds the probe macro (the shell's
# src/bridge/body.rs inside it) and a test that compares its answers with
# tests/seam/body_shapes.txt, which the C++ test host's answers are compared with too.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/target/seam-probe"
mkdir -p "$out"
cd "$root"
rustc --edition 2021 --crate-type proc-macro --crate-name body_probe -o "$out/libbody_probe.so" \
  tests/seam/body_probe.rs
rustc --edition 2021 --test --crate-name body_shapes --extern body_probe="$out/libbody_probe.so" \
  -o "$out/body_shapes" tests/seam/body_shapes.rs
"$out/body_shapes"
