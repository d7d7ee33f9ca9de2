#!/usr/bin/env bash
# Sets up, checks that every C++ file follows .clang-format, builds the
# tests under AddressSanitizer and UBSan, runs them all
# (in parallel shards of the test binary; ctest runs them one process each),
# checks the flow's output of every example against the example, and runs
# the fuzz targets for a short fixed budget.
# One clang tree (build/ci) serves the tests and the fuzz targets: every
# library is compiled once, instrumented for the sanitizers and for
# libFuzzer. -O1 with line tables runs the tests several times faster than
# -O0 and keeps file and line in every sanitizer report; asserts stay on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVYK_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" >/dev/null
cmake --build build/ci -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/run-tests-sharded.sh build/ci "$jobs"
scripts/check-examples.sh build/ci
scripts/fuzz.sh 60 build/ci
