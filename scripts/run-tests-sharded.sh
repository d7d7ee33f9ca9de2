#!/usr/bin/env bash
# Runs the test binary of a build in as many parallel shards as there are
# cores. One process per shard instead of one per test: under the
# sanitizers, starting the binary costs more than most tests take.
# Usage: scripts/run-tests-sharded.sh BUILD_DIR [SHARDS]
set -uo pipefail
build=${1:?usage: run-tests-sharded.sh BUILD_DIR [SHARDS]}
shards=${2:-$(nproc 2>/dev/null || echo 2)}
# The tests read their data relative to the test build folder, as ctest runs them.
dir=$(cd "$build/tests" && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((i = 0; i < shards; ++i)); do
  (cd "$dir" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i ./vyk_tests --gtest_brief=1 >"$logs/$i.log" 2>&1) &
  pids+=($!)
done
status=0
codes=()
for ((i = 0; i < shards; ++i)); do
  wait "${pids[$i]}"
  codes+=($?)
done
passed=0
failed=0
for ((i = 0; i < shards; ++i)); do
  log="$logs/$i.log"
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
  # Brief output names each failed test once, on a line of its own.
  f=$(grep -c '^\[  FAILED  \] [A-Za-z_]' "$log")
  [ "$f" -gt 0 ] || f=""
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
  # A shard that failed a test, died before its summary, or ended with an
  # error status after it (a leak report) fails the run, with its log.
  if [ -z "$p" ] || [ -n "$f" ] || [ "${codes[$i]}" -ne 0 ] || ! grep -q '^\[==========\] .* ran\.' "$log"; then
    [ -z "$f" ] && failed=$((failed + 1))
    echo "--- shard $i of $shards ---"
    cat "$log"
    status=1
  fi
done
echo "vyk_tests: $shards shards"
echo "tests: $passed passed, $failed failed"
[ "$passed" -gt 0 ] || status=1
exit $status
