#!/usr/bin/env bash
# Golden tests of quarn-expand: runs the tool on every NAME.rs here and compares
#   stdout with NAME.expanded (the tool's own layout, --plain),
#   stderr with NAME.stderr (present exactly when errors are expected: exit status 1),
#   the same through standard input (the file then named <stdin>),
#   and, when rustfmt is on the PATH, that rustfmt reads the output as Rust, and the
#   formatted output with NAME.rustfmt where there is one.
# Then help and version (exit 0) and the usage and input errors (one line, exit 2).
#
#   tests/expand_tool/run.sh TOOL            check; exits non-zero on any difference
#   tests/expand_tool/run.sh TOOL --bless    rewrite the expectations (read them before committing)
set -uo pipefail

tool=$(realpath "$1")
bless=${2:-}
cd "$(dirname "$0")" || exit 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
have_rustfmt=0
command -v rustfmt > /dev/null && have_rustfmt=1
failures=0

fail() {
  echo "FAILED $1"
  failures=$((failures + 1))
}

# same LABEL EXPECTED_FILE ACTUAL_FILE: a diff and a failure when they differ.
same() {
  if ! diff -u "$2" "$3" > "$scratch/diff"; then
    fail "$1"
    cat "$scratch/diff"
    return 1
  fi
}

check_golden() {
  local name=$1 status expected_status=0
  "$tool" --plain "$name.rs" > "$scratch/out" 2> "$scratch/err"
  status=$?
  if [[ $bless == --bless ]]; then
    cp "$scratch/out" "$name.expanded"
    if [[ -s "$scratch/err" ]]; then cp "$scratch/err" "$name.stderr"; else rm -f "$name.stderr"; fi
    if [[ -f "$name.rustfmt" ]]; then "$tool" "$name.rs" > "$name.rustfmt" 2> /dev/null; fi
    echo "blessed $name"
    return
  fi
  touch "$scratch/none"
  local expected_err=$scratch/none
  if [[ -f "$name.stderr" ]]; then
    expected_err=$name.stderr
    expected_status=1
  fi
  same "$name: stdout" "$name.expanded" "$scratch/out" || return
  same "$name: stderr" "$expected_err" "$scratch/err" || return
  ((status == expected_status)) || {
    fail "$name: exit status $status, expected $expected_status"
    return
  }

  "$tool" --plain < "$name.rs" > "$scratch/stdin-out" 2> "$scratch/stdin-err"
  sed "s|--> $name.rs:|--> <stdin>:|" "$expected_err" > "$scratch/stdin-expected-err"
  same "$name: stdout from standard input" "$name.expanded" "$scratch/stdin-out" || return
  same "$name: stderr from standard input" "$scratch/stdin-expected-err" "$scratch/stdin-err" ||
    return

  if ((have_rustfmt)) && [[ -s "$scratch/out" ]]; then
    rustfmt --edition 2021 < "$scratch/out" > /dev/null 2> "$scratch/rustfmt-err" || {
      fail "$name: rustfmt does not read the output as Rust"
      cat "$scratch/rustfmt-err"
      return
    }
    if [[ -f "$name.rustfmt" ]]; then
      "$tool" "$name.rs" > "$scratch/formatted" 2> /dev/null
      same "$name: formatted through rustfmt" "$name.rustfmt" "$scratch/formatted" || return
    fi
  fi
  echo "ok     $name"
}

# check_usage LABEL STATUS LINE ARGS...: the exit status and stderr, one line.
check_usage() {
  local label=$1 expected_status=$2 expected_line=$3 status
  shift 3
  "$tool" "$@" > /dev/null 2> "$scratch/err" < /dev/null
  status=$?
  local line
  line=$(head -n 1 "$scratch/err")
  if ((status != expected_status)) || [[ $line != "$expected_line" ]] ||
    (($(wc -l < "$scratch/err") != 1)); then
    fail "$label: exit status $status, first line of stderr: $line"
    return
  fi
  echo "ok     $label"
}

# check_output LABEL EXPECTED_FIRST_LINE ARGS...: exit status 0, nothing on stderr, and the
# first line of stdout.
check_output() {
  local label=$1 expected_line=$2 status line
  shift 2
  "$tool" "$@" > "$scratch/out" 2> "$scratch/err" < /dev/null
  status=$?
  line=$(head -n 1 "$scratch/out")
  if ((status != 0)) || [[ -s "$scratch/err" || $line != "$expected_line" ]]; then
    fail "$label: exit status $status, first line of stdout: $line"
    return
  fi
  echo "ok     $label"
}

for source in *.rs; do
  check_golden "$(basename "$source" .rs)"
done
[[ $bless == --bless ]] && exit 0

usage="usage: quarn-expand [--plain] [FILE]"
version="quarn-expand $(sed -n 's/^version = "\(.*\)"$/\1/p' ../../tools/expand/Cargo.toml)"
check_output "help" "$usage" --help
check_output "help, short" "$usage" -h
check_output "help wins over a bad argument" "$usage" --frobnicate -h
check_output "version" "$version" --version
check_output "version, short" "$version" -V
see_help="(see \`quarn-expand --help\`)"
check_usage "unknown option" 2 "error: unknown option \`--frobnicate\` $see_help" --frobnicate
check_usage "unknown short option" 2 "error: unknown option \`-x\` $see_help" main_options.rs -x
check_usage "two inputs" 2 \
  "error: unexpected argument \`test_forms.rs\`: only one FILE is read $see_help" \
  main_options.rs test_forms.rs
check_usage "unreadable file" 2 "error: couldn't read \`missing.rs\`: No such file or directory" \
  missing.rs

if ((!have_rustfmt)); then
  echo "note: rustfmt is not on the PATH: the rustfmt checks were skipped"
fi
echo "$failures failed"
((failures == 0))
