# Shared by tests/compile-fail-test-mode.sh and tests/expand.sh, which source it: rustc
# fixtures compiled against the built macro crate and the `quarn` runtime (its default
# features). A fixture may start with `//@ rustc-flags: FLAGS`, more flags for rustc.
#
# The caller sets `root` (the repository), `fixtures` (the fixture directory, under root)
# and `target` (cargo's target directory) before sourcing.

# directive FILE KEY DEFAULT: the value of the fixture's `//@ KEY: value` line.
directive() {
  local value
  value=$(sed -n "s|^//@ $2: *||p" "$1" | head -n 1)
  echo "${value:-$3}"
}

# read_fixture_args ARG...: the caller's command line: sets `bless` (1 for --bless) and
# `names` (the fixture NAMEs given, none for all).
read_fixture_args() {
  bless=0
  names=()
  local arg
  for arg in "$@"; do
    case "$arg" in
      --bless) bless=1 ;;
      -*) echo "unknown option $arg" >&2; exit 2 ;;
      *) names+=("$arg") ;;
    esac
  done
}

# artifact CARGO_JSON FILE_PATTERN: the path of the last artifact file matching.
artifact() {
  grep '"reason":"compiler-artifact"' <<< "$1" | grep -o "\"[^\"]*/$2\"" | tail -n 1 | tr -d '"'
}

# The runtime's metadata and the macro crate, as build_runtime records them.
runtime_meta=
macros_so=

# build_runtime: builds the runtime and records its artifacts. Fixtures are only checked or
# expanded, so the metadata is enough; cargo names it by its hash in deps, while the rlib
# it reports may be the shared, overwritten copy.
build_runtime() {
  local json
  mkdir -p "$target"
  if ! json=$(cd "$root" && cargo build -p quarn --target-dir "$target" --message-format=json \
    --jobs "${QUARN_JOBS:-4}" 2> "$target/cargo.log"); then
    cat "$target/cargo.log" >&2
    echo "building the runtime failed" >&2
    exit 1
  fi
  runtime_meta=$(artifact "$json" 'libquarn-[0-9a-f]*\.rmeta')
  macros_so=$(artifact "$json" 'libquarn_macros-[0-9a-f]*\.so')
  if [[ -z "$runtime_meta" || -z "$macros_so" ]]; then
    echo "no runtime or macro crate in cargo's report" >&2
    exit 1
  fi
}

# run_rustc NAME OUTPUT_DIR RUSTC_ARGS...: compiles fixture NAME from the repository root,
# so paths in the output are relative, with the flags its directive asks for; rustc's
# stderr goes to OUTPUT_DIR/raw and its stdout to OUTPUT_DIR/stdout. Returns rustc's status.
run_rustc() {
  local name=$1 out=$2
  shift 2
  local source="$fixtures/$name.rs" flags
  read -r -a flags <<< "$(directive "$source" rustc-flags "")"
  (cd "$root" && rustc --edition 2021 --crate-name "$name" --color never \
    ${flags[@]+"${flags[@]}"} "$@" \
    --extern quarn="$runtime_meta" --extern quarn_macros="$macros_so" \
    -L "dependency=$target/debug/deps" "${fixtures#"$root/"}/$name.rs") \
    > "$out/stdout" 2> "$out/raw"
}

# normalize: rustc's output on stdin, with machine-specific paths replaced.
normalize() {
  local sysroot relative=${fixtures#"$root/"}
  sysroot=$(rustc --print sysroot)
  sed -e "s|$fixtures/|\$DIR/|g" -e "s|$relative/|\$DIR/|g" \
    -e "s|$sysroot|\$RUST|g" -e "s|$root/|\$WORKSPACE/|g"
}

# compare_or_bless EXPECTED ACTUAL WHAT: with --bless, ACTUAL becomes EXPECTED; otherwise
# prints what keeps ACTUAL from being EXPECTED (WHAT names the output), nothing when it is.
compare_or_bless() {
  local expected=$1 actual=$2 what=$3
  if ((bless)); then
    cp "$actual" "$expected"
  elif [[ ! -f "$expected" ]]; then
    echo "no $(basename "$expected") (run with --bless, then read it)"
  elif ! diff -u "$expected" "$actual" > "$actual.diff"; then
    echo "$what differs:"
    cat "$actual.diff"
  fi
}

# Runs the caller's `check NAME` on every fixture named and prints the summary line;
# fails when any fixture failed. `bless` is the caller's.
check_all() {
  local label=$1 passed=0 failed=0 name mode=checked
  shift
  for name in "$@"; do
    if check "$name"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  done
  ((bless)) && mode=blessed
  echo "$label: $passed $mode, $failed failed (of $# fixtures)"
  ((failed == 0))
}
