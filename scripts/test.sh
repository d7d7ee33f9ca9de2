#!/usr/bin/env bash
# Sets up, checks that every C++ file follows .clang-format, builds the
# tests under AddressSanitizer and UBSan, runs them all
# (in parallel shards of the test binary; ctest runs them one process each),
# checks the flow's output of every example against the example, and runs
# the fuzz targets for a short fixed budget.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVYK_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/run-tests-sharded.sh build/asan "$jobs"
scripts/check-examples.sh build/asan
scripts/fuzz.sh
