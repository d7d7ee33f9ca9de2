#!/usr/bin/env bash
# Runs the flow on every example and checks that its output computes what
# the example computes: vykinfer EXAMPLE -o OUT, then vykequiv EXAMPLE OUT.
# Usage: scripts/check-examples.sh [BUILD_DIR]   (default build/asan, built
# with the tests, which vykequiv needs).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
bin="$build/tools/vykinfer"
for tool in vykinfer vykequiv; do
  if [ ! -x "$bin/$tool" ]; then
    echo "check-examples: $bin/$tool is missing; build $build with the tests first" >&2
    exit 1
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
for example in examples/*.vnl; do
  name=$(basename "$example" .vnl)
  status=0
  "$bin/vykinfer" "$example" -o "$out/$name.vnl" >"$out/$name.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "check-examples: vykinfer failed on $example (status $status):" >&2
    cat "$out/$name.log" >&2
    failed=1
    continue
  fi
  if ! verdict=$("$bin/vykequiv" "$example" "$out/$name.vnl"); then
    echo "check-examples: $example: ${verdict:-not comparable}" >&2
    failed=1
    continue
  fi
  echo "$example: $verdict"
done
exit "$failed"
