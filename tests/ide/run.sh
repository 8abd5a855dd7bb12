#!/usr/bin/env bash
# rust-analyzer as a host of the macros, on the crate beside this script, which uses every
# attribute and `select!`:
#   - it reports, in that crate, the errors rustc reports and nothing else: each invalid use
#     of src/invalid.rs once, at rustc's position, with rustc's message; no other use errs;
#   - it analyses every attributed body whole: for each form F in src/lib.rs, the attribute
#     adds expressions to an empty body (F_empty against plain_empty), and the body adds as
#     many expressions with the attribute (F against F_empty) as without it (F_plain against
#     plain_empty).
#
#   tests/ide/run.sh     exits 77 when rust-analyzer or its proc-macro server is missing
set -uo pipefail

cd "$(dirname "$0")" || exit 2
here=$PWD
server=$(rustc --print sysroot)/libexec/rust-analyzer-proc-macro-srv
if ! rust-analyzer --version > /dev/null 2>&1 || [[ ! -x $server ]]; then
  echo "rust-analyzer or its proc-macro server is not installed"
  exit 77
fi
# rust-analyzer builds the proc macros with cargo, as rustc's check does.
export CARGO_TARGET_DIR=$here/../../target/ide
failures=0

fail() {
  echo "FAILED $1"
  failures=$((failures + 1))
}

# rustc's diagnostics for the crate, as `FILE:LINE:COLUMN: error: MESSAGE`. An error at the
# call site of an attribute starts at its `#` for rustc and at its path for rust-analyzer:
# such a column is moved to the path.
rustc_diagnostics() {
  cargo check --tests --quiet --message-format=short 2>&1 |
    grep -E '^src/[^:]+:[0-9]+:[0-9]+: (error|warning): ' |
    while IFS=: read -r file line column rest; do
      [[ $(sed -n "${line}p" "$file" | cut -c "$column-$((column + 1))") == "#[" ]] &&
        column=$((column + 2))
      echo "$file:$line:$column:$rest"
    done | sort
}

# rust-analyzer's errors and warnings for the crate, in rustc's form (its lines and columns
# count from 0).
analyzer_diagnostics() {
  rust-analyzer diagnostics . 2> /dev/null | tr '\r' '\n' |
    grep -o 'at crate quarn_ide_test, file .*' |
    sed -n "s#^at crate quarn_ide_test, file $here/\\([^:]*\\): \\(Error\\|Warning\\) Ra([^)]*) from LineCol { line: \\([0-9]*\\), col: \\([0-9]*\\) } to LineCol { line: [0-9]*, col: [0-9]* }: #\\1 \\2 \\3 \\4 #p" |
    awk '{ severity = $2 == "Error" ? "error" : "warning"; printf "%s:%d:%d: %s:", $1, $3 + 1, $4 + 1, severity
           for (i = 5; i <= NF; i++) printf " %s", $i; print "" }' | sort
}

check_diagnostics() {
  local rustc analyzer invalid_uses before=$failures
  rustc=$(rustc_diagnostics)
  analyzer=$(analyzer_diagnostics)
  invalid_uses=$(grep -c '^\(pub \)\?\(async \)\?fn ' src/invalid.rs)
  if grep -v '^src/invalid.rs:' <<< "$rustc" | grep -q .; then
    fail "rustc reports a valid use:"
    grep -v '^src/invalid.rs:' <<< "$rustc"
  fi
  if (($(grep -c '^src/invalid.rs:[0-9:]* error: ' <<< "$rustc") != invalid_uses)); then
    fail "rustc does not report each of the $invalid_uses invalid uses once:"
    echo "$rustc"
  fi
  if [[ $analyzer != "$rustc" ]]; then
    fail "rust-analyzer's diagnostics differ from rustc's (-: rustc, +: rust-analyzer)"
    diff <(echo "$rustc") <(echo "$analyzer")
  fi
  ((failures == before)) && echo "ok     diagnostics: rustc's $invalid_uses errors, at rustc's positions"
}

# The expressions rust-analyzer lowers for the function NAME of the crate. The sysroot is
# left out, which makes a run take a second instead of ten: std's own macros then do not
# expand, in the bodies with the attribute and without it alike.
expressions() {
  rust-analyzer -q analysis-stats . --no-sysroot --proc-macro-srv "$server" \
    --skip-mir-stats --skip-data-layout --skip-const-eval -o "quarn_ide_test::$1" 2>&1 |
    tr '\r' '\n' | sed -n 's/^ *exprs: \([0-9]*\),.*/\1/p'
}

check_bodies() {
  local form plain_empty
  plain_empty=$(expressions plain_empty)
  for form in $(sed -n 's/^pub async fn \([a-z_]*\)_plain() {$/\1/p' src/lib.rs); do
    local full empty plain
    full=$(expressions "$form")
    empty=$(expressions "${form}_empty")
    plain=$(expressions "${form}_plain")
    if [[ -z $full || -z $empty || -z $plain || -z $plain_empty ]]; then
      fail "$form: rust-analyzer gave no expression count"
    elif ((empty <= plain_empty)); then
      fail "$form: the attribute adds nothing to an empty body ($empty expressions, $plain_empty without it)"
    elif ((full - empty != plain - plain_empty)); then
      fail "$form: the body is $((full - empty)) expressions with the attribute, $((plain - plain_empty)) without it"
    else
      echo "ok     $form: the body's $((plain - plain_empty)) expressions analysed, the attribute's $((empty - plain_empty)) beside them"
    fi
  done
}

check_diagnostics
check_bodies
echo "$failures failed"
((failures == 0))
