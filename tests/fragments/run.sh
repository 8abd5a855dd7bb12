#!/usr/bin/env bash
# macro_rules fragments forwarded into attributed functions, compiled and run by rustc against
# the built macro crate and the `quarn` runtime. Each case of tests/fragments/cases is a
# program whose `mk!` forwards one fragment into an item, and it has a twin: the same program
# without the attribute (blanked, so every column stays), the function then awaited by a
# runtime of main's; or, where the fragment goes into the attribute or the attribute into the
# fragment, the same program whose `mk!` takes the argument as plain token trees. Both compile
# and print the same, or both are refused with the same errors at the same places: the
# fragment's spans survive the expansion.
#
#   tests/fragments/run.sh [NAME...]
#
# A case is one line, fields separated by ` | `:
#   NAME | KIND | ARGUMENT | ITEM | CALL
# KIND is the fragment's kind (`ty`), or `OUTER/KIND` when an `outer!` matching `$f:OUTER`
# forwards it to `mk!`; more words after the kind are matched after the fragment, written
# after the argument (`vis fn`: an empty `vis` must be followed). ITEM uses the fragment as
# `$f` and holds the attribute; CALL is what main prints with `{:?}`, or `test` where ITEM
# holds a `#[quarn::test]`, built with `--test` and run. KEEP=1 keeps the programs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cases="$root/tests/fragments/cases"
target="${QUARN_FIXTURE_TARGET:-$root/target/rustc-fixtures}"
fixtures="$root/tests/fragments"
# shellcheck source=tests/rustc-fixtures.sh
source "$root/tests/rustc-fixtures.sh"

attribute_pattern='#\[quarn::[a-z_]+(\([^]]*\))?\]'

# program FILE ITEM HEADER OUTER CALL: writes a case's program; the layout is the same for
# the case and its twin, so rustc's errors stand at the same lines.
program() {
  local file=$1 item=$2 header=$3 outer=$4 call=$5
  {
    echo "#![allow(dead_code, unused)]"
    echo "macro_rules! mk {"
    echo "    $header => {"
    echo "        $item"
    echo "    };"
    echo "}"
    echo "$outer"
    if [[ "$call" != test ]]; then
      echo "fn main() {"
      echo "    println!(\"{:?}\", $call);"
      echo "}"
    fi
  } > "$file"
}

# compile_and_run DIR NAME IS_TEST: builds DIR/NAME.rs and runs it; DIR/NAME.out holds its
# output, or rustc's errors (`LINE:COLUMN: MESSAGE`, sorted) and `refused`.
compile_and_run() {
  local dir=$1 name=$2 is_test=$3 flags=()
  ((is_test)) && flags=(--test)
  if rustc --edition 2021 --crate-name "frag_$name" --color never --error-format short \
    ${flags[@]+"${flags[@]}"} -o "$dir/$name" \
    --extern quarn="$runtime_rlib" --extern quarn_macros="$macros_so" \
    -L "dependency=$target/debug/deps" "$dir/$name.rs" > /dev/null 2> "$dir/$name.rustc"; then
    local run=("$dir/$name")
    ((is_test)) && run+=(--test-threads 1 -q)
    { "${run[@]}" 2>&1 || echo "exit status $?"; } |
      sed -e '/^$/d' -e 's/; finished in .*//' > "$dir/$name.out"
    return
  fi
  sed -n -E "s|^$dir/$name.rs:([0-9]+:[0-9]+: error.*)|\1|p" "$dir/$name.rustc" | sort \
    > "$dir/$name.out"
  [[ -s "$dir/$name.out" ]] || cp "$dir/$name.rustc" "$dir/$name.out"
  echo "refused" >> "$dir/$name.out"
}

# check NAME KIND ARGUMENT ITEM CALL: builds the case and its twin; prints nothing and returns
# 0 when they agree.
check() {
  local name=$1 kind=$2 argument=$3 item=$4 call=$5
  local dir="$work/$name" outer_kind= tail=
  mkdir -p "$dir"
  if [[ "$kind" == *' '* ]]; then
    tail=" ${kind#* }"
    kind=${kind%% *}
  fi
  if [[ "$kind" == */* ]]; then
    outer_kind=${kind%%/*}
    kind=${kind#*/}
  fi
  local header="(\$f:$kind$tail)" invocation="mk!($argument$tail);"
  local tokens_header="(\$(\$f:tt)*)" tokens_invocation="mk!($argument);"
  if [[ -n "$outer_kind" ]]; then
    invocation="macro_rules! outer { (\$f:$outer_kind$tail) => { mk!(\$f$tail); }; } outer!($argument$tail);"
    tokens_invocation="macro_rules! outer { (\$(\$f:tt)*) => { mk!(\$(\$f)*); }; } outer!($argument);"
  fi
  local attribute
  attribute=$(grep -oE "$attribute_pattern" <<< "$item$argument" | head -n 1 || true)
  local compared=positions
  if [[ "$attribute" == *'$f'* || (-n "$attribute" && "$argument" == *"$attribute"*) ||
    "$call" == test ]]; then
    # `$f` padded to the width of `$($f)*`, so that the columns stay.
    program "$dir/case.rs" "${item//\$f/\$f    }" "$header" "$invocation" "$call"
    program "$dir/twin.rs" "${item//\$f/\$(\$f)*}" "$tokens_header" "$tokens_invocation" "$call"
    compared=messages
  else
    program "$dir/case.rs" "$item" "$header" "$invocation" "$call"
    local blank
    blank=$(printf '%*s' "${#attribute}" '')
    program "$dir/twin.rs" "${item/"$attribute"/$blank}" "$header" "$invocation" \
      "quarn::runtime::Builder::new_current_thread().enable_all().build().unwrap().block_on($call)"
  fi
  local is_test=0
  [[ "$call" == test ]] && is_test=1
  compile_and_run "$dir" case "$is_test"
  compile_and_run "$dir" twin "$is_test"
  # Without the attribute rustc words some errors otherwise (a parameter's pattern is no
  # local binding): there only the places are compared.
  if [[ $compared == positions ]]; then
    sed -i -E 's/^([0-9]+:[0-9]+): error.*/\1: error/' "$dir/case.out" "$dir/twin.out"
  fi
  if diff -u "$dir/twin.out" "$dir/case.out" > "$dir/diff"; then
    echo "ok     $name: $(tail -n 1 "$dir/case.out")"
    return 0
  fi
  echo "FAILED $name: the case and its twin differ"
  cat "$dir/diff" "$dir/case.rs"
  return 1
}

build_runtime
runtime_rlib=${runtime_meta%.rmeta}.rlib
work=$(mktemp -d)
if [[ -n "${KEEP:-}" ]]; then
  echo "the programs are kept in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

names=("$@")
passed=0
failed=0
while IFS= read -r line; do
  [[ -z "$line" || "$line" == '#'* ]] && continue
  fields=()
  while [[ "$line" == *' | '* ]]; do
    fields+=("${line%% | *}")
    line=${line#* | }
  done
  fields+=("$line")
  if ((${#fields[@]} != 5)); then
    echo "FAILED: not five fields: ${fields[*]}"
    failed=$((failed + 1))
    continue
  fi
  if ((${#names[@]} > 0)) && [[ " ${names[*]} " != *" ${fields[0]} "* ]]; then continue; fi
  if check "${fields[@]}"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done < "$cases"
echo "fragments: $passed passed, $failed failed"
((failed == 0))
