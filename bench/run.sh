#!/usr/bin/env bash
# The benchmark of quarn-macros, in one command: builds what it needs and prints every
# figure side by side, stage by stage (expansion against the floors, growth with a body, the
# core alone, clean build time, the companion runtime's schedulers under load; on request
# instructions inside the macro calls).
#
#   bench/run.sh                    measure the working tree
#   bench/run.sh --commit REV       measure a commit (a snapshot from `git archive`), which
#                                   the edits under way in the working tree cannot break
#   bench/run.sh ... --runs 9       any option of the harness: --runs, --build-runs,
#                                   --functions, --sizes, --stages, --no-check
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
root=$repo
if [[ ${1:-} == --commit ]]; then
  root=$repo/target/bench/snapshot
  rm -rf "$root"
  mkdir -p "$root"
  git -C "$repo" archive "$2" | tar -x -C "$root"
  # The archive's files carry the commit's time, older than what cargo built before from
  # another tree: without a fresh time, cargo would take the old build for this one.
  find "$root" -type f -exec touch {} +
  shift 2
fi

cargo build --release --quiet --manifest-path "$repo/bench/Cargo.toml" \
  --target-dir "$repo/target/bench" -p bench-harness
exec "$repo/target/bench/release/bench-harness" --root "$root" "$@"
