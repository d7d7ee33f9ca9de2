#!/usr/bin/env python3
"""Writes a netlist of a given shape and size in the netlist text format.

Shapes (SIZE counts operators, except where noted):
  chain  an inverter chain fed by a constant
  deep   a hierarchy SIZE blocks deep, each block an inverter and an
         instance of the next one
  wide   SIZE instances of one small block, chained
  mix    a realistic mix: adders, multiplexers, registers, slices,
         concatenations, comparators and gates, in units of ten operators
  muxmix case statements, a priority chain through every unit, XOR trees
         and registers sharing one asynchronous reset, in units of about
         twenty operators
  case   one case statement of SIZE branches on a decoded selector
  regs   SIZE registers in a chain, all on one clock and one asynchronous
         reset (SIZE counts registers)
  defs   SIZE block definitions, each instantiated once (SIZE counts
         definitions)
  share  SIZE adders (rounded up to a power of two) under one balanced
         tree of 2-to-1 multiplexers, each level on its own select, all
         shared into one adder (SIZE counts adders)
  sharechain SIZE adders under a chain of 2-to-1 multiplexers, each on its
         own select, which resource sharing merges one link at a time
  sharealt SIZE adders under a chain of 2-to-1 multiplexers whose operands
         alternate between two inputs, each with its own constant
         (a + 0, b + 1, a + 2, b + 3, ...)
  sharealt8 the sharealt chain on 8-bit operators: the constants repeat
         every 256 adders, so equal adders feed several multiplexers
  sharesub SIZE links (x_i - z) + q under a chain of 2-to-1 multiplexers:
         the adders are shared first, then the subtractors behind the
         shared adder's operand multiplexer, one at a time
  aggchain SIZE one-input Aggregates in a chain, each reading the last,
         on one bit
  wideline one exclusive OR of SIZE distinct input bits: a netlist line
         of SIZE inputs
  copies one concatenation of SIZE copies of one input bit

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


def muxmix(size, out):
    units = max(1, size // 20)
    out.write("top block muxmix\n")
    out.write("  port in clk : bit\n  port in rst : bit\n")
    out.write("  port in k : array(2 downto 0)\n")
    out.write("  port in a : array(7 downto 0)\n  port in b : array(7 downto 0)\n")
    out.write("  port out y : array(7 downto 0) on m%d\n" % units)
    out.write("  port out z : bit on e%d\n" % units)
    out.write("  signal m0 : array(7 downto 0)\n  signal e0 : bit\n")
    out.write("  op first Buffer (a) -> m0\n  op efirst Index[0] (b) -> e0\n")
    out.write('  op zero Const["0"] -> zero\n')
    for v in range(8):
        out.write('  op k%d Const["%s"] -> kc%d\n' % (v, format(v, "03b"), v))
    for i in range(1, units + 1):
        p = i - 1
        # A case statement over k choosing among shared and fresh words.
        for v in range(8):
            out.write("  op eq%d_%d Equal (k, kc%d) -> sel%d_%d\n" % (i, v, v, i, v))
        words = ["m%d" % p, "a", "b", "r%d" % p if p else "a",
                 "m%d" % p, "b", "a", "x%d" % p if p else "b"]
        out.write("  op enc%d Encoder (%s, %s) -> c%d\n" % (
            i, ", ".join(words),
            ", ".join("sel%d=sel%d_%d" % (v, i, v) for v in range(8)), i))
        # A bit of the chain picks between the case result and the previous step.
        out.write("  op bit%d Index[%d] (c%d) -> t%d\n" % (i, i % 8, i, i))
        out.write("  op mux%d MuxCompact[selectors=1] (c%d, m%d, t%d) -> m%d\n" % (i, i, p, i, i))
        # An XOR tree of slices mixed with a constant.
        out.write("  op lo%d Slice[3, 0] (m%d) -> lo%d\n" % (i, i, i))
        out.write("  op hi%d Slice[7, 4] (m%d) -> hi%d\n" % (i, i, i))
        out.write("  op xw%d XorN (lo%d, hi%d) -> xw%d\n" % (i, i, i, i))
        out.write("  op cat%d Aggregate (xw%d, lo%d) -> x%d\n" % (i, i, i, i))
        out.write("  op xb%d Xor1 (x%d) -> xb%d\n" % (i, i, i))
        out.write("  op xe%d XorN (xb%d, e%d, t%d) -> e%d\n" % (i, i, p, i, i))
        # A register on the shared asynchronous reset.
        out.write("  op reg%d Dffrs (D=x%d, Reset=rst, Set=zero, Clock=clk) -> r%d\n" % (i, i, i))
    out.write("end\n")


def case(size, out):
    bits = max(1, (size - 1).bit_length())
    out.write("top block widecase\n")
    out.write("  port in k : array(%d downto 0)\n" % (bits - 1))
    out.write("  port in a : array(7 downto 0)\n  port in b : array(7 downto 0)\n")
    out.write("  port out y : array(7 downto 0) on y\n")
    sels = []
    words = []
    for v in range(size):
        out.write('  op k%d Const["%s"] -> kc%d\n' % (v, format(v, "0%db" % bits), v))
        out.write("  op eq%d Equal (k, kc%d) -> sel%d\n" % (v, v, v))
        sels.append("sel%d=sel%d" % (v, v))
        words.append("a" if v % 3 else "b")
    out.write("  op enc Encoder (%s, %s) -> y\n" % (", ".join(words), ", ".join(sels)))
    out.write("end\n")


def regs(size, out):
    out.write("top block regs\n")
    out.write("  port in clk : bit\n  port in rst : bit\n  port in d : bit\n")
    out.write("  port out y : bit on q%d\n" % size)
    out.write("  signal q0 : bit\n  op first Buffer (d) -> q0\n")
    out.write('  op zero Const["0"] -> zero\n')
    # Every other stage inverts, so that no two registers compute the same.
    for i in range(1, size + 1):
        p = i - 1
        if i % 2:
            out.write("  op inv%d Not (q%d) -> n%d\n" % (i, p, i))
            p = "n%d" % i
        else:
            p = "q%d" % p
        out.write("  op reg%d Dffrs (D=%s, Reset=rst, Set=zero, Clock=clk) -> q%d\n" % (i, p, i))
    out.write("end\n")


def defs(size, out):
    out.write("top block defs\n  port in a : bit\n  port out y : bit on x%d\n" % size)
    out.write("  signal x0 : bit\n  op first Buffer (a) -> x0\n")
    for i in range(1, size + 1):
        out.write("  inst u%d cell%d (a=x%d, y=x%d)\n" % (i, i, i - 1, i))
    out.write("end\n")
    for i in range(1, size + 1):
        out.write("block cell%d\n  port in a : bit\n  port out y : bit\n" % i)
        out.write("  op n Not (a) -> y\nend\n")


def share(size, out):
    levels = max(1, (size - 1).bit_length())
    adders = 1 << levels
    out.write("top block share\n  port in q : unsigned(7 downto 0)\n")
    for i in range(adders):
        out.write("  port in p%d : unsigned(7 downto 0)\n" % i)
    for l in range(levels):
        out.write("  port in k%d : bit\n" % l)
    out.write("  port out y : unsigned(7 downto 0) on w%d_0\n" % levels)
    for i in range(adders):
        out.write("  op add%d Plus2 (p%d, q) -> w0_%d\n" % (i, i, i))
    for l in range(1, levels + 1):
        for j in range(adders >> l):
            out.write("  op mux%d_%d MuxCompact[selectors=1] (w%d_%d, w%d_%d, k%d) -> w%d_%d\n"
                      % (l, j, l - 1, 2 * j, l - 1, 2 * j + 1, l - 1, l, j))
    out.write("end\n")


def sharechain(size, out):
    adders = max(2, size)
    out.write("top block sharechain\n  port in q : unsigned(7 downto 0)\n")
    for i in range(adders):
        out.write("  port in p%d : unsigned(7 downto 0)\n" % i)
    for i in range(1, adders):
        out.write("  port in k%d : bit\n" % i)
    out.write("  port out y : unsigned(7 downto 0) on m%d\n" % (adders - 1))
    for i in range(adders):
        out.write("  op add%d Plus2 (p%d, q) -> w%d\n" % (i, i, i))
    out.write("  op first Buffer (w0) -> m0\n")
    for i in range(1, adders):
        out.write("  op mux%d MuxCompact[selectors=1] (m%d, w%d, k%d) -> m%d\n" % (i, i - 1, i, i, i))
    out.write("end\n")


def sharealt(size, out):
    adders = max(2, size)
    width = max(8, adders.bit_length())
    bus = "unsigned(%d downto 0)" % (width - 1)
    out.write("top block sharealt\n  port in a : %s\n  port in b : %s\n" % (bus, bus))
    for i in range(1, adders):
        out.write("  port in k%d : bit\n" % i)
    out.write("  port out y : %s on m%d\n" % (bus, adders - 1))
    for i in range(adders):
        out.write('  op c%d Const["%s"] -> c%d\n' % (i, format(i, "0%db" % width), i))
        out.write("  op add%d Plus2 (%s, c%d) -> w%d\n" % (i, "b" if i % 2 else "a", i, i))
    out.write("  op first Buffer (w0) -> m0\n")
    for i in range(1, adders):
        out.write("  op mux%d MuxCompact[selectors=1] (m%d, w%d, k%d) -> m%d\n" % (i, i - 1, i, i, i))
    out.write("end\n")


def sharealt8(size, out):
    adders = max(2, size)
    bus = "unsigned(7 downto 0)"
    out.write("top block sharealt8\n  port in a : %s\n  port in b : %s\n" % (bus, bus))
    for i in range(1, adders):
        out.write("  port in k%d : bit\n" % i)
    out.write("  port out y : %s on m%d\n" % (bus, adders - 1))
    for i in range(adders):
        out.write('  op c%d Const["%s"] -> c%d\n' % (i, format(i % 256, "08b"), i))
        out.write("  op add%d Plus2 (%s, c%d) -> w%d\n" % (i, "b" if i % 2 else "a", i, i))
    out.write("  op first Buffer (w0) -> m0\n")
    for i in range(1, adders):
        out.write("  op mux%d MuxCompact[selectors=1] (m%d, w%d, k%d) -> m%d\n" % (i, i - 1, i, i, i))
    out.write("end\n")


def sharesub(size, out):
    links = max(2, size)
    bus = "unsigned(7 downto 0)"
    out.write("top block sharesub\n  port in z : %s\n  port in q : %s\n" % (bus, bus))
    for i in range(links):
        out.write("  port in x%d : %s\n" % (i, bus))
    for i in range(1, links):
        out.write("  port in k%d : bit\n" % i)
    out.write("  port out y : %s on m%d\n" % (bus, links - 1))
    for i in range(links):
        out.write("  op sub%d Minus2 (x%d, z) -> d%d\n" % (i, i, i))
        out.write("  op add%d Plus2 (d%d, q) -> w%d\n" % (i, i, i))
    out.write("  op first Buffer (w0) -> m0\n")
    for i in range(1, links):
        out.write("  op mux%d MuxCompact[selectors=1] (m%d, w%d, k%d) -> m%d\n" % (i, i - 1, i, i, i))
    out.write("end\n")


def aggchain(size, out):
    out.write("top block aggchain\n  port in a : bit\n  port out y : bit on x%d\n" % size)
    out.write("  op first Buffer (a) -> x0\n")
    for i in range(1, size + 1):
        out.write("  op g%d Aggregate (x%d) -> x%d\n" % (i, i - 1, i))
    out.write("end\n")


def wideline(size, out):
    out.write("top block wideline\n")
    for i in range(size):
        out.write("  port in a%d : bit\n" % i)
    out.write("  port out y : bit on y\n")
    out.write("  op x XorN (%s) -> y\n" % ", ".join("a%d" % i for i in range(size)))
    out.write("end\n")


def copies(size, out):
    out.write("top block copies\n  port in a : bit\n")
    out.write("  port out y : unsigned(%d downto 0) on y\n" % (size - 1))
    out.write("  op x Aggregate (%s) -> y\n" % ", ".join(["a"] * size))
    out.write("end\n")


SHAPES = {"chain": chain, "deep": deep, "wide": wide, "mix": mix,
          "muxmix": muxmix, "case": case, "regs": regs, "defs": defs,
          "share": share, "sharechain": sharechain, "sharealt": sharealt,
          "sharealt8": sharealt8, "sharesub": sharesub, "aggchain": aggchain, "wideline": wideline,
          "copies": copies}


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
