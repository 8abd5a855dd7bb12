#!/usr/bin/env bash
# Builds the crate the ways users' set-ups build it, each case in a fresh target directory:
# the example program must run and an end-to-end test on the macros must pass, and where a
# case is about which compiler ran and how, a logging wrapper records every C++ compiler
# (and, for -j 1, every rustc) with its flags and its start and end.
#
#   tests/build/run.sh [CASE...]    every case by default; exits non-zero when one failed
#
# Cases: libcxx (clang++ with libc++), ccache (CXX="ccache g++"), target (--target with the
# target's own CXX_<triple>), serial (-j 1: never two compilers, or a compiler and rustc, at
# once), optimised (a build-override or a package override of quarn-macros gets an optimised
# core), refusals (the one-line errors for a compiler without C++20 and for one that does
# not run).
# QUARN_JOBS (default 4) sets cargo's jobs, except where a case sets its own.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
jobs=${QUARN_JOBS:-4}
work="$root/target/build-tests"
host=$(rustc -vV | sed -n 's/^host: //p')

# logger NAME PROGRAM: an executable NAME in the case's bin/ that appends `start <ns> <pid>
# NAME <args>` and `end <ns> <pid>` to the case's log around running PROGRAM.
logger() {
  cat > "$case_dir/bin/$1" << EOF
#!/usr/bin/env bash
echo "start \$(date +%s%N) \$\$ $1 \$*" >> "$case_dir/log"
"$2" "\$@"
status=\$?
echo "end \$(date +%s%N) \$\$" >> "$case_dir/log"
exit \$status
EOF
  chmod +x "$case_dir/bin/$1"
}

# fresh CASE: an empty directory for the case, with bin/ for its wrappers and an empty log.
fresh() {
  case_dir="$work/$1"
  rm -rf "$case_dir"
  mkdir -p "$case_dir/bin"
  : > "$case_dir/log"
}

# use_macros CARGO_ARGS...: runs the example and an end-to-end test in the case's target
# directory; the example's last line must be its answer.
use_macros() {
  local args=(--target-dir "$case_dir/target" "$@")
  local answer
  answer=$(cargo run --quiet -p quarn --example hello "${args[@]}") || return 1
  [[ $answer == *"the tasks' squares add up to 14" ]] || {
    echo "the example printed: $answer"
    return 1
  }
  cargo test --quiet -p quarn --test entry_forms "${args[@]}"
}

# unit_compiles: the log's lines of compilers that compiled a unit of the core.
unit_compiles() {
  grep '^start .* -c .*quarn_core_[0-9]*\.cpp' "$case_dir/log"
}

# most_at_once: the largest number of logged processes running at the same time.
most_at_once() {
  sort -k2,2n "$case_dir/log" | awk '
    $1 == "start" { running++; if (running > most) most = running }
    $1 == "end" { running-- }
    END { print most + 0 }'
}

# No proc macro built must need GNU's C++ library when the compiler uses LLVM's.
case_libcxx() {
  CXX=clang++ CXXFLAGS=-stdlib=libc++ use_macros --jobs "$jobs" || return 1
  local macros macro
  mapfile -t macros < <(find "$case_dir/target/debug/deps" -name 'libquarn_macros-*.so')
  ((${#macros[@]} > 0)) || { echo "no proc macro was built"; return 1; }
  for macro in "${macros[@]}"; do
    if readelf -d "$macro" | grep -q 'libstdc++'; then
      echo "$macro needs libstdc++:"
      readelf -d "$macro" | grep NEEDED
      return 1
    fi
  done
}

# A compiler cache named in front of the compiler, as compile caches are set up.
case_ccache() {
  export CCACHE_DIR="$case_dir/ccache"
  CXX="ccache g++" use_macros --jobs "$jobs" || return 1
  local misses
  misses=$(ccache --print-stats | awk '$1 == "cache_miss" { print $2 }')
  ((misses > 0)) || { echo "ccache compiled nothing"; return 1; }
}

# The target's own compiler variable wins over CXX, which here would fail the build.
case_target() {
  logger target-cxx c++
  logger plain-cxx false
  local variable="CXX_${host//-/_}"
  export "$variable=$case_dir/bin/target-cxx" CXX="$case_dir/bin/plain-cxx"
  use_macros --jobs "$jobs" --target "$host" || return 1
  if grep -q '^start .* plain-cxx' "$case_dir/log"; then
    echo "CXX ran although $variable was set"
    return 1
  fi
  local compiles
  compiles=$(unit_compiles | grep -c ' target-cxx .*-std=c++20')
  ((compiles > 0)) || { echo "$variable compiled no unit with -std=c++20"; return 1; }
}

# With one job nothing runs beside the compiler: no second compiler, no rustc. The core is
# unoptimized in the default profile.
case_serial() {
  logger host-cxx c++
  logger logged-rustc env
  HOST_CXX="$case_dir/bin/host-cxx" RUSTC_WRAPPER="$case_dir/bin/logged-rustc" \
    use_macros --jobs 1 || return 1
  unit_compiles > /dev/null || { echo "HOST_CXX compiled no unit"; return 1; }
  local most
  most=$(most_at_once)
  ((most == 1)) || { echo "$most compilers and rustc ran at once with -j 1"; return 1; }
  if unit_compiles | grep -v -q -- ' -O0 '; then
    echo "a unit was optimised in the default dev profile:"
    unit_compiles | grep -v -- ' -O0 '
    return 1
  fi
}

# `[profile.dev.build-override] opt-level = 3`, and `[profile.dev.package.quarn-macros]
# opt-level = 1` as CRATE.md advises, make the core optimised too: the proc macro the
# runtime's build loads has every unit at -O1.
case_optimised() {
  logger cxx c++
  local setting optimised
  for setting in 'profile.dev.build-override.opt-level=3' \
    'profile.dev.package.quarn-macros.opt-level=1'; do
    : > "$case_dir/log"
    CXX="$case_dir/bin/cxx" use_macros --jobs "$jobs" --config "$setting" || return 1
    optimised=$(unit_compiles | awk '
      { for (i = 1; i < NF; i++) if ($i == "-o") out = $(i + 1)
        sub("/[^/]*$", "", out)
        units[out]++
        if (/ -O1 / && !/ -O0 /) fast[out]++ }
      END { for (out in units) if (fast[out] == units[out]) builds++; print builds + 0 }')
    ((optimised > 0)) || {
      echo "$setting: no build compiled its units with -O1 alone"
      return 1
    }
  done
}

# refused PREFIX SUFFIX CARGO_ENV...: the build must fail, compile no unit, and say one line
# that starts with PREFIX and ends with SUFFIX first (the first of cargo's messages after its
# progress lines: the build script's warning) and last (the last line of its error output).
refused() {
  local prefix=$1 suffix=$2
  shift 2
  : > "$case_dir/log"
  if env "$@" RUST_BACKTRACE=0 cargo build -p quarn-macros --target-dir "$case_dir/target" \
    --jobs "$jobs" > "$case_dir/out" 2>&1; then
    echo "the build succeeded with $*"
    return 1
  fi
  local first last
  first=$(grep -v -E '^ {0,12}[A-Z][a-z]+ ' "$case_dir/out" | head -n 1)
  last=$(grep -v '^\s*$' "$case_dir/out" | tail -n 1)
  [[ $first == "warning: quarn-macros@"*": $prefix"*"$suffix" && $last == "  $prefix"*"$suffix" ]] || {
    echo "with $* the build did not say first and last: $prefix...$suffix"
    cat "$case_dir/out"
    return 1
  }
  if unit_compiles > /dev/null; then
    echo "with $* a unit was compiled before the build stopped"
    return 1
  fi
}

# The refusals speak one line, before the units compile, of the compiler as the user
# named it; a compiler that runs but fails says why between the line's two showings.
case_refusals() {
  logger cxx c++
  refused "quarn-macros needs a C++20 compiler: \`$case_dir/bin/cxx\` compiles C++ 201703 " \
    "check CXXFLAGS for a -std flag)" CXX="$case_dir/bin/cxx" CXXFLAGS=-std=c++17 || return 1
  local missing="$case_dir/bin/no-such-compiler"
  refused "quarn-macros needs a C++20 compiler to build its core, and running \`$missing\` failed: " \
    "or set CXX to a C++20 compiler." CXX="$missing" || return 1
  refused "quarn-macros needs a C++20 compiler to build its core, and running \`ccache $missing\` failed: " \
    "or set CXX to a C++20 compiler." CXX="ccache $missing" CCACHE_DIR="$case_dir/ccache" || return 1
  refused "quarn-macros needs a C++20 compiler to build its core, and running \`$case_dir/bin/cxx\` failed: " \
    "or set CXX to a C++20 compiler." CXX="$case_dir/bin/cxx" CXXFLAGS=-fno-such-flag || return 1
  grep -q "^warning: quarn-macros@.*: .*-fno-such-flag" "$case_dir/out" || {
    echo "the compiler's complaint about the flag was not shown:"
    cat "$case_dir/out"
    return 1
  }
}

cases=("$@")
((${#cases[@]} > 0)) || cases=(libcxx ccache target serial optimised refusals)
passed=0
failed=0
for name in "${cases[@]}"; do
  if ! declare -F "case_$name" > /dev/null; then
    echo "unknown case $name" >&2
    exit 2
  fi
  fresh "$name"
  echo "==> $name"
  if ("case_$name") > "$case_dir/report" 2>&1; then
    echo "ok     $name"
    passed=$((passed + 1))
    rm -rf "$case_dir"
  else
    cat "$case_dir/report"
    echo "FAILED $name (its log: $case_dir/log)"
    failed=$((failed + 1))
  fi
done
echo "build: $passed passed, $failed failed"
((failed == 0))
