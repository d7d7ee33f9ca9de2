#!/usr/bin/env bash
# Sets up, builds the driver and runs it on a bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVYK_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target vykinfer
example=${1:-examples/counter.vnl}
exec build/release/tools/vykinfer/vykinfer "$example"
