#!/usr/bin/env bash
# Builds the workspace on the oldest Rust it declares (`rust-version` in Cargo.toml) and runs
# the packages' own tests there: the macros', the runtime's, the end-to-end test crates'.
# The compile-fail fixtures are left out: they hold the current compiler's messages, and
# trybuild needs a newer Rust.
#
#   scripts/check-msrv.sh [CARGO_ARGS...]   exits 77 when that toolchain is not installed
#
# Old cargo cannot read the lock file's format, so the check runs in a copy of the tree
# (target/msrv) with the same lock in the older format, pruned to the members it builds; it
# fails if cargo would add a crate or a version that the lock does not hold.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
version=$(sed -n 's/^rust-version = "\(.*\)"$/\1/p' Cargo.toml)
[[ -n $version ]] || {
  echo "Cargo.toml declares no rust-version" >&2
  exit 1
}
if ! rustup run "$version" cargo --version > /dev/null 2>&1; then
  echo "Rust $version is not installed (rustup toolchain install $version --profile minimal)"
  exit 77
fi
# The dev-dependencies that need a newer Rust: the members using them are not built, and
# the packages keeping them lose them with the test files that name them.
newer_dev_deps=(trybuild)

scratch=$root/target/msrv
copy=$scratch/tree
rm -rf "$copy"
mkdir -p "$copy"
git ls-files -z -co --exclude-standard | while IFS= read -r -d '' path; do
  if [[ -f $path ]]; then printf '%s\0' "$path"; fi
done | xargs -0 cp --parents -t "$copy"
cd "$copy"

uses_newer_dev_dep() {
  local dep
  for dep in "${newer_dev_deps[@]}"; do
    grep -q "^$dep = " "$1" && return 0
  done
  return 1
}

# The workspace's members, one a line, as the root manifest lists them.
members() {
  awk '/^members = \[/ { listing = 1; next } listing && /^\]/ { exit }
       listing { gsub(/[ ",]/, ""); if ($0 != "") print }' Cargo.toml
}

kept=()
while read -r member; do
  [[ $member == . ]] || ! uses_newer_dev_dep "$member/Cargo.toml" || continue
  kept+=("\"$member\"")
done < <(members)
awk -v list="$(
  IFS=,
  echo "${kept[*]}"
)" '/^members = \[/ { print "members = [" list "]"; skipping = 1; next }
    skipping && /^\]/ { skipping = 0; next }
    !skipping' Cargo.toml > Cargo.toml.msrv
mv Cargo.toml.msrv Cargo.toml
for dep in "${newer_dev_deps[@]}"; do
  for member in "${kept[@]}"; do
    member=${member//\"/}
    sed -i "/^$dep = /d" "$member/Cargo.toml"
    if [[ -d $member/tests ]]; then
      { grep -rlZ "$dep::" "$member/tests" --include='*.rs' || true; } | xargs -0 rm -f
    fi
  done
done

grep -q '^source = "git+' Cargo.lock && {
  echo "the lock file has git sources, whose format differs between lock versions" >&2
  exit 1
}
sed -i 's/^version = 4$/version = 3/' Cargo.lock

# name@version of every package a lock file holds.
locked() {
  awk '/^name = / { name = $3 } /^version = "/ { print name "@" $3 }' "$1" | tr -d '"' | sort
}

cargo_args=(--target-dir "$scratch/target" "$@")
status=0
cargo "+$version" build --workspace "${cargo_args[@]}" || status=1
added=$(comm -13 <(locked "$root/Cargo.lock") <(locked Cargo.lock))
if [[ -n $added ]]; then
  echo "Rust $version's cargo resolved crates the lock file does not hold:" >&2
  echo "$added" >&2
  exit 1
fi
# quarn-expand's goldens need rustfmt, which a minimal toolchain lacks: it is built only.
cargo "+$version" test --workspace --exclude quarn-expand "${cargo_args[@]}" || status=1
exit $status
