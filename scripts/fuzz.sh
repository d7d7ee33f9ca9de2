#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, every library instrumented
# (build/fuzz, or the tree given), and runs each for a short fixed budget,
# seeded with the bundled netlists. A crash, a leak, a sanitizer report or a
# slow input fails the run; the input is left in BUILD_DIR/artifacts.
# The random netlist target reads only a few bytes of each input (seed,
# features, size) and needs no seeds; its budget is a third of the others'
# (each of its inputs runs the whole flow and a simulation).
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET [BUILD_DIR]]   (default 60, build/fuzz)
# A BUILD_DIR given is used as it is configured (with -DVYK_FUZZ=ON, as
# scripts/test.sh does, its tests beside the targets); build/fuzz is
# configured here, without the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-60}
build=${2:-}
random_budget=$(( budget / 3 > 0 ? budget / 3 : 1 ))
jobs=$(nproc 2>/dev/null || echo 2)
if ! command -v clang++ >/dev/null 2>&1; then
  if [ "${CI:-}" = "true" ]; then
    echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  echo "fuzz: clang++ is missing; skipping the fuzz targets (scripts/setup.sh installs clang)" >&2
  exit 0
fi
if [ -z "$build" ]; then
  build=build/fuzz
  # Configuring fails with a clear message when clang cannot link libFuzzer.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVYK_FUZZ=ON -DVYK_BUILD_TESTS=OFF >/dev/null
elif ! grep -q '^VYK_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz: $build is not configured with -DVYK_FUZZ=ON" >&2
  exit 1
fi
cmake --build "$build" -j "$jobs" --target vyknetlistfuzz vykflowfuzz vykrandomflowfuzz
mkdir -p "$build/artifacts"
for target in vyknetlistfuzz vykflowfuzz vykrandomflowfuzz; do
  corpus=$(mktemp -d)
  seconds=$budget
  seeds="examples tests/fixtures/flow"
  if [ "$target" = vykrandomflowfuzz ]; then seconds=$random_budget; seeds=""; fi
  echo "fuzz: $target for ${seconds}s"
  status=0
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1 "$build/tools/fuzz/$target" "$corpus" $seeds \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 >"$corpus.log" 2>&1 || status=$?
  tail -n 12 "$corpus.log"
  rm -rf "$corpus" "$corpus.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target failed (status $status); see $build/artifacts" >&2
    exit 1
  fi
done
