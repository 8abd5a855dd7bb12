#!/usr/bin/env bash
# Runs every test and check of the repository and prints each runner's summary:
# formatting (rustfmt, clang-format), clang-tidy, the whole C++ core compiling as one unity
# translation unit (also with MinGW's g++, against Windows' headers), its compile-cost table
# listing every source, no core layer including the seam's headers, the quick start building the library alone, clippy, that the proc
# macro links no C++ runtime library, the cargo workspace's tests (end-to-end tests on the companion runtime, doc tests, the trybuild
# compile-fail fixtures, quarn-expand's goldens), the docs building without a warning, the
# runtime's rt-only build, the model check of the scheduler's protocols (loom),
# rust-analyzer expanding as rustc does, the examples, the test-mode
# compile-fail fixtures, quarn-expand as `cargo install` installs it, the golden expansions,
# macro_rules fragments through rustc, the workspace's own tests on the oldest Rust it
# declares, that the three crates publish
# (a dry run: each built from its package) without a packaging warning, the C++ unit tests (also under valgrind), that the benchmarks
# build, the benchmark harness's tests and lints of its typical macro crate; the robustness lane: the unit and robustness tests under ASan and UBSan (clang,
# with the fuzz targets), a short run of every fuzz target (tests/fuzz/run.sh runs
# long ones), the concurrency test under ThreadSanitizer, and input 100,000 groups deep
# through rustc; and the build lane: the crate built as users' set-ups build it (clang++
# with libc++, ccache, --target with the target's compiler, -j 1, an optimising
# build-override, the refusals of a compiler that cannot build the core).
#
#   scripts/test.sh            everything; exits non-zero when anything failed
#
# The cargo, CMake, robustness and build lanes run side by side, each in build directories
# of its own (target/ci, target/loom; build/ci; build/ci-fuzz, build/ci-tsan, target/robust;
# target/build-tests) and with QUARN_JOBS jobs (default: the cores, at most 4), and each
# lane's log is printed when it ends. Every step runs even after a failure. rustfmt, clippy
# and rust-analyzer are fetched with rustup when the toolchain lacks them; where that fails,
# or the oldest Rust is not installed, their step is skipped and the summary says so.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
cores=$(nproc 2> /dev/null || echo 2)
jobs=${QUARN_JOBS:-$((cores < 4 ? cores : 4))}
export QUARN_JOBS=$jobs
export CARGO_TERM_COLOR=never
logs="$root/target/ci-logs"
rm -rf "$logs"
mkdir -p "$logs"

# step NAME COMMAND...: runs one step, records its verdict in the lane's result file.
step() {
  local name=$1
  shift
  echo "==> $name: $*"
  if "$@"; then
    echo "ok     $name" >> "$results"
  else
    echo "FAILED $name" >> "$results"
  fi
}

# skip NAME WHY: records a step that cannot run on this machine, and says why.
skip() {
  echo "==> $1: skipped, $2"
  echo "skipped $1: $2" >> "$results"
}

# rust_component NAME PROBE...: whether the toolchain has the component NAME, fetching it with
# rustup when it lacks it.
rust_component() {
  local name=$1
  shift
  "$@" > /dev/null 2>&1 && return 0
  command -v rustup > /dev/null && rustup component add "$name" > /dev/null 2>&1
  "$@" > /dev/null 2>&1
}

cxx_sources() {
  git ls-files -co --exclude-standard -- '*.h' '*.cpp' | while read -r path; do
    [[ -f "$path" ]] && echo "$path"
  done
}

clang_format_check() {
  local files
  mapfile -t files < <(cxx_sources)
  ((${#files[@]} == 0)) || clang-format --dry-run -Werror "${files[@]}"
}

# clang-tidy over the core and the tools, with the CMake lane's compile commands.
clang_tidy_check() {
  git ls-files -- 'src/*.cpp' 'tools/*.cpp' |
    xargs -P "$jobs" -n 4 clang-tidy -p build/ci --quiet
}

# `cargo install` of quarn-expand, as the README gives it, and the goldens on what it installed.
install_expand() {
  local root=target/ci/expand-install
  cargo install --path tools/expand --root "$root" --target-dir target/ci --jobs "$jobs" \
    --locked --quiet &&
    tests/expand_tool/run.sh "$root/bin/quarn-expand"
}

run_examples() {
  local example status=0
  for example in runtime/examples/*.rs; do
    [[ -f "$example" ]] || continue
    # As the README runs them: from the root, without naming the package.
    cargo run --quiet --target-dir target/ci --jobs "$jobs" \
      --example "$(basename "$example" .rs)" || status=1
  done
  return $status
}

lint_lane() {
  results="$logs/lint.results"
  if [[ $have_rustfmt == yes ]]; then
    step "rustfmt" cargo fmt --all --check
  else
    skip "rustfmt" "the toolchain has no rustfmt and rustup could not add it"
  fi
  step "clang-format" clang_format_check
  step "core as one unit" scripts/check-unity.sh
  step "core for Windows (MinGW)" scripts/check-unity.sh x86_64-w64-mingw32-g++-posix
  step "compile-cost table" scripts/compile-costs.sh --check
  step "include layers" scripts/check-includes.sh
  step "quick start builds the library alone" scripts/check-quick-start.sh
}

cargo_lane() {
  results="$logs/cargo.results"
  local cargo_args=(--target-dir target/ci --jobs "$jobs")
  if [[ $have_clippy == yes ]]; then
    step "clippy" cargo clippy --workspace --all-targets "${cargo_args[@]}" -- -D warnings
  else
    skip "clippy" "the toolchain has no clippy and rustup could not add it"
  fi
  step "proc macro links no C++ runtime" scripts/check-no-cxx-runtime.sh "${cargo_args[@]}"
  step "cargo test" cargo test --workspace "${cargo_args[@]}"
  step "runtime layers without loops" cargo test -p quarn-runtime --test layers "${cargo_args[@]}"
  step "cargo test (runtime with rt alone)" cargo test -p quarn --no-default-features \
    --features rt,macros --test entry_rt_only "${cargo_args[@]}"
  step "model check (loom)" scripts/loom.sh
  if [[ $have_clippy == yes ]]; then
    step "clippy (loom build)" scripts/loom.sh --lints
  else
    skip "clippy (loom build)" "the toolchain has no clippy and rustup could not add it"
  fi
  step "docs" env RUSTDOCFLAGS="-D warnings -W missing-docs" cargo doc --no-deps -p quarn-macros \
    -p quarn-runtime -p quarn "${cargo_args[@]}"
  if [[ $have_rust_analyzer == yes ]]; then
    step "rust-analyzer expands as rustc does" tests/ide/run.sh
  else
    skip "rust-analyzer expands as rustc does" "the toolchain has no rust-analyzer and rustup could not add it"
  fi
  step "examples" run_examples
  step "compile-fail (test mode)" tests/compile-fail-test-mode.sh
  step "quarn-expand installs" install_expand
  step "golden expansions" tests/expand.sh
  step "body answers through rustc" tests/seam/run.sh
  step "macro_rules fragments through rustc" tests/fragments/run.sh
  local msrv
  msrv=$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' Cargo.toml)
  if rustup run "$msrv" cargo --version > /dev/null 2>&1; then
    step "Rust $msrv, the oldest supported" scripts/check-msrv.sh --jobs "$jobs"
  else
    skip "Rust $msrv, the oldest supported" "its toolchain is not installed (.ci/run installs it)"
  fi
  step "publish dry run (every package, verified)" scripts/check-publish.sh \
    --target-dir target/ci-package --jobs "$jobs"
  step "benchmark harness builds" cargo check --manifest-path bench/Cargo.toml --workspace \
    --target-dir target/ci-bench --jobs "$jobs"
  step "benchmark harness tests" cargo test --manifest-path bench/Cargo.toml -p bench-harness \
    --target-dir target/ci-bench --jobs "$jobs"
  step "benchmark's typical macro crate" cargo clippy --manifest-path \
    bench/macros/typical/Cargo.toml --locked --target-dir target/ci-bench --jobs "$jobs" \
    -- -D warnings
}

cmake_lane() {
  results="$logs/cmake.results"
  step "cmake configure" cmake --preset dev -B build/ci
  step "cmake build" cmake --build build/ci -j "$jobs"
  step "clang-tidy" clang_tidy_check
  step "ctest" ctest --test-dir build/ci -j "$jobs" --output-on-failure --no-tests=error
  step "valgrind" tests/robust/valgrind.sh build/ci
  step "core benchmark configure" cmake -S bench -B build/ci-bench -DQUARN_ROOT="$root"
  step "core benchmark builds" cmake --build build/ci-bench -j "$jobs"
}

robust_lane() {
  results="$logs/robust.results"
  step "asan configure" cmake --preset fuzz -B build/ci-fuzz
  step "asan build" cmake --build build/ci-fuzz -j "$jobs"
  step "asan ctest" ctest --test-dir build/ci-fuzz -j "$jobs" --output-on-failure --no-tests=error
  step "fuzz" tests/fuzz/run.sh build/ci-fuzz 8
  step "tsan configure" cmake --preset tsan -B build/ci-tsan
  step "tsan build" cmake --build build/ci-tsan -j "$jobs" --target robust_concurrency_test
  step "tsan" build/ci-tsan/tests/robust/robust_concurrency_test
  step "deep input through rustc" tests/robust/rustc/run.sh
}

build_lane() {
  results="$logs/build.results"
  local name
  for name in libcxx ccache target serial optimised refusals; do
    step "build ($name)" tests/build/run.sh "$name"
  done
}

have_rustfmt=no
have_clippy=no
rust_component rustfmt cargo fmt --version && have_rustfmt=yes
rust_component clippy cargo clippy --version && have_clippy=yes
have_rust_analyzer=no
rust_component rust-analyzer rust-analyzer --version && have_rust_analyzer=yes

lint_lane > "$logs/lint.log" 2>&1
cat "$logs/lint.log"

cargo_lane > "$logs/cargo.log" 2>&1 &
cargo_pid=$!
cmake_lane > "$logs/cmake.log" 2>&1 &
cmake_pid=$!
robust_lane > "$logs/robust.log" 2>&1 &
robust_pid=$!
build_lane > "$logs/build.log" 2>&1 &
build_pid=$!
wait "$cargo_pid"
cat "$logs/cargo.log"
wait "$cmake_pid"
cat "$logs/cmake.log"
wait "$robust_pid"
cat "$logs/robust.log"
wait "$build_pid"
cat "$logs/build.log"

echo
echo "==> summary"
status=0
for lane in lint cargo cmake robust build; do
  if [[ -f "$logs/$lane.results" ]]; then
    cat "$logs/$lane.results"
  else
    echo "FAILED $lane lane: it ended before its first step"
    status=1
  fi
done
grep -q '^FAILED' "$logs"/*.results && status=1
exit $status
