#!/usr/bin/env bash
# Sets up, builds the driver and the equivalence check, and runs the driver
# on a bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs" --target vykinfer vykequiv
example=${1:-examples/counter.vnl}
exec build/release/tools/vykinfer/vykinfer "$example"
