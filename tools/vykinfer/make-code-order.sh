#!/usr/bin/env bash
# Writes tools/vykinfer/vykinfer.order: the functions a small design's run
# executes, those of a one-inverter netlist first, then what lanes, fifos
# and uart at one copy add. The linker places them together at the start of
# the code, so a small run touches a few 64 KB windows of it instead of
# nearly all (each first touch of a window is a page fault). A stale order
# still links and runs; it only places less of the run together.
# Usage: tools/vykinfer/make-code-order.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
vykinfer=${1:-build/release}/tools/vykinfer/vykinfer
if [ ! -x "$vykinfer" ]; then
  echo "make-code-order: $vykinfer is missing; build it first" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'top block inv\n  port in a : bit\n  port out y : bit\n  op n Not (a) -> y\nend\n' >"$work/inv.vnl"
for shape in lanes fifos uart; do
  python3 bench/gen_netlist.py "$shape" 1 "$work/$shape.vnl"
done
for design in inv lanes fifos uart; do
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/$design.calls" \
    "$vykinfer" "$work/$design.vnl" -o "$work/$design.out.vnl" >/dev/null 2>&1
done
# The inverter's functions first, then what each next design adds, each
# group sorted by name so that a new order differs from the last one only
# where the runs differ. Code callgrind has no name for (bare addresses) is
# left out.
: >"$work/order"
for design in inv lanes fifos uart; do
  sed -n 's/^c\{0,1\}fn=([0-9]*) //p' "$work/$design.calls" | grep -v '^0x' | LC_ALL=C sort -u >"$work/$design.names"
  LC_ALL=C sort "$work/order" | LC_ALL=C comm -13 - "$work/$design.names" >>"$work/order"
done
cp "$work/order" tools/vykinfer/vykinfer.order
echo "make-code-order: $(wc -l <tools/vykinfer/vykinfer.order) functions"
