#!/usr/bin/env bash
# Compiles every tests/compile_fail/*.rs with rustc against the built macro crate and the
# `quarn` runtime and compares rustc's output with the .stderr beside it, paths normalized.
#
#   tests/compile-fail.sh [--bless] [NAME...]
#
# --bless rewrites the expectations instead of comparing; read every rewrite before
# committing it. NAMEs limit the run to those fixtures (file names without `.rs`).
#
# A fixture may start with directives:
#   //@ quarn-features: rt,macros   the runtime's features (default: its default features)
#   //@ crate-type: bin             rustc's crate type (default: lib)
#   //@ rustc-flags: --test         more flags for rustc
# Every fixture must fail to compile; one that compiles is a failure of its own.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
fixtures="$root/tests/compile_fail"
target="${QUARN_COMPILE_FAIL_TARGET:-$root/target/compile-fail}"
bless=0
names=()
for arg in "$@"; do
  case "$arg" in
    --bless) bless=1 ;;
    -*) echo "unknown option $arg" >&2; exit 2 ;;
    *) names+=("$arg") ;;
  esac
done

if ((${#names[@]} == 0)); then
  for path in "$fixtures"/*.rs; do names+=("$(basename "$path" .rs)"); done
fi

directive() {  # directive FILE KEY DEFAULT
  local value
  value=$(sed -n "s|^//@ $2: *||p" "$1" | head -n 1)
  echo "${value:-$3}"
}

# Builds the runtime with one feature set and prints the paths of its metadata and of the
# macro crate. The macro crate is the same in every build, so every rlib finds it in the
# shared deps directory.
declare -A runtime_meta
macros_so=
build_runtime() {
  local features=$1 args=(build -p quarn --target-dir "$target" --message-format=json
    --jobs "${QUARN_JOBS:-4}")
  if [[ "$features" != default ]]; then args+=(--no-default-features --features "$features"); fi
  local json
  json=$(cd "$root" && cargo "${args[@]}" 2> "$target/cargo-$features.log") || {
    cat "$target/cargo-$features.log" >&2
    echo "compile-fail: building the runtime with features '$features' failed" >&2
    exit 1
  }
  # The fixtures are only checked, so the runtime's metadata is enough; cargo names it by
  # its hash in deps, while the rlib it reports may be the shared, overwritten copy.
  echo "$(artifact "$json" 'libquarn-[0-9a-f]*\.rmeta') $(artifact "$json" 'libquarn_macros-[0-9a-f]*\.so')"
}

artifact() {  # artifact CARGO_JSON FILE_PATTERN: the path of the last artifact file matching
  grep '"reason":"compiler-artifact"' <<< "$1" | grep -o "\"[^\"]*/$2\"" | tail -n 1 | tr -d '"'
}

normalize() {  # rustc output on stdin, with machine-specific paths replaced
  local sysroot
  sysroot=$(rustc --print sysroot)
  sed -e "s|$fixtures/|\$DIR/|g" -e "s|tests/compile_fail/|\$DIR/|g" \
    -e "s|$sysroot|\$RUST|g" -e "s|$root/|\$WORKSPACE/|g"
}

mkdir -p "$target"
for name in "${names[@]}"; do
  features=$(directive "$fixtures/$name.rs" quarn-features default)
  if [[ -z "${runtime_meta[$features]:-}" ]]; then
    built=$(build_runtime "$features")
    read -r meta so <<< "$built"
    if [[ -z "$so" ]]; then echo "compile-fail: no artifacts in cargo's report" >&2; exit 1; fi
    runtime_meta[$features]=$meta
    macros_so=$so
  fi
done

# Runs one fixture; prints nothing and returns 0 when its output is as expected.
check() {
  local name=$1 source="$fixtures/$1.rs" expected="$fixtures/$1.stderr"
  local features crate_type flags out status=0
  features=$(directive "$source" quarn-features default)
  crate_type=$(directive "$source" crate-type lib)
  read -r -a flags <<< "$(directive "$source" rustc-flags "")"
  out=$(mktemp -d)
  (cd "$root" && rustc --edition 2021 --crate-type "$crate_type" --crate-name "$name" \
    --emit=metadata -o "$out/$name.rmeta" --color never ${flags[@]+"${flags[@]}"} \
    --extern quarn="${runtime_meta[$features]}" --extern quarn_macros="$macros_so" -L "dependency=$target/debug/deps" \
    "tests/compile_fail/$name.rs") > /dev/null 2> "$out/raw" || status=$?
  normalize < "$out/raw" > "$out/actual"
  local verdict=ok
  if ((status == 0)); then
    verdict="compiled, but every fixture must fail to compile"
  elif ((bless)); then
    cp "$out/actual" "$expected"
  elif [[ ! -f "$expected" ]]; then
    verdict="no $name.stderr (run with --bless, then read it)"
  elif ! diff -u "$expected" "$out/actual" > "$out/diff"; then
    verdict="output differs:
$(cat "$out/diff")"
  fi
  rm -rf "$out"
  [[ "$verdict" == ok ]] && return 0
  echo "FAILED $name: $verdict"
  return 1
}

passed=0
failed=0
for name in "${names[@]}"; do
  if check "$name"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done

mode=checked
((bless)) && mode=blessed
echo "compile-fail: $passed $mode, $failed failed (of ${#names[@]} fixtures)"
((failed == 0))
