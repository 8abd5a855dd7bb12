#!/usr/bin/env bash
# The model check of the scheduler's protocols: the runtime's unit tests built with
# `--cfg loom`, where its locks, atomics, threads and thread-locals are the model checker's
# (see its `model` module). Bounded: each scenario explores the interleavings with at most
# LOOM_MAX_PREEMPTIONS (default 3) preemptions, and the whole check stops after 15 minutes.
#
#   scripts/loom.sh            the model check
#   scripts/loom.sh --lints    clippy on that build instead, which no other build compiles
#
# Builds in CARGO_TARGET_DIR (default target/loom), its own because the flags differ.
set -euo pipefail
cd "$(dirname "$0")/.."
export RUSTFLAGS="--cfg loom"
export LOOM_MAX_PREEMPTIONS=${LOOM_MAX_PREEMPTIONS:-3}
args=(-p quarn-runtime --lib --locked
  --target-dir "${CARGO_TARGET_DIR:-target/loom}" --jobs "${QUARN_JOBS:-4}")
if [[ ${1:-} == --lints ]]; then
  exec cargo clippy "${args[@]}" --profile test -- -D warnings
fi
exec timeout 900 cargo test --release "${args[@]}"
