#!/usr/bin/env bash
# Checks that two builds make the same random netlists: the generator's
# text for many seeds, sizes and feature sets, compared by fingerprint.
# The seeds the tests check were chosen with one build; another compiler
# or a change meant to keep the netlists must not change them.
# Usage: scripts/check-random-netlists.sh BUILD_DIR OTHER_BUILD_DIR
#   e.g. scripts/check-random-netlists.sh build/rel build/ci
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:?usage: check-random-netlists.sh BUILD_DIR OTHER_BUILD_DIR}
second=${2:?usage: check-random-netlists.sh BUILD_DIR OTHER_BUILD_DIR}
jobs=$(nproc 2>/dev/null || echo 2)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for build in "$first" "$second"; do
  cmake --build "$build" -j "$jobs" --target vykrandomdump >/dev/null
done
"$first/tests/vykrandomdump" >"$out/first" &
"$second/tests/vykrandomdump" >"$out/second" &
wait %1 && wait %2
lines=$(wc -l <"$out/first")
if ! cmp -s "$out/first" "$out/second"; then
  echo "random netlists differ between $first and $second (set operators chain seed hash length):" >&2
  diff "$out/first" "$out/second" | head -n 20 >&2
  echo "see one with: $first/tests/vykrandomdump SET SEED OPERATORS CHAIN" >&2
  exit 1
fi
echo "random netlists: $lines alike in $first and $second"
