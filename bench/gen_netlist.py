#!/usr/bin/env python3
"""Writes a netlist of a given shape and size in the netlist text format.

Shapes (SIZE counts operators, except where noted):
  chain  an inverter chain fed by a constant
  deep   a hierarchy SIZE blocks deep, each block an inverter and an
         instance of the next one
  wide   SIZE instances of one small block, chained
  mix    a realistic mix: adders, multiplexers, registers, slices,
         concatenations, comparators and gates, in units of ten operators

Usage: gen_netlist.py SHAPE SIZE [OUT]   (standard output without OUT)
"""
import sys


def chain(size, out):
    out.write("top block chain\n  port out y : bit on s%d\n" % size)
    out.write('  op c Const["0"] -> s0\n')
    for i in range(1, size + 1):
        out.write("  op n%d Not (s%d) -> s%d\n" % (i, i - 1, i))
    out.write("end\n")


def deep(size, out):
    out.write("top block deep\n  port in a : bit\n  port out y : bit\n")
    out.write("  inst u b1 (a=a, y=y)\nend\n")
    for i in range(1, size + 1):
        out.write("block b%d\n  port in a : bit\n  port out y : bit\n" % i)
        if i < size:
            out.write("  op n Not (a) -> m\n  inst u b%d (a=m, y=y)\n" % (i + 1))
        else:
            out.write("  op n Not (a) -> y\n")
        out.write("end\n")


def wide(size, out):
    out.write("top block wide\n  port in a : unsigned(3 downto 0)\n")
    out.write("  port in b : unsigned(3 downto 0)\n")
    out.write("  port out y : unsigned(3 downto 0) on x%d\n" % size)
    out.write("  signal x0 : unsigned(3 downto 0)\n")
    out.write("  op first Buffer (a) -> x0\n")
    for i in range(1, size + 1):
        out.write("  inst u%d cell (a=x%d, b=b, y=x%d)\n" % (i, i - 1, i))
    out.write("end\n")
    out.write("block cell\n  port in a : unsigned(3 downto 0)\n")
    out.write("  port in b : unsigned(3 downto 0)\n")
    out.write("  port out y : unsigned(3 downto 0)\n")
    out.write("  op g AndN (a, b) -> t\n  op n Not (t) -> y\nend\n")


def mix(size, out):
    units = max(1, size // 10)
    out.write("top block mix\n")
    out.write("  port in clk : bit\n  port in rst : bit\n  port in sel : bit\n")
    out.write("  port in a : unsigned(7 downto 0)\n")
    out.write("  port out y : unsigned(7 downto 0) on x%d\n" % units)
    out.write("  port out z : bit on e%d\n" % units)
    out.write("  signal x0 : unsigned(7 downto 0)\n  signal e0 : bit\n")
    out.write("  op first Buffer (a) -> x0\n  op efirst Index[0] (a) -> e0\n")
    out.write('  op zero Const["0"] -> zero\n')
    for i in range(1, units + 1):
        p = i - 1
        out.write("  op add%d Plus2 (x%d, a) -> s%d\n" % (i, p, i))
        out.write("  op mux%d MuxCompact[selectors=1] (s%d, x%d, sel) -> m%d\n" % (i, i, p, i))
        out.write("  op hi%d Slice[7, 4] (m%d) -> h%d\n" % (i, i, i))
        out.write("  op lo%d Slice[3, 0] (m%d) -> l%d\n" % (i, i, i))
        out.write("  op and%d AndN (h%d, l%d) -> g%d\n" % (i, i, i, i))
        out.write("  op cat%d Aggregate (g%d, l%d) -> c%d\n" % (i, i, i, i))
        out.write("  op inv%d Not (c%d) -> v%d\n" % (i, i, i))
        out.write("  op reg%d Dffrs (D=v%d, Reset=rst, Set=zero, Clock=clk) -> x%d\n" % (i, i, i))
        out.write("  op eq%d Equal (x%d, s%d) -> q%d\n" % (i, i, i, i))
        out.write("  op xor%d XorN (q%d, e%d) -> e%d\n" % (i, i, p, i))
    out.write("end\n")


SHAPES = {"chain": chain, "deep": deep, "wide": wide, "mix": mix}


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in SHAPES:
        sys.stderr.write(__doc__)
        return 1
    size = int(argv[2])
    if len(argv) == 4:
        with open(argv[3], "w") as out:
            SHAPES[argv[1]](size, out)
    else:
        SHAPES[argv[1]](size, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
