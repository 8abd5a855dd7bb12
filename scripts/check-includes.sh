#!/usr/bin/env bash
# The core's includes run downward, read from its `#include "..."` lines:
# - each folder of src/ includes only its own files and those of the folders below it, in
#   this order (folders on one line are siblings, which do not include each other):
#     base           containers, strings, memory, checks
#     token          the token model, Context, templates
#     diag           error records and their compile_error form, message holes
#     lex            the Rust lexer
#     syntax         the readers
#     entry select   the two families of macros
#   and the files at src/'s top (the C entry point, the seam's records and codec) sit
#   above them all, so no folder includes them;
# - no file includes itself again through others (no cycle among the files).
# Prints each offending include and fails when there is one.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src" || exit 1

layers=("base" "token" "diag" "lex" "syntax" "entry select")
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[i]}; do rank[$folder]=$i; done
done

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
  from=${file%%/*}
  [[ $file == */* ]] || from=top
  if [[ $from != top && -z ${rank[$from]:-} ]]; then
    echo "src/$file: folder $from has no place in the layers of scripts/check-includes.sh"
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    [[ -e $target ]] || continue # a system or test header
    echo "$file $target" >> "$edges"
    [[ $from == top ]] && continue
    to=${target%%/*}
    [[ $target == */* ]] || to=top
    [[ $to == "$from" ]] && continue
    if [[ $to == top || -z ${rank[$to]:-} || ${rank[$to]} -ge ${rank[$from]} ]]; then
      echo "src/$file:$line: includes $target, which is not below $from"
      status=1
    fi
  done < <(grep -nE '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]+)".*/\1:\2/')
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort)

if ! tsort "$edges" > /dev/null 2> "$edges.loop"; then
  echo "the includes run in a cycle:"
  cat "$edges.loop"
  status=1
fi
rm -f "$edges.loop"
((status == 0)) || echo "the includes above run upward or in a cycle" >&2
exit $status
