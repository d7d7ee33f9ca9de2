#!/usr/bin/env python3
"""Writes a netlist of a given shape and size in the netlist text format.

Shapes (SIZE counts operators, except where noted):
  chain  an inverter chain fed by a constant
  deep   a hierarchy SIZE blocks deep, each block an inverter and an
         instance of the next one
  wide   SIZE instances of one small block, chained
  fanout SIZE instances of a 4-bit adder block, every one reading the
         top's inputs a and b, each sum an output of the top: two nets
         read by every instance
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
  sharealtbus the sharealt chain with every multiplexer's select one bit
         of a single select port
  sharesub SIZE links (x_i - z) + q under a chain of 2-to-1 multiplexers:
         the adders are shared first, then the subtractors behind the
         shared adder's operand multiplexer, one at a time
  aggchain SIZE one-input Aggregates in a chain, each reading the last,
         on one bit
  wideline one exclusive OR of SIZE distinct input bits: a netlist line
         of SIZE inputs
  copies one concatenation of SIZE copies of one input bit
  lanes  a 256x32 memory written under four byte write enables, one lane
         write each, read through an output register (SIZE counts
         memories)
  fifos  two 16x32 FIFOs: the store, push and pop pointers, a fill counter,
         full and empty compares (SIZE counts pairs)
  uart   a UART: bus registers, baud counters, transmit and receive state
         machines, shift registers, compares and multiplexers (SIZE counts
         UARTs)
  soc    a flattened system-on-chip's bus: a processor's program counter
         and address registers, its address decoded by compares into the
         byte-lane write enables of a 256x32 RAM (below the RAM's end, not
         the word a flash controller is reading: one bus compared with
         another), the selects of a flash controller and of three
         peripheral registers on the same bus, and the read data chosen
         among them (SIZE counts systems, 85 operators each)
  cache  two tag memories of a data cache as a front end converts blocking
         writes: SIZE registers of 21 bits each, every register's next
         value a priority encoder over 256 write slots selected by compares
         of each slot's index with the register's number, read through a
         priority encoder of compares with constants; both copies written
         into the top block (the flattened form)
  cachehier the cache shape with the tag memory one block definition,
         instantiated twice (the hierarchical form)
  regmem a memory of SIZE 16-bit words kept as registers (ram_extract =
         "no"): one clocked write, two reads of a SIZE-way choice each

Usage: gen_netlist.py [--verilog] SHAPE SIZE [OUT]   (standard output without OUT)

--verilog writes the shape as a Verilog module instead, for a synthesis tool
that cannot read the netlist text (cache, lanes, fifos and uart).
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


def fanout(size, out):
    fanout_body("top block fanout", size, out)


def fanout_body(header, size, out):
    out.write("%s\n  port in a : unsigned(3 downto 0)\n" % header)
    out.write("  port in b : unsigned(3 downto 0)\n")
    for i in range(1, size + 1):
        out.write("  port out s%d : unsigned(3 downto 0)\n" % i)
    for i in range(1, size + 1):
        out.write("  inst u%d add4 (a=a, b=b, s=s%d)\n" % (i, i))
    out.write("end\n")
    out.write("block add4\n  port in a : unsigned(3 downto 0)\n")
    out.write("  port in b : unsigned(3 downto 0)\n")
    out.write("  port out s : unsigned(3 downto 0)\n")
    out.write("  op sum Plus2 (a, b) -> s\nend\n")


# The fanout body in a block kept below the top, instantiated twice: once
# its SIZE equal adders merge, one net inside the block is read by SIZE of
# the block's own ports, each one a port of both instances.
def fanouthier(size, out):
    out.write("top block fanouthier\n  port in a : unsigned(3 downto 0)\n")
    out.write("  port in b : unsigned(3 downto 0)\n")
    for c in ("x", "y"):
        for i in range(1, size + 1):
            out.write("  port out %s%d : unsigned(3 downto 0)\n" % (c, i))
    for c in ("x", "y"):
        out.write("  inst u%s fans (a=a, b=b, %s)\n" % (c, ", ".join("s%d=%s%d" % (i, c, i) for i in range(1, size + 1))))
    out.write("end\n")
    fanout_body("block fans", size, out)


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


def sharealtbus(size, out):
    adders = max(2, size)
    width = max(8, adders.bit_length())
    bus = "unsigned(%d downto 0)" % (width - 1)
    out.write("top block sharealtbus\n  port in a : %s\n  port in b : %s\n" % (bus, bus))
    out.write("  port in k : unsigned(%d downto 0)\n" % (adders - 2))
    out.write("  port out y : %s on m%d\n" % (bus, adders - 1))
    for i in range(adders):
        out.write('  op c%d Const["%s"] -> c%d\n' % (i, format(i, "0%db" % width), i))
        out.write("  op add%d Plus2 (%s, c%d) -> w%d\n" % (i, "b" if i % 2 else "a", i, i))
    out.write("  op first Buffer (w0) -> m0\n")
    for i in range(1, adders):
        out.write("  op s%d Slice[%d, %d] (k) -> k%d\n" % (i, i - 1, i - 1, i))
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


# The three shapes below stand for small designs as a Verilog front end
# converts them: a few hundred operators, where the cost that does not grow
# with the design (start-up, tables, per-step setup) counts most. SIZE
# counts copies of the design, each on ports of its own.
class Block:
    """One block's lines, with names made unique by a prefix per copy."""

    def __init__(self, out, prefix):
        self.out = out
        self.prefix = prefix
        self.count = 0

    def name(self, base):
        return "%s%s" % (self.prefix, base)

    def line(self, text):
        self.out.write("  %s\n" % text)

    def op(self, kind, inputs, result=None):
        self.count += 1
        result = result or self.name("t%d" % self.count)
        self.line("op %s %s (%s) -> %s" % (self.name("n%d" % self.count), kind, inputs, result))
        return result

    def const(self, bits):
        return self.op('Const["%s"]' % bits, "")

    def mux(self, when_off, when_on, select, result=None):
        return self.op("MuxCompact[selectors=1]", "%s, %s, %s" % (when_off, when_on, select), result)

    def reg(self, d, q, reset="zero", clock="clk"):
        self.op("Dffrs", "D=%s, Reset=%s, Set=zero, Clock=%s" % (d, reset, clock), q)

    # "if (cond)" as a front end writes it: cond ? '1' : '0'.
    def flag(self, cond):
        return self.mux("zero", "one", cond)


def lanes_copy(out, p):
    b = Block(out, p)
    mem = b.name("mem")
    b.line("signal %s : array(0 to 255) of array(31 downto 0) multidriven "
           '{FULL_RANGE="[0:255][31:0]", ORIG_DEPTH=256}' % mem)
    b.line("signal %s : array(31 downto 0)" % b.name("rdata"))
    # mem[addr][8k+7:8k] <= wdata[8k+7:8k] under wen[k]: the lane's address
    # is the word address followed by the lane number.
    for k in range(4):
        lane = b.const(format(k, "02b"))
        address = b.op("Aggregate[type=unsigned(9 downto 0)]", "%s, %s" % (b.name("addr"), lane))
        enable = b.flag(b.op("Index[%d]" % (3 - k), b.name("wen")))
        data = b.op("Slice[%d, %d]" % (31 - 8 * k, 24 - 8 * k), b.name("wdata"))
        b.op("ClockedMemoryWrite", "address=%s, enable=%s, data=%s, clock=clk" % (address, enable, data), mem)
    # rdata <= mem[addr]: a read through the output register.
    word = b.op("MemoryRead", "memory=%s, address=%s, enable=one" % (mem, b.name("addr")))
    b.reg(word, b.name("rdata"))


def lanes(size, out):
    copies = max(1, size)
    out.write("top block lanes\n  port in clk : bit\n")
    for c in range(copies):
        p = "m%d_" % c
        out.write("  port in %swen : array(3 downto 0)\n" % p)
        out.write("  port in %saddr : unsigned(7 downto 0)\n" % p)
        out.write("  port in %swdata : array(31 downto 0)\n" % p)
        out.write("  port out %srdata : array(31 downto 0) on %srdata\n" % (p, p))
    out.write('  op one Const["1"] -> one\n  op zero Const["0"] -> zero\n')
    for c in range(copies):
        lanes_copy(out, "m%d_" % c)
    out.write("end\n")


# One 16x32 FIFO: the store, push and pop pointers, a fill counter and its
# full and empty compares; a push when full and a pop when empty are
# ignored, and a synchronous reset empties it.
def fifo_copy(out, p):
    b = Block(out, p)
    n = b.name
    mem = n("store")
    b.line("signal %s : array(0 to 15) of array(31 downto 0) "
           '{FULL_RANGE="[0:15][31:0]", ORIG_DEPTH=16}' % mem)
    for reg, width in (("wptr", 4), ("rptr", 4), ("fill", 5)):
        b.line("signal %s : unsigned(%d downto 0)" % (n(reg), width - 1))
    zero4, one4 = b.const("0000"), b.const("0001")
    zero5, one5, full5 = b.const("00000"), b.const("00001"), b.const("10000")
    full = b.op("Equal", "%s, %s" % (n("fill"), full5), n("full"))
    empty = b.op("Equal", "%s, %s" % (n("fill"), zero5), n("empty"))
    push = b.op("AndN", "%s, %s" % (n("push"), b.op("Not", full)))
    pop = b.op("AndN", "%s, %s" % (n("pop"), b.op("Not", empty)))
    b.op("ClockedMemoryWrite", "address=%s, enable=%s, data=%s, clock=clk"
         % (n("wptr"), b.flag(push), n("din")), mem)
    b.op("MemoryRead", "memory=%s, address=%s, enable=one" % (mem, n("rptr")), n("dout"))
    for reg, step in (("wptr", push), ("rptr", pop)):
        advanced = b.mux(n(reg), b.op("Plus2", "%s, %s" % (n(reg), one4)), step)
        b.reg(b.mux(advanced, zero4, n("reset")), n(reg))
    up = b.op("AndN", "%s, %s" % (push, b.op("Not", pop)))
    down = b.op("AndN", "%s, %s" % (pop, b.op("Not", push)))
    counted = b.mux(n("fill"), b.op("Plus2", "%s, %s" % (n("fill"), one5)), up)
    counted = b.mux(counted, b.op("Minus2", "%s, %s" % (n("fill"), one5)), down)
    b.reg(b.mux(counted, zero5, n("reset")), n("fill"))


def fifos(size, out):
    copies = 2 * max(1, size)
    out.write("top block fifos\n  port in clk : bit\n")
    for c in range(copies):
        p = "f%d_" % c
        for name, kind in (("reset", "in"), ("push", "in"), ("pop", "in")):
            out.write("  port %s %s%s : bit\n" % (kind, p, name))
        out.write("  port in %sdin : array(31 downto 0)\n" % p)
        out.write("  port out %sdout : array(31 downto 0)\n" % p)
        out.write("  port out %sfull : bit\n  port out %sempty : bit\n" % (p, p))
    out.write('  op one Const["1"] -> one\n  op zero Const["0"] -> zero\n')
    for c in range(copies):
        fifo_copy(out, "f%d_" % c)
    out.write("end\n")


# The states of a UART side, as the front end numbers them.
UART_STATES = ("idle", "start", "data", "parity", "stop", "stop2")


# A state machine as a front end converts a case statement on the state:
# each state's next state is built apart, then one chain of multiplexers
# picks among them by the state's compares. NEXTS maps every state but the
# last to its next state; the last is the chain's default.
def uart_machine(b, state, codes, nexts):
    compares = {s: b.op("Equal", "%s, %s" % (state, codes[s])) for s in UART_STATES}
    chosen = nexts[UART_STATES[-1]]
    for s in reversed(UART_STATES[:-1]):
        chosen = b.mux(chosen, nexts[s], compares[s])
    b.reg(chosen, state, reset=b.name("rst"))
    return compares


# A baud counter: loaded with START while idle, with RELOAD at every tick
# and counted down otherwise; it ticks at zero.
def uart_baud(b, counter, idle, start_value, reload):
    zero16, one16 = b.const("0" * 16), b.const("0" * 15 + "1")
    tick = b.op("Equal", "%s, %s" % (counter, zero16))
    counted = b.mux(b.op("Minus2", "%s, %s" % (counter, one16)), reload, tick)
    b.reg(b.mux(counted, start_value, idle), counter, reset=b.name("rst"))
    return tick


# A bit counter cleared outside the data bits and counted at every tick in
# them; it says when the last data bit of the set length is on the line.
def uart_bits(b, counter, in_data, tick, length):
    counted = b.mux(counter, b.op("Plus2", "%s, %s" % (counter, b.const("001"))), tick)
    b.reg(b.mux(b.const("000"), counted, in_data), counter, reset=b.name("rst"))
    return b.op("Equal", "%s, %s" % (counter, b.op("Minus2", "%s, %s" % (b.const("111"), length))))


# The next states shared by both sides past the start bit: after the last
# data bit the parity bit when enabled, then one or two stop bits.
def uart_frame_nexts(b, codes, tick, last, parity_on, two_stops):
    c = codes
    after_data = b.mux(c["stop"], c["parity"], parity_on)
    return {
        "data": b.mux(c["data"], after_data, b.op("AndN", "%s, %s" % (tick, last))),
        "parity": b.mux(c["parity"], c["stop"], tick),
        "stop": b.mux(c["stop"], b.mux(c["idle"], c["stop2"], two_stops), tick),
        "stop2": b.mux(c["stop2"], c["idle"], tick),
    }


def uart_copy(out, p):
    b = Block(out, p)
    n = b.name
    for reg, width in (("div", 16), ("setup", 8), ("tx_cnt", 16), ("rx_cnt", 16), ("tx_shift", 8),
                       ("rx_shift", 8), ("rx_data", 8), ("tx_state", 3), ("rx_state", 3), ("tx_bits", 3),
                       ("rx_bits", 3), ("rx_low", 8)):
        b.line("signal %s : unsigned(%d downto 0)" % (n(reg), width - 1))
    for reg in ("rx_s1", "rx_s2", "rx_s3", "rx_valid", "rx_ferr", "rx_perr", "rx_par", "tx_par", "tx_q"):
        b.line("signal %s : bit" % n(reg))
    # The bus: address 0 the divisor, 1 the transmitter, 2 the received
    # byte and status, 3 the setup (data length, parity, stop bits).
    at = [b.op("Equal", "%s, %s" % (n("addr"), b.const(format(k, "02b")))) for k in range(4)]
    write = [b.op("AndN", "%s, %s" % (n("wr"), at[k])) for k in range(4)]
    read_rx = b.op("AndN", "%s, %s" % (n("rd"), at[2]))
    b.reg(b.mux(n("div"), n("wdata"), write[0]), n("div"), reset=n("rst"))
    b.reg(b.mux(n("setup"), b.op("Slice[7, 0]", n("wdata")), write[3]), n("setup"), reset=n("rst"))
    length = b.op("Slice[1, 0]", n("setup"))
    parity_on = b.op("Index[2]", n("setup"))
    parity_odd = b.op("Index[3]", n("setup"))
    two_stops = b.op("Index[4]", n("setup"))
    # A divisor below 16 is raised to 16, the fastest the receiver samples.
    sixteen = b.const("0000000000010000")
    reload = b.mux(n("div"), sixteen, b.op("Sup", "%s, %s" % (sixteen, n("div"))))
    half = b.op("Aggregate[type=unsigned(15 downto 0)]", "zero, %s" % b.op("Slice[15, 1]", reload))

    # Transmitter.
    c = {s: b.const(format(k, "03b")) for k, s in enumerate(UART_STATES)}
    tx_idle_now = b.op("Equal", "%s, %s" % (n("tx_state"), c["idle"]))
    tx_in_data = b.op("Equal", "%s, %s" % (n("tx_state"), c["data"]))
    go = b.op("AndN", "%s, %s" % (write[1], tx_idle_now))
    tick = uart_baud(b, n("tx_cnt"), tx_idle_now, reload, reload)
    last = uart_bits(b, n("tx_bits"), tx_in_data, tick, length)
    nexts = uart_frame_nexts(b, c, tick, last, parity_on, two_stops)
    nexts["idle"] = b.mux(c["idle"], c["start"], go)
    nexts["start"] = b.mux(c["start"], c["data"], tick)
    tx = uart_machine(b, n("tx_state"), c, nexts)
    data_tick = b.op("AndN", "%s, %s" % (tx["data"], tick))
    shifted = b.op("Aggregate[type=unsigned(7 downto 0)]", "one, %s" % b.op("Slice[7, 1]", n("tx_shift")))
    shift = b.mux(n("tx_shift"), shifted, data_tick)
    b.reg(b.mux(shift, b.op("Slice[7, 0]", n("wdata")), go), n("tx_shift"))
    out_bit = b.op("Index[0]", n("tx_shift"))
    parity = b.mux(b.mux(n("tx_par"), b.op("XorN", "%s, %s" % (n("tx_par"), out_bit)), data_tick),
                   parity_odd, go)
    b.reg(parity, n("tx_par"))
    line = b.mux("one", out_bit, tx["data"])
    line = b.mux(line, n("tx_par"), tx["parity"])
    line = b.mux(line, "zero", tx["start"])
    b.op("Dffrs", "D=%s, Reset=zero, Set=%s, Clock=clk" % (line, n("rst")), n("tx_q"))
    b.op("Not", tx["idle"], n("tx_busy"))

    # Receiver: the line through two synchronising registers and a third,
    # sampled as the majority of the last three.
    for src, dst in (("rx", "rx_s1"), ("rx_s1", "rx_s2"), ("rx_s2", "rx_s3")):
        b.op("Dffrs", "D=%s, Reset=zero, Set=%s, Clock=clk" % (n(src), n("rst")), n(dst))
    pairs = [b.op("AndN", "%s, %s" % (n(x), n(y))) for x, y in
             (("rx_s1", "rx_s2"), ("rx_s2", "rx_s3"), ("rx_s1", "rx_s3"))]
    sample = b.op("OrN", ", ".join(pairs))
    low = b.op("Not", sample)
    c = {s: b.const(format(k, "03b")) for k, s in enumerate(UART_STATES)}
    rx_idle_now = b.op("Equal", "%s, %s" % (n("rx_state"), c["idle"]))
    rx_in_data = b.op("Equal", "%s, %s" % (n("rx_state"), c["data"]))
    tick = uart_baud(b, n("rx_cnt"), rx_idle_now, half, reload)
    last = uart_bits(b, n("rx_bits"), rx_in_data, tick, length)
    nexts = uart_frame_nexts(b, c, tick, last, parity_on, two_stops)
    nexts["idle"] = b.mux(c["idle"], c["start"], low)
    nexts["start"] = b.mux(c["start"], b.mux(c["idle"], c["data"], low), tick)
    rx = uart_machine(b, n("rx_state"), c, nexts)
    data_tick = b.op("AndN", "%s, %s" % (rx["data"], tick))
    shifted = b.op("Aggregate[type=unsigned(7 downto 0)]", "%s, %s" % (sample, b.op("Slice[7, 1]", n("rx_shift"))))
    b.reg(b.mux(n("rx_shift"), shifted, data_tick), n("rx_shift"))
    parity = b.mux(b.mux(n("rx_par"), b.op("XorN", "%s, %s" % (n("rx_par"), sample)), data_tick),
                   parity_odd, rx["idle"])
    b.reg(parity, n("rx_par"))
    checked = b.op("AndN", "%s, %s" % (rx["parity"], tick))
    wrong = b.op("AndN", "%s, %s" % (checked, b.op("XorN", "%s, %s" % (n("rx_par"), sample))))
    done = b.op("AndN", "%s, %s" % (rx["stop"], tick))
    good = b.op("AndN", "%s, %s" % (done, sample))
    bad = b.op("AndN", "%s, %s" % (done, low))
    b.reg(b.mux(n("rx_data"), n("rx_shift"), good), n("rx_data"))
    for flag, set_when in (("rx_valid", good), ("rx_ferr", bad), ("rx_perr", wrong)):
        b.reg(b.mux(b.mux(n(flag), "zero", read_rx), "one", set_when), n(flag), reset=n("rst"))
    # A break: the line low for 255 samples; the count saturates.
    full = b.op("Equal", "%s, %s" % (n("rx_low"), b.const("11111111")))
    counted = b.mux(b.op("Plus2", "%s, %s" % (n("rx_low"), b.const("00000001"))), n("rx_low"), full)
    b.reg(b.mux(b.const("00000000"), counted, low), n("rx_low"), reset=n("rst"))

    # The read side: the register the address picks, status in the top bits.
    status = b.op("Aggregate[type=unsigned(15 downto 0)]", "%s, %s, %s, %s, %s, %s" % (
        n("rx_valid"), n("rx_ferr"), n("rx_perr"), full, b.const("0000"), n("rx_data")))
    rdata = b.mux(b.op("Aggregate[type=unsigned(15 downto 0)]", "%s, %s" % (b.const("00000000"), n("setup"))),
                  status, at[2])
    rdata = b.mux(rdata, b.op("Aggregate[type=unsigned(15 downto 0)]", "%s, %s, %s" % (
        b.const("0000000"), n("tx_busy"), n("tx_shift"))), at[1])
    b.mux(rdata, n("div"), at[0], n("rdata"))


def uart(size, out):
    copies = max(1, size)
    out.write("top block uart\n  port in clk : bit\n")
    for c in range(copies):
        p = "u%d_" % c
        for name in ("rst", "rx", "wr", "rd"):
            out.write("  port in %s%s : bit\n" % (p, name))
        out.write("  port in %saddr : unsigned(1 downto 0)\n" % p)
        out.write("  port in %swdata : unsigned(15 downto 0)\n" % p)
        out.write("  port out %srdata : unsigned(15 downto 0)\n" % p)
        out.write("  port out %stx : bit on %stx_q\n  port out %stx_busy : bit\n" % (p, p, p))
    out.write('  op one Const["1"] -> one\n  op zero Const["0"] -> zero\n')
    for c in range(copies):
        uart_copy(out, "u%d_" % c)
    out.write("end\n")


# One system-on-chip as a flattened design has its bus: every select and
# write enable is logic on the registered address, so the memory rules ask
# whether each byte lane can ever be written through the whole decode.
def soc_copy(out, p):
    b = Block(out, p)
    n = b.name
    ram = n("ram")
    b.line("signal %s : array(0 to 255) of array(31 downto 0) multidriven "
           '{FULL_RANGE="[0:255][31:0]", ORIG_DEPTH=256}' % ram)
    for reg, width in (("pc", 32), ("addr", 32), ("flash_addr", 24)):
        b.line("signal %s : unsigned(%d downto 0)" % (n(reg), width - 1))
    for reg, width in (("wstrb", 4), ("wdata", 32), ("div", 32), ("gpio", 32), ("timer", 32),
                       ("rdata", 32)):
        b.line("signal %s : array(%d downto 0)" % (n(reg), width - 1))
    b.line("signal %s : bit" % n("valid"))
    zero32 = b.const("0" * 32)

    # A register with a synchronous reset to 0, as the processor's are.
    def cleared(d, q, zeros=zero32):
        b.reg(b.mux(d, zeros, n("rst")), q)

    # The processor's side: the program counter steps by 4 or jumps; the
    # bus carries the program counter or a load/store address.
    four = b.const(format(4, "032b"))
    stepped = b.op("Plus2", "%s, %s" % (n("pc"), four))
    cleared(b.mux(stepped, n("target"), n("jump")), n("pc"))
    cleared(b.mux(n("pc"), n("ea"), n("is_mem")), n("addr"))
    cleared(b.op("OrN", "%s, %s" % (n("fetch"), n("is_mem"))), n("valid"), "zero")
    zero4 = b.const("0000")
    cleared(b.mux(zero4, n("strb"), n("is_store")), n("wstrb"), zero4)
    b.reg(n("store_data"), n("wdata"))
    # The decode: "addr < 4 * WORDS" for the RAM, "addr[31:24] > 1" for
    # the flash, "addr[31:24] == 2" for the peripherals, each peripheral
    # at its word; a RAM write waits while the flash controller reads the
    # same word ("addr[23:0] == flash_addr").
    below = b.op("Sup", "%s, %s" % (b.const(format(4 * 256, "032b")), n("addr")))
    page = b.op("Slice[31, 24]", n("addr"))
    low = b.op("Slice[23, 0]", n("addr"))
    flash = b.op("Sup", "%s, %s" % (page, b.const(format(1, "08b"))))
    periph = b.op("Equal", "%s, %s" % (page, b.const(format(2, "08b"))))
    busy = b.op("Equal", "%s, %s" % (low, n("flash_addr")))
    ram_sel = b.op("AndN", "%s, %s" % (n("valid"), below))
    ram_write = b.op("AndN", "%s, %s" % (ram_sel, b.op("Not", busy)))
    wen = b.mux(zero4, n("wstrb"), ram_write)
    # Each lane's address is the word address followed by the lane number.
    word = b.op("Slice[9, 2]", n("addr"))
    for k in range(4):
        lane = b.op("Aggregate[type=unsigned(9 downto 0)]", "%s, %s" % (word, b.const(format(k, "02b"))))
        enable = b.flag(b.op("Index[%d]" % (3 - k), wen))
        data = b.op("Slice[%d, %d]" % (31 - 8 * k, 24 - 8 * k), n("wdata"))
        b.op("ClockedMemoryWrite", "address=%s, enable=%s, data=%s, clock=clk" % (lane, enable, data), ram)
    ram_word = b.op("MemoryRead", "memory=%s, address=%s, enable=one" % (ram, word))
    # The flash controller takes the word address of every access in its
    # range; the peripherals' registers are written whole when selected.
    cleared(b.mux(n("flash_addr"), low, b.op("AndN", "%s, %s" % (n("valid"), flash))), n("flash_addr"),
            b.const("0" * 24))
    written = b.op("AndN", "%s, %s, %s" % (n("valid"), periph, b.op("Or1", n("wstrb"))))
    at = {}
    for reg, offset in (("div", 4), ("gpio", 8), ("timer", 12)):
        at[reg] = b.op("Equal", "%s, %s" % (low, b.const(format(offset, "024b"))))
        load = b.op("AndN", "%s, %s" % (written, at[reg]))
        cleared(b.mux(n(reg), n("wdata"), load), n(reg))
    # The read data: the RAM's word, or the peripheral register addressed.
    chosen = b.mux(b.mux(n("timer"), n("gpio"), at["gpio"]), n("div"), at["div"])
    b.reg(b.mux(chosen, ram_word, ram_sel), n("rdata"))


def soc(size, out):
    copies = max(1, size)
    out.write("top block soc\n  port in clk : bit\n")
    for c in range(copies):
        p = "s%d_" % c
        for name in ("rst", "jump", "is_mem", "fetch", "is_store"):
            out.write("  port in %s%s : bit\n" % (p, name))
        out.write("  port in %starget : unsigned(31 downto 0)\n  port in %sea : unsigned(31 downto 0)\n" % (p, p))
        out.write("  port in %sstrb : array(3 downto 0)\n  port in %sstore_data : array(31 downto 0)\n" % (p, p))
        out.write("  port out %sread_data : array(31 downto 0) on %srdata\n" % (p, p))
        out.write("  port out %spins : array(31 downto 0) on %sgpio\n" % (p, p))
    out.write('  op one Const["1"] -> one\n  op zero Const["0"] -> zero\n')
    for c in range(copies):
        soc_copy(out, "s%d_" % c)
    out.write("end\n")


# The tag memory's shape: registers of TAG_WIDTH bits, each written from
# CACHE_SLOTS write slots in order (a blocking assignment in a loop: the
# last slot whose index names the register wins), the slots' indices and
# data overlapping slices of two input ports so that every slot differs.
TAG_WIDTH = 21
CACHE_SLOTS = 256


def tagmem_index_bits(size):
    return max(8, (size - 1).bit_length())


# The bounds (high, low) of slot j's index and data in the widx and wdata
# ports: overlapping slices, so that every slot differs.
def tagmem_slot_index(size, j):
    return j + tagmem_index_bits(size) - 1, j


def tagmem_slot_data(j):
    return j + TAG_WIDTH - 1, j


# The tag memory's ports: (direction, name, width), width None for a bit.
def tagmem_port_widths(size, p=""):
    bits = tagmem_index_bits(size)
    return [("in", p + "clk", None), ("in", p + "rst", None),
            ("in", p + "widx", CACHE_SLOTS + bits - 1),
            ("in", p + "wdata", CACHE_SLOTS + TAG_WIDTH - 1),
            ("in", p + "raddr", bits),
            ("out", p + "rdata", TAG_WIDTH)]


def tagmem_ports(size, p=""):
    return [(kind, name, "bit" if width is None else "unsigned(%d downto 0)" % (width - 1))
            for kind, name, width in tagmem_port_widths(size, p)]


def tagmem_body(size, out, p=""):
    bits = tagmem_index_bits(size)
    out.write('  op %szero Const["0"] -> %szero\n  op %sone Const["1"] -> %sone\n' % (p, p, p, p))
    for j in range(CACHE_SLOTS):
        out.write("  op %six%d Slice[%d, %d] (%swidx) -> %six%d\n" % ((p, j) + tagmem_slot_index(size, j) + (p, p, j)))
        out.write("  op %sdx%d Slice[%d, %d] (%swdata) -> %sdx%d\n" % ((p, j) + tagmem_slot_data(j) + (p, p, j)))
    for i in range(size):
        out.write("  signal %sq%d : unsigned(%d downto 0)\n" % (p, i, TAG_WIDTH - 1))
    for i in range(size):
        out.write('  op %sk%d Const["%s"] -> %sk%d\n' % (p, i, format(i, "0%db" % bits), p, i))
    for i in range(size):
        # The last slot wins: the encoder's first input is the last slot.
        sels, words = [], []
        for j in reversed(range(CACHE_SLOTS)):
            out.write("  op %seq%d_%d Equal (%six%d, %sk%d) -> %seq%d_%d\n" % (p, i, j, p, j, p, i, p, i, j))
            words.append("%sdx%d" % (p, j))
            sels.append("%seq%d_%d" % (p, i, j))
        words.append("%sq%d" % (p, i))
        sels.append("%sone" % p)
        out.write("  op %snext%d Encoder[priority=true] (%s, %s) -> %sd%d\n" % (
            p, i, ", ".join(words),
            ", ".join("sel%d=%s" % (k, s) for k, s in enumerate(sels)), p, i))
        out.write("  op %sreg%d Dffrs (D=%sd%d, Reset=%srst, Set=%szero, Clock=%sclk) -> %sq%d\n"
                  % (p, i, p, i, p, p, p, p, i))
    sels, words = [], []
    for i in range(size):
        out.write("  op %srd%d Equal (%sraddr, %sk%d) -> %srd%d\n" % (p, i, p, p, i, p, i))
        words.append("%sq%d" % (p, i))
        sels.append("%srd%d" % (p, i))
    out.write("  op %sread Encoder[priority=true] (%s, %s) -> %srdata\n" % (
        p, ", ".join(words), ", ".join("sel%d=%s" % (k, s) for k, s in enumerate(sels)), p))


def cache(size, out):
    size = max(2, size)
    out.write("top block cache\n")
    for c in ("a_", "b_"):
        for kind, name, typ in tagmem_ports(size, c):
            out.write("  port %s %s : %s\n" % (kind, name, typ))
    for c in ("a_", "b_"):
        tagmem_body(size, out, c)
    out.write("end\n")


# A memory of SIZE 16-bit words kept as registers (ram_extract = "no"):
# one clocked write and two reads, each a SIZE-way choice among the words.
def regmem(size, out):
    bits = max(1, (size - 1).bit_length())
    out.write("top block regmem\n  port in clk : bit\n  port in we : bit\n")
    for name in ("wa", "ra", "rb"):
        out.write("  port in %s : unsigned(%d downto 0)\n" % (name, bits - 1))
    out.write("  port in din : array(15 downto 0)\n")
    out.write("  port out da : array(15 downto 0)\n  port out db : array(15 downto 0)\n")
    out.write('  signal mem : array(0 to %d) of array(15 downto 0) '
              '{FULL_RANGE="[0:%d][15:0]", ORIG_DEPTH=%d, ram_extract="no"}\n' % (size - 1, size - 1, size))
    out.write('  op one Const["1"] -> one\n')
    out.write("  op wr ClockedMemoryWrite (address=wa, enable=we, data=din, clock=clk) -> mem\n")
    out.write("  op rda MemoryRead (memory=mem, address=ra, enable=one) -> da\n")
    out.write("  op rdb MemoryRead (memory=mem, address=rb, enable=one) -> db\n")
    out.write("end\n")


def cachehier(size, out):
    size = max(2, size)
    out.write("top block cache\n")
    for c in ("a_", "b_"):
        for kind, name, typ in tagmem_ports(size, c):
            out.write("  port %s %s : %s\n" % (kind, name, typ))
    for c in ("a_", "b_"):
        out.write("  inst u_%s tagmem (%s)\n" % (c.rstrip("_"), ", ".join(
            "%s=%s%s" % (name, c, name) for _, name, _ in tagmem_ports(size))))
    out.write("end\n")
    out.write("block tagmem\n")
    for kind, name, typ in tagmem_ports(size):
        out.write("  port %s %s : %s\n" % (kind, name, typ))
    tagmem_body(size, out)
    out.write("end\n")

# The flattened cache as Verilog, for a synthesis tool that cannot read the
# netlist text: the same registers, slots and read compares, the priority
# encoders written as the blocking assignments they stand for.
def tagmem_verilog(size, out, p):
    bits = tagmem_index_bits(size)
    for i in range(size):
        out.write("  reg [%d:0] %sq%d;\n" % (TAG_WIDTH - 1, p, i))
    for i in range(size):
        out.write("  always @(posedge %sclk or posedge %srst)\n" % (p, p))
        out.write("    if (%srst) %sq%d <= %d'd0;\n    else begin\n" % (p, p, i, TAG_WIDTH))
        for j in range(CACHE_SLOTS):
            out.write("      if (%swidx[%d:%d] == %d'd%d) %sq%d <= %swdata[%d:%d];\n" % (
                (p,) + tagmem_slot_index(size, j) + (bits, i, p, i, p) + tagmem_slot_data(j)))
        out.write("    end\n")
    out.write("  always @* begin\n    %srdata = %d'd0;\n" % (p, TAG_WIDTH))
    for i in reversed(range(size)):
        out.write("    if (%sraddr == %d'd%d) %srdata = %sq%d;\n" % (p, bits, i, p, p, i))
    out.write("  end\n")


def cache_verilog(size, out):
    size = max(2, size)
    ports = [port for c in ("a_", "b_") for port in tagmem_port_widths(size, c)]
    out.write("module cache(%s);\n" % ", ".join(name for _, name, _ in ports))
    for kind, name, width in ports:
        direction = "input" if kind == "in" else "output reg"
        out.write("  %s %s%s;\n" % (direction, "" if width is None else "[%d:0] " % (width - 1), name))
    for c in ("a_", "b_"):
        tagmem_verilog(size, out, c)
    out.write("endmodule\n")


# The three small designs as Verilog, for the peer: the same memories,
# registers, counters and state machines the netlist shapes hold, written
# as the source a front end would have converted into them.
def verilog_module(out, name, ports):
    """The module header and declarations; PORTS lists (direction, name,
    width), width None for a bit, direction "output reg" for a register."""
    out.write("module %s(%s);\n" % (name, ", ".join(port for _, port, _ in ports)))
    for direction, port, width in ports:
        out.write("  %s %s%s;\n" % (direction, "" if width is None else "[%d:0] " % (width - 1), port))


def lanes_verilog(size, out):
    copies = max(1, size)
    ports = [("input", "clk", None)]
    for c in range(copies):
        p = "m%d_" % c
        ports += [("input", p + "wen", 4), ("input", p + "addr", 8), ("input", p + "wdata", 32),
                  ("output reg", p + "rdata", 32)]
    verilog_module(out, "lanes", ports)
    for c in range(copies):
        p = "m%d_" % c
        out.write("  reg [31:0] %smem [0:255];\n" % p)
        out.write("  always @(posedge clk) begin\n")
        # Lane k of the netlist writes bits 31-8k..24-8k under wen[3-k].
        for k in range(4):
            high, low = 31 - 8 * k, 24 - 8 * k
            out.write("    if (%swen[%d]) %smem[%saddr][%d:%d] <= %swdata[%d:%d];\n"
                      % (p, 3 - k, p, p, high, low, p, high, low))
        out.write("    %srdata <= %smem[%saddr];\n  end\n" % (p, p, p))
    out.write("endmodule\n")


def fifos_verilog(size, out):
    copies = 2 * max(1, size)
    ports = [("input", "clk", None)]
    for c in range(copies):
        p = "f%d_" % c
        ports += [("input", p + "reset", None), ("input", p + "push", None), ("input", p + "pop", None),
                  ("input", p + "din", 32), ("output", p + "dout", 32),
                  ("output", p + "full", None), ("output", p + "empty", None)]
    verilog_module(out, "fifos", ports)
    for c in range(copies):
        p = "f%d_" % c
        out.write("  reg [31:0] %sstore [0:15];\n" % p)
        out.write("  reg [3:0] %swptr, %srptr;\n  reg [4:0] %sfill;\n" % (p, p, p))
        out.write("  assign %sfull = %sfill == 5'd16;\n" % (p, p))
        out.write("  assign %sempty = %sfill == 5'd0;\n" % (p, p))
        out.write("  wire %sdo_push = %spush & ~%sfull;\n" % (p, p, p))
        out.write("  wire %sdo_pop = %spop & ~%sempty;\n" % (p, p, p))
        out.write("  assign %sdout = %sstore[%srptr];\n" % (p, p, p))
        out.write("  always @(posedge clk) if (%sdo_push) %sstore[%swptr] <= %sdin;\n" % (p, p, p, p))
        out.write("  always @(posedge clk)\n")
        out.write("    if (%sreset) begin\n" % p)
        out.write("      %swptr <= 4'd0;\n      %srptr <= 4'd0;\n      %sfill <= 5'd0;\n" % (p, p, p))
        out.write("    end else begin\n")
        out.write("      if (%sdo_push) %swptr <= %swptr + 4'd1;\n" % (p, p, p))
        out.write("      if (%sdo_pop) %srptr <= %srptr + 4'd1;\n" % (p, p, p))
        out.write("      if (%sdo_pop & ~%sdo_push) %sfill <= %sfill - 5'd1;\n" % (p, p, p, p))
        out.write("      else if (%sdo_push & ~%sdo_pop) %sfill <= %sfill + 5'd1;\n" % (p, p, p, p))
        out.write("    end\n")
    out.write("endmodule\n")


UART_VERILOG_REGS = (("div", 16), ("setup", 8), ("tx_cnt", 16), ("rx_cnt", 16), ("tx_shift", 8),
                     ("rx_shift", 8), ("rx_data", 8), ("tx_state", 3), ("rx_state", 3), ("tx_bits", 3),
                     ("rx_bits", 3), ("rx_low", 8))


# One side's state machine past the start bit, as the netlist's
# uart_frame_nexts and uart_machine build it; START_NEXT is the start
# state's own transition, IDLE_NEXT the idle state's.
def uart_machine_verilog(out, p, side, idle_next, start_next):
    s, tick = p + side + "_state", p + side + "_tick"
    out.write("  always @(posedge clk or posedge %srst)\n" % p)
    out.write("    if (%srst) %s <= 3'd0;\n    else\n      case (%s)\n" % (p, s, s))
    out.write("        S_IDLE: %s\n" % idle_next)
    out.write("        S_START: %s\n" % start_next)
    out.write("        S_DATA: if (%s & %s_last) %s <= %sparity_on ? S_PARITY : S_STOP;\n" % (tick, p + side, s, p))
    out.write("        S_PARITY: if (%s) %s <= S_STOP;\n" % (tick, s))
    out.write("        S_STOP: if (%s) %s <= %stwo_stops ? S_STOP2 : S_IDLE;\n" % (tick, s, p))
    out.write("        default: if (%s) %s <= S_IDLE;\n      endcase\n" % (tick, s))


# A baud counter and a data bit counter of one side (uart_baud, uart_bits).
def uart_counters_verilog(out, p, side, start_value):
    q = p + side
    out.write("  wire %s_tick = %s_cnt == 16'd0;\n" % (q, q))
    out.write("  wire %s_last = %s_bits == 3'd7 - {1'b0, %slength};\n" % (q, q, p))
    out.write("  always @(posedge clk or posedge %srst)\n" % p)
    out.write("    if (%srst) begin\n      %s_cnt <= 16'd0;\n      %s_bits <= 3'd0;\n" % (p, q, q))
    out.write("    end else begin\n")
    out.write("      if (%s_state == S_IDLE) %s_cnt <= %s;\n" % (q, q, start_value))
    out.write("      else if (%s_tick) %s_cnt <= %sreload;\n" % (q, q, p))
    out.write("      else %s_cnt <= %s_cnt - 16'd1;\n" % (q, q))
    out.write("      if (%s_state != S_DATA) %s_bits <= 3'd0;\n" % (q, q))
    out.write("      else if (%s_tick) %s_bits <= %s_bits + 3'd1;\n    end\n" % (q, q, q))


def uart_copy_verilog(out, p):
    for reg, width in UART_VERILOG_REGS:
        out.write("  reg [%d:0] %s%s;\n" % (width - 1, p, reg))
    out.write("  reg %s;\n" % ", ".join(p + r for r in ("rx_s1", "rx_s2", "rx_s3", "rx_valid", "rx_ferr",
                                                        "rx_perr", "rx_par", "tx_par")))
    # The bus: address 0 the divisor, 1 the transmitter, 2 the received
    # byte and status, 3 the setup (data length, parity, stop bits).
    out.write("  wire [1:0] %slength = %ssetup[1:0];\n" % (p, p))
    for name, bit in (("parity_on", 2), ("parity_odd", 3), ("two_stops", 4)):
        out.write("  wire %s%s = %ssetup[%d];\n" % (p, name, p, bit))
    # A divisor below 16 is raised to 16, the fastest the receiver samples.
    out.write("  wire [15:0] %sreload = 16'd16 > %sdiv ? 16'd16 : %sdiv;\n" % (p, p, p))
    out.write("  wire [15:0] %shalf = {1'b0, %sreload[15:1]};\n" % (p, p))
    out.write("  always @(posedge clk or posedge %srst)\n" % p)
    out.write("    if (%srst) begin\n      %sdiv <= 16'd0;\n      %ssetup <= 8'd0;\n" % (p, p, p))
    out.write("    end else if (%swr) begin\n" % p)
    out.write("      if (%saddr == 2'd0) %sdiv <= %swdata;\n" % (p, p, p))
    out.write("      if (%saddr == 2'd3) %ssetup <= %swdata[7:0];\n    end\n" % (p, p, p))

    # Transmitter.
    out.write("  wire %sgo = %swr & %saddr == 2'd1 & %stx_state == S_IDLE;\n" % (p, p, p, p))
    uart_counters_verilog(out, p, "tx", p + "reload")
    uart_machine_verilog(out, p, "tx", "if (%sgo) %stx_state <= S_START;" % (p, p),
                         "if (%stx_tick) %stx_state <= S_DATA;" % (p, p))
    out.write("  wire %stx_data_tick = %stx_state == S_DATA & %stx_tick;\n" % (p, p, p))
    out.write("  always @(posedge clk)\n    if (%sgo) begin\n" % p)
    out.write("      %stx_shift <= %swdata[7:0];\n      %stx_par <= %sparity_odd;\n" % (p, p, p, p))
    out.write("    end else if (%stx_data_tick) begin\n" % p)
    out.write("      %stx_shift <= {1'b1, %stx_shift[7:1]};\n" % (p, p))
    out.write("      %stx_par <= %stx_par ^ %stx_shift[0];\n    end\n" % (p, p, p))
    out.write("  always @(posedge clk or posedge %srst)\n    if (%srst) %stx <= 1'b1;\n" % (p, p, p))
    out.write("    else if (%stx_state == S_START) %stx <= 1'b0;\n" % (p, p))
    out.write("    else if (%stx_state == S_PARITY) %stx <= %stx_par;\n" % (p, p, p))
    out.write("    else if (%stx_state == S_DATA) %stx <= %stx_shift[0];\n" % (p, p, p))
    out.write("    else %stx <= 1'b1;\n" % p)
    out.write("  assign %stx_busy = %stx_state != S_IDLE;\n" % (p, p))

    # Receiver: the line through two synchronising registers and a third,
    # sampled as the majority of the last three.
    out.write("  always @(posedge clk or posedge %srst)\n" % p)
    out.write("    if (%srst) {%srx_s1, %srx_s2, %srx_s3} <= 3'b111;\n" % (p, p, p, p))
    out.write("    else {%srx_s1, %srx_s2, %srx_s3} <= {%srx, %srx_s1, %srx_s2};\n" % (p, p, p, p, p, p))
    out.write("  wire %ssample = %srx_s1 & %srx_s2 | %srx_s2 & %srx_s3 | %srx_s1 & %srx_s3;\n"
              % ((p,) * 7))
    out.write("  wire %slow = ~%ssample;\n" % (p, p))
    uart_counters_verilog(out, p, "rx", p + "half")
    uart_machine_verilog(out, p, "rx", "if (%slow) %srx_state <= S_START;" % (p, p),
                         "if (%srx_tick) %srx_state <= %slow ? S_DATA : S_IDLE;" % (p, p, p))
    out.write("  wire %srx_data_tick = %srx_state == S_DATA & %srx_tick;\n" % (p, p, p))
    out.write("  wire %sdone = %srx_state == S_STOP & %srx_tick;\n" % (p, p, p))
    out.write("  wire %sgood = %sdone & %ssample;\n  wire %sbad = %sdone & %slow;\n" % ((p,) * 6))
    out.write("  wire %swrong = %srx_state == S_PARITY & %srx_tick & (%srx_par ^ %ssample);\n" % ((p,) * 5))
    out.write("  wire %sread_rx = %srd & %saddr == 2'd2;\n" % (p, p, p))
    out.write("  always @(posedge clk) begin\n")
    out.write("    if (%srx_data_tick) %srx_shift <= {%ssample, %srx_shift[7:1]};\n" % (p, p, p, p))
    out.write("    if (%srx_state == S_IDLE) %srx_par <= %sparity_odd;\n" % (p, p, p))
    out.write("    else if (%srx_data_tick) %srx_par <= %srx_par ^ %ssample;\n" % (p, p, p, p))
    out.write("    if (%sgood) %srx_data <= %srx_shift;\n  end\n" % (p, p, p))
    # A break: the line low for 255 samples; the count saturates.
    out.write("  wire %sbreak = %srx_low == 8'd255;\n" % (p, p))
    out.write("  always @(posedge clk or posedge %srst)\n    if (%srst) begin\n" % (p, p))
    for flag in ("rx_valid", "rx_ferr", "rx_perr"):
        out.write("      %s%s <= 1'b0;\n" % (p, flag))
    out.write("      %srx_low <= 8'd0;\n    end else begin\n" % p)
    for flag, set_when in (("rx_valid", "good"), ("rx_ferr", "bad"), ("rx_perr", "wrong")):
        out.write("      if (%s%s) %s%s <= 1'b1;\n" % (p, set_when, p, flag))
        out.write("      else if (%sread_rx) %s%s <= 1'b0;\n" % (p, p, flag))
    out.write("      if (!%slow) %srx_low <= 8'd0;\n" % (p, p))
    out.write("      else if (!%sbreak) %srx_low <= %srx_low + 8'd1;\n    end\n" % (p, p, p))

    # The read side: the register the address picks, status in the top bits.
    out.write("  always @*\n    case (%saddr)\n" % p)
    out.write("      2'd0: %srdata = %sdiv;\n" % (p, p))
    out.write("      2'd1: %srdata = {7'd0, %stx_busy, %stx_shift};\n" % (p, p, p))
    out.write("      2'd2: %srdata = {%srx_valid, %srx_ferr, %srx_perr, %sbreak, 4'd0, %srx_data};\n"
              % ((p,) * 6))
    out.write("      default: %srdata = {8'd0, %ssetup};\n    endcase\n" % (p, p))


def uart_verilog(size, out):
    copies = max(1, size)
    ports = [("input", "clk", None)]
    for c in range(copies):
        p = "u%d_" % c
        ports += [("input", p + name, None) for name in ("rst", "rx", "wr", "rd")]
        ports += [("input", p + "addr", 2), ("input", p + "wdata", 16), ("output reg", p + "rdata", 16),
                  ("output reg", p + "tx", None), ("output", p + "tx_busy", None)]
    verilog_module(out, "uart", ports)
    for k, state in enumerate(UART_STATES):
        out.write("  localparam S_%s = 3'd%d;\n" % (state.upper(), k))
    for c in range(copies):
        uart_copy_verilog(out, "u%d_" % c)
    out.write("endmodule\n")


SHAPES = {"chain": chain, "deep": deep, "wide": wide, "fanout": fanout, "fanouthier": fanouthier,
          "mix": mix,
          "muxmix": muxmix, "case": case, "regs": regs, "defs": defs,
          "share": share, "sharechain": sharechain, "sharealt": sharealt,
          "sharealt8": sharealt8, "sharealtbus": sharealtbus, "sharesub": sharesub, "aggchain": aggchain,
          "wideline": wideline, "copies": copies, "lanes": lanes, "fifos": fifos,
          "uart": uart, "soc": soc, "cache": cache, "cachehier": cachehier, "regmem": regmem}


# The shapes that can also be written as Verilog (--verilog).
VERILOG_SHAPES = {"cache": cache_verilog, "lanes": lanes_verilog, "fifos": fifos_verilog,
                  "uart": uart_verilog}


def main(argv):
    verilog = "--verilog" in argv
    argv = [arg for arg in argv if arg != "--verilog"]
    shapes = VERILOG_SHAPES if verilog else SHAPES
    if len(argv) not in (3, 4) or argv[1] not in shapes:
        sys.stderr.write(__doc__)
        return 1
    size = int(argv[2])
    if len(argv) == 4:
        with open(argv[3], "w") as out:
            shapes[argv[1]](size, out)
    else:
        shapes[argv[1]](size, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
