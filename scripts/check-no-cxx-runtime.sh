#!/usr/bin/env bash
# Checks that the proc macro needs no C++ runtime library: its dynamic section names none,
# and no symbol it leaves undefined is one of a C++ runtime's (operator new and delete, the
# C++ ABI's __cxa_* functions, the exception personality, anything in namespace std). The
# two __cxa_* functions glibc itself provides, which Rust's standard library refers to in
# every library it builds, are the exception.
#
#   scripts/check-no-cxx-runtime.sh [CARGO ARGS...]   builds the crate with cargo, then checks
#
# Exits non-zero when the proc macro would load a C++ runtime.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
so=$(cargo build --manifest-path "$root/Cargo.toml" -p quarn-macros --lib --message-format=json "$@" |
  grep -o '"filenames":\["[^"]*\.so"' | sed 's/.*\["//; s/"$//' | tail -n 1)
if [[ -z $so ]]; then
  echo "no proc-macro library came out of the build" >&2
  exit 1
fi

status=0
libraries=$(readelf -d "$so" | grep NEEDED || true)
if grep -E 'stdc\+\+|c\+\+|supc\+\+' <<< "$libraries"; then
  echo "$so names a C++ library (above)" >&2
  status=1
fi
runtime=$(nm -u "$so" | awk '{print $NF}' |
  grep -E '^(_Zn[wa]|_Zd[la]|__cxa_|__gxx_personality|_Z(T[VIST])?N?K?St)' |
  grep -vxE '__cxa_finalize|__cxa_thread_atexit_impl' || true)
if [[ -n $runtime ]]; then
  echo "$so needs these symbols of a C++ runtime:" >&2
  echo "$runtime" >&2
  status=1
fi
((status == 0)) && echo "$(basename "$so"): only the C library, no C++ runtime"
exit $status
