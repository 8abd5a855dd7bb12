#!/usr/bin/env bash
# The published packages as they would go out: `cargo publish --dry-run` of them together,
# each packaged and built from its package against the others' packages, with no warning,
# and each carrying its licence.
#
#   scripts/check-publish.sh [CARGO_ARGS...]
set -uo pipefail

cd "$(dirname "$0")/.." || exit 1
# In the order they are published: each depends only on those before it.
packages=(quarn-macros quarn-runtime quarn)
package_args=()
for package in "${packages[@]}"; do
  package_args+=(-p "$package")
done
status=0

log=$(cargo publish --dry-run --allow-dirty "${package_args[@]}" "$@" 2>&1)
publish_status=$?
echo "$log"
if ((publish_status != 0)); then
  status=1
fi
warnings=$(grep '^warning:' <<< "$log" | grep -v '^warning: aborting upload due to dry run$')
if [[ -n $warnings ]]; then
  echo "FAILED: packaging warned:"
  echo "$warnings"
  status=1
fi

for package in "${packages[@]}"; do
  cargo package --list --allow-dirty -p "$package" 2> /dev/null | grep -qx LICENSE || {
    echo "FAILED: $package does not ship its LICENSE"
    status=1
  }
done
exit $status
